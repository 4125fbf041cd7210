// The stage task, the stage event task and the curtain in both programs: the
// same synthetic stage on a US ROM and on a Japanese ROM with every table at
// its Japanese place gives the same work RAM (ROM addresses kept in it
// compared through the relation), sprite RAM, layers, register writes and
// clock. The rank's two bytes, the 0x18 fade's table and the stop's address
// are the differences.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"
#include "support/stage_rom.h"
#include "support/twin_outcome.h"

namespace stage_test {

using action_program::run;

constexpr u32 slot = stage_task_slot;
using stage_rom::script0;
using stage_rom::script1;
constexpr u32 rank_bases = 0x059400;
constexpr u32 event_script = 0x05A000;
constexpr u16 start_progress = 0x1E0;  // stage 4's pause lies ahead
constexpr u32 stage_range = 0x028AA4;

// The synthetic stage with its scripts, the curtain's delays and paths,
// stage 4's colour sets, the stage range table and an event script.
void put_stage(GameRom& rom) {
  put_sound_stops(rom);
  stage_rom::put_stage(rom, start_progress);
  for (u32 s = 0; s < 5; s++) {
    rom.put8(rank_bases + s, static_cast<u8>(9 + 10 * s));
    rom.put32(rom.at(0x01269E) + 4 * s, event_script);
  }
  // Layer words, a speed change and a never-reached end.
  const u16 p = start_progress;
  const u16 s0[] = {static_cast<u16>(p + 41), 32, 0x1111, 0, static_cast<u16>(p + 60), 0, 48, 0, 0xFFFF};
  const u16 s1[] = {static_cast<u16>(p + 41), 32, 0x2222, 0, 0xFFFF};
  for (u32 k = 0; k < 9; k++) rom.put16(script0 + 2 * k, s0[k]);
  for (u32 k = 0; k < 5; k++) rom.put16(script1 + 2 * k, s1[k]);
  // The curtain: every record waits by its number, the paths a few steps long.
  for (u32 r = 0; r < 108; r++) rom.put8(rom.at(0x03ABC2) + r, static_cast<u8>(r % 5));
  const u16 even[] = {0x1000, 0xAE00, 0x1001, 0x0200, 0x8000};
  const u16 odd[] = {0x2000, 0xA781, 0x2001, 0x0040, 0x8000};
  for (u32 k = 0; k < 5; k++) {
    rom.put16(rom.at(0x03AC46) + 2 * k, even[k]);
    rom.put16(rom.at(0x03AD88) + 2 * k, odd[k]);
  }
  rom.put16(rom.at(0x03AC46) - 2, 0x8600);
  rom.put16(rom.at(0x03AD88) - 2, 0x7F80);
  // Stage 4's colour sets.
  for (u32 t : {0x02E2A0u, 0x02E2AAu, 0x02E2D4u, 0x02E2DEu}) rom.put32(rom.at(t), 0x00010400);
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(stage_range) + 4 * k, 0x00010400);
  // Events: three objects at the first progress steps, the end.
  const u16 events[] = {p, 0, 0x0700, 0, static_cast<u16>(p + 1), 0, 0x0701, 2, 0xFFFF, 0, 0, 0};
  for (u32 k = 0; k < 12; k++) rom.put16(event_script + 2 * k, events[k]);
  rom.task_group(7, 47);
}

struct Scene {
  const char* name;
  std::function<void()> start;
  u32 frames;
  std::function<void(u32, int)> frame;
  std::vector<u32> rom_pointers;  // work-RAM longs that hold a ROM address
};

TwinOutcome play(const Scene& s, int version) {
  GameRom rom(version);
  put_stage(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  run([&] {
    wr(rank_base_table, rank_bases);
    s.start();
  });
  for (u32 f = 0; f < s.frames; f++) run([&, f] { s.frame(f, version); });
  return finish_twin_run(log, version, s.rom_pointers);
}

void expect_twins(const Scene& s) {
  SCOPED_TRACE(s.name);
  expect_same_outcome(play(s, version_us), play(s, version_jp));
}

std::vector<u32> curtain_paths() {
  std::vector<u32> cells;
  for (u32 r = 0; r < curtain_records.count; r++) cells.push_back(curtain_records.at(r) + curtain_path.offset);
  return cells;
}

template <int V>
void stage_frame(u32 f) {
  wr(frame_count, static_cast<u16>(f));
  // No fade machine runs here: each tenth frame lets stage 4 start its next.
  if (f % 10 == 0) wr(fade_state, u16{0});
  wr(difficulty, u16{0x0002});  // where the two programs' rank bytes agree
  // The ships ask for the side scroll now and then.
  wr(side_scroll_request, static_cast<u16>(f % 16 < 8 ? 0x0180 : 0xFE00));
  stage_task<V>(slot);
  stage_event_task<V>(task_slot_address(4));
  run_stage_curtain<V>();
}

void stage_frame_of(u32 f, int version) {
  if (version == version_us) stage_frame<version_us>(f);
  else stage_frame<version_jp>(f);
}

// Stage 4 from its set-up with the ships' entry pending: the curtain's frames,
// the scroll-in, the opening, then running frames with the display scripts,
// the events, the side scroll, the rank and the colour flicker.
TEST(StageTwins, SetUpScrollInOpeningAndRunningFrames) {
  std::vector<u32> pointers = curtain_paths();
  pointers.push_back(fade_source.address);
  const auto start = [] {
    wr(stage, u16{4});
    wr(ships_entry_pending, u16{1});
    wr(curtain_control, curtain_start);
    wr(ship_flags, p1_ship, u16{0x8000});
    wr(stage_task_flags, u8{0});
  };
  expect_twins(Scene{"stage", start, 160, stage_frame_of, pointers});
}

// The curtain alone, from its layout through its closing to its move-off and end.
TEST(StageTwins, TheCurtainFromLayoutToItsEnd) {
  const auto frame = [](u32 f, int version) {
    if (f == 40) {
      wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
      wr(curtain_count, u16{107});
    }
    if (version == version_us) run_stage_curtain<version_us>();
    else run_stage_curtain<version_jp>();
  };
  expect_twins(Scene{"curtain", [] { wr(curtain_control, curtain_start); }, 120, frame, curtain_paths()});
}

// ---- Differences ----

struct RankCase {
  int version;
  u16 difficulty;
  u8 base;  // the rank with nothing else added
  u8 effective, bullet;
};

class Rank : public testing::TestWithParam<RankCase> {};

TEST_P(Rank, TheDerivedBytesByVersionAndDifficulty) {
  const RankCase c = GetParam();
  GameRom rom(c.version);
  put_stage(rom);
  rom.put8(rank_bases + 1, c.base);
  action_program::start_version(rom, c.version);
  run([c] {
    wr(rank_base_table, rank_bases);
    wr(stage, u16{1});
    wr(loop, u16{0});
    wr(rank_time_counter, u32{0});
    wr(p1_lives, u8{0});
    wr(p2_lives, u8{0});
    wr(p1_bees, u16{0});
    wr(p2_bees, u16{0});
    wr(ship_flags, p1_ship, u16{0});
    wr(ship_flags, p2_ship, u16{0});
    wr(difficulty, c.difficulty);
    wr(bullet_rank, u16{0xAB00});
    if (c.version == version_us) update_rank<version_us>();
    else update_rank<version_jp>();
  });
  EXPECT_EQ(rd(rank), c.base + 1 > 63 ? 63 : c.base + 1);
  EXPECT_EQ(rd(rank_effective), c.effective);
  EXPECT_EQ(rd(bullet_rank), 0xAB00 | c.bullet);
}

// The rank is the base plus the stage (1): 9 and 63.
std::vector<RankCase> rank_cases() {
  std::vector<RankCase> cases;
  for (u16 d = 0; d < 4; d++)
    for (u8 base : {u8{8}, u8{62}}) {
      const u8 r = static_cast<u8>(base + 1);
      const u8 us = (d & 2) != 0 ? static_cast<u8>(r >> 1) : static_cast<u8>(r >> 3);
      cases.push_back(RankCase{version_us, d, base, us, static_cast<u8>(us >> 1)});
      cases.push_back(RankCase{version_jp, d, base, static_cast<u8>(r >> 1), static_cast<u8>(r >> 2)});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(VersionDifficultyRank, Rank, testing::ValuesIn(rank_cases()));

// In attract play the scroll-in starts the 0x18 fade over the version's stage
// range table.
TEST(StageFade, TheScrollInFadesOverTheVersionsTable) {
  for (int version : {version_us, version_jp}) {
    SCOPED_TRACE(version);
    GameRom rom(version);
    put_stage(rom);
    action_program::start_version(rom, version);
    run([] {
      wr(rank_base_table, rank_bases);
      wr(game_mode_flags_2, attract_play);
      wr(stage, u16{1});
    });
    for (u32 f = 0; f < 4; f++)
      run([version] { version == version_us ? stage_task<version_us>(slot) : stage_task<version_jp>(slot); });
    EXPECT_EQ(rd(fade_state), 0x18);
    EXPECT_EQ(rd(fade_source), version == version_us ? 0x028AA4u : 0x028A86u);
  }
}

// The Japanese fade start writes its cells whatever runs, and the second call
// of a frame holds.
TEST(StageFade, TheJapaneseStartReplacesARunningFade) {
  GameRom rom(version_jp);
  action_program::start_jp(rom);
  run([] {
    wr(as<u32>(fade_state), u32{0x00200003});
    for (u32 k = 1; k < fade_ramp.count; k++) wr(fade_ramp[k], u16{0x1F00});
    wr(colour_cycle, u32{0x12345678});
    start_palette_fade_18_jp(0x028A86);
    start_palette_fade_18_jp(0x028BD6);
  });
  EXPECT_EQ(rd(as<u32>(fade_state)), 0x00180006u);
  for (u32 k = 1; k < fade_ramp.count; k++) EXPECT_EQ(rd(fade_ramp[k]), 0x00C0) << k;
  EXPECT_EQ(rd(fade_source), 0x028BD6u);
  EXPECT_EQ(rd(colour_cycle), 0u);
}

// A jump address left by a display command stops the Japanese program at its
// own address.
TEST(StageStopJp, NamesTheJapaneseAddress) {
  GameRom rom(version_jp);
  put_stage(rom);
  action_program::start_jp(rom);
  run([] {
    wr(stage_task_flags, u8{0x0F});
    wr(stage_flow_flags, u8{0x80});
    wr(display_jump_address, u32{0x123456});
  });
  EXPECT_EXIT(run([] { stage_task<version_jp>(slot); }), testing::ExitedWithCode(3),
              "^68000 stopped: .*stack.* 02D984 \\(frame [0-9]+\\)\n$");
}

}  // namespace stage_test
