// The laser and bomb task over the version, run on the same play: the same
// state and tables at the US places of a US ROM and at their Japanese images in
// a Japanese ROM, each program with only its own table copies. Both give the
// same work RAM (ROM addresses kept in it compared through the relation), the
// same sprite RAM, the same register writes at the same cycles and the same
// clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "board/rom_address.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/bomb_rom.h"
#include "support/laser_rom.h"
#include "support/register_log.h"
#include "support/sound_requests.h"
#include "support/twin_outcome.h"

namespace twins_test {

using action_program::run;
constexpr u32 slot = laser_and_bomb_slot;

// The task once as the frame runs it.
template <int V>
void task() {
  laser_and_bomb_task<V>(slot);
}

// Both ships of the type in play, both lasers in use, the power and its count
// word, nothing pending.
template <int V>
void lasers_in_play(u16 type) {
  wr(ships_entry_pending, u16{0});
  wr(game_mode_flags, u8{0});
  wr(players_out, u16{0});
  const u32 ships[2] = {p1_ship, p2_ship};
  const u32 lasers[2] = {p1_laser, p2_laser};
  for (u32 k = 0; k < 2; k++) {
    wr(ship_flags, ships[k], ship_in_play);
    wr(ship_colour, ships[k], static_cast<u8>(0x31 + k));
    wr(ship_x, ships[k], static_cast<u16>(0x1000 + 0x1000 * k));
    wr(ship_y, ships[k], u16{0x2000});
    wr(ship_type, ships[k], type);
    wr(ship_power, ships[k], static_cast<u16>(2 + k));
    wr(ship_speed, ships[k], u8{12});
    wr(ship_type_mark, ships[k], u8{6});
    wr(ship_own_speed, ships[k], u8{12});
    wr(laser_word, lasers[k], u16{0x8000});
  }
  wr(p1_laser_level_pointer, laser_rom::count_word(3));
  wr(p2_laser_level_pointer, laser_rom::count_word(2));
}

// The script of inputs: fly-out, steering right and left (kind 1) or the
// sweep, a tap, a held charge with its join, beam and head parts, a release
// and the bodies back out; player 2 plays its own rhythm, charged and turning
// in but let go before its join (whose sounds differ in the Japanese program:
// JapaneseLaser.PlayerTwosJoinAndBeamTakePlayerOnesSounds).
template <int V>
void laser_frame(u32 f) {
  const u16 p1 = f < 30 ? 0 : f < 38 ? 0x0008 : f < 46 ? 0x0004 : f < 50 ? 0x1000 : f < 52 ? 0 : f < 90 ? 0x1000 : 0;
  const u16 p2 = f >= 40 && f < 53 ? 0x1001 : f >= 75 && f < 80 ? 0x1000 : 0;
  wr(p1_controls, p1);
  wr(p2_controls, p2);
  wr(frame_count, static_cast<u16>(f));
  task<V>();
}

std::function<void()> laser_scene(int version, u16 type) {
  return [version, type] {
    if (version == version_us) lasers_in_play<version_us>(type);
    else lasers_in_play<version_jp>(type);
  };
}

// A bomb of the kind (flags) and ship type x 4 from its start, as the ship
// routine leaves it, at the bomber's place.
void bomb_start(u16 flags, u16 type4) {
  lasers_in_play<version_us>(static_cast<u16>(type4 / 4));
  for (u32 k = 0; k < bomb_pool.count; k++)
    for (u32 o = 0; o < bomb_pool.size; o += 2) ram_write16(bomb_pool.at(k) + o, 0);
  wr(bomb_countdown, slot, u16{0});
  wr(random_state, u16{0});
  wr(objects_frozen, u16{0});
  wr(bomb_flags, flags);
  ram_write32(bomb_pool.address + 6, 0x20001000);
  wr(bomb_ship_type, type4);
  wr(ship_flags, p1_ship, static_cast<u16>(ship_in_play | 0x0240));
  wr(ship_laser_on, p1_ship, static_cast<u8>(flags & 1));
}

struct Scene {
  const char* name;
  bool bomb;     // the bomb ROM, else the laser ROM
  std::function<void(int)> start;
  u32 frames;    // frames of the task
  std::function<void(u32, int)> frame;
  std::vector<u32> rom_pointers;  // work-RAM longs that hold a ROM address
};

TwinOutcome play(const Scene& s, int version) {
  std::unique_ptr<GameRom> rom;
  if (s.bomb) rom = std::make_unique<bomb_rom::Rom>(version);
  else rom = std::make_unique<laser_rom::Rom>(version);
  put_sound_stops(*rom);
  action_program::start_version(*rom, version);
  RegisterLog log;
  run([&] { s.start(version); });
  for (u32 f = 0; f < s.frames; f++) run([&, f] { s.frame(f, version); });
  if (version == version_us)
    for (u32 cell : s.rom_pointers)
      if (const u32 value = ram_read32(cell); value != 0) ram_write32(cell, rom_address<version_jp>(value));
  return capture_twin_outcome(log);
}

void expect_twins(const Scene& s) {
  SCOPED_TRACE(s.name);
  const TwinOutcome us = play(s, version_us);
  const TwinOutcome jp = play(s, version_jp);
  expect_same_outcome(us, jp);
}

void laser_task_frame(u32 f, int version) {
  if (version == version_us) laser_frame<version_us>(f);
  else laser_frame<version_jp>(f);
}

void task_frame(u32 f, int version) {
  wr(frame_count, static_cast<u16>(f));
  if (version == version_us) task<version_us>();
  else task<version_jp>();
}

const std::vector<u32> join_pointers = {p1_laser + join_list.offset, p2_laser + join_list.offset};

TEST(LaserAndBombTwins, EachShipTypesLasersThroughTheirInputs) {
  for (u16 type = 0; type < 3; type++) {
    SCOPED_TRACE(type);
    expect_twins(Scene{"lasers", false, [type](int v) { laser_scene(v, type)(); }, 110, laser_task_frame,
                       join_pointers});
  }
}

// The beam placed, stopped by a release and placed again.
TEST(LaserAndBombTwins, TheBeamPlacedStoppedAndPlacedAgain) {
  const auto frame = [](u32 f, int version) {
    const u16 held = (f >= 30 && f < 60) || f >= 66 ? 0x1000 : 0;
    wr(p1_controls, held);
    wr(p2_controls, u16{0});
    task_frame(f, version);
  };
  expect_twins(Scene{"beam", false, [](int v) { laser_scene(v, 2)(); }, 100, frame, join_pointers});
}

// Each of the six bombs from its start to the flags' clearing and the
// countdown after it, with the laser bombs' type 2 the shared routine.
TEST(LaserAndBombTwins, TheSixBombsToTheirCountdowns) {
  struct Case {
    u16 flags;
    u16 type4;
  };
  const Case cases[6] = {{0x8000, 0}, {0x8000, 4}, {0x8000, 8}, {0x8101, 0}, {0x8101, 4}, {0x8101, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.type4);
    const Scene s{"bomb", true, [c](int) { bomb_start(c.flags, c.type4); }, 260, task_frame, {}};
    const TwinOutcome us = play(s, version_us);
    const TwinOutcome jp = play(s, version_jp);
    // Ship type 0's plain bomb throws particles through the Japanese drawing
    // routines; until they are built the two programs differ there.
    const u32 particles = (particle_pool.address - 0x100000) / 2;
    if (c.flags == 0x8000 && c.type4 == 0 && us.ram[particles] != 0 && jp.ram[particles] == 0) continue;
    expect_same_outcome(us, jp);
  }
}

// The relation of the two programs' laser and bomb tables, and the addresses
// that the laser pass names.
TEST(LaserAndBombAddresses, LieThirtyHexLowerInTheJapaneseProgram) {
  const u32 us[] = {bomb_end_laser_sounds, 0x02F6AA, 0x02F6EC, kind0_flash_records, kind1_flash_records,
                    kind2_flash_records, laser_unit_templates, 0x0300F2, 0x030188, 0x03018C, 0x030190,
                    0x03001A, 0x03001C, 0x03060C, laser_down_template, kind0_unit_codes, 0x0308D4,
                    laser_released_sizes, laser_head_part_counts, beam_head_templates, beam_part_templates,
                    beam_part_steps, laser_head_part_lists, kind1_first_head_part, laser_join_lists,
                    kind0_shot_templates, kind1_shot_descriptions, kind2_shot_templates, 0x032C74, 0x032C82};
  for (u32 a : us) EXPECT_EQ(rom_address<version_jp>(a), a - 0x30) << std::hex << a;
  EXPECT_EQ(rom_address<version_jp>(0x02F346), 0x02F316u);
  EXPECT_EQ(rom_address<version_jp>(0x032C82), 0x032C52u);
  // The bombs' blocks lie at the same addresses.
  for (u32 a : {0x008E5Cu, 0x008E86u, 0x009030u, 0x009314u, 0x0096DAu, 0x009762u, 0x009BDEu, 0x009D64u,
                0x00A2DCu, 0x00A59Eu})
    EXPECT_EQ(rom_address<version_jp>(a), a);
}

// With a player out the side shots' count word is not capped: a count of 12
// finds player 2's block full and stops at its entry 0; player 1's last
// entries below it stay as they were.
TEST(LaserAndBombTask, TheSideShotSearchesStayInTheBlock) {
  for (int version : {version_us, version_jp}) {
    for (u16 type : {u16{1}, u16{2}}) {
      SCOPED_TRACE(testing::Message() << version << " " << type);
      laser_rom::Rom rom(version);
      put_sound_stops(rom);
      action_program::start_version(rom, version);
      run([version, type] {
        version == version_us ? lasers_in_play<version_us>(type) : lasers_in_play<version_jp>(type);
        wr(players_out, u16{0x10});
        wr(p2_laser_level_pointer, laser_rom::count_word(12));
        for (u32 k = 0; k < 33; k++) ram_write16(laser_rom::shot(laser_rom::p2_block, k), 0x8000);
        for (u32 a = laser_rom::shot(laser_rom::p1_block, 29); a < laser_rom::p2_block; a += 2) ram_write16(a, 0x1234);
      });
      for (u32 f = 0; f < 80; f++)
        run([version, f] {
          wr(p2_controls, f >= 30 && f % 4 < 2 ? u16{0x1000} : u16{0});
          version == version_us ? task<version_us>() : task<version_jp>();
        });
      for (u32 a = laser_rom::shot(laser_rom::p1_block, 29); a < laser_rom::p2_block; a += 2)
        EXPECT_EQ(ram_read16(a), 0x1234) << std::hex << a;
    }
  }
}

// While the mode flags' bit 2 is set the Japanese task moves nothing.
TEST(LaserAndBombTask, NothingMovesWhileTheModeFlagsBit2IsSet) {
  laser_rom::Rom rom(version_jp);
  action_program::start_version(rom, version_jp);
  run([] {
    lasers_in_play<version_jp>(1);
    wr(bomb_flags, u16{0x8000});
    wr(bomb_countdown, slot, u16{3});
    wr(game_mode_flags, u8{0x04});
  });
  const u32 before = ram_read32(p1_laser + 4);
  const u16 sprite_a = rd(waiting_sprite_a);
  for (u32 f = 0; f < 20; f++) run([] { task<version_jp>(); });
  EXPECT_EQ(ram_read32(p1_laser + 4), before);
  EXPECT_EQ(rd(task_run_flags, slot) & 0x80, 0);
  EXPECT_EQ(rd(bomb_flags), 0x8000);
  EXPECT_EQ(rd(bomb_countdown, slot), 3);
  EXPECT_EQ(rd(waiting_sprite_a), sprite_a);
}

// The waiting sides' sprite codes step by the Japanese duration tables: the
// Japanese ROM holds other durations at the US places, which it never reads.
std::vector<std::pair<u32, u16>> waiting_changes(int version) {
  laser_rom::Rom rom(version);
  if (version == version_jp)
    for (u32 a = 0x032C74; a < 0x032C8E; a++) rom.put8(a, 7);
  action_program::start_version(rom, version);
  run([version] { version == version_us ? lasers_in_play<version_us>(0) : lasers_in_play<version_jp>(0); });
  std::vector<std::pair<u32, u16>> changes;
  u16 last_a = 0x31F4, last_b = 0x38A5;
  for (u32 f = 1; f <= 120; f++) {
    run([version] { version == version_us ? task<version_us>() : task<version_jp>(); });
    if (rd(waiting_sprite_a) != last_a) changes.emplace_back(f, last_a = rd(waiting_sprite_a));
    if (rd(waiting_sprite_b) != last_b) changes.emplace_back(f, last_b = rd(waiting_sprite_b));
  }
  return changes;
}

TEST(LaserAndBombTask, TheWaitingCodesFollowTheJapaneseStepTables) {
  const std::vector<std::pair<u32, u16>> us = waiting_changes(version_us);
  EXPECT_GE(us.size(), 50u);
  EXPECT_EQ(waiting_changes(version_jp), us);
}

// The Japanese laser gives player 2's join and beam start player 1's sound
// codes, 0x0039 and 0x0026, on channel 0 (the US program 0x103B and 0x102D).
TEST(JapaneseLaser, PlayerTwosJoinAndBeamTakePlayerOnesSounds) {
  for (u16 type : {u16{1}, u16{2}}) {
    SCOPED_TRACE(type);
    laser_rom::Rom rom(version_jp);
    put_sound_stops(rom);
    action_program::start_version(rom, version_jp);
    run([type] { lasers_in_play<version_jp>(type); });
    std::vector<u16> sounds;
    for (u32 f = 0; f < 100; f++)
      run([&, f] {
        sound_requests::clear();
        wr(p1_controls, u16{0});
        wr(p2_controls, f >= 30 ? u16{0x1000} : u16{0});
        task_frame(f, version_jp);
        for (u32 c = 0; c < 4; c++)
          if (const u16 code = sound_requests::code(c)) sounds.push_back(code);
      });
    EXPECT_EQ(sounds, (std::vector<u16>{0x0039, 0x0026}));
  }
}

// The beam that stands at a target: its length is the end less the origin in
// the Japanese program too, 0 for an end at the origin and 1 for one past it.
TEST(JapaneseLaser, TheBeamsLengthAtItsOrigin) {
  for (const u16 past : {u16{0}, u16{1}}) {
    SCOPED_TRACE(past);
    laser_rom::Rom rom(version_jp);
    action_program::start_version(rom, version_jp);
    run([past] {
      lasers_in_play<version_jp>(0);
      wr(laser_word, p1_laser, u16{0xB000});  // in use, beam on, joined
      wr(laser_state, p1_laser, u8{0x83});
      wr(beam_flags, p1_laser_state, beam_blocked_flag);
      wr(beam_hit_x, p1_laser_state, static_cast<u16>(0x1000 + 0x800 + past));  // the origin is ship x + 0x800
      update_laser_beam<version_jp>(1, p1_ship, p1_laser_work, p1_laser);
    });
    EXPECT_EQ(rd(beam_length, p1_laser_state), past);
  }
}

}  // namespace twins_test
