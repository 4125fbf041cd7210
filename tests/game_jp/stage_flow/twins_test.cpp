// The stage display objects and the loops' end over the version: each case runs
// under the US version on a US ROM and under the Japanese version on a
// Japanese ROM that holds the same tables at the Japanese places, and both give
// the same work RAM (the ROM addresses kept in it compared through the
// relation), sprite RAM, register writes at the same cycles and clock. The
// typing of the sequences, where the programs differ, stays out of these cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/game_rom.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace twins_test {

using action_program::frames;
using action_program::run;

constexpr u32 slot58 = 0x100E82;
constexpr u32 object = 0x100182;  // task slot 6
constexpr u32 motion_script = 0x05A000;
constexpr u32 tile_list = 0x05A100;
constexpr u32 item_record = 0x05A200;
constexpr u32 background_stream = 0x06C2E8;

u32 output_hash;  // every frame's sprite output folded

// A case's start: sprite output from bank 0, nothing folded yet.
void begin_output() {
  services_rom::new_output();
  output_hash = 0;
}

template <int V>
void frame_end() {
  output_hash = output_hash * 31 + services_rom::output_sum();
  wait_for_vblank<V>();
  services_rom::new_output();
}

void put_object(u32 slot, u16 count, u32 body) {
  for (u32 a = slot; a < slot + 64; a += 2) ram_write16(a, 0);
  ram_write16(slot, static_cast<u16>(0x8000 | ((slot - 0x100002) / 64)));
  ram_write8(slot + 4, static_cast<u8>(count));
  ram_write32(slot + 6, body);
}

// ---- The cases ---------------------------------------------------------------------

// The ships' entry from a stand-in script: the halt at 0x40 with the launch,
// the move on with the moves and the ships, the final halt at 0x60 with the
// tile list, and the end.
template <int V, bool Both>
void ships_entry() {
  begin_output();
  wr(ship_flags, p1_ship, ship_in_play);
  ram_write32(p1_ship + 2, 0x0B305A00);
  wr(ship_flags, p2_ship, Both ? ship_in_play : u16{0});
  ram_write32(p2_ship + 2, 0x08305B00);
  wr(ships_entry_pending, u16{1});
  wr(stage_start_hold, u16{1});
  put_object(object, 13, body_pool_a);
  ships_sequence_init<V>(object, body_pool_a);
  wr(body_x, body_pool_a, u16{0x3000});
  wr(body_y, body_pool_a, u16{0x2000});
  ram_write32(object + 18, motion_script);
  ram_write8(object + 16, 0);
  for (u32 n = 1; n <= 200 && rd(task_status, object) != 0; n++) {
    wr(frame_count, static_cast<u16>(n));
    ships_sequence_update<V>(object, body_pool_a);
    frame_end<V>();
  }
}

// The ending scene through its phases: set-up, the start delay, the first
// phase with the sway until the six arrive, entry 7's delay and entry 8's
// launch, the end mark, the fade-out and the finished frame.
template <int V>
void ending_scene() {
  begin_output();
  wr(ending_scene_state, u8{0});
  for (u32 n = 1; n <= 120; n++) {
    wr(frame_count, static_cast<u16>(n));
    if (n == 20) {  // the six in the arrival window
      for (u32 k = 0; k < 6; k++) wr(body_x, ending_entry(k), static_cast<u16>(0x6C00 + 0x100 * k));
    }
    if (n == 40) wr(body_x, ending_entry(8), u16{0xE300});
    const EndingScene s = run_ending_scene<V>();
    output_hash = output_hash * 7 + (s.flags.c ? 0x100 : 0) + (s.entry - body_pool_a) / 32;
    frame_end<V>();
  }
}

// Task 58 at the end of loop 1: the last frame of the loop-end sequence, then
// the second loop's start with its tasks.
template <int V, bool Both>
void loop1_end() {
  begin_output();
  wr(task_status, slot58, u16{0x803A});
  wr(loop, u16{1});
  wr(stage, u16{4});
  wr(game_mode_flags, u8{0x04});
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(ship_flags, p2_ship, Both ? u16{0x8000} : u16{0});
  ram_write16(p1_laser, 0x8101);
  ram_write16(p2_laser, 0x0301);
  for (u32 t : {1u, 55u, 57u, 60u}) ram_write16(task_slot_address(t), 0);
  wr(sequence_counter, slot58, u16{1679});
  wr(sequence_step, slot58, u16{20});
  wr(sequence_wait, slot58, u16{100});
  stage_change_task<V>(slot58);
}

// Task 58 at the end of loop 2: the closing scene's finished frame, the
// results noted (player 1 at his best, player 2 below it), the ships and
// their tasks gone, the play objects cleared.
template <int V>
void loop2_end() {
  begin_output();
  wr(task_status, slot58, u16{0x803A});
  wr(loop, u16{2});
  wr(game_mode_flags, u8{0x04});
  for (u32 t : {2u, 3u}) wr(task_status, task_slot_address(t), static_cast<u16>(0x8000 | t));
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(ship_flags, p2_ship, u16{0x8000});
  wr(p1_score, u32{0x00500000});
  wr(p1_best_score, u32{0x00400000});
  wr(p2_score, u32{0x00300000});
  wr(p2_best_score, u32{0x00400000});
  wr(sequence_pages_on, slot58, u16{2});
  wr(sequence_page, slot58, u16{8});
  wr(ending_scene_state, u8{0x81});
  wr(ending_caption_flag, u8{0x01});
  stage_change_task<V>(slot58);
}

// The stage caption from its init to its end.
template <int V>
void caption() {
  begin_output();
  wr(stage, u16{3});
  put_object(object, 24, body_pool_c);
  stage_caption_init<V>(object, body_pool_c);
  for (u32 n = 1; n <= 1500 && rd(task_status, object) != 0; n++) {
    stage_caption_update<V>(object, body_pool_c);
    frame_end<V>();
  }
}

// The debug display under both players' controls: player 2 sizes, moves,
// refills and drops an item; player 1 steps the code and the colour; a hit.
template <int V>
void debug_display() {
  begin_output();
  const u32 marker = body_pool_a + 32 * 20;
  put_object(object, 0, marker);
  wr(ending_scene_state, u8{0});
  debug_display_init<V>(object, marker);
  frame_end<V>();
  for (u32 n = 1; n <= 120; n++) {
    u8 p2 = 0, p1 = 0, p1_new = 0;
    if (n <= 3) p2 = 0x11;                   // shot with up: one size change
    else if (n <= 6) p2 = 0x14;              // shot with left
    else if (n <= 20) p2 = 0x08;             // right: moves
    else if (n == 21) p2 = 0x20;             // bomb: health
    else if (n == 30 || n == 31) p2 = 0x40;  // C: one item
    if (n >= 40 && n <= 95) p1 = 0x01;       // up held: steps
    if (n == 100) p1 = 0x02;
    if (n == 105) p1_new = 0x08;             // right: colour up
    if (n == 110) p1_new = 0x04;             // left: colour down
    if (n == 112) ram_write8(marker, static_cast<u8>(ram_read8(marker) | 0x10));
    wr(low_byte(p2_inputs), p2);
    wr(low_byte(p1_inputs), p1);
    wr(low_byte(p1_button_edges), p1_new);
    wr(stage_progress, static_cast<u16>(0x1A50 + n));
    wr(frame_count, static_cast<u16>(n));
    debug_display_update<V>(object, marker);
    frame_end<V>();
  }
}

struct Twin {
  const char* name;
  void (*us)();
  void (*jp)();
  u32 frames;
  // Work-RAM longs that hold a ROM address.
  std::vector<u32> rom_pointers;
};
#define KV_TWIN(f, n, pointers) Twin{#f, &f<version_us>, &f<version_jp>, n, pointers}
#define KV_TWIN2(f, a, n, pointers) Twin{#f " " #a, &f<version_us, a>, &f<version_jp, a>, n, pointers}

// ---- The data, at the version's places --------------------------------------------

void put_data(GameRom& rom) {
  // Every sound's script: a stop, so that no script runs on through the ROM.
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  game_rom::put_aim_tables(rom);
  // The ships' entry: part records (entry 0's final countdown 3 and tile
  // list), launch lengths, shadow tables, a move list of each kind, the script.
  for (u32 k = 0; k < 14; k++) {
    const u32 r = rom.at(0x38BAE) + 28 * k;
    rom.put16(r, 0x8000);
    rom.put16(r + 2, 0x0230);
    rom.put16(r + 4, k == 4 || k == 5 ? 0x5801 : static_cast<u16>(0x1000 + 16 * k));
    rom.put16(r + 6, 0x0101);
  }
  rom.put16(rom.at(0x38BAE) + 12, 3);
  rom.put32(rom.at(0x38BAE) + 18, tile_list);
  for (u32 k = 0; k < 9; k++) rom.put16(rom.at(0x39244) + 2 * k, static_cast<u16>(2 + k % 3));
  for (u32 i = 0; i < 10; i++) {
    rom.put16(rom.at(0x393E2) - 2 + 2 * i, static_cast<u16>(0x6000 + 2 * i));
    rom.put16(rom.at(0x393F6) - 2 + 2 * i, static_cast<u16>(0x40 * i));
    rom.put16(rom.at(0x3940A) - 2 + 2 * i, 0x0202);
  }
  const u16 moves[] = {4, 0x40, 0x20, 2, 0,
                       4, 0x40, 0x20, 2, 0x1234, 0x0100, 0x0200, 0x0101,
                       4, 0x40, 0x20, 2, 0xFFFE, 0x2345, 0x0300, 0x0400, 0x0202,
                       1, 0x40, 0x20, 2, 0x8000};
  for (u32 k = 0; k < std::size(moves); k++) rom.put16(rom.at(0x39256) + 2 * k, moves[k]);
  const u8 steps[] = {0x40, 40, 0x10, 30, 0x60, 0};
  for (u32 k = 0; k < std::size(steps); k++) rom.put8(motion_script + k, steps[k]);
  const u16 list[] = {0x0100, 0x0718, 0, 24, 0x0400, 0x0101, 0x0102, 0x0103, 0, 28, 0, 0x0200};
  for (u32 k = 0; k < std::size(list); k++) rom.put16(tile_list + 2 * k, list[k]);
  // The ending scene: still entries with short waits; the sway codes. A
  // record's byte r gives the entry's byte r + 4 from +10 on.
  for (u32 k = 0; k < 11; k++) {
    const u32 r = rom.at(0x40A4A) + 28 * k;
    rom.put16(r, 0x8000);
    rom.put16(r + 2, static_cast<u16>(0x0130 + k));
    rom.put16(r + 4, static_cast<u16>(0x2000 + 0x10 * k));
    rom.put16(r + 6, 0x0202);                         // +10 size
    rom.put16(r + 12, static_cast<u16>(0x0300 + k));  // +16 second sprite's attribute
    rom.put16(r + 14, static_cast<u16>(0x2400 + k));  // +18 its code
    rom.put16(r + 16, 0x0101);                        // +20 its size
    rom.put16(r + 18, 0x0040);                        // +22 its x offset
    rom.put8(r + 23, k == 8 ? 0 : static_cast<u8>(4 * k));  // +27 direction
    rom.put16(r + 24, 3);                             // +28
    rom.put16(r + 26, k == 3 ? 4 : 3);                // +30 (entry 3's sway step)
  }
  rom.put16(rom.at(0x40A4A) + 28 * 1 + 26, 5);  // the start delay
  rom.put8(rom.at(0x40A4A) + 28 * 7 + 20, 4);   // entry 7's delay (+24)
  rom.put8(rom.at(0x40A4A) + 28 * 8 + 20, 6);   // entry 8's launch countdown (+24)
  rom.put8(rom.at(0x40A4A) + 28 * 6 + 12, 2);   // entry 6's flash countdown and reload
  rom.put8(rom.at(0x40A4A) + 28 * 6 + 13, 3);
  for (u32 k = 0; k < 5; k++) rom.put16(rom.at(0x40E4E) + 2 * k, static_cast<u16>(0x2700 + k));
  // The caption: its step table and stage sounds.
  for (u32 k = 0; k < 8; k++) rom.put16(rom.at(0x3870C) + 2 * k, static_cast<u16>(2 + k % 3));
  for (u32 k = 0; k < 5; k++) rom.put16(rom.at(0x3867C) + 2 * k, static_cast<u16>(0x4060 + k));
  // The debug display: directions, and the power-up item's descriptor.
  for (u32 k = 0; k < 16; k++) rom.put8(rom.at(0x2BD2C) + k, static_cast<u8>(4 * k));
  rom.put32(rom.at(0x2A796), item_record);
  for (u32 k = 0; k < 9; k++) rom.put16(item_record + 2 * k, static_cast<u16>(0x7100 + k));
}

// ---- The comparison ----------------------------------------------------------------

TwinOutcome run_twin(const Twin& t, int version, u32& hash) {
  const TwinOutcome o =
      run_twin_case(version, &put_data, version == version_us ? t.us : t.jp, t.frames, t.rom_pointers);
  hash = output_hash;
  return o;
}

void expect_twins(const Twin& t) {
  SCOPED_TRACE(t.name);
  u32 us_hash = 0, jp_hash = 0;
  const TwinOutcome us = run_twin(t, version_us, us_hash);
  const TwinOutcome jp = run_twin(t, version_jp, jp_hash);
  expect_same_outcome(us, jp);
  EXPECT_EQ(us_hash, jp_hash);
}

const std::vector<u32> fade = {fade_source.address};

// Each case's end, as the Japanese run (the second) left it.
TEST(StageFlowTwins, TheShipsEntryFromItsHaltsToItsEnd) {
  for (bool both : {false, true}) {
    expect_twins(both ? KV_TWIN2(ships_entry, true, 210, {object + 38})
                      : KV_TWIN2(ships_entry, false, 210, {object + 38}));
    EXPECT_EQ(rd(task_status, object), 0);
    EXPECT_EQ(rd(ships_entry_pending), 0);
    EXPECT_EQ(rd(stage_start_hold), 0);
    EXPECT_EQ(rd(score_display_enabled), 1);
    EXPECT_EQ(rd(ship_x, p2_ship) != 0, both);
  }
}

TEST(StageFlowTwins, TheEndingScenesPhases) {
  expect_twins(KV_TWIN(ending_scene, 125, fade));
  EXPECT_NE(rd(ending_caption_flag) & 1, 0);
  EXPECT_GE(ram_read16(ending_entry(2) + 28), 0xFF00);  // its finished frame has passed
  EXPECT_EQ(rd(fade_source), 0x028A86u);
}

TEST(StageFlowTwins, TheStageChangeTaskAtTheEndOfLoopOne) {
  for (bool both : {false, true}) {
    expect_twins(both ? KV_TWIN2(loop1_end, true, 10, fade) : KV_TWIN2(loop1_end, false, 10, fade));
    EXPECT_EQ(rd(task_status, slot58), 0);
    EXPECT_EQ(rd(stage), 0);
    EXPECT_EQ(rd(stage_clear_flag), 1);
    for (u32 t : {1u, 55u, 57u}) EXPECT_NE(ram_read16(task_slot_address(t)) & task_in_use, 0) << t;
    EXPECT_EQ((ram_read16(task_slot_address(60)) & task_in_use) != 0, !both);
  }
}

TEST(StageFlowTwins, TheStageChangeTaskAtTheEndOfLoopTwo) {
  expect_twins(KV_TWIN(loop2_end, 4, fade));
  EXPECT_EQ(rd(task_status, slot58), 0);
  EXPECT_EQ(rd(ship_flags, p1_ship), 0);
  EXPECT_EQ(ram_read16(0x10218C), 0x00FE);  // player 1's result noted
  EXPECT_EQ(ram_read16(0x1021CC), 0);       // player 2 below his best
  EXPECT_EQ(rd(player_flags) & 6, 6);
  EXPECT_EQ(rd(game_over_sound), 0x501B);
  EXPECT_EQ(rd(task_status, task_slot_address(2)), 0);
}

TEST(StageFlowTwins, TheCaptionFromArrivalToItsEnd) {
  expect_twins(KV_TWIN(caption, 1510, fade));
  EXPECT_EQ(rd(task_status, object), 0);
  EXPECT_EQ(rd(fade_source), 0x03869Eu);
}

TEST(StageFlowTwins, TheDebugDisplaysControlsAndPrints) {
  expect_twins(KV_TWIN(debug_display, 125, fade));
  EXPECT_NE(rd(debug_sprite_code), 0);
  EXPECT_EQ(ram_read16(0x106154), 0x8000);  // the item dropped
  EXPECT_EQ(ram_read16(body_pool_a + 32 * 20 + 24), 0x7FFF);
}

// The first frame after the second loop lays the background out of the
// stream, which both programs hold at one address.
TEST(StageFlowTwins, LoopTwosBackgroundComesFromOneStreamInBothPrograms) {
  std::vector<u16> layers[2];
  for (int v : {version_us, version_jp}) {
    GameRom rom(v);
    put_data(rom);
    for (u32 k = 0; k < 16 * 40; k += 2) rom.put16(background_stream + k, static_cast<u16>(0x0100 + k));
    action_program::start_version(rom, v);
    run(v == version_us ? +[] {
      wr(loop, u16{2});
      wr(game_mode_flags, u8{0});
      stage_change_task<version_us>(slot58);
    }
                        : +[] {
                            wr(loop, u16{2});
                            wr(game_mode_flags, u8{0});
                            stage_change_task<version_jp>(slot58);
                          });
    frames(6);
    EXPECT_EQ(ram_read32(slot58 + 4), background_stream + 16 * 40) << v;
    EXPECT_EQ(rd(sequence_page_lines, slot58), 2) << v;
    layers[v].assign(std::begin(board_memory.vram[0]), std::end(board_memory.vram[0]));
  }
  EXPECT_EQ(layers[0], layers[1]);
  EXPECT_NE(std::count(layers[0].begin(), layers[0].end(), 0x0100), 0);
}

// The init stores the version's move list.
TEST(StageFlowTwins, TheEntryInitStoresTheJapaneseMoveList) {
  GameRom rom(version_jp);
  put_data(rom);
  action_program::start_version(rom, version_jp);
  run([] {
    put_object(object, 13, body_pool_a);
    ships_sequence_init<version_jp>(object, body_pool_a);
  });
  EXPECT_EQ(ram_read32(object + 38), 0x03917Cu);
}

}  // namespace twins_test
