// The fourth block's developers' types over the version: the enemy 0x1DB16
// that player 2's stick steers, the two-entry set-ups 0x1FDCE and 0x1FDBE and
// the marker that prints its offset from the tracked boss. Each scene (type
// table, part records, the types' tables, blast scripts, stick, buttons, hits
// and frames) stands at the US places of a US ROM and at their Japanese
// images in a Japanese ROM and runs through its own program's object runner.
// Both give the same work RAM (the ROM pointers it keeps compared through the
// relation), sprite RAM and draw lists, register writes and clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace developers_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;

constexpr u8 stick_type = 0x51;
constexpr u8 marker_type = 0x52;
constexpr u8 pair_type = 0x53;
constexpr u32 still = 0x117A0;        // shared: the update run behind the two-entry set-ups
constexpr u32 first_slot = task_slot_address(5);
constexpr u32 reference = body_pool_b;  // the body that tracked_boss names
constexpr u32 quiet_sound = 0x05F000;   // every sound's script: a stop
constexpr u32 blasts = 0x031400;        // classes 1 and 2: one step of 4 and of 10 frames, then the end
constexpr u16 blast_frames[3] = {0, 4, 10};

// ---- The ROM ------------------------------------------------------------------------------

void put_rom(GameRom& rom, u8 countdown_byte) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, quiet_sound);
  rom.put16(quiet_sound, 0x0009);
  for (u32 c = 1; c <= 2; c++) {
    const u32 script = rom.at(blasts + 0x10 * c);
    rom.put32(rom.at(0x012DC0) + 4 * c, script);
    rom.put16(script, blast_frames[c]);
    rom.put16(script + 2, 0x0777);
    rom.put16(script + 4, 0x8000);
  }
  // The init's countdown byte; every later one 0, which stops the countdown.
  for (u32 i = 0; i < 0x100; i++) rom.put8(0x003DAA + i, 0);
  rom.put8(0x003DAA + 1, countdown_byte);
  for (u32 k = 0; k < 16; k++) rom.put8(0x003B26 + k, static_cast<u8>(k));  // digit k prints as code 0x1DA + 2k

  object_twins::put_type(rom, stick_type, 0x1DA94, 1, 0x1DB16);
  enemy_rom::put_template(rom, rom.at(0x1DADE),
                          {{.flags = 0xA081, .attribute = 0x2330, .code = 0x0600, .health = 0x20, .speed = 0x40},
                           {.flags = 0x8082, .attribute = 0x3830, .code = 0x0700}});
  for (u32 s = 1; s < 16; s++) rom.put8(rom.at(0x01DB88) + s, static_cast<u8>(4 * s - 1));
  for (u32 k = 0; k < 7; k++) rom.put16(rom.at(0x01DC7E) + 2 * k, static_cast<u16>(0x0A00 + k));

  object_twins::put_type(rom, marker_type, 0x1FE6E, 0, 0x1FEAC);
  enemy_rom::put_template(rom, rom.at(0x1FE90), {{.flags = 0x8000, .attribute = 0x3030, .code = 0x0123, .speed = 0x40}});
  for (u32 s = 1; s < 16; s++) rom.put8(rom.at(0x01FECA) + s, static_cast<u8>(s));
  // Kinds beyond the effect templates find odd longs: work RAM's last byte, an unmapped address.
  rom.put32(rom.at(0x0366A6) + 4 * 0x100, 0x0010FFFF);
  rom.put32(rom.at(0x0366A6) - 4, 0x00A00001);

  object_twins::put_type(rom, pair_type, 0x1FDCE, 1, still);
  object_twins::put_type(rom, pair_type + 1, 0x1FDBE, 1, still);
  for (u32 records : {0x1FDFCu, 0x1FE34u})
    enemy_rom::put_template(rom, rom.at(records),
                            {{.flags = 0xA000, .health = 0x3000}, {.flags = 0xA000, .attribute = 0x1111, .health = 0x7710}});
  enemy_rom::put_placement(rom, 0x3000, 0x1000, {0x50, 0x00});
  enemy_rom::put_range_limits(rom, 0x0100);
}

// ---- A scene through the runner -----------------------------------------------------------

struct Scene {
  u8 type = stick_type;
  u32 frames = 1;
  u8 countdown_byte = 0x40;
  u16 stage = 0;
  u8 rank = 0;
  // Before the slots run in each frame (0: the first run), with the version;
  // player 2's stick and new presses are at rest unless it sets them.
  std::function<void(int version, u32 frame)> each = {};
};

template <int V>
void play(const Scene& sc) {
  for (u32 f = 0; f < sc.frames; f++)
    run([&] {
      if (f == 0) {
        enemy_twins::start_scene(sc.rank, sc.stage, 0, 1, 0x3000, false);
        wr(random_state, u16{0});
        wr(tracked_boss, reference);
        wr(body_x, reference, u16{0x1800});
        wr(body_y, reference, u16{0x1A00});
        enemy_twins::start_object(sc.type);
        ram_write16(first_slot + 48, 0xFFFF);
      }
      wr(frame_count, static_cast<u16>(f));
      wr(p2_inputs, u16{0});
      wr(p2_button_edges, u16{0});
      services_rom::new_output();
      if (sc.each) sc.each(V, f);
      object_twins::run_slots<V>();
    });
}

// (The board is left as the Japanese program left it.)
void expect_twins(const Scene& sc, int line = __builtin_LINE()) {
  SCOPED_TRACE(line);
  SCOPED_TRACE(testing::Message() << std::hex << "type " << u32{sc.type} << std::dec << " frames " << sc.frames);
  const auto put = [&sc](GameRom& rom) { put_rom(rom, sc.countdown_byte); };
  const auto plays = [&sc](int version) {
    if (version == version_us) play<version_us>(sc);
    else play<version_jp>(sc);
  };
  const TwinOutcome us = enemy_twins::run_twin(version_us, put, plays);
  expect_same_outcome(us, enemy_twins::run_twin(version_jp, put, plays));
}

u32 entry(u32 k) { return rd(object_body, first_slot) + k * body_entry_size; }
u16 slot_word(u32 offset) { return ram_read16(first_slot + offset); }
bool ended() { return rd(task_status, first_slot) == 0; }

std::function<void(int, u32)> stick_at(u32 frame, u8 bits) {
  return [=](int, u32 f) {
    if (f == frame) wr(p2_inputs, static_cast<u16>(0xFF00 | bits));
  };
}
// Entry 0 hit at the frame by the players' bits, its health set.
std::function<void(int, u32)> hit_at(u32 frame, u8 bits, u16 health) {
  return [=](int, u32 f) {
    if (f != frame) return;
    wr(body_flags_high, entry(0), static_cast<u8>(rd(body_flags_high, entry(0)) | bits));
    wr(body_health, entry(0), health);
  };
}

// ---- 0x1DB10 ------------------------------------------------------------------------------

TEST(FourthBlockDevelopersTwins, TheStickEnemyStandsStillWithTheStickReleased) {
  // The high nibble is no stick bit; only the runner's scroll moves it.
  expect_twins(Scene{.frames = 3, .each = [](int, u32) {
                       wr(p2_inputs, u16{0xFFF0});
                       wr(scroll_base_step, u16{0x40});
                     }});
  EXPECT_EQ(rd(body_position, entry(0)), 0x19001900u - 2 * 0x40);
  EXPECT_EQ(rd(body_position, entry(1)), 0x19001900u - 2 * 0x40 + 0x03FFFE00u);
}

TEST(FourthBlockDevelopersTwins, EachStickValueTurnsAndMovesTheStickEnemy) {
  for (u8 s = 1; s < 16; s++) {
    SCOPED_TRACE(int{s});
    expect_twins(Scene{.frames = 2, .each = stick_at(1, static_cast<u8>(0xF0 | s))});
    EXPECT_EQ(rd(body_direction, entry(0)), 4 * s - 1);
    EXPECT_NE(rd(body_position, entry(0)), 0x19001900u);
  }
}

TEST(FourthBlockDevelopersTwins, AHitOnAnEighthFrameIsPaidAsAChainedKill) {
  struct Case {
    u32 frame;
    u8 bits;
    bool chained;
  };
  for (const Case& c : {Case{7, 0x10, false}, Case{8, 0x10, true}, Case{8, 0x18, true}}) {
    SCOPED_TRACE(testing::Message() << c.frame << " " << int{c.bits});
    expect_twins(Scene{.frames = c.frame + 1, .each = hit_at(c.frame, c.bits, 0x20)});
    EXPECT_EQ(enemy_rom::points(0), 0x10u);
    EXPECT_EQ(enemy_rom::points(1), c.bits == 0x18 ? 0x10u : 0u);
    EXPECT_EQ(rd(chain_timer, p1_chain), c.chained ? 30 : 0);
    EXPECT_EQ(rd(body_attributes_high, entry(0)), 0x23 ^ 0x3C);
  }
}

TEST(FourthBlockDevelopersTwins, TheKillLeavesItsGroundSpriteAndEndsWhenBothBlastsAreOver) {
  // On an eighth frame the lethal hit pays 10 as a kill before the 330.
  for (u32 hit : {1u, 8u}) {
    SCOPED_TRACE(hit);
    expect_twins(Scene{.frames = hit + 1, .each = hit_at(hit, 0x10, 0xFFF0)});
    // On the eighth frame the two kills make a chain, whose second pays the first's 10 again.
    EXPECT_EQ(rd(chain_count, p1_chain), hit == 8 ? 2 : 0);
    EXPECT_EQ(enemy_rom::points(0), hit == 8 ? 0x350u : 0x340u);
    EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, event_object_pool.size),
              std::vector<u16>{0x8002});
    EXPECT_EQ(ram_read16(event_object_pool.at(0) + 2), 0x2310);
    EXPECT_EQ(ram_read16(event_object_pool.at(0) + 4), 0x1017);
    EXPECT_NE(rd(body_flags, entry(0)) & body_script_running, 0);
    EXPECT_NE(rd(body_flags, entry(1)) & body_script_running, 0);
  }
  // Entry 0's blast is over long before entry 1's; the object ends only then.
  expect_twins(Scene{.frames = 8, .each = hit_at(1, 0x10, 0xFFF0)});
  EXPECT_EQ(rd(body_attributes, entry(0)), 0);
  EXPECT_FALSE(ended());
  expect_twins(Scene{.frames = 16, .each = hit_at(1, 0x10, 0xFFF0)});
  EXPECT_TRUE(ended());
}

TEST(FourthBlockDevelopersTwins, TheTopAnimatesAtTheRandomCountdown) {
  // A countdown of 2 from the init's byte 4, then of 0: one animation only.
  std::vector<u16> codes;
  expect_twins(Scene{.frames = 18, .countdown_byte = 4, .each = [&](int v, u32 f) {
                       // Each frame's code after the first update, before the next.
                       if (v == version_jp && f > 1) codes.push_back(rd(body_sprite_code, entry(1)));
                     }});
  const std::vector<u16> expected = {0x0700, 0x0A01, 0x0A01, 0x0A02, 0x0A02, 0x0A03, 0x0A03, 0x0A04,
                                     0x0A04, 0x0A05, 0x0A05, 0x0A06, 0x0A06, 0x0A00, 0x0A00, 0x0A00};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(slot_word(48), 0);
}

// ---- The two-entry set-ups ---------------------------------------------------------------

TEST(FourthBlockDevelopersTwins, TheTwoEntrySetUpsByStageWithARankThatWraps) {
  for (u8 type : {pair_type, static_cast<u8>(pair_type + 1)})
    for (u16 st : {2, 3}) {
      SCOPED_TRACE(testing::Message() << int{type} << " stage " << st);
      expect_twins(Scene{.type = type, .stage = st, .rank = 0x20});
      EXPECT_EQ(rd(body_health, entry(1)), st == 2 ? 0x77F0 : 0x00F0);  // 0x10 - 0x20 wraps
      EXPECT_EQ(rd(body_health, entry(0)), 0x3000);
      EXPECT_EQ(slot_word(48), 0);
      EXPECT_EQ(rd(body_position, entry(1)), 0x30001000u);
    }
}

// ---- The marker ---------------------------------------------------------------------------

// The eight digits printed with the least significant at the address.
u32 printed(u32 address) {
  u32 value = 0;
  for (u32 k = 0; k < 8; k++) value |= ((game_rom::text_cell(address - 0x100 * k) & 0xFFFF) - 0x1DA) / 2 << (4 * k);
  return value;
}
std::function<void(int, u32)> press_at(u32 frame, u8 edges, u16 value = 0xFFFF) {
  return [=](int, u32 f) {
    if (f != frame) return;
    if (value != 0xFFFF) ram_write16(first_slot + 32, value);
    wr(p2_button_edges, u16{edges});
  };
}

TEST(FourthBlockDevelopersTwins, TheMarkersBombAndThirdButtonCancelAndTheShotDropsTheValuesEffect) {
  expect_twins(Scene{.type = marker_type, .frames = 2, .each = press_at(1, 0x70, 5)});
  EXPECT_EQ(slot_word(32), 5);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, effect_pool.count, effect_pool.size),
            std::vector<u16>{0x8005});
  EXPECT_EQ(ram_read16(effect_pool.at(0) + 2), 0x0501);  // kind 5's template, at the version's place
}

TEST(FourthBlockDevelopersTwins, TheMarkerDriftsByTheValueAndTheStickMovesIt) {
  // The third button from 0 drifts it back a unit a frame; the bomb button stops it.
  expect_twins(Scene{.type = marker_type, .frames = 7, .each = [](int v, u32 f) {
                       press_at(1, 0x40)(v, f);
                       press_at(4, 0x20)(v, f);
                     }});
  EXPECT_EQ(rd(body_position, entry(0)), 0x18FD1900u);
  expect_twins(Scene{.type = marker_type, .frames = 3, .each = stick_at(1, 0x04)});
  EXPECT_EQ(rd(body_direction, entry(0)), 4);
  EXPECT_NE(rd(body_position, entry(0)), 0x19001900u);
}

TEST(FourthBlockDevelopersTwins, TheMarkerPrintsTheValueAndItsOffsetsFromTheTrackedBoss) {
  struct Case {
    u16 x, y;  // the tracked body's
    u32 dx, dy;
  };
  for (const Case& c : {Case{0x1800, 0x1A00, 0x0100, 0xFF00}, Case{0x1901, 0x18FF, 0xFFFF, 0x0001}}) {
    expect_twins(Scene{.type = marker_type, .frames = 2, .each = [c](int v, u32 f) {
                         press_at(1, 0x40)(v, f);
                         wr(body_x, reference, c.x);
                         wr(body_y, reference, static_cast<u16>(c.y));
                       }});
    EXPECT_EQ(printed(0x404810), 0xFFFF0000u);
    EXPECT_EQ(printed(0x404828), (c.dx - 1) & 0xFFFF);  // the drift took a unit off x
    EXPECT_EQ(printed(0x404820), c.dy);
  }
  // No boss tracked yet: the offsets from the words at ROM address 6 and 8.
  expect_twins(Scene{.type = marker_type, .frames = 2, .each = [](int, u32) { wr(tracked_boss, u32{0}); }});
  EXPECT_EQ(printed(0x404828), static_cast<u16>(0x1900 - rom_read16(6)));
  EXPECT_EQ(printed(0x404820), static_cast<u16>(0x1900 - rom_read16(8)));
}

TEST(FourthBlockDevelopersTwins, TheMarkersKindsBeyondTheTemplatesReadAsTheBusDoes) {
  struct Case {
    u16 kind;
    u16 attribute;  // the template's first word: work RAM's last word, or unmapped 0
  };
  for (const Case& c : {Case{0x0100, 0x1234}, Case{0xFFFF, 0}}) {
    SCOPED_TRACE(c.kind);
    expect_twins(Scene{.type = marker_type, .frames = 2, .each = [c](int v, u32 f) {
                         ram_write16(0x10FFFE, 0x1234);
                         if (f == 1) ram_write16(first_slot + 32, c.kind);
                         press_at(1, 0x10)(v, f);
                       }});
    EXPECT_EQ(ram_read16(effect_pool.at(0)), static_cast<u16>(c.kind | 0x8000));
    EXPECT_EQ(ram_read16(effect_pool.at(0) + 2), c.attribute);
  }
}

// ---- Dispatch -----------------------------------------------------------------------------

TEST(FourthBlockDevelopersTwins, TheJapaneseLabelsReachTheJapaneseInstances) {
  enemy_twins::expect_japanese_labels({
      {false, 0x1DA8E, &enemy_init_1da94<version_jp>},
      {true, 0x1DB10, &enemy_update_1db16<version_jp>},
      {false, 0x1FDC8, &enemy_init_1fdce<version_jp>},
      {false, 0x1FDB8, &enemy_init_1fdbe<version_jp>},
      {false, 0x1FE68, &boss_offset_tool_init<version_jp>},
      {true, 0x1FEA6, &boss_offset_tool_update<version_jp>},
  });
}

}  // namespace developers_twins_test
