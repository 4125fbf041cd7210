// The game modes from the title to the game over, the service screens and the
// developers' tools in both programs: each case runs one small state (the
// service cases under ports scripted frame by frame) under the US version on a
// US ROM and under the Japanese version on a Japanese ROM that holds the same
// tables at the Japanese places, and both give the same work RAM, sprite RAM,
// layers, palette, register writes and clock. The ship select's panel codes and picture tiles are the one real
// difference; the Japanese mode table, task 60 and the rank base table's copy
// are checked on their own.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"

namespace twins_test {

using action_program::frames;
using action_program::run;

constexpr u32 slot60 = 0x100F02;
constexpr u32 scratch = 0x100800;  // where a case keeps the values a routine gave
constexpr u32 rank_tables = 0x058100;

// ---- The cases -------------------------------------------------------------------

template <int V>
void begin_screen(u16 mode, u16 credit_count) {
  start_task(60, 0, 0, 0);
  wr(game_mode, mode);
  wr(credits, credit_count);
  wr(credits_seen, credit_count);
  wr(frame_count, u16{0});
}

// A screen run for n frames, a frame's end after each call; at frame
// start_at (1 = the first) the start buttons in starts.
template <int V>
void screen_frames(ModeRoutine screen, u32 n, u32 start_at = 0, u8 starts = 0) {
  for (u32 f = 1; f <= n; f++) {
    if (f == start_at) wr(switch_edges, starts);
    screen(slot60);
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    wait_for_vblank<V>();
  }
}

template <int V>
void title() {
  begin_screen<V>(mode_title, 1);
  screen_frames<V>(&title_screen<V>, 728);
}

template <int V>
void press_start() {
  begin_screen<V>(mode_press_start, 1);
  screen_frames<V>(&press_start_screen<V>, 728);
}

template <int V, u8 Starts>
void press_start_and_start() {
  begin_screen<V>(mode_press_start, 2);
  screen_frames<V>(&press_start_screen<V>, 4, 3, Starts);
}

// The ship select from the press-start screen's start by player 1, with
// cursor moves, player 2's join, both choices, the leave and the start of
// play (mode 0 with task 60 ended).
template <int V>
void ship_select() {
  begin_screen<V>(mode_press_start, 2);
  wr(difficulty, u16{0x0016});
  screen_frames<V>(&press_start_screen<V>, 1, 1, 0x01);
  for (u32 f = 1; f <= 600 && rd(game_mode) == mode_ship_select; f++) {
    wr(p1_select_moves, u8{f == 80 || f == 90 ? u8{0x02} : f == 100 ? u8{0x01} : u8{0}});
    wr(p2_select_moves, u8{f == 120 ? u8{0x02} : u8{0}});
    wr(switch_edges, u8{f == 20 ? u8{0x08} : u8{0}});
    wr(low_byte(p1_inputs), u8{f == 110 ? u8{0x10} : u8{0}});
    wr(low_byte(p2_inputs), u8{f == 130 ? u8{0x20} : u8{0}});
    ship_select_mode<V>(slot60);
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    wait_for_vblank<V>();
  }
  ram_write16(scratch, rd(game_mode));
}

// The frame at which the screen ends: play for the players in player_flags.
template <int V, u16 Flags>
void start_of_play() {
  start_task(60, 0, 0, 0);
  wr(game_mode, u16{mode_ship_select});
  wr(player_flags, Flags);
  wr(difficulty, u16{0x0025});
  wr(select_setup_flags, slot60, u8{0x01});
  wr(select_leave_count, u16{1});
  ship_select_mode<V>(slot60);
}

// Player 1's re-select: right twice, then left, then the time runs out.
template <int V>
void reselect() {
  start_task(60, 0, 0, 0);
  for (u32 f = 1; f <= 620; f++) {
    const u16 held = f == 5 || f == 9 ? 0x0008 : f == 14 ? 0x0004 : 0;
    board_memory.ports[0] = static_cast<u16>(~held);
    if (!reselect_p1_ship<V>(slot60)) break;
    wait_for_vblank<V>();
  }
  board_memory.ports[0] = 0xFFFF;
}

// Both players out with player 1's continue open: the countdown's digits, a
// coin, shot skips and the run-out into the game-over sequence.
template <int V>
void both_sides() {
  begin_screen<V>(8, 0);
  wr(player_flags, u16{0x01E0});
  wr(difficulty, u16{0x0024});
  for (u32 f = 1; f <= 1400 && rd(task_status, slot60) != 0; f++) {
    if (f == 300) wr(credits, u16{1});
    const u8 shot = f >= 700 && f % 40 == 0 ? 0x10 : 0;
    board_memory.ports[0] = static_cast<u16>(~shot);
    run_both_sides<V>(slot60);
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    wait_for_vblank<V>();
  }
  board_memory.ports[0] = 0xFFFF;
}

template <int V>
void game_over_sequence() {
  wr(game_mode_flags, u8{0x04});
  run_game_over_sequence<V>();
}

template <int V>
void to_attract() {
  start_task(60, 0, 0, 0);
  end_game_to_attract<V>();
}

// The table values: extends and lives by every setting, the task groups.
template <int V>
void table_values() {
  for (u32 d = 0; d < 64; d++) {
    wr(difficulty, static_cast<u16>(d));
    init_p1_extend<V>();
    init_p2_extend<V>();
    ram_write32(scratch + 8 * d, rd(p1_next_extend));
    ram_write16(scratch + 8 * d + 4, starting_lives<V>());
    ram_write16(scratch + 8 * d + 6, rd(p2_extend_index));
  }
  for (u32 i = 0; i < 61; i++) wr(task_status, task_slot_address(i), static_cast<u16>(0xC000 | i));
  resume_task_range<V>(5);
  resume_task_range<V>(0);
}

// Buttons held over a stretch of frames, active high: player 1's and player
// 2's port words, and the sound chips' voices that play (bits 0-3 the first
// chip's, 4-7 the second's). Stretches that overlap add up.
struct Hold {
  u32 from, to;
  u16 p1 = 0, p2 = 0;
  u8 voices = 0;
};
using Script = std::vector<Hold>;

struct Twin {
  const char* name;
  void (*us)();
  void (*jp)();
  u32 frames;
  u64 jp_extra = 0;  // the Japanese run's cycles more: its one load of a table address
  const Script* script = nullptr;  // the ports of each frame, 0 the action's
  // A frame that overruns its end after the Japanese run's extra cycles:
  // without slowdown the next frame end is a frame length after the charge
  // that crosses the old one, and the Japanese run, behind by jp_extra, can
  // cross at the end of the charge before. From that write on, its frames come
  // this charge's cycles sooner.
  u64 crossing_charge = 0;
};

// The ports and voices of frame f of a script.
void play_script(const Script& script, u32 f) {
  u16 p1 = 0, p2 = 0;
  u8 voices = 0;
  for (const Hold& h : script) {
    if (f < h.from || f > h.to) continue;
    p1 |= h.p1;
    p2 |= h.p2;
    voices |= h.voices;
  }
  board_memory.ports[0] = static_cast<u16>(~p1);
  board_memory.ports[1] = static_cast<u16>(~p2);
  for (u32 v = 0; v < 8; v++) {
    if ((voices >> v & 1) == 0) continue;
    AdpcmVoice& voice = board_memory.adpcm[v / 4].voices[v % 4];
    voice.playing = 1;
    voice.nibble_pos = 0;
    voice.nibble_count = 0x100000;
  }
}

#define KV_TWIN(f, n) Twin{#f, &f<version_us>, &f<version_jp>, n}
#define KV_TWIN2(f, a, n) Twin{#f " " #a, &f<version_us, a>, &f<version_jp, a>, n}

// Frames: enough for the case's own frame ends and the waits inside it.
const Twin twins[] = {
    KV_TWIN(title, 730),
    KV_TWIN(press_start, 730),
    KV_TWIN2(press_start_and_start, 0x01, 10),
    KV_TWIN2(press_start_and_start, 0x08, 10),
    KV_TWIN2(press_start_and_start, 0x09, 10),
    KV_TWIN(ship_select, 610),
    KV_TWIN2(start_of_play, 0x00E0, 2),
    KV_TWIN2(start_of_play, 0x00D0, 2),
    KV_TWIN2(start_of_play, 0x00C0, 2),
    KV_TWIN(reselect, 622),
    KV_TWIN(table_values, 1),
    KV_TWIN(both_sides, 1420),
    KV_TWIN(game_over_sequence, 20),
    KV_TWIN(to_attract, 20),
};

// ---- The data, at the version's places --------------------------------------------

void put_attract_data(GameRom& rom);
void put_service_data(GameRom& rom);
void map_attract_pointers();

void put_data(GameRom& rom) {
  // Every sound's script: a stop, so that no script runs on through the ROM.
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  rom.message(33, 0xC000, 0x0200, "C");
  rom.message(35, 0xC000, 0x0300, "S");
  for (u32 k = 0; k < 64; k++) rom.put8(rom.at(0x04239E) + k, static_cast<u8>(k & 7));  // the vblank's wave
  // The title: the glow's two range records, the backdrop rows, the colours,
  // the press-start line, the fade-out table.
  for (u32 k = 0; k < 2; k++) {
    rom.put32(rom.at(0x0422DE) + 4 * k, 0x050000 + 0x10 * k);
    rom.put16(0x050000 + 0x10 * k, 1);
    rom.put16(0x050002 + 0x10 * k, static_cast<u16>(0x20 * k));
    rom.put32(0x050004 + 0x10 * k, 0x050100);
  }
  rom.put16(rom.at(0x04241E), 1);
  rom.put16(rom.at(0x04241E) + 2, 0x0040);
  rom.put32(rom.at(0x04241E) + 4, 0x050100);
  for (u32 k = 0; k < 16; k++) {
    rom.put16(0x050100 + 2 * k, static_cast<u16>(0x0421 * k));
    rom.put16(rom.at(0x042446) + 2 * k, static_cast<u16>(0x1234 + 0x0842 * k));
    rom.put16(rom.at(0x028AA4) + 2 * k, static_cast<u16>(0x0100 * k));
  }
  for (u32 i = 0; i < 27; i++) rom.put16(rom.at(0x032FD8) + 2 * i, i % 3 == 2 ? 0 : static_cast<u16>(0x100 + i));
  for (u32 k = 0; k < 8; k++) rom.put16(rom.at(0x03300E) + 2 * k, static_cast<u16>(0x40 * k));
  // The ship select's records, colours, codes, palettes and fade range.
  for (u32 k = 0; k < 32; k++) {
    const u32 r = rom.at(0x03292E) + 14 * k;
    rom.put16(r, static_cast<u16>(k << 8 | 0x30));
    rom.put16(r + 2, static_cast<u16>(0x1000 + k));
    rom.put16(r + 4, (k == 3 || k == 17) ? 0x3000 : 0x1000);
    rom.put16(r + 6, static_cast<u16>(0x100 * k));
    rom.put16(r + 8, 0x0101);
  }
  for (u32 c = 0; c < 3; c++) {
    for (u32 k = 0; k < 3; k++) {
      rom.put8(rom.at(0x032216) + 3 * c + k, static_cast<u8>(0x40 + 3 * c + k));
      rom.put8(rom.at(0x032220) + 3 * c + k, static_cast<u8>(0x60 + 3 * c + k));
    }
    rom.put16(rom.at(0x03222A) + 2 * c, static_cast<u16>(0x2A00 + c));
    rom.put16(rom.at(0x032230) + 2 * c, static_cast<u16>(0x0500 + c));
  }
  for (u32 us : {0x03287Eu, 0x0328C6u, 0x031700u}) {
    rom.put16(rom.at(us), 1);
    rom.put16(rom.at(us) + 2, 0x0080);
    rom.put32(rom.at(us) + 4, 0x050100);
  }
  // The start of play: lives, extends, the rank base tables.
  for (u32 k = 0; k < 4; k++) {
    rom.put16(rom.at(0x033F54) + 2 * k, static_cast<u16>(2 + k));
    rom.put32(0x006C68 + 4 * k, 0x00100000u * (k + 1));
    rom.put32(rank_tables + 4 * k, 0x058200 + 0x10 * k);
  }
  rom.put32(rom.at(0x033EDA), rank_tables);
  // The re-select's positions and attributes.
  for (u32 us : {0x032548u, 0x0326AEu}) {
    for (u32 k = 0; k < 4; k++) rom.put32(rom.at(us) + 4 * k, 0x08001000u + 0x01000100u * k);
  }
  for (u32 us : {0x032558u, 0x0326BEu}) {
    for (u32 k = 0; k < 4; k++) rom.put16(rom.at(us) + 2 * k, static_cast<u16>(0x0230 + k));
  }
  // The waiting sides' prompts.
  for (u32 k = 0; k < 4; k++) {
    rom.put16(rom.at(0x033978) + 2 * k, static_cast<u16>(0x3000 + k));
    rom.put16(rom.at(0x033980) + 2 * k, static_cast<u16>(0x3100 + k));
  }
  // The game-over sequence: short step tables.
  const u16 a_durations[] = {4, 6, 0xFFFF};
  const u16 b_durations[] = {3, 2, 5, 0xFFFF};
  for (u32 k = 0; k < 3; k++) rom.put16(rom.at(0x034D4E) + 2 * k, a_durations[k]);
  for (u32 k = 0; k < 4; k++) rom.put16(rom.at(0x034E0C) + 2 * k, b_durations[k]);
  for (u32 k = 0; k < 4; k++) {
    rom.put16(rom.at(0x034B08) + 2 * k, k < 2 ? 0 : 1);
    rom.put16(rom.at(0x034B4C) + 2 * k, k < 1 ? 0 : 1);
  }
  for (u32 k = 0; k < 8; k++) {
    rom.put16(rom.at(0x034EC6) + 2 * k, static_cast<u16>(0x1000 + 0x100 * k));
    rom.put16(rom.at(0x035042) + 2 * k, static_cast<u16>(0x2000 + 0x100 * k));
  }
  for (u32 k = 0; k < 0x120; k++) rom.put16(0x070000 + 2 * k, static_cast<u16>(k));
  // Task groups for the resumption: 3 slots on from 5, 2 on from 0.
  rom.task_group(5, 3);
  rom.task_group(0, 2);
  put_attract_data(rom);
  put_service_data(rom);
}

// ---- The comparison ----------------------------------------------------------------

struct Outcome {
  std::vector<u16> ram;
  std::vector<u16> sprites;
  std::vector<u16> layers;
  std::vector<u16> palette;
  std::vector<RegisterWrite> writes;
  u64 clock;
};

// A value that names a ROM place in the US program, as the Japanese program holds it.
u32 as_japanese(u32 value) {
  for (u32 us : {0x028AA4u, 0x031700u})
    if (value == us) return rom_address<version_jp>(us);
  return value;
}

// The US panel code of a Japanese one.
u16 as_us_code(u16 code) {
  for (u16 us : {0x2766, 0x276C, 0x2772, 0x2778, 0x277E, 0x2788, 0x2792, 0x279A})
    if (code == us + 0x1412) return us;
  return code;
}

Outcome run_twin(const Twin& t, int version) {
  GameRom rom(version);
  put_data(rom);
  if (version == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
  RegisterLog log;
  if (t.script) play_script(*t.script, 0);
  run(version == version_us ? t.us : t.jp);
  for (u32 f = 1; f <= t.frames; f++) {
    if (t.script) play_script(*t.script, f);
    m68k_run_frame();
  }
  board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
  if (version == version_us) {
    map_attract_pointers();
    wr(fade_source, as_japanese(rd(fade_source)));
    // The curtain sprites' paths through the ROM.
    for (u32 k = 0; k < 108; k++) {
      const u32 path = ram_read32(curtain_records.at(k) + 10);
      if (path >= 0x035D5A && path <= 0x03D64E) ram_write32(curtain_records.at(k) + 10, rom_address<version_jp>(path));
    }
  }
  Outcome o;
  for (u32 a = 0x100000; a < 0x110000; a += 2) {
    const u16 w = ram_read16(a);
    const bool entries = a >= select_entries.address && a < select_entries.address + 32 * 32;
    o.ram.push_back(version == version_jp && entries ? as_us_code(w) : w);
  }
  for (u16 w : board_memory.sprite_ram) o.sprites.push_back(version == version_jp ? as_us_code(w) : w);
  for (u32 k = 0; k < 3; k++) {
    for (u32 i = 0; i < 0x4000; i += 2) {
      const u16 attribute = board_memory.vram[k][i];
      u16 tile = board_memory.vram[k][i + 1];
      // The larger ship pictures' cells: the Japanese tiles lie 0x56D on.
      if (version == version_jp && (attribute == 0xBE00 || attribute == 0xBF00) && tile >= 0x0819 && tile < 0x08D0)
        tile = static_cast<u16>(tile - 0x56D);
      o.layers.push_back(attribute);
      o.layers.push_back(tile);
    }
  }
  o.palette.assign(std::begin(board_memory.palette_ram), std::end(board_memory.palette_ram));
  o.writes = log.all();
  o.clock = m68k_clock();
  return o;
}

void expect_same(const char* what, const std::vector<u16>& us, const std::vector<u16>& jp, u32 base) {
  ASSERT_EQ(us.size(), jp.size());
  u32 differing = 0;
  for (u32 k = 0; k < us.size(); k++)
    if (us[k] != jp[k] && differing++ < 4)
      ADD_FAILURE() << what << std::hex << " " << base + 2 * k << ": " << us[k] << " / " << jp[k];
}

void expect_twins(const Twin& t) {
  SCOPED_TRACE(t.name);
  const Outcome us = run_twin(t, version_us);
  const Outcome jp = run_twin(t, version_jp);
  const i64 extra = static_cast<i64>(t.jp_extra), shifted = extra - static_cast<i64>(t.crossing_charge);
  EXPECT_EQ(static_cast<i64>(us.clock) + (t.crossing_charge != 0 ? shifted : extra), static_cast<i64>(jp.clock));
  ASSERT_EQ(us.writes.size(), jp.writes.size());
  bool crossed = false;
  for (u32 k = 0; k < us.writes.size(); k++) {
    ASSERT_EQ(us.writes[k], jp.writes[k]) << k;
    const i64 late = static_cast<i64>(jp.writes[k].time - us.writes[k].time);
    if (t.crossing_charge != 0 && late == shifted) crossed = true;
    if (crossed) ASSERT_EQ(late, shifted) << k;
    else ASSERT_TRUE(late == 0 || late == extra) << k;
  }
  EXPECT_EQ(crossed, t.crossing_charge != 0);
  expect_same("work RAM", us.ram, jp.ram, 0x100000);
  expect_same("sprite word", us.sprites, jp.sprites, 0);
  expect_same("layer word", us.layers, jp.layers, 0);
  expect_same("palette word", us.palette, jp.palette, 0);
}

TEST(ModeTwins, TheJapaneseModesDoWhatTheUsModesDoAtTheJapanesePlaces) {
  for (const Twin& t : twins) expect_twins(t);
}

// ---- The attract cycle's screens -----------------------------------------------------

constexpr u32 intro_sets = 0x060000;      // the one appearance record
constexpr u32 intro_offsets = 0x060100;   // the placement offsets
constexpr u32 intro_entries = 0x060200;   // the placement records
constexpr u32 intro_colours = 0x060800;
constexpr u32 demo_streams = 0x061000;

// A ranking of five entries: stage codes for every rule, scores from 0 to
// eight digits.
void put_ranking() {
  const u32 scores[5] = {0x12345678, 0x00990000, 0x00001234, 0x00000007, 0};
  const u16 marks[5] = {0, 3, 254, 255, 2};
  for (u32 k = 0; k < 5; k++) {
    wr(ranking_scores[k], scores[k]);
    wr(ranking_names[3 * k], static_cast<u16>(k == 4 ? 0 : 0x21 + k));
    wr(ranking_names[3 * k + 1], u16{0x22});
    wr(ranking_names[3 * k + 2], u16{0x23});
    wr(ranking_loop_marks[k], marks[k]);
    wr(ranking_stages[k], static_cast<u16>(k == 4 ? 0 : k + 2));
    wr(ranking_ship_types[k], static_cast<u16>(k % 3));
    wr(ranking_best_chains[k], static_cast<u16>(123 * k));
  }
}

// The whole ranking; option set 5, so that both programs go on to the notice.
template <int V>
void ranking() {
  begin_screen<V>(mode_ranking, 0);
  put_ranking();
  wr(option_set_index, u16{5});
  screen_frames<V>(&ranking_screen<V>, 512);
  ram_write16(scratch, rd(game_mode));
}

template <int V>
void caption() {
  begin_screen<V>(mode_attract_caption, 0);
  screen_frames<V>(&attract_caption_screen<V>, 154);
  ram_write16(scratch, rd(game_mode));
}

template <int V>
void attract_animation() {
  begin_screen<V>(mode_attract_animation, 0);
  screen_frames<V>(&attract_animation_screen<V>, 336);
  ram_write16(scratch, rd(game_mode));
}

// The intro's 477 frames; Flags: bit 0 the placement override word set, bit 1
// the placements marked 0x83 and 0x82.
template <int V, u32 Flags>
void intro() {
  begin_screen<V>(mode_intro, 0);
  wr(scroll_base, u16{0x0120});
  if ((Flags & 1) != 0) wr(placement_override, u16{1});
  screen_frames<V>(&intro_screen<V>, 477);
  ram_write16(scratch, rd(game_mode));
}

// The demonstration's set-up and its frames up to the fade, by recording.
template <int V, u16 Recording>
void demo() {
  begin_screen<V>(mode_demo_play, 0);
  wr(demo_record_offset, slot60, Recording);
  screen_frames<V>(&demo_play<V>, 3);
}

const Twin attract_twins[] = {
    // The Japanese fade start takes the table that the US one holds itself
    // (move.l #,Dn). The set-up frame, which draws the whole ranking, runs
    // past its frame end in the wait's parking of the unused sprite entries:
    // the US run crosses the end in a pass (three move.w to d16(a0) 36, lea
    // d16 8, cmpa.l 6, bcs 10: 60) that starts less than 12 cycles before it,
    // the Japanese run in the pass before, so that its next frame end and every
    // later one come 60 - 12 cycles before the US run's.
    Twin{"ranking", &ranking<version_us>, &ranking<version_jp>, 520, cost::move_l_mr.cycles, nullptr,
         3 * 12 + 8 + 6 + 10},
    KV_TWIN(caption, 156),
    KV_TWIN(attract_animation, 338),
    KV_TWIN2(intro, 0, 480),
    KV_TWIN2(intro, 1, 480),
    KV_TWIN2(intro, 2, 480),
    KV_TWIN2(demo, 0, 6),
    KV_TWIN2(demo, 20, 6),
    KV_TWIN2(demo, 40, 6),
};

void put_attract_data(GameRom& rom) {
  // The ranking: its messages, digit tiles and ship icons.
  for (u32 id = 139; id <= 148; id++) rom.message(id, 0xC000, static_cast<i16>(0x40 * (id - 139)), "RK");
  for (u32 k = 0; k < 16; k++) rom.put8(0x003B26 + k, static_cast<u8>(15 - k));
  for (u32 k = 0; k < 3; k++) rom.put32(0x004332 + 4 * k, 0x0A000700u + 4 * k);
  // The attract animation: frame offsets 0, 2, ... 62 over and over, and its
  // seven frame tables.
  for (u32 f = 0; f < 400; f++) rom.put8(rom.at(0x03D64E) + f, static_cast<u8>((2 * f) & 62));
  for (u32 k = 0; k < 7; k++)
    for (u32 o = 0; o < 64; o += 2) rom.put16(rom.at(0x03D48E) + 64 * k + o, static_cast<u16>(0x1000 * (k + 1) + o));
  game_rom::put_aim_tables(rom);
  // The intro: one appearance, 30 placements by stage 5 and by the override.
  const u16 set[10] = {0x0500, 0x0600, 0x0101, 0, 0, 2, 0x0604, 0x1000, 0x1000, 0};
  for (u32 w = 0; w < 10; w++) rom.put16(intro_sets + 2 * w, set[w]);
  rom.put32(rom.at(0x0410D8) + 4 * 3, intro_sets);
  rom.put32(rom.at(0x041BBE) + 4 * 5, intro_offsets);
  rom.put32(rom.at(0x041BD6) + 4 * 5, intro_entries);
  for (u32 k = 0; k < 30; k++) {
    rom.put16(intro_offsets + 2 * k, static_cast<u16>(16 * k));
    rom.put16(0x000800 + 2 * k, static_cast<u16>(16 * k));
    for (u32 base : {intro_entries, 0x001000u}) {
      const u32 e = base + 16 * k;
      rom.put16(e, static_cast<u16>(0x2000 + 0x100 * k));
      rom.put16(e + 2, static_cast<u16>(0x1000 + 0x40 * k));
      // Markers 0x83, 0x82 with f 1, 0x82 with f 0, none; then the script.
      const u8 marker = k % 4 == 0 ? 0x83 : k % 4 == 3 ? 0x00 : 0x82;
      const u32 script = marker == 0 ? e + 4 : e + 6;
      rom.put8(e + 4, marker);
      rom.put8(e + 5, k % 4 == 1 ? 1 : 0);
      rom.put16(script, 3);
      // A speed, a timed move by the placement's heading, a tag, the hittable
      // flag, a second move and a stand held for ever.
      const u8 commands[] = {0xC0, 0x30, static_cast<u8>(7 * k % 64), 40, 0x81, 5, 0x82, 1, 16, 30, 70, 0};
      for (u32 i = 0; i < sizeof commands; i++) rom.put8(script + 2 + i, commands[i]);
    }
  }
  rom.put16(rom.at(0x04159E), 0x00FF);  // the backdrop script: its end at once
  for (u32 us : {0x0410D4u, 0x041926u, 0x041934u, 0x041942u, 0x041918u, 0x041A02u, 0x041A0Au}) {
    rom.put16(rom.at(us), 1);
    rom.put16(rom.at(us) + 2, 0x0040);
    rom.put32(rom.at(us) + 4, intro_colours);
  }
  for (u32 us : {0x0410CEu, 0x041912u, 0x041920u, 0x04192Eu, 0x04193Cu, 0x04197Au}) {
    rom.put16(rom.at(us), 1);
    rom.put16(rom.at(us) + 2, 0x0060);
    rom.put16(rom.at(us) + 4, 0x0777);
  }
  for (u32 c = 0; c < 16; c++) rom.put16(intro_colours + 2 * c, static_cast<u16>(0x0111 * c));
  for (u32 k = 0; k < 10; k++) rom.put16(rom.at(0x04170E) + 2 * k, static_cast<u16>(0x0900 + 8 * k));
  for (u32 k = 0; k < 16; k++) {
    rom.put16(rom.at(0x041F7A) + 2 * k, static_cast<u16>(0x7080 + k));
    rom.put16(rom.at(0x041F6E) + (2 * k & 0xB), static_cast<u16>(0x00F0 >> (k & 3)));
  }
  // The flicker sprites' frames: two, then the end.
  for (u32 i = 0; i < 2; i++) {
    const u32 e = rom.at(0x042182) + 10 * i;
    rom.put16(e, static_cast<u16>(3 + i));
    rom.put16(e + 2, static_cast<u16>(0x0700 + i));
    rom.put16(e + 4, 0x0101);
  }
  rom.put16(rom.at(0x042182) + 20, 0x00FF);
  // The demonstration: three recordings of short streams, the level tables.
  for (u32 k = 0; k < 3; k++) {
    const u32 r = rom.at(0x0332CA) + 20 * k;
    rom.put16(r, static_cast<u16>(k));
    rom.put16(r + 2, static_cast<u16>(2 - k));
    rom.put32(r + 4, demo_streams + 0x100 * k);
    rom.put32(r + 8, demo_streams + 0x100 * k + 0x80);
    rom.put16(r + 12, static_cast<u16>(k));
  }
  for (u32 t = 0; t < 3; t++) {
    rom.put32(rom.at(0x02BBBC) + 4 * t, 0x062000 + 0x10 * t);
    rom.put32(rom.at(0x02BBC8) + 4 * t, 0x062100 + 0x10 * t);
  }
}

// Values that name a ROM place and move with it, as the Japanese program holds
// them: a first US address, the bytes on from it that a pointer may have
// advanced, and the Japanese address of the first.
struct MovedPointer {
  u32 ram;
  u32 us;
  u32 span;
};

void map_attract_pointers() {
  const MovedPointer moved[] = {
      {fade_source.address, 0x028BF4, 0},
      {fade_source.address, 0x034058, 0},
      {fade_source.address, 0x041704, 0},
      {fade_source.address, 0x0417EC, 0},
      {fade_source.address, 0x041972, 0},
      {slot60 + figure_script_pointer.offset, 0x03D64E, 400},
      {intro_backdrop_script.address, 0x04159E, 0x100},
      {rank_base_table.address, 0x033F22, 0},
  };
  for (const MovedPointer& m : moved) {
    const u32 v = ram_read32(m.ram);
    if (v >= m.us && v <= m.us + m.span) ram_write32(m.ram, rom_address<version_jp>(m.us) + (v - m.us));
  }
  for (u32 k = 0; k < intro_flicker_sprites.count; k++) {
    const u32 at = intro_flicker_sprites.at(k) + flicker_frame_pointer.offset;
    const u32 v = ram_read32(at);
    if (v >= 0x042182 && v < 0x042182 + 30) ram_write32(at, v + 120);
  }
}

TEST(ModeTwins, TheJapaneseAttractScreensDoWhatTheUsScreensDoAtTheJapanesePlaces) {
  for (const Twin& t : attract_twins) expect_twins(t);
}

// ---- The service screens and the developers' tools -------------------------------

// Port bits (active high): the stick, the buttons, player 1's service input.
enum : u16 {
  pad_up = 0x01, pad_down = 0x02, pad_left = 0x04, pad_right = 0x08, pad_shot = 0x10, pad_bomb = 0x20,
  pad_c = 0x40, pad_start = 0x80, pad_service = 0x0200,
};

// US places of the tables that the service screens and tools read.
constexpr u32 setting_items = 0x037828;
constexpr u32 setting_marks = 0x03783C;
constexpr u32 input_marks = 0x037A78;
constexpr u32 sound_durations = 0x038050;
constexpr u32 region_table = 0x040E60;
constexpr u32 component_shifts = 0x035F3C;

// The screens are entered with the service input held from the menu; each is
// left by holding it again, and the twins end in the 61 frames before the reset.
template <int V>
void settings() {
  wr(settings_word, u16{0x4A21});
  settings_screen<V>();
}

template <int V>
void sound_test() {
  sound_test_screen<V>();
}

template <int V>
void input_test() {
  input_test_screen<V>();
}

// The tools as the frame end runs them: once a frame, after the frame counter.
template <int V>
void viewer() {
  for (;;) {
    debug_memory_viewer<V>();
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    wait_for_vblank<V>();
  }
}

// Debug mode is the host's bit, set after each vblank.
template <int V>
void tools() {
  for (;;) {
    wr(debug_flags, static_cast<u8>(rd(debug_flags) | 0x04));
    run_debug_features<V>();
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    wait_for_vblank<V>();
  }
}

// Cursor moves (at once, then every 16 frames held), a bit toggled, a two-bit
// field stepped up twice and down by bomb, the wraps from 0 to 9, the save.
const Script settings_script = {
    {1, 4, pad_service},   {10, 11, pad_down},   {14, 16, pad_shot},   {20, 60, pad_down},
    {64, 65, pad_shot},    {68, 69, pad_shot},   {72, 72, pad_bomb},   {76, 77, pad_up},
    {80, 81, pad_shot},    {84, 85, pad_up},     {88, 89, pad_up},     {92, 93, pad_up},
    {96, 97, pad_up},      {100, 101, pad_shot}, {110, 190, pad_service},
};

// Player 1's choice (a held up with its hold-off, a play, a stop, steps of 8),
// the voices shown, the two-player run through the numbers and its cancel, a
// wrap, and the 120 frames held to leave.
const Script sound_test_script = {
    {1, 4, pad_service},
    {10, 50, pad_up},
    {54, 55, pad_shot},
    {58, 59, pad_bomb},
    {62, 63, pad_right},
    {66, 67, pad_right},
    {70, 71, pad_left},
    {74, 76, 0, 0, 0x29},
    {78, 84, 0, pad_right},
    {80, 80, pad_bomb, pad_bomb},
    {100, 101, 0, pad_shot},
    {104, 105, pad_down},
    {110, 250, pad_service},
};

// The 19 marks under changing inputs of both players and their start buttons.
const Script input_test_script = {
    {1, 4, pad_service},
    {10, 12, pad_up | pad_shot | pad_start, pad_down | pad_bomb},
    {14, 16, pad_left | pad_c, pad_start | pad_right | pad_c},
    {20, 22, pad_right | pad_bomb, pad_up | pad_left | pad_shot},
    {30, 100, pad_service},
};

// From frame_count's place: the cursor to address digit 5, three steps up, the
// last digit's step of 2, digit 2 down into the program and up twice into the
// devices and back, then a data nibble stepped up and down, and a held right
// that repeats through the wrap.
const Script viewer_script = [] {
  Script s;
  u32 f = 2;
  auto tap = [&](u16 p2) {
    s.push_back({f, f, 0, p2});
    f += 2;
  };
  for (u32 k = 0; k < 5; k++) tap(pad_right);
  const u32 c1 = f;
  for (u32 k = 0; k < 3; k++) tap(pad_up);
  s.push_back({c1 - 1, f, 0, pad_c});
  f += 2;
  for (u32 k = 0; k < 2; k++) tap(pad_right);
  s.push_back({f - 1, f + 1, 0, pad_c});
  tap(pad_up | pad_c);
  f += 2;
  for (u32 k = 0; k < 5; k++) tap(pad_left);
  const u32 c2 = f;
  for (u16 b : {pad_down, pad_up, pad_up, pad_down}) tap(b);
  s.push_back({c2 - 1, f, 0, pad_c});
  f += 2;
  for (u32 k = 0; k < 7; k++) tap(pad_right);
  tap(pad_down);
  tap(pad_down);
  const u32 c3 = f;
  for (u16 b : {pad_up, pad_down, pad_down}) tap(b);
  s.push_back({c3 - 1, f, 0, pad_c});
  f += 2;
  s.push_back({f, f + 46, 0, pad_right});
  return s;
}();

// The viewer's gesture, the colour editor's component steps, cursor, palette
// change, restores, the object type, the spawner, the stage select, the
// screen drawn, blanked and drawn again (the Japanese blank reaches one line
// further), a held direction's repeat, the gesture again.
const Script tools_script = {
    {5, 5, 0, pad_up | pad_down},
    {6, 6, 0, pad_left},
    {7, 7, 0, pad_right},
    {12, 12, 0, pad_bomb | pad_up},
    {14, 14, 0, pad_bomb | pad_up},
    {16, 16, 0, pad_bomb | pad_down},
    {18, 18, 0, pad_right},
    {20, 20, 0, pad_bomb | pad_up},
    {22, 22, 0, pad_down},
    {24, 24, 0, pad_c | pad_right},
    {26, 26, 0, pad_c | pad_start},
    {28, 28, pad_start, pad_c},
    {30, 30, pad_start, pad_up},
    {32, 32, pad_start, pad_up},
    {34, 34, pad_start, pad_up},
    {40, 40, 0, pad_bomb | pad_c},
    {44, 44, 0, pad_bomb | pad_shot},
    {48, 48, 0, pad_up},
    {49, 49, 0, pad_down},
    {52, 52, 0, pad_left},
    {53, 53, 0, pad_right},
    {54, 54, 0, pad_up},
    {55, 110, 0, pad_down},
    {112, 112, 0, pad_up | pad_down | pad_left | pad_right},
};

#define KV_SERVICE_TWIN(f, n) Twin{#f, &f<version_us>, &f<version_jp>, n, 0, &f##_script}

const Twin service_twins[] = {
    KV_SERVICE_TWIN(settings, 220), KV_SERVICE_TWIN(sound_test, 270), KV_SERVICE_TWIN(input_test, 130),
    KV_SERVICE_TWIN(viewer, 130),   KV_SERVICE_TWIN(tools, 120),
};

void put_region(GameRom& rom, u32 table, u32 index, const char* name, u32 end) {
  const u32 at = table + 14 * index;
  bool ended = false;
  for (u32 k = 0; k < 10; k++) {
    ended = ended || name[k] == 0;
    rom.put8(at + k, static_cast<u8>(ended ? ' ' : name[k]));
  }
  rom.put32(at + 10, end);
}

// The tables at the version's places. A Japanese ROM also holds other values
// at the US places of the item, mark, region and component tables, which its
// program must not read.
void put_service_data(GameRom& rom) {
  // The screens' messages (60-70, 71-126, 175-176), each at a place of its own, all one text.
  constexpr u32 text = 0x063000;
  rom.put16(text, 0x345C);
  for (u32 id = 60; id <= 176; id++) {
    if (id > 126 && id < 175) continue;
    rom.put16(0x0028BC + 8 * id, 0xC000);
    rom.put16(0x0028BC + 8 * id + 2, static_cast<u16>(0x0800 + 4 * (id - 60)));
    rom.put32(0x0028BC + 8 * id + 4, text);
  }
  const bool japanese = rom.at(setting_items) != setting_items;
  const u16 items[10] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 15};
  for (u32 k = 0; k < 10; k++) {
    rom.put16(rom.at(setting_items) + 2 * k, items[k]);
    rom.put16(rom.at(setting_marks) + 2 * k, static_cast<u16>(4 * k));
    if (japanese) {
      rom.put16(setting_items + 2 * k, 9);
      rom.put16(setting_marks + 2 * k, 0x40);
    }
  }
  const u16 bits[19] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6};
  for (u32 k = 0; k < 19; k++) {
    rom.put16(rom.at(input_marks) + 4 * k, static_cast<u16>(0x0C00 + 8 * k));
    rom.put16(rom.at(input_marks) + 4 * k + 2, bits[k]);
    if (japanese) {
      rom.put16(input_marks + 4 * k, 0x0C04);
      rom.put16(input_marks + 4 * k + 2, 7);
    }
  }
  for (u32 n = 0; n <= 112; n++) rom.put16(0x0017B4 + 2 * n, static_cast<u16>(0x1000 + n));
  for (u32 k = 0; k < 98; k++) rom.put16(rom.at(sound_durations) + 2 * k, static_cast<u16>(2 + k % 3));
  const struct {
    u32 us;
    const char* text;
  } captions[] = {{0x038114, "V0"},  {0x03811C, "V1"},         {0x038124, "NO"}, {0x038132, "FR"},
                  {0x03813A, "AUTO"}, {0x038150, "SOUND TEST"}, {0x038170, "H1"}, {0x038186, "H2"},
                  {0x03819A, "H3"}};
  for (const auto& c : captions) {
    u32 at = rom.at(c.us);
    for (const char* p = c.text; *p != 0; p++) rom.put8(at++, static_cast<u8>(*p));
    rom.put8(at, 0);
  }
  const char* names[4] = {"PROGRAM", "NOTHING", "WORK RAM", "DEVICES"};
  const u32 ends[4] = {0x080000, 0x100000, 0x110000, 0xE00000};
  for (u32 k = 0; k < 4; k++) {
    put_region(rom, rom.at(region_table), k, names[k], ends[k]);
    if (japanese) put_region(rom, region_table, k, "WRONG", 0x101000 + k);
  }
  const u16 shifts[3] = {5, 10, 0};
  for (u32 k = 0; k < 3; k++) {
    rom.put16(rom.at(component_shifts) + 2 * k, shifts[k]);
    if (japanese) rom.put16(component_shifts + 2 * k, 1);
  }
  rom.task_group(7, 20);
}

TEST(ServiceTwins, TheJapaneseServiceScreensAndToolsDoWhatTheUsOnesDoAtTheJapanesePlaces) {
  for (const Twin& t : service_twins) expect_twins(t);
}

}  // namespace twins_test
