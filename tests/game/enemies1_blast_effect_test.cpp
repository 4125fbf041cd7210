// The blast effect's set-up: its look and place from the parent plus the
// offset, the wait or the blast at once with its pickup and debris, and the
// screen-relative y that the object runner takes back; its frames through the
// object runner: the wait, the start at the parent as it stands then (or where
// the ground carried a ground blast), the pickup and debris, the script to its
// end; the attached object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies1_blast_effect_test {

constexpr u32 parent = body_pool_a + 2 * body_entry_size;
constexpr u32 blast_init_block = 0x0D126;  // the count word, then the set-up
constexpr u32 attached_template = 0x11EB0;

class BlastEffect : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    rom.put32(0x012756 + 8 * 0x18, blast_init_block);
    rom.put32(0x012756 + 8 * 0x18 + 4, 0x0D1CE);
    rom.put32(0x012756 + 8 * 0x19, 0x11E72);
    rom.put16(attached_template + 24 - 4, 0x0033);  // the template's health
    enemy_rom::start(rom);
    wr(body_flags, parent, body_in_use);
    wr(body_attributes, parent, u16{0x3C21});
    wr(body_x, parent, u16{0x1200});
    wr(body_y, parent, u16{0x0800});
    wr(scroll_base, u16{0x0300});
  }
  // A blast effect started as its spawners start it; gives its slot.
  static u32 start_blast(u32 start_long) {
    wr(template_parent, spawn_template.address, parent);
    StartedTask started{};
    on_fiber::run([&] { started = spawn_from_template(spawn_first_slot, 0, 0, start_long); });
    return started.work_area - task_work_area;
  }
  static void run_first_frame(u32 slot) {
    on_fiber::run([&] { run_object<version_us>(slot); });
  }
  static u32 pickups() { return enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32).size(); }
  static u32 debris() { return enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, 32).size(); }
  // The debris pool as n pieces of the kind at the body make it from the random state given.
  static std::vector<std::vector<u16>> pieces(u32 n, u16 kind, u32 body, u16 random) {
    return object_scene::debris_made_by(
        [=] {
          for (u32 k = 0; k < n; k++) spawn_debris<version_us>(kind, body);
        },
        random);
  }
};

struct FrameCase {
  const char* name;
  u32 start_long;  // flags 0x01: a ground blast; the low byte the delay
  u8 pickup;
  bool debris;
  u32 offset;
  bool parent_moves;  // during the wait, by x + 0x400 and y + 0x100
};

const FrameCase frame_cases[] = {
    {"delay_0", 0x18000500, 0, false, 0x01000200, false},
    {"delay_0_pickup_3_debris", 0x18000500, 3, true, 0x01000200, false},
    {"delay_1_pickup_3_debris", 0x18000501, 3, true, 0x01000200, false},
    {"delay_5_debris_offset_carries_into_x", 0x18000505, 0, true, 0x000FFFF0, false},
    {"delay_5_parent_moved", 0x18000505, 0, false, 0x01000200, true},
    {"delay_5_ground_blast_parent_moved", 0x18010505, 0, false, 0x01000200, true},
};

class BlastFrames : public BlastEffect, public testing::WithParamInterface<FrameCase> {};

TEST_P(BlastFrames, WaitStartAtTheParentPickupDebrisAndTheScriptToItsEnd) {
  const FrameCase& c = GetParam();
  const u8 delay = static_cast<u8>(c.start_long);
  const bool ground = (c.start_long & 0x00010000) != 0;
  constexpr u16 palette = 0x09;
  wr(ground_scroll_step, u16{0x0080});
  wr(scroll_base_step, u16{0x0040});
  wr(template_offset, spawn_template.address, c.offset);
  wr(template_pickup, spawn_template.address, static_cast<u16>(c.pickup << 8));
  wr(template_debris, spawn_template.address, static_cast<u16>(c.debris ? 0x0100 | palette : 0));
  wr(template_debris_kind, spawn_template.address, u16{1});
  const u32 slot = start_blast(c.start_long);
  draw_fixture::new_frame();
  u16 random = rd(random_state);
  run_first_frame(slot);
  const u32 body = rd(object_body, slot);
  const u32 placed = 0x12000800u + c.offset;
  EXPECT_EQ(rd(body_position, body), placed);
  const u32 started_pieces = c.debris ? 3 : 0;
  EXPECT_EQ(debris(), delay == 0 ? started_pieces : 0);
  // The pieces at the blast's place, in the palette given.
  EXPECT_EQ(object_scene::debris(), pieces(delay == 0 ? started_pieces : 0, 1, body, random));
  EXPECT_EQ(pickups(), delay == 0 && c.pickup != 0 ? 1u : 0u);
  EXPECT_EQ(draw_fixture::list_a().size(), delay == 0 ? 1u : 0u);
  if (c.parent_moves) {
    wr(body_x, parent, u16{0x1600});
    wr(body_y, parent, u16{0x0900});
  }
  // The wait: n - 1 updates neither run nor draw the body.
  for (u32 f = 1; f < delay; f++) {
    draw_fixture::new_frame();
    run_first_frame(slot);
    EXPECT_TRUE(draw_fixture::list_a().empty()) << f;
    EXPECT_EQ(rd(body_flags, body) & body_script_running, 0) << f;
  }
  if (delay != 0) {
    draw_fixture::new_frame();
    random = rd(random_state);
    run_first_frame(slot);
    u32 at = rd(body_position, parent) + c.offset;
    if (ground) {
      // Carried by the ground scroll, 2 pixels each update and once more by
      // the blast script's layer follow; the runner's y correction each update.
      at = static_cast<u32>(static_cast<u16>((placed >> 16) - (delay + 1) * 0x80)) << 16 |
           static_cast<u16>(placed - delay * 0x40);
    }
    EXPECT_EQ(rd(body_position, body), at);
    EXPECT_EQ(pickups(), c.pickup != 0 ? 1u : 0u);
    EXPECT_EQ(debris(), c.debris ? 2u : 0u);
    EXPECT_EQ(object_scene::debris(), pieces(c.debris ? 2 : 0, 1, body, random));
    ASSERT_EQ(draw_fixture::list_a().size(), 1u);  // the blast shows in its start frame
    EXPECT_EQ(draw_fixture::list_a()[0].code, enemy_rom::blast_code);
  }
  EXPECT_EQ(rd(body_attributes_high, body), c.debris ? palette : 0x3C);
  if (c.debris) {
    EXPECT_EQ(rd(body_attributes_high, debris_pool.address), palette);
  }
  if (c.pickup != 0) {
    EXPECT_EQ(rd(body_flags, pickup_pool.address), 0x8000 | c.pickup);
  }
  // The script plays out and ends the object.
  for (u32 f = 1; f < enemy_rom::blast_frames; f++) {
    run_first_frame(slot);
    EXPECT_NE(rd(task_status, slot) & task_in_use, 0) << f;
  }
  run_first_frame(slot);
  EXPECT_EQ(rd(task_status, slot), 0);
  EXPECT_EQ(rd(body_flags, body), 0);
}

INSTANTIATE_TEST_SUITE_P(BlastEffect, BlastFrames, testing::ValuesIn(frame_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlastEffect, AFullDebrisPoolStillStartsTheBlast) {
  for (u32 k = 0; k < debris_pool.count; k++) wr(body_flags, debris_pool.at(k), u16{0x8001});
  wr(template_debris, spawn_template.address, u16{0x0109});
  const u32 slot = start_blast(0x18000501);
  run_first_frame(slot);
  draw_fixture::new_frame();
  run_first_frame(slot);
  const u32 body = rd(object_body, slot);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(draw_fixture::list_a().size(), 1u);
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, 32),
            std::vector<u16>(debris_pool.count, 0x8001));
}

TEST_F(BlastEffect, ADelayedBlastTakesItsParentsLookAndPlaceAndWaits) {
  wr(template_offset, spawn_template.address, u32{0x01000200});
  wr(template_heading, spawn_template.address, u16{0x1805});
  wr(template_pickup, spawn_template.address, u16{0x0200});
  wr(template_debris, spawn_template.address, u16{0x0109});
  const u32 slot = start_blast(0x18012507);
  u32 body = 0;
  on_fiber::run([&] {
    ASSERT_FALSE(alloc_body(0, slot, body).c);
    wr(object_body, slot, body);
    blast_effect_init_0d128<version_us>(slot, body);
  });
  EXPECT_EQ(rd(body_flags, body), 0x8065);
  EXPECT_EQ(rd(body_attributes, body), 0x3C21);
  EXPECT_EQ(rd(body_x, body), 0x1300);
  EXPECT_EQ(rd(body_y, body), 0x0A00 + 0x0300);  // raised by scroll_base
  EXPECT_EQ(rd(body_word_26, body), 0x1805);
  EXPECT_EQ(rd(body_long_28, body), parent);
  EXPECT_TRUE(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32).empty());
  EXPECT_TRUE(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, 32).empty());
}

TEST_F(BlastEffect, TheObjectRunnerTakesScrollBaseBackAfterTheSetUp) {
  const u32 slot = start_blast(0x18012507);
  run_first_frame(slot);
  EXPECT_EQ(rd(body_y, rd(object_body, slot)), 0x0800);
}

TEST_F(BlastEffect, WithoutDelayItBlowsUpAtOnce) {
  const u32 slot = start_blast(0x18002400);
  run_first_frame(slot);
  const u32 body = rd(object_body, slot);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(rd(body_flags, body) & body_blast_class, 4);
  EXPECT_EQ(rd(body_x, body), 0x1200);
  EXPECT_EQ(rd(body_y, body), 0x0800);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0777);  // the blast script's first step
  EXPECT_TRUE(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32).empty());
  EXPECT_TRUE(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, 32).empty());
}

TEST_F(BlastEffect, TheOffsetIsOneLongAdditionOverXAndY) {
  wr(body_y, parent, u16{0x0001});
  wr(template_offset, spawn_template.address, u32{0x0000FFFF});
  const u32 slot = start_blast(0x18002405);
  run_first_frame(slot);
  const u32 body = rd(object_body, slot);
  EXPECT_EQ(rd(body_x, body), 0x1201);
  EXPECT_EQ(rd(body_y, body), 0x0000);
}

TEST_F(BlastEffect, DebrisWithPickupKind0ThrowsThreePiecesInTheGivenPalette) {
  wr(template_debris, spawn_template.address, u16{0x0109});
  wr(template_debris_kind, spawn_template.address, u16{2});
  const u32 slot = start_blast(0x18002400);
  const u16 random = rd(random_state);
  run_first_frame(slot);
  const u32 body = rd(object_body, slot);
  EXPECT_EQ(rd(body_attributes_high, body), 0x09);
  EXPECT_EQ(enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, 32).size(), 3u);
  EXPECT_EQ(object_scene::debris(), pieces(3, 2, body, random));
  EXPECT_TRUE(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32).empty());
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

TEST_F(BlastEffect, TheAttachedObjectIsTougherWithTwoPlayers) {
  for (const auto& [p2_flags, health] : {std::pair<u16, u16>{0x0000, 0x0033}, {0x8000, 150}}) {
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(ship_flags, p2_ship, p2_flags);
    draw_fixture::new_frame();
    wr(template_parent, spawn_template.address, parent);
    wr(template_word_4, spawn_template.address, u16{0x0002});  // the offset long at slot +20: x + 2, y - 1
    wr(template_heading, spawn_template.address, u16{0xFFFF});
    StartedTask started{};
    on_fiber::run([&] { started = spawn_from_template(spawn_first_slot, 0, 0, 0x19000000); });
    const u32 slot = started.work_area - task_work_area;
    run_first_frame(slot);
    const u32 body = rd(object_body, slot);
    EXPECT_EQ(rd(body_health, body), health);
    EXPECT_EQ(rd(body_position, body), 0x12000800u + 0x0002FFFFu);
    EXPECT_EQ(rd(object_word_24, slot), 0);
    ASSERT_EQ(draw_fixture::list_b().size(), 1u);
    EXPECT_EQ(draw_fixture::list_b()[0].x, 0x1203);  // y's carry
    on_fiber::run([&] { end_object(slot); });
  }
}

}  // namespace enemies1_blast_effect_test
