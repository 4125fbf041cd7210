// The first block's enemies of several parts, frame by frame on bodies laid
// out as their set-ups leave them: the enemy 0x0DFCE's gun parts dying in
// either order, the main entry made hittable, its blink and its end; the
// enemy 0x1025C's shared pool read through damage sensors, its seventeen
// blasts, its countdown and wreck; the item carrier's items, hit flash, turret
// targets, its firing limit and the token given back at both ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_multipart_enemies_test {

using enemy_rom::Spawned;
using Routine = void (*)(u32, u32);

// A case's name for the test's name.
template <typename T>
std::string case_name(const testing::TestParamInfo<T>& i) {
  return i.param.name;
}


constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a + 20 * body_entry_size;
constexpr u32 still_script = 0x031000;  // direction 16 for ever, at speed 0
constexpr u32 no_effects = 0x031010;    // a damage-effect list that ends at once, in both forms
constexpr u32 item_record = 0x032000;
constexpr u16 x0 = 0x3000, y0 = 0x1800;

u32 entry(u32 k) { return body + k * body_entry_size; }

struct Part {
  u16 flags = 0x8000;
  u16 attribute = 0;
  u16 health = 0;
  u8 direction = 0;
  u8 bytes[4] = {0, 0, 0, 0};  // +28 to +31
};

class MultiPart : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    rom.put8(still_script, 0x10);
    rom.put32(no_effects, 0xFFFFFFFF);
    for (u32 k = 0; k < 16; k++) {
      rom.put32(0xE23A + 4 * k, 0x00400000 + k);
      rom.put32(0xEF6C + 4 * k, 0xFFC00000 + k);
    }
    rom.put32(item_descriptors, item_record);
    // Blast offsets and colour bytes of 0x1025C, each one its own.
    for (u32 i = 0; i < 17; i++) {
      rom.put32(0x104D0 + 4 * i, 0x01000000 + i);
      rom.put8(0x10514 + i, static_cast<u8>(0x40 + i));
    }
    // The spread: -4 for the first shot, +3 for the second.
    enemy_rom::put_bytes(rom, 0x3C98 + 1, {0xF8, 0x07});
    enemy_rom::start_with_attribute_blast(rom);
    enemy_rom::place_ship(p1_ship, x0, 0x3400);
  }
  void make(u8 n, std::vector<Part> parts, u8 type = 3) {
    enemy_rom::make_object(slot, body, n, type);
    wr(object_motion_script, slot, still_script);
    wr(object_rom_data, slot, no_effects);
    for (u32 k = 0; k <= n; k++) {
      const u32 e = entry(k);
      const Part& p = parts[k];
      wr(body_flags, e, p.flags);
      wr(body_attributes, e, p.attribute);
      wr(body_health, e, p.health);
      wr(body_direction, e, p.direction);
      for (u32 b = 0; b < 4; b++) ram_write8(e + 28 + b, p.bytes[b]);
      wr(body_script_pointer, e, enemy_rom::blast_script);
    }
    wr(body_x, body, x0);
    wr(body_y, body, y0);
  }
  void frame() {
    wr(frame_count, frames);
    frames++;
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
  }
  static void hit(u32 e, u16 damage, u8 bits = 0x10) {
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | bits));
    wr(body_health, e, static_cast<u16>(rd(body_health, e) - damage));
  }
  static bool sounded(u16 code) { return sound_requests::heard(code); }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static std::vector<u16> kinds(RamRecords pool) { return enemy_rom::kinds_in_use(pool.address, pool.count, pool.size); }
  Routine update = nullptr;
  u16 frames = 1;
};

// ---- The enemy 0x0DFCE ---------------------------------------------------------------------

class Enemy0dfce : public MultiPart {
 protected:
  void SetUp() override {
    MultiPart::SetUp();
    update = &enemy_update_0dfce<version_us>;
    // The guns, facing the ship below: one shot left in a burst of 3, the shot
    // due now, a pause of 20.
    const Part gun{.flags = 0xA000, .attribute = 0x3200, .health = 16, .direction = 16, .bytes = {1, 3, 1, 20}};
    make(4, {{.flags = 0x8000, .attribute = 0x3100, .health = 1000}, gun, gun,
             {.attribute = 0x2600}, {.attribute = 0x2600}});
    wr(object_word_24, slot, u16{2});
  }
  static std::vector<u32> effect_offsets() {
    std::vector<u32> out;
    for (u32 k = 0; k < effect_pool.count; k++)
      if (ram_read16(effect_pool.at(k)) != 0) out.push_back(ram_read32(effect_pool.at(k) + 20));
    return out;
  }
};

class GunOrder : public Enemy0dfce, public testing::WithParamInterface<std::vector<u32>> {};

TEST_P(GunOrder, EachGunsEffectByItsSideAndTheMainEntryHittableAfterBoth) {
  std::vector<u32> offsets;
  for (const u32 k : GetParam()) {
    hit(entry(k), 100);
    frame();
    offsets.push_back(k == 1 ? 0xFF7FFA00 : 0xFF7F0400);
    EXPECT_EQ(effect_offsets(), offsets);
    EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0);
    if (offsets.size() == 1) {
      EXPECT_EQ(enemy_rom::points(0), 0x430u);  // the hit and the kill
      EXPECT_EQ(rd(object_word_24, slot), 1);
      EXPECT_EQ(rd(body_flags_high, body), 0x80);
      // Whatever the byte holds, the last gun's death writes 0xA0.
      wr(body_flags_high, body, u8{0xC6});
    }
  }
  EXPECT_EQ(rd(object_word_24, slot), 0);
  EXPECT_EQ(rd(body_flags_high, body), 0xA0);
  EXPECT_EQ(kinds(effect_pool), (std::vector<u16>{0x8002, 0x8002}));
}

INSTANTIATE_TEST_SUITE_P(Orders, GunOrder,
                         testing::Values(std::vector<u32>{1, 2}, std::vector<u32>{2, 1}),
                         [](const testing::TestParamInfo<std::vector<u32>>& i) {
                           return "entry" + std::to_string(i.param[0]) + "First";
                         });

TEST_F(Enemy0dfce, BlinksBelow375AndFlashesTheRearPair) {
  for (const auto& [health, main, rear] :
       {std::tuple<u16, u8, u8>{375, 0x31, 0x26}, {374, 0x35, 0x35}}) {
    wr(body_health, body, health);
    frames = 16;  // frame_count & 0x0E = 0
    frame();
    EXPECT_EQ(rd(body_attributes_high, body), main) << health;
    EXPECT_EQ(rd(body_attributes_high, entry(3)), rear) << health;
    EXPECT_EQ(rd(body_attributes_high, entry(4)), rear) << health;
  }
  wr(body_flags_high, body, u8{0xA0});
  hit(body, 1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x1F);
  EXPECT_EQ(rd(body_attributes_high, entry(3)), 0x1F);
}

TEST_F(Enemy0dfce, PartsPlacedFromTheMainEntryTheLowerRearOneWithoutACarry) {
  wr(body_y, body, u16{0x0000});
  frame();
  EXPECT_EQ(rd(body_position, entry(1)), 0x3000FA00u);
  EXPECT_EQ(rd(body_position, entry(2)), 0x30000400u);
  EXPECT_EQ(rd(body_position, entry(3)), 0x2BFFFA00u);  // one long subtraction: y's borrow in x
  EXPECT_EQ(rd(body_position, entry(4)), 0x2BFF0400u);  // y + 0xA00 wraps, x kept
}

TEST_F(Enemy0dfce, GunsFireSpreadBurstsInTheZoneAndTheirTimersRunOutsideIt) {
  for (const u16 x : {x0, u16{0x5400}}) {
    SetUp();
    wr(body_byte_30, entry(2), u8{200});  // the second gun quiet
    wr(body_x, body, x);
    enemy_rom::place_ship(p1_ship, x, 0x3400);
    std::vector<int> shots;
    std::vector<enemy_rom::Bullet> first;
    for (int f = 1; f <= 40; f++) {
      frame();
      const auto b = enemy_rom::bullets();
      if (!b.empty()) shots.push_back(f);
      if (first.empty()) first = b;
      enemy_rom::clear_bullets();
    }
    const u32 gun = entry(1);
    if (x == x0) {
      // Shots 4 frames apart while the burst lasts, then the pause.
      EXPECT_EQ(shots, (std::vector<int>{1, 21, 25, 29}));
      // Sector 16, 4 less by the spread, from the sector's muzzle.
      ASSERT_EQ(first.size(), 1u);
      EXPECT_EQ(first[0].kind, 0);
      EXPECT_EQ(first[0].direction, 16 - 4);
      EXPECT_EQ(first[0].position, 0x30001200u + 0x00400004u);
    } else {
      EXPECT_TRUE(shots.empty());
    }
    EXPECT_EQ(rd(body_byte_28, gun), 3) << x;
    EXPECT_EQ(rd(body_byte_30, gun), 20 - 11) << x;
    EXPECT_EQ(rd(body_sprite_code, gun), 0x3427 + 16) << x;
  }
}

TEST_F(Enemy0dfce, BlastingEndsOnlyWhenTheFirstThreeEntriesShowNothing) {
  // Every entry resting after its blast: running, hidden, its timer long.
  for (u32 k = 0; k < 5; k++) {
    wr(body_flags, entry(k), u16{0x8180});
    wr(body_script_timer, entry(k), u16{0x7FFF});
  }
  for (u32 k = 0; k < 5; k++) wr(body_attributes, entry(k), u16{0});
  wr(body_attributes, entry(1), u16{0x3200});
  frame();
  EXPECT_FALSE(ended());
  wr(body_attributes, entry(1), u16{0});
  wr(body_attributes, entry(3), u16{0x2600});  // the rear pair is not looked at
  frame();
  EXPECT_TRUE(ended());
}

TEST_F(Enemy0dfce, TheMainKillBlowsUpTheMainAndRearEntries) {
  wr(body_flags_high, body, u8{0xA0});
  wr(object_word_24, slot, u16{0});
  hit(body, 2000);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x4810u);
  EXPECT_TRUE(sounded(0x6234));
  EXPECT_EQ(kinds(event_object_pool), (std::vector<u16>{0x8006}));
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
            std::vector<u32>{rd(body_position, body)});
  for (const u32 k : {0u, 3u, 4u}) EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
  EXPECT_EQ(rd(body_scroll_step_offset, entry(4)), 2);
  EXPECT_EQ(rd(body_flags, entry(1)) & body_script_running, 0);  // the guns' loop waits for the next frame
}

TEST_F(Enemy0dfce, EachPartTakesBackItsNormalColourOnAFrameWithoutHits) {
  for (u32 k = 0; k < 5; k++) wr(body_attributes_high, entry(k), u8{0x00});
  frame();
  const u8 normal[] = {0x31, 0x32, 0x32, 0x26, 0x26};
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), normal[k]) << k;
}

// ---- The enemy 0x1025C ---------------------------------------------------------------------

class Enemy1025c : public MultiPart {
 protected:
  void SetUp() override {
    MultiPart::SetUp();
    update = &enemy_update_1025c<version_us>;
    make(2, {{.flags = 0xA000, .attribute = 0x2000, .health = 0x7FFF},
             {.flags = 0xA000, .attribute = 0x2A00, .health = 0x7FFF},
             {.flags = 0xA000, .attribute = 0x2900, .health = 0x7FFF}});
    wr(body_word_28, body, u16{2000});
  }
  static std::vector<u8> colours() {
    return {rd(body_attributes_high, entry(0)), rd(body_attributes_high, entry(1)),
            rd(body_attributes_high, entry(2))};
  }
};

struct PoolCase {
  const char* name;
  u32 k;          // the entry hit, by 4 a frame
  int hit_frames;
  std::vector<u16> pool;  // after each frame
};
class SharedPool : public Enemy1025c, public testing::WithParamInterface<PoolCase> {};

TEST_P(SharedPool, DamageIsTwiceEntry0sLossAndEntry1sTakenAgainOverAHitRun) {
  const PoolCase& c = GetParam();
  std::vector<u16> pool;
  for (int f = 0; f < c.hit_frames; f++) {
    hit(entry(c.k), 4);
    frame();
    pool.push_back(rd(body_word_28, body));
    // The flash is an XOR: a second hit frame in a row turns it back.
    EXPECT_EQ(colours(), f % 2 == 0 ? (std::vector<u8>{0x1F, 0x1F, 0x1F}) : (std::vector<u8>{0x20, 0x2A, 0x29})) << f;
  }
  frame();  // a frame without hits resets the sensors
  pool.push_back(rd(body_word_28, body));
  EXPECT_EQ(pool, c.pool);
  EXPECT_EQ(rd(body_health, entry(c.k)), 0x7FFF);
  EXPECT_EQ(colours(), (std::vector<u8>{0x20, 0x2A, 0x29}));
  EXPECT_EQ(enemy_rom::points(0), static_cast<u32>(0x10 * c.hit_frames));
}

INSTANTIATE_TEST_SUITE_P(Hits, SharedPool,
                         testing::Values(PoolCase{"entry0", 0, 1, {1992, 1992}},
                                         PoolCase{"entry0TwoFrames", 0, 2, {1992, 1976, 1976}},
                                         PoolCase{"entry1", 1, 1, {1996, 1996}},
                                         PoolCase{"entry2", 2, 1, {2000, 2000}}),
                         case_name<PoolCase>);

TEST_F(Enemy1025c, BlinksOnItsPoolBelow1050) {
  for (const auto& [pool, colour] : {std::pair<u16, u8>{1050, 0x20}, {1049, 0x35}}) {
    wr(body_word_28, body, pool);
    frames = 32;
    frame();
    EXPECT_EQ(colours(), (std::vector<u8>{colour, colour == 0x35 ? u8{0x35} : u8{0x2A},
                                           colour == 0x35 ? u8{0x35} : u8{0x29}}));
  }
}

TEST_F(Enemy1025c, TheKillsSeventeenBlastsSpreadOver32Frames) {
  wr(body_word_28, body, u16{5});
  hit(entry(0), 4, 0x08);
  frame();
  EXPECT_EQ(enemy_rom::points(1), 0x1910u);
  EXPECT_TRUE(sounded(0x6257));
  std::vector<Spawned> blasts;
  for (u32 k = 0; k < 17; k++) {
    const u32 i = 16 - k;
    const u32 attribute = (k & 1) != 0 ? 0x0500 : 0x0D00;
    blasts.push_back({0x18010000u | attribute | (2 * k), body, 0, 0, 0x01000000 + i, 0,
                      static_cast<u16>(0x0100 | (0x40 + i)), 0});
  }
  EXPECT_EQ(enemy_rom::spawned(), blasts);
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(rd(body_flags_high, entry(k)), 0x80) << k;
  EXPECT_EQ(rd(body_word_30, body), 28);
  EXPECT_EQ(colours(), (std::vector<u8>{0x20, 0x2A, 0x29}));
  EXPECT_EQ(draw_fixture::list_a().size(), 3u);
}

TEST_F(Enemy1025c, TheCountdownTakesNoHitsThenLeavesAWreckAndThreeBlasts) {
  wr(body_word_28, body, u16{0});
  hit(entry(1), 4);
  frame();
  const u32 points = enemy_rom::points(0);
  for (int f = 1; f < 28; f++) {
    hit(entry(0), 4);
    frame();
    EXPECT_EQ(colours(), f % 2 == 1 ? (std::vector<u8>{0x1F, 0x1F, 0x1F}) : (std::vector<u8>{0x20, 0x2A, 0x29}))
        << f;
    EXPECT_TRUE(kinds(event_object_pool).empty()) << f;
    EXPECT_EQ(draw_fixture::list_a().size(), 3u) << f;
  }
  EXPECT_EQ(enemy_rom::points(0), points);
  frame();
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
            (std::vector<std::vector<u16>>{
                enemy_rom::picture_entry(2, 0x2010, 0x0658, u32{x0} << 16 | y0, 0x0605, 0xF200F600)}));
  for (u32 k = 0; k < 3; k++) {
    const u32 e = entry(k);
    EXPECT_NE(rd(body_flags, e) & body_script_running, 0) << k;
    EXPECT_EQ(rd(body_attributes_low, e), 0x20) << k;
    EXPECT_EQ(rd(body_attributes_high, e), (std::vector<u8>{0x20, 0x2A, 0x29})[k]) << k;  // mode 0xFFFE keeps it
  }
}

TEST_F(Enemy1025c, TheCountdownStillLeavesTheView) {
  wr(body_word_28, body, u16{0});
  hit(entry(0), 4);
  frame();
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

// ---- The item carrier ----------------------------------------------------------------------

class ItemCarrier : public MultiPart {
 protected:
  void SetUp() override {
    MultiPart::SetUp();
    update = &item_carrier_update_0ecea<version_us>;
    // The turrets: a full burst, the shot due now, a pause of 20, facing 8.
    const Part turret{.attribute = 0x2800, .direction = 8, .bytes = {0, 3, 1, 20}};
    make(3, {{.flags = 0xA000, .attribute = 0x2800, .health = 1000}, turret, turret, {.attribute = 0x2F00}});
    wr(body_sprite_code, entry(3), u16{316});
    wr(object_word_22, slot, u16{2848});  // the token of map_cell_flags word 3
    wr(map_cell_flags[3], u16{0x8000 | 2848});
  }
};

struct ItemCase {
  const char* name;
  u16 p2_flags;
  u16 x;
  std::vector<u32> items;  // positions
};
class CarrierItems : public ItemCarrier, public testing::WithParamInterface<ItemCase> {};

TEST_P(CarrierItems, OneOrTwoPowerUpsWithTheXClamped) {
  const ItemCase& c = GetParam();
  enemy_rom::place_ship(p2_ship, x0, 0x3400, c.p2_flags);
  wr(body_x, body, c.x);
  hit(body, 2000);
  frame();
  EXPECT_EQ(enemy_rom::positions_in_use(item_pool.address, item_pool.count, item_pool.size), c.items);
  EXPECT_EQ(kinds(item_pool), std::vector<u16>(c.items.size(), 0x8000));
  EXPECT_EQ(enemy_rom::points(0), 0x1210u);
  EXPECT_TRUE(sounded(0x6263));
  EXPECT_EQ(enemy_rom::spawned().size(), 4u);
  const u16 headings[] = {0x0C20, 0x0C30, 0x0C10};
  for (u32 k = 0; k < 4; k++) {
    EXPECT_NE(rd(body_flags, entry(k)) & body_script_running, 0) << k;
    if (k < 3) {
      EXPECT_EQ(rd(body_word_26, entry(k)), headings[k]) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ships, CarrierItems,
    testing::Values(ItemCase{"one", 0x0000, x0, {0x30001800}},
                    ItemCase{"both", 0x8000, x0, {0x30001800, 0x30001800}},
                    ItemCase{"x4FFF", 0x0000, 0x4FFF, {0x4FFF1800}},
                    ItemCase{"x5000", 0x0000, 0x5000, {0x4E001800}}),
    case_name<ItemCase>);

// A hit XORs the hull with 0x37, gun 1 with 0x1F and the fourth entry with
// 0x30. The guns take the hull's colour later in the frame, so gun 1's own
// flash shows only on the kill's frame, which ends before that copy.
TEST_F(ItemCarrier, AHitFlashesTheHullGun1AndTheFourthEntryEachByItsMask) {
  const auto colours = [] {
    std::vector<u8> out;
    for (u32 k = 0; k < 4; k++) out.push_back(rd(body_attributes_high, entry(k)));
    return out;
  };
  hit(body, 1);
  frame();
  EXPECT_EQ(colours(), (std::vector<u8>{0x28 ^ 0x37, 0x28 ^ 0x37, 0x28 ^ 0x37, 0x2F ^ 0x30}));
  hit(body, 2000);
  frame();
  // The hull's normal colour back for the blast; gun 1 from the copy of the
  // frame before, gun 2 as that copy left it.
  EXPECT_EQ(colours(), (std::vector<u8>{0x28, 0x28 ^ 0x37 ^ 0x1F, 0x28 ^ 0x37, 0x2F ^ 0x30 ^ 0x30}));
}

TEST_F(ItemCarrier, TheTurretsAimAtThePlayersInTurnAndTheTargetByteEndsAsItBegan) {
  // Player 1 straight right of the first turret (direction 0), player 2 below
  // both (16); the turrets face 8.
  for (const u8 target : {u8{0}, u8{1}}) {
    SetUp();
    enemy_rom::place_ship(p1_ship, 0x4800, 0x1140);
    enemy_rom::place_ship(p2_ship, 0x2F00, 0x3800);
    wr(object_target, slot, target);
    frames = 4;  // an aiming frame
    frame();
    EXPECT_EQ(rd(object_target, slot), target);
    EXPECT_EQ(rd(body_direction, entry(1)), target == 0 ? 7 : 9) << u32{target};
    EXPECT_EQ(rd(body_direction, entry(2)), target == 0 ? 9 : 7) << u32{target};
    frame();  // not an aiming frame
    EXPECT_EQ(rd(object_target, slot), target);
    EXPECT_EQ(rd(body_direction, entry(1)), target == 0 ? 7 : 9) << u32{target};
  }
}

struct FireCase {
  u16 x;
  std::vector<int> shots;
};
class CarrierFire : public ItemCarrier, public testing::WithParamInterface<FireCase> {};

TEST_P(CarrierFire, TurretsFireOnlyFromX2800AndKeepTheirBurstBelowIt) {
  wr(body_x, body, GetParam().x);
  wr(body_byte_30, entry(2), u8{200});  // the second turret quiet
  std::vector<int> shots;
  for (int f = 1; f <= 45; f++) {
    frame();
    if (!enemy_rom::bullets().empty()) shots.push_back(f);
    enemy_rom::clear_bullets();
  }
  EXPECT_EQ(shots, GetParam().shots);
  if (shots.empty()) {
    EXPECT_EQ(rd(body_byte_29, entry(1)), 3);
  }
}

// The turret lies 0x100 left of the carrier.
INSTANTIATE_TEST_SUITE_P(X, CarrierFire,
                         testing::Values(FireCase{0x28FF, {}}, FireCase{0x2900, {1, 11, 21, 41}}));

TEST_F(ItemCarrier, TheTokenGoesBackAtBothEnds) {
  hit(body, 2000);
  frame();
  EXPECT_EQ(rd(map_cell_flags[3]) & 0x8000, 0);
  SetUp();
  wr(body_word_30, entry(3), u16{1});  // seen
  wr(body_x, body, u16{0x7400});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(map_cell_flags[3]) & 0x8000, 0);
}

TEST_F(ItemCarrier, WithTheTableFullTheMarkOfNoTokenStays) {
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], static_cast<u16>(0x8000 | (2800 + 16 * k)));
  wr(object_word_22, slot, u16{0xFFFF});
  for (int f = 0; f < 4; f++) frame();
  EXPECT_EQ(rd(object_word_22, slot), 0xFFFF);
  hit(body, 2000);
  frame();
  for (u32 k = 0; k < map_cell_flags.count; k++) EXPECT_NE(rd(map_cell_flags[k]) & 0x8000, 0) << k;
}

}  // namespace enemies1_multipart_enemies_test
