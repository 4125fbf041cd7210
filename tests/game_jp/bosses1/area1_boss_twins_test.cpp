// The area-1 boss over the version: each scene (type table, part records,
// tables, ships and what the frames do to the boss) at the US places of a US
// ROM and at their Japanese images in a Japanese ROM, each run through its own
// program's object runner, gives the same work RAM, sprite RAM, register writes
// and clock; the one exception is the scroll stop of the destruction phase.
// Then the attachment, the part set-up's two entries and the labels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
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

namespace area1_boss_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;
using object_twins::put_type;
using object_twins::run_slots;

constexpr u8 boss_type = 49;
constexpr u8 attachment_type = 50;
constexpr u8 part_type_set = 51;    // the entry that sets bit 0 of byte +48
constexpr u8 part_type_clear = 52;  // the entry that clears word +48
constexpr u32 still = 0x117A0;      // shared: the parts' update here
constexpr u32 first_slot = task_slot_address(5);
constexpr u16 health[7] = {0, 0x5FFF, 0x0123, 0x80, 0x81, 0x100, 0x101};

u32 body() { return rd(object_body, first_slot); }
u32 entry(u32 k) { return body() + body_entry_size * k; }
void slot_byte(u32 o, u8 v) { ram_write8(first_slot + o, v); }
void slot_word(u32 o, u16 v) { ram_write16(first_slot + o, v); }
void set_flags(u32 k, u16 bits) { wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits)); }
void hit(u32 k, u16 health_value) {
  set_flags(k, body_hit_by_p1);
  wr(body_health, entry(k), health_value);
}

using enemy_twins::put_words;

// The object services' tables, the aims, the blast type (and the type 0x6A,
// whose own handler is the ROM's), the random tables where both programs share
// them, and every sound a stop, so that no sound script runs on through the ROM.
void put_common(GameRom& rom) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  put_type(rom, 0x18, 0x0D128, 0, still);
  put_type(rom, 0x6A, 0x0D128, 0, still);
  for (u32 i = 0; i < 0x212; i++) rom.put8(0x003C98 + i, static_cast<u8>(i * 37 + 11));
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  enemy_rom::put_range_limits(rom, 0x0100);
}

void put_boss(GameRom& rom) {
  put_common(rom);
  std::vector<TemplateRecord> parts;
  for (u32 k = 0; k < 19; k++) {
    TemplateRecord r;
    r.flags = 0x8081;  // in use, rests hidden at a blast's end, class 1
    r.attribute = (k == 3 || k == 4) ? 0x2B00 : 0x2E00;
    r.code = static_cast<u16>(0x100 + k);
    if (k != 8 && k != 12 && k != 13) r.script = rom.at(services_rom::script(1));
    if (k >= 1 && k <= 6) r.health = health[k];
    parts.push_back(r);
  }
  put_type(rom, boss_type, 0x211FA, 18, 0x213B8);
  enemy_rom::put_template(rom, rom.at(0x20FE4), parts);
  for (u32 k = 1; k <= 18; k++) {
    rom.put16(rom.at(0x21370) + 4 * (k - 1), static_cast<u16>(0x10 * k));
    rom.put16(rom.at(0x21370) + 4 * (k - 1) + 2, static_cast<u16>(0x08 * k));
  }
  for (u32 k = 0; k < 17; k++) rom.put8(rom.at(0x2135E) + k, static_cast<u8>(0x40 + k));
  put_words(rom, 0x221CC, 4, 0x0D00, 1);  // the entry 12/13 animation
  for (u32 i = 0; i <= 18; i += 2) {
    rom.put16(rom.at(0x22350) + i, static_cast<u16>(i));  // core step i lasts i + 1 frames
    rom.put16(rom.at(0x22364) + i, static_cast<u16>(0x0C00 + i));
  }
  for (u32 s = 0; s < 48; s++) {  // the side guns' steps: 2 frames each
    const u32 at = rom.at(0x22B0C) + 8 * s;
    rom.put16(at, static_cast<u16>(0x0E00 + s));
    rom.put16(at + 2, static_cast<u16>(s % 3));
    rom.put16(at + 4, static_cast<u16>(s % 5));
    rom.put16(at + 6, 1);
  }
  for (const u32 points : {0x22818u, 0x22972u})
    for (u32 i = 0; i < 5; i++) {
      rom.put16(rom.at(points) + 4 * i, static_cast<u16>(0x100 * i - 0x200));
      rom.put16(rom.at(points) + 4 * i + 2, static_cast<u16>(0x80 * i));
    }
  // The arrival's two palette blocks: one row each from a block of the version.
  for (const u32 block : {0x212B4u, 0x212BCu}) {
    rom.put16(rom.at(block), 0);
    rom.put16(rom.at(block) + 2, static_cast<u16>(block & 0x1E));
    rom.put32(rom.at(block) + 4, rom.at(0x030A00));
  }
  put_words(rom, 0x030A00, 16, 0x0421, 0x0111);
  // The defeat's fade range.
  rom.put16(rom.at(0x21314), 0x0010);
  rom.put16(rom.at(0x21314) + 2, 0x0020);
}

// The slot and body as the boss's set-up leaves them.
template <int V>
void start_boss(u16 x, u16 y, u16 stage_loop) {
  const u32 slot = first_slot;
  wr(task_status, slot, u16{0x8005});
  wr(object_run_flags, slot, u8{1});
  wr(object_type, slot, boss_type);
  wr(object_count, slot, u8{18});
  u32 b = 0;
  alloc_body(18, slot, b);
  wr(object_body, slot, b);
  load_type_template(slot, b, rom_address<V>(0x20FE4));
  wr(body_x, b, x);
  wr(body_y, b, y);
  if (stage_loop != 0) wr(body_health, b + 2 * body_entry_size, u16{0x7FFF});
  for (u32 a = 22; a < 58; a += 2) ram_write16(slot + a, 0);
  wr(boss_flags, u8{1});
  wr(tracked_boss, b);
  wr(area1_boss_core, b + body_entry_size);
  place_entries_by_table(b, 18, rom_address<V>(0x21370));
  slot_word(26, 3892);
  ram_write16(b + 0x210, 792);
  slot_word(38, 2240);
  slot_word(40, 2240);
}

struct Scene {
  u32 frames;
  std::function<void()> prepare = [] {};  // after the set-up, before the first frame
  std::function<void(u32 f)> act = [](u32) {};
  std::function<void(u32 f)> after = [](u32) {};  // after the objects have run
  u16 x = 0x3000;
  u16 stage_loop = 0;
  bool both_ships = false;
};

// The arrival over and both side parts' timers far off.
void arrived() {
  ram_write16(body() + 0x210, 0);
  slot_word(38, 0x7000);
  slot_word(40, 0x7000);
}

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    services_rom::colour_map();
    wr(loop, sc.stage_loop);
    wr(bullet_rank, u16{3});
    enemy_rom::place_ship(p1_ship, 0x3400, 0x4800);
    enemy_rom::place_ship(p2_ship, 0x4000, 0x4000, sc.both_ships ? 0x8000 : 0);
    start_boss<V>(sc.x, 0x1800, sc.stage_loop);
    sc.prepare();
  });
  for (u32 f = 1; f <= sc.frames; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      sc.act(f);
      services_rom::new_output();
      run_slots<V>();
      sc.after(f);
    });
}

// Entries 8, 12 and 13 keep variables, not script pointers, in their long +20:
// the relation leaves them as they stand.
constexpr u32 variable_longs[] = {8, 12, 13};

TwinOutcome run_twin(const Scene& sc, int version) {
  std::vector<u32> plain;
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_boss(rom); },
      [&](int v) {
        if (v == version_jp) {
          // The aims, sounds and blasts run on the Japanese copies alone.
          EXPECT_EQ(program_tables<version_us>().rom_00753C.data, nullptr);
          EXPECT_EQ(program_tables<version_us>().rom_001304.data, nullptr);
          return play<version_jp>(sc);
        }
        play<version_us>(sc);
        // The US type-0x6A object starts at entry 2, the Japanese one at entry
        // 1, which the placement table puts 0x10 and 0x08 before it.
        for (u32 i = 7; i < 55; i++)
          if (const u32 s = task_slot_address(i); ram_read8(s + 12) == 0x6A)
            ram_write32(s + 32, ram_read32(s + 32) - 0x00100008);
        for (const u32 k : variable_longs) plain.push_back(entry(k) + 20);
        if (rd(fade_source) != 0) wr(fade_source, rom_address<version_jp>(rd(fade_source)));
      },
      plain);
}

void expect_twins(const std::string& what, const Scene& sc) {
  SCOPED_TRACE(what);
  expect_same_outcome(run_twin(sc, version_us), run_twin(sc, version_jp));
}

// The core destroyed on the first frame: both side parts down, the core open.
void core_open() {
  arrived();
  slot_byte(24, 1);
  wr(body_flags, entry(5), u16{0});
  wr(body_flags, entry(6), u16{0});
  ram_write8(entry(5) + 29, 0xFF);
  ram_write8(entry(6) + 29, 0xFF);
  set_flags(1, body_hittable);
}

TEST(Area1BossTwins, FrameArrivalAndMovement) {
  expect_twins("the arrival's end", {.frames = 6, .prepare = [] { ram_write16(body() + 0x210, 3); }});
  // A move already under way, to its end and into the pause (the first frame
  // of a move differs: the Japanese program's own test below).
  for (const u16 x : {u16{0x3BFF}, u16{0x3C00}})
    expect_twins("a wander move from " + std::to_string(x), {.frames = 70, .prepare = [] {
                   arrived();
                   slot_byte(36, 1);
                   slot_byte(22, 40);
                   ram_write8(body() + 0x197, 5);
                 }, .x = x});
}

// The Japanese wander move does not count its first frame: with the scene's
// random byte 122 (entry 3 of its table, 3 x 37 + 11) it starts at 64 + 122
// frames (+ 16 and direction 0 below x 0x3C00) and still holds them after
// that frame (the US move holds one less); speed 0 for its first frame.
TEST(Area1BossJapanese, AWanderMoveStartsWithoutCountingItsFirstFrame) {
  for (const auto& [x, direction, burst] :
       {std::tuple<u16, u8, u8>{0x3BFF, 0, 64 + 122 + 16}, {0x3C00, 32, 64 + 122}}) {
    SCOPED_TRACE(x);
    run_twin({.frames = 1, .prepare = [] {
                arrived();
                slot_byte(36, 1);
              }, .x = x},
             version_jp);
    EXPECT_EQ(ram_read8(first_slot + 22), burst);
    EXPECT_EQ(rd(body_direction, body()) & 0x3F, direction);
    EXPECT_EQ(ram_read8(body() + 0x197), 1);
    EXPECT_EQ(rd(body_speed, body()), 0);
  }
}

TEST(Area1BossTwins, HitsPartsAndTheEscape) {
  // Side part 5 shot, side part 6 timed out; both small parts slide out and burst.
  expect_twins("side and small parts", {.frames = 200, .prepare = [] {
                 arrived();
                 set_flags(0, body_hittable);
                 slot_word(40, 3);
               }, .act = [](u32 f) {
                 if (f == 2) hit(5, 0x8000);
               }, .both_ships = true});
  for (const u32 k : {5u, 6u}) EXPECT_EQ(ram_read8(entry(k) + 29), 0xFF) << k;
  EXPECT_EQ(ram_read16(first_slot + 42), 0x600);  // both small parts out
  EXPECT_EQ(ram_read16(first_slot + 44), 0x600);
  expect_twins("the escape hand-over", {.frames = 4, .prepare = [] {
                 core_open();
                 slot_byte(25, 1);
               }});
}

TEST(Area1BossTwins, CoreCycleAndFinalAttack) {
  expect_twins("the final attack", {.frames = 160, .prepare = [] {
                 core_open();
                 slot_byte(24, 2);
               }, .both_ships = true});
}

TEST(Area1BossTwins, DestructionFrameAndPhase) {
  // The loop-2 reserve first; then the phase to its stage clear, with the
  // type-0x6A object's long +32 from entry 2 (US) or 1 (Japanese).
  expect_twins("the destruction", {.frames = 290, .prepare = [] { core_open(); }, .act = [](u32 f) {
                 if (f == 2 || f == 3) hit(1, 0x8000);
               }, .stage_loop = 1});
  EXPECT_EQ(rd(boss_flags) & 0x02, 0x02);
  EXPECT_NE(rd(body_flags, entry(1)) & 0x0100, 0);  // the core's blast ran the phase
}

// The phase's scroll stop: the US boss clears the four words again on every
// frame, the Japanese boss leaves them, for exactly the clear's cycles less.
TEST(Area1BossTwins, TheScrollStopsOnceInTheJapaneseProgram) {
  const u32 frames[] = {1, 100, 283};
  struct After {
    u16 words[4];
    u64 cycles;
  };
  const auto measure = [&](int version, u32 phase_frame) {
    After a{};
    Scene sc{.frames = phase_frame + 2, .prepare = [] { core_open(); }, .act = [&](u32 f) {
               if (f == 1 || f == 2) hit(1, 0x8000);  // the reserve, then the core
               if (f == 3) {
                 for (const RamWord w : {ground_scroll_speed, second_scroll_speed, ground_scroll_step,
                                         second_scroll_step})
                   EXPECT_EQ(rd(w), 0) << "cleared in the destruction frame";
               }
               if (f == phase_frame + 2) {
                 wr(ground_scroll_speed, u16{0x20});
                 wr(second_scroll_speed, u16{0x20});
                 wr(ground_scroll_step, u16{0x0140});
                 wr(second_scroll_step, u16{0x0150});
                 a.cycles = m68k_clock();
               }
             }, .after = [&](u32 f) {
               if (f == phase_frame + 2) a.cycles = m68k_clock() - a.cycles;
             }};
    enemy_twins::run_twin(
        version, [&](GameRom& rom) { put_boss(rom); },
        [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
    a.words[0] = rd(ground_scroll_speed);
    a.words[1] = rd(second_scroll_speed);
    a.words[2] = rd(ground_scroll_step);
    a.words[3] = rd(second_scroll_step);
    return a;
  };
  for (const u32 f : frames) {
    SCOPED_TRACE(f);
    const After us = measure(version_us, f);
    const After jp = measure(version_jp, f);
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(us.words[i], 0) << i;
    EXPECT_EQ(jp.words[0], 0x20);
    EXPECT_EQ(jp.words[1], 0x20);
    EXPECT_EQ(jp.words[2], 0x0140);
    EXPECT_EQ(jp.words[3], 0x0150);
    EXPECT_EQ(us.cycles - jp.cycles, (cost::clr_w_a * 4).cycles);
  }
}

// The Japanese core holds its health at 0x5FFF while both side parts stand and
// tests it for a negative value in every frame, a frame without hits too.
TEST(Area1BossJapanese, TheCoreHoldsAndTestsItsHealthInFramesWithoutHits) {
  struct Case {
    u8 core_state;
    u16 health;
    u16 core_after, reserve_after;
  };
  const Case cases[] = {
      {0, 0x1234, 0x5FFF, 0x0123},  // held
      {0, 0xFFF0, 0x5FFF, 0x0123},  // held before it is tested
      {1, 0x1234, 0x1234, 0x0123},  // a side part down: no hold
      {1, 0xFFF0, 0x0123, 0x0000},  // negative: the reserve takes over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.core_state * 0x10000 + c.health);
    run_twin({.frames = 1, .prepare = [&] {
                arrived();
                slot_byte(24, c.core_state);
                wr(body_health, entry(1), c.health);
              }},
             version_jp);
    EXPECT_EQ(rd(body_flags_high, entry(1)) & 0x18, 0);
    EXPECT_EQ(rd(body_health, entry(1)), c.core_after);
    EXPECT_EQ(rd(body_health, entry(2)), c.reserve_after);
  }
}

// The Japanese boss's type-0x6A object starts at the core's position (entry 1).
TEST(Area1BossJapanese, TheBlastSequenceStartsAtTheCore) {
  run_twin({.frames = 1, .prepare = [] {
              core_open();
              wr(body_health, entry(2), u16{0});
              hit(1, 0x8000);
            }},
           version_jp);
  ASSERT_NE(ram_read8(entry(1) + 28), 0);
  u32 found = 0;
  for (u32 i = 7; i < 55; i++)
    if (ram_read8(task_slot_address(i) + 12) == 0x6A) found = task_slot_address(i);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(ram_read32(found + 32), ram_read32(entry(1) + 6));
  EXPECT_NE(ram_read32(found + 32), ram_read32(entry(2) + 6));
}

// ---- The attachment and the part set-up ---------------------------------------------

void put_objects(GameRom& rom) {
  put_common(rom);
  put_type(rom, attachment_type, 0x230DE, 3, 0x23146);
  put_type(rom, part_type_set, 0x20E52, 1, still);
  put_type(rom, part_type_clear, 0x20E5C, 1, still);
  for (u32 i = 0; i < 16 * 10; i++) rom.put16(rom.at(0x231FE) + 2 * i, static_cast<u16>(0x3100 + i));
  enemy_rom::put_template(rom, rom.at(0x13A2E), {{.attribute = 0x2500, .code = 0x0510, .health = 0x0040},
                                                  {.attribute = 0x2501, .code = 0x0520, .health = 0x0140}});
}

template <int V>
void play_objects(u32 frames) {
  run([] {
    enemy_rom::clear_play();
    services_rom::new_output();
    wr(rank_effective, u8{0x45});
    // The tracked boss: its entry 4 where the parts are placed beside.
    const u32 boss = body_pool_a + 40 * body_entry_size;
    wr(tracked_boss, boss);
    wr(body_x, boss + 4 * body_entry_size, u16{0x3300});
    wr(body_y, boss + 4 * body_entry_size, u16{0x2100});
    wr(area1_boss_core, u32{0x00104321});
    const u8 types[] = {attachment_type, part_type_set, part_type_clear};
    for (u32 k = 0; k < 3; k++) {
      const u32 s = task_slot_address(5 + k);
      wr(task_status, s, u16{0x8005});
      wr(object_run_flags, s, u8{0});
      wr(object_type, s, types[k]);
      ram_write16(s + 48, 0x0002);
    }
    ram_write16(task_slot_address(5) + 46, 0x0020);
    ram_write16(task_slot_address(5) + 50, 0x3000);
    ram_write16(task_slot_address(5) + 52, 0x1400);
    run_slots<V>();
  });
  for (u32 f = 1; f < frames; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      services_rom::new_output();
      run_slots<V>();
    });
  if constexpr (V == version_us)
    for (u32 k = 1; k < 3; k++) {
      const u32 s = task_slot_address(5 + k);
      if (rd(object_motion_script, s) != 0)
        wr(object_motion_script, s, rom_address<version_jp>(rd(object_motion_script, s)));
    }
}

TwinOutcome run_objects(int version, u32 frames) {
  return enemy_twins::run_twin(
      version, [](GameRom& rom) { put_objects(rom); },
      [&](int v) { v == version_us ? play_objects<version_us>(frames) : play_objects<version_jp>(frames); });
}

TEST(Area1BossTwins, AttachmentAndPartInit) {
  // The count of word +48 (2), then fifteen records shown and the end on the 16th run.
  for (const u32 frames : {1u, 3u, 17u, 18u, 19u, 20u}) {
    SCOPED_TRACE(frames);
    expect_same_outcome(run_objects(version_us, frames), run_objects(version_jp, frames));
    const u32 attachment = task_slot_address(5);
    const bool live = (rd(task_status, attachment) & 0x8000) != 0 && rd(object_type, attachment) == attachment_type;
    EXPECT_EQ(live, frames < 19);
    EXPECT_EQ(rd(area1_boss_core) == 0, frames >= 18);
  }
  // The two entries of the part set-up: bit 0 of byte +48 set, or word +48 cleared.
  EXPECT_EQ(ram_read16(task_slot_address(6) + 48), 0x0102);
  EXPECT_EQ(ram_read16(task_slot_address(7) + 48), 0x0000);
  EXPECT_EQ(rd(object_motion_script, task_slot_address(6)), 0x00020EAEu);
  EXPECT_EQ(rd(body_x, rd(object_body, task_slot_address(6))), 0x3100);
}

TEST(Area1BossTwins, LabelsAndAddresses) {
  enemy_twins::expect_japanese_labels({
      {true, 0x213B2, &area1_boss_update<version_jp>},
      {true, 0x23128, &object_update_23146<version_jp>},
      {false, 0x20E4C, &object_init_20e52<version_jp>},
      {false, 0x20E56, &object_init_20e5c<version_jp>},
  });
  const std::pair<u32, u32> pairs[] = {
      {0x213B8, 0x213B2}, {0x211FA, 0x211F4}, {0x212B4, 0x212AE}, {0x212BC, 0x212B6}, {0x21314, 0x2130E},
      {0x2135E, 0x21358}, {0x21370, 0x2136A}, {0x221CC, 0x221AE}, {0x22350, 0x22332}, {0x22364, 0x22346},
      {0x22818, 0x227FA}, {0x22972, 0x22954}, {0x22B0C, 0x22AEE}, {0x23146, 0x23128}, {0x231FE, 0x231E0},
      {0x230DE, 0x230C0}, {0x20E52, 0x20E4C}, {0x20E5C, 0x20E56}, {0x13A2E, 0x13A28}, {0x20EB4, 0x20EAE},
      {0x0BD36, 0x0BD36}, {0x0BD56, 0x0BD56},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace area1_boss_twins_test
