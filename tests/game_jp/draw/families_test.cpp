// The Japanese score task and name entry, stage clear, effects and particles,
// player shots and shadows beside the US ones: the same data at the US places
// of a US ROM and at their images in a Japanese ROM give the same work RAM,
// sprite RAM and cycles, frame after frame; then the differences.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/game_rom.h"
#include "support/twin_outcome.h"

namespace families_test {

using action_program::run;

constexpr u32 source = 0x10E000;   // a body outside every pool
constexpr u32 layer1_map = 0x200000;
constexpr u32 score_slot = 0x100002;  // task 0
// Task slots lie 0x40 bytes apart, so task 59 sits at 0x100002 + 59 * 0x40 = 0x100EC2.
constexpr u32 clear_slot = 0x100EC2;  // task 59
// One address for both versions: the fade pointers put by put_clear_tables name it, so those fades
// leave the same source in either run.
constexpr u32 range_table = 0x050000;

// Writes the words one after another from the record's start. Fields past the end of the list keep
// what they held, so a caller that needs them at zero must pass a list long enough or clear them
// first.
void put_words(u32 record, const std::vector<u16>& w) {
  for (u32 k = 0; k < w.size(); k++) ram_write16(record + 2 * k, w[k]);
}

// A fresh sprite bank and empty draw lists, as the draw task leaves them.
void new_frame() {
  // Both the bank's start and the write pointer go back to the same address, so a frame's sprites
  // overwrite those of the frame before and the final comparison sees the last frame's entries on
  // top.
  wr(sprite_bank_start, u32{0x504000});
  wr(sprite_write_pointer, u32{0x504000});
  reset_draw_lists();
  wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
}

// ---- The data of each family at a version's places ----------------------------

u32 effect_template(u32 kind) { return 0x053000 + 0x20 * kind; }
// The templates are 0x20 bytes apart, which the 16 words written by put_particle_tables fill
// exactly; a longer template would run into the next kind's.
u32 particle_template(u32 kind) { return 0x054000 + 0x20 * kind; }

// Gives each record its own code, so that a read from a wrong table or step shows up in the
// compared RAM. Timed table 2 at offset 30, for example, holds 0x4000 | 0x200 | 0x1E = 0x421E. The
// timed records are 10 bytes long and the plain ones 8, with seven records in each table.
void put_effect_tables(GameRom& rom) {
  const u32 timed[4] = {0x036848, 0x0368E2, 0x036C08, 0x036CA2};
  for (u32 t = 0; t < 4; t++)
    for (u32 j = 0; j <= 60; j += 10) {
      rom.put16(rom.at(timed[t]) + j, static_cast<u16>(0x4000 | t << 8 | j));
      rom.put16(rom.at(timed[t]) + j + 2, 2);
      rom.put16(rom.at(timed[t]) + j + 4, 0x0202);
    }
  const u32 plain[3] = {0x036996, 0x036A34, 0x036AB0};
  for (u32 t = 0; t < 3; t++)
    for (u32 j = 0; j <= 48; j += 8) {
      rom.put16(rom.at(plain[t]) + j, static_cast<u16>(0x5000 | t << 8 | j));
      rom.put16(rom.at(plain[t]) + j + 2, 0x0202);
    }
  // Only the pointer table moves between the versions; the templates it names stay at one address,
  // so the pointers copied or followed are the same in both.
  for (u32 k = 0; k < 11; k++) {
    const u32 t = effect_template(k);
    rom.put32(rom.at(0x0366A6) + 4 * k, t);
    const u16 w[9] = {static_cast<u16>(0x1100 + k), static_cast<u16>(0x0A00 + k), 0x0101, 0, 0, 1, 16, 4, 8};
    for (u32 i = 0; i < 9; i++) rom.put16(t + 2 * i, w[i]);
  }
}

void put_particle_tables(GameRom& rom) {
  for (u32 k = 0; k < 6; k++) {
    const u32 t = particle_template(k);
    rom.put32(rom.at(0x037152) + 4 * k, t);
    for (u32 i = 0; i < 16; i++) rom.put16(t + 2 * i, static_cast<u16>(0x0100 * k + 3 * i + 1));
  }
  // 5 is odd, so (5 * k) & 0x3F runs through the 64 directions without a repeat: k = 13 gives 65 &
  // 0x3F = 1. Two different indices therefore never give the same direction.
  for (u32 k = 0; k < 64; k++) rom.put8(rom.at(0x03727E) + k, static_cast<u8>((5 * k) & 0x3F));
  // This table is put without rom.at, at the same address in both versions. The product wraps in
  // the byte: k = 24 gives 264, stored as 8.
  for (u32 k = 0; k < 128; k++) rom.put8(0x003EBE + k, static_cast<u8>(11 * k));
  game_rom::put_aim_tables(rom);
}

constexpr u32 flicker_tables[3] = {0x02B35C, 0x02B4C4, 0x02B64E};
constexpr u32 launch_tables[3] = {0x02B366, 0x02B4CE, 0x02B658};
constexpr u32 burst_records = 0x02B5F0;

void put_shot_tables(GameRom& rom) {
  for (u32 k = 0; k < 3; k++) {
    // The levels go up in twos because they serve as byte offsets into the flicker words; the
    // launch table holds longs, hence 2 * level. For k = 1 and level 4 the record is 0x052000 +
    // 0x40 + 0x20 = 0x052060, named by the long at the table's place + 8.
    for (u32 level = 0; level < 8; level += 2) {
      rom.put16(rom.at(flicker_tables[k]) + level, static_cast<u16>(0x0110 * (k + 1) + level));
      const u32 record = 0x052000 + 0x40 * k + 0x10 * (level / 2);
      rom.put32(rom.at(launch_tables[k]) + 2 * level, record);
      const u16 w[6] = {0x0203, 0xFF00, 0xFE00, static_cast<u16>(0x1000 + k), static_cast<u16>(0x2000 + level),
                        0x0300};
      for (u32 i = 0; i < 6; i++) rom.put16(record + 2 * i, w[i]);
    }
  }
  // The burst records are 8 bytes each, and the code's last digit is the record's number, so a
  // code found in a shot tells which record it came from.
  for (u32 i = 0; i < 4; i++) {
    const u32 r = rom.at(burst_records) + 8 * i;
    rom.put16(r, static_cast<u16>(0x3000 + i));
    rom.put16(r + 2, static_cast<u16>(0x0101 * (i + 1)));
    rom.put16(r + 4, 0xFC00);
    rom.put16(r + 6, static_cast<u16>(0xFA00 + i));
  }
  // The particle tables go in here too, so a test that puts only the shot tables still has them
  // when a shot is hit.
  put_particle_tables(rom);
}

void put_shadow_tables(GameRom& rom) {
  // The pointers are longs and the tile words are 2 bytes, so stage 1 is at + 4 here and at + 2 in
  // the next table. These places are not passed through rom.at: both versions read them at the
  // same addresses.
  rom.put32(0x008096 + 4, layer1_map);
  rom.put16(0x007846 + 2, 1);  // stage 1 hides shadows over tile 0
  for (u32 k = 0; k < 5; k++) rom.put16(0x004C14 + 2 * k, static_cast<u16>(0x0100 * (k + 1)));
  for (u32 k = 0; k < 0x40; k++) rom.put8(0x00480C + k, static_cast<u8>(0x20 + k));
  // Stage 1 keeps the sprites of colour group 0x26 only (rule 0x7998).
  rom.put16(0x007952 + 2, 1);
  rom.put32(0x007962 + 4, 0x7998);
}

// The name entry's letters, labels and title.
void put_entry_tables(GameRom& rom) {
  // Each row takes 8 bytes but only its first three words are put; the fourth is left alone.
  for (u32 p = 0; p < 5; p++)
    for (u32 k = 0; k < 3; k++) rom.put16(0x0065C6 + 8 * p + 2 * k, static_cast<u16>(0x500 + 0x10 * p + 2 * k));
  for (u32 i = 0; i < 28; i++) {
    rom.put16(0x0065EE + 2 * i, static_cast<u16>(0x400 + 2 * i));
    rom.put16(0x006626 + 2 * i, static_cast<u16>(0x300 + i));
  }
  for (u32 k = 0; k < 15; k++) rom.put16(0x00665E + 2 * k, static_cast<u16>(0x700 + 4 * k));
  for (u32 k = 0; k < 4; k++) rom.put32(rom.at(0x028AA4) + 4 * k, 0x00010000);
}

// The stage clear task's tables; the fades' range table values are the
// version's own ROM addresses where they name the loop-2 swap.
void put_clear_tables(GameRom& rom) {
  rom.task_group(59, 0);
  // Entry 2 names the table that the second loop swaps for the one at 0x028BE4, which is why that
  // table is filled below as well. The other entries share range_table.
  for (u32 k = 0; k < 5; k++)
    rom.put32(rom.at(0x035236) + 4 * k, k == 2 ? rom.at(0x028BD4) : range_table);
  for (u32 k = 0; k < 6; k++) rom.put16(rom.at(0x03524A) + 2 * k, static_cast<u16>(0x8001 + k));
  const u16 bases[5] = {1000, 1200, 0, 1005, 1006};
  for (u32 k = 0; k < 5; k++) rom.put16(rom.at(0x035D5A) + 2 * k, bases[k]);
  for (u32 k = 0; k < 10; k++) rom.put16(rom.at(0x035D64) + 2 * k, static_cast<u16>(0x800 + 0x10 * k));
  for (u32 k = 0; k < 4; k++) {
    rom.put32(range_table + 4 * k, 0x00010000);
    rom.put32(rom.at(0x028AA4) + 4 * k, 0x00010000);
    rom.put32(rom.at(0x028BE4) + 4 * k, 0x00010000);
  }
  // The last product does not fit a word: 0x1111 * 16 = 0x11110 is stored as 0x1110.
  for (u32 k = 0; k < 16; k++) rom.put16(0x070320 + 2 * k, static_cast<u16>(0x1111 * (k + 1)));
}

// Puts the tables of the whole set, so that each twin runs on the same ROM contents whichever
// family it tests. The fade table at 0x028AA4 is written by two of these helpers with equal
// values, so their order does not matter there.
void put_all(GameRom& rom) {
  put_effect_tables(rom);
  put_shot_tables(rom);
  put_shadow_tables(rom);
  put_entry_tables(rom);
  put_clear_tables(rom);
  put_sound_stops(rom);  // the sounds requested end at once
}

// ---- The cases: a set-up and the frame's routines, over the version ----------

template <int V>
void effects_setup() {
  for (u32 k = 0; k < effect_pool.count; k++) ram_write16(effect_pool.at(k), 0);
  wr(boss_flags, u8{0});
  wr(effect_stagger, u16{0});
  put_words(source, {0x8000, 0, 0, 0x1000, 0x2000});
  // Puts each kind into the entry of its own number. The packed offset grows in both halves
  // without a carry between them: kind 10 gives 0x0280 and 0x0500, so the entries start at
  // different points.
  for (u16 kind = 0; kind < 11; kind++)
    fill_effect_entry<V>(source, 0x00400080u * kind, effect_pool.at(kind), kind);
}

template <int V>
void effects_frame() {
  new_frame();
  run_effect_pool<V>();
}

template <int V>
void particles_setup() {
  for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
  wr(hit_particle_toggle, u8{0});
  put_words(source, {0x8000, 0, 0, 0x1000, 0x2000});
  // Byte 27 lies beyond the five words just put; in the particles it is the byte that
  // particle_directions reads back.
  ram_write8(source + 27, 9);
  spawn_particles<V>(2, 4, source);
  // Four shot hits: player 1's counter, then player 2's.
  for (u16 walk : {u16{65}, u16{40}, u16{20}, u16{3}}) spawn_shot_particles<V>(4, 0, source, walk);
}

// The frame of a twin whose work is done in its set-up, which run_twin times and compares like a
// frame. It is a template only so that KV_TWIN can name it for both versions.
template <int V>
void nothing() {}

// The pool entry used for each kind, by index. shots_frame turns an entry into the walk's counter
// as 65 - entry, so these give 65, 64, 63, 25, 24 and 23.
constexpr u32 shot_entries[6] = {0, 1, 2, 40, 41, 42};

template <int V>
void shots_setup() {
  wr(game_mode, u16{0});
  wr(hit_particle_toggle, u8{0});
  for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
  for (u32 k = 0; k < player_shot_pool.count; k++) ram_write16(player_shot_pool.at(k), 0);
  for (u16 kind = 0; kind < 6; kind++) {
    const u32 shot = player_shot_pool.at(shot_entries[kind]);
    // Kinds 0-2 launch, then fly; kinds 3-5 are hit at once.
    const u16 hit = kind >= 3 ? 0x1000 : 0;
    // The status is live bit, hit bit and kind together: kind 1 gives 0x8001, kind 4 gives 0x9004.
    // The 14 words cover bytes 0 to 27, so the byte writes below must follow; byte 27 would
    // otherwise be cleared again.
    put_words(shot, {static_cast<u16>(0x8000 | hit | kind), 0x2231, 0x0500, 0x1000, 0x2000, 0x0101, 0, 0, 0, 0,
                     0, 0, 0, 0x0100});
    ram_write8(shot + 27, 3);
    // Gives 0, 2, 4, 6, 0, 2 for the six kinds, the even levels that put_shot_tables fills.
    ram_write8(shot + 28, static_cast<u8>(2 * kind % 8));
    ram_write8(shot + 29, kind % 2 == 0 ? 0 : 2);
  }
}

template <int V>
void shots_frame() {
  using Routine = void (*)(u32, u16);
  // Indexed by the low three bits of the status, so the table's order must be that of the kinds.
  // It has six entries: a status with kind 6 or 7 must not reach it.
  constexpr Routine routines[6] = {&player_shot_kind0_update<V>, &player_shot_kind1_update<V>,
                                   &player_shot_kind2_update<V>, &player_shot_kind3_update<V>,
                                   &player_shot_kind4_update<V>, &player_shot_kind5_update<V>};
  new_frame();
  for (u32 k = 0; k < 6; k++) {
    const u32 shot = player_shot_pool.at(shot_entries[k]);
    const u16 status = ram_read16(shot);
    // A shot that has ended is left alone for the rest of the run, and its freed entry is still
    // compared.
    if ((status & 0x8000) == 0) continue;
    // The main shots are hit on their sixth frame.
    if (rd(frame_count) == 8 && k < 3) ram_write16(shot, static_cast<u16>(status | 0x1000));
    // The routine is chosen from the status as read on this frame, not from the entry's number, so
    // a shot that changed kind goes to its new kind's routine.
    routines[status & 7](shot, static_cast<u16>(65 - shot_entries[k]));
  }
}

template <int V>
void shadows_setup() {
  // Four bytes a tile, 0x1000 bytes in all. The attribute changes between 0x0600 and 0x2600 every
  // 64 tiles. The codes run from 0x0010 to 0x002C in steps of 4 and are never 0, since stage 1
  // hides shadows over tile 0.
  for (u32 a = 0; a < 0x1000; a += 4) {
    bus_write16(layer1_map + a, static_cast<u16>(a & 0x100 ? 0x2600 : 0x0600), lane_word);
    bus_write16(layer1_map + a + 2, static_cast<u16>(0x0010 + ((a >> 2) & 0x1C)), lane_word);
  }
  wr(game_mode, u16{0});
  wr(stage, u16{1});
  wr(ships_entry_pending, u16{0});
  wr(game_mode_flags, u8{0});
  wr(draw_lists_done, u16{0});
  // The ships and lasers are cleared before the few fields below are put, so what is not named
  // there is zero. A laser record is 0x40 bytes, the 32 words cleared.
  for (u32 s : {p1_ship, p2_ship}) put_words(s, std::vector<u16>(32, 0));
  for (u32 l : {p1_laser, p1_laser + 0x40}) put_words(l, std::vector<u16>(32, 0));
  put_words(p1_ship, {0x8000, 0, 0, 0x1400, 0x1E00});
  put_words(p2_ship, {0x8000, 0, 0, 0x2400, 0x0E00});
  // Player 2 gets another bank and ship type than player 1, whose fields stay zero, so the shadows
  // are drawn from two different sets of values.
  wr(ship_bank, p2_ship, u16{8});
  wr(ship_type, p2_ship, u16{1});
  put_words(p1_laser, {0x0001, 0x0000, 0x2CC4, 0x1000, 0x1800, 0, 0, 0, 0x2CC8});
  put_words(source, {0x8000, 0x0012, 0x0C2E, 0x2000, 0x1000, 0x0101});
}

template <int V>
void shadows_frame() {
  new_frame();
  draw_player_shadows<V>();
  draw_flicker_sprite<V>(source);
  // Moves the sprite on after each draw, so the eight frames draw it at eight different places.
  wr(draw_x, source, static_cast<u16>(rd(draw_x, source) + 0x300));
}

template <int V>
void entry_setup() {
  for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, 0);
  // The ranking runs from 0x00800000 down to 0x00400000. Player 1's 0x00650000 falls between the
  // second and third scores and player 2's 0x00550000 between the third and fourth, so both have
  // earned a place.
  for (u32 k = 0; k < 5; k++) wr(ranking_scores[k], u32{0x00800000} - 0x00100000 * k);
  for (u32 a = p1_ship; a < p1_ship + 128; a += 2) ram_write16(a, 0);
  for (u32 a = p2_ship; a < p2_ship + 128; a += 2) ram_write16(a, 0);
  wr(task_flags, score_slot, u8{1});
  wr(game_mode_flags_2, u8{0});
  wr(game_mode, u16{8});
  wr(name_entry_screen_drawn, u16{0});
  wr(loop, u16{0});
  wr(fade_state, u16{0});
  wr(player_flags, u16{2});
  wr(p1_score, u32{0x00650000});
  wr(p2_score, u32{0x00550000});
}

// Player 1's entry, with player 2's joining the open screen on frame 20.
template <int V>
void entry_frame() {
  new_frame();
  if (rd(frame_count) == 20) wr(player_flags, static_cast<u16>(rd(player_flags) | 4));
  // The inputs are held for the last 8 frames of each 32, since both bits of 0x18 must be set in
  // the count: frames 24 to 31, 56 to 63 and so on. Player 2 gets the value shifted down, 0x0C, so
  // the two entries do not move alike.
  const u8 held = (rd(frame_count) & 0x18) == 0x18 ? 0x18 : 0;
  wr(low_byte(p1_inputs), held);
  wr(low_byte(p2_inputs), static_cast<u8>(held >> 1));
  score_task<V>(score_slot);
}

// Runs the task with its flags at 0, where entry_setup gives 1. The call is part of the set-up, so
// its cycles count and its twin needs no frame of its own.
template <int V>
void first_run_setup() {
  wr(task_flags, score_slot, u8{0});
  wr(player_flags, u16{0});
  score_task<V>(score_slot);
}

// One player's stock before the clear. The maximum bounds the Japanese refill and the slots are
// the US one's count, so a case can make the two versions differ.
struct Player {
  u16 bombs;
  u8 maximum;
  u16 slots;  // the ship record's bomb slots, the US refill's count
};

void join(u32 ship, const Player& pl) {
  const bool p1 = ship == p1_ship;
  wr(ship_flags, ship, u16{ship_in_play | 0x0004});
  wr(ship_bombs, ship, pl.bombs);
  // The two counts go into cells with similar names: the slots into the ship record's
  // ship_bomb_limit, the maximum into p1_bomb_slots or p2_bomb_slots. Exchanging them would give
  // each version the other's number.
  wr(ship_bomb_limit, ship, pl.slots);
  wr(ship_shield, ship, u8{1});
  wr(p1 ? p1_bomb_slots : p2_bomb_slots, pl.maximum);
  wr(p1 ? p1_lives_word : p2_lives_word, u16{2});
  wr(p1 ? p1_pickup_count : p2_pickup_count, u16{3});
  wr(p1 ? p1_ship_lost : p2_ship_lost, u16{0});
  wr(p1 ? p1_was_out : p2_was_out, u16{0});
}

void clear_setup(u16 stage_number, u16 loop_number, Player p1, Player p2) {
  for (u32 a = 0x400000; a < 0x404000; a += 4) bus_write32(a, 0);
  // Marks the 61 task slots as in use, each with its number. The clearing below starts at
  // clear_slot + 2 so as to keep the status word written here; without it clear_frame would not
  // call the task.
  for (u32 i = 0; i < 61; i++) ram_write16(task_slot_address(i), static_cast<u16>(task_in_use | i));
  for (u32 a = clear_slot + 2; a < clear_slot + 0x40; a += 2) ram_write16(a, 0);
  wr(running_task, u16{59});
  wr(game_mode_flags, u8{0x01});
  wr(game_mode_flags_2, u8{0});
  wr(stage, stage_number);
  wr(loop, loop_number);
  wr(p1_point_counter, u32{0});
  wr(p2_point_counter, u32{0});
  join(p1_ship, p1);
  join(p2_ship, p2);
}

// Both rules give 3 bombs here: 1 held + stage 1 + 1, and 3 slots.
template <int V>
void clear_same_setup() {
  // Player 1's maximum of 5 leaves the sum of 3 as it is, and player 2's maximum of 3 is just met,
  // so neither bound changes the result.
  clear_setup(1, 0, {1, 5, 3}, {1, 3, 3});
}

template <int V>
void clear_frame() {
  new_frame();
  // The task gives up its slot when it ends. The frames left of the run then only renew the lists
  // and the frame count.
  if ((rd(task_status, clear_slot) & task_in_use) != 0) stage_clear_task<V>(clear_slot);
}

// ---- The twins ---------------------------------------------------------------------

struct Twin {
  const char* name;
  void (*setup_us)();
  void (*setup_jp)();
  void (*frame_us)();
  void (*frame_jp)();
  u32 frames;
  u64 jp_extra_cycles;  // what the Japanese version spends more over the whole run
};

// The set-up's name also labels the twin in a failure message.
#define KV_TWIN(s, f, n, extra) Twin{#s, &s<version_us>, &s<version_jp>, &f<version_us>, &f<version_jp>, n, extra}

const Twin twins[] = {
    KV_TWIN(effects_setup, effects_frame, 40, 0),
    KV_TWIN(particles_setup, nothing, 1, 0),
    KV_TWIN(shots_setup, shots_frame, 16, 0),
    KV_TWIN(shadows_setup, shadows_frame, 8, 0),
    KV_TWIN(first_run_setup, nothing, 1, 0),
    // One screen opened: its fade start's load once.
    KV_TWIN(entry_setup, entry_frame, 200, 12),
    // Each player's first frame of the result phase reads the stage and adds.
    KV_TWIN(clear_same_setup, clear_frame, 1500, 2 * 36),
};

struct Outcome {
  std::vector<u16> ram;
  std::vector<u16> sprites;
  u64 cycles = 0;
};

template <int V>
void start(GameRom& rom) {
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
}

// The run's cycles: what the actions spent, the waits between them left out.
Outcome run_twin(void (*setup)(), void (*frame)(), u32 n, int version) {
  GameRom rom(version);
  put_all(rom);
  if (version == version_us) start<version_us>(rom);
  else start<version_jp>(rom);
  Outcome o;
  // The cycles are read inside the action, around the call alone. The set-up goes through here
  // too, so its work is part of the total.
  auto timed = [&o](void (*f)()) {
    run([&o, f] {
      const u64 before = m68k_cycles;
      f();
      o.cycles += m68k_cycles - before;
    });
  };
  timed(setup);
  for (u32 k = 0; k < n; k++) timed(frame);
  // The fade source holds the version's ROM address of the fades' range table.
  if (version == version_us) {
    // Turned into the Japanese address so that the comparison finds equal longs. Only an exact
    // table address is changed; a source inside range_table is the same in both versions and
    // stays.
    for (u32 table : {0x028AA4u, 0x028BE4u})
      if (rd(fade_source) == table) wr(fade_source, rom_address<version_jp>(table));
  }
  // The whole 64 KB of each RAM, one word an element: element k is the word at the start address +
  // 2 * k.
  for (u32 a = 0x100000; a < 0x110000; a += 2) o.ram.push_back(ram_read16(a));
  for (u32 a = 0x500000; a < 0x510000; a += 2) o.sprites.push_back(game_rom::sprite_word(a));
  return o;
}

// Whether the US long holds a ROM address that the relation takes to the
// Japanese long: what a cell that names ROM data holds in each version.
bool moved_by_relation(u32 us, u32 jp) {
  // The first stretch that contains the US address decides. The sum is made in signed numbers
  // because a shift can be negative, as from 0x028AA4 to 0x028A86, 0x1E lower.
  for (const auto& st : rom_address_detail::stretches)
    if (us >= st.first && us <= st.last) return static_cast<u32>(static_cast<i32>(us) + st.shift) == jp;
  return false;
}

// Word k differs as part of such a long (the sound channels' phrase places).
bool holds_moved_address(const std::vector<u16>& us, const std::vector<u16>& jp, u32 k) {
  auto long_at = [](const std::vector<u16>& r, u32 i) { return u32{r[i]} << 16 | r[i + 1]; };
  // Word k may be the low half of a long. With 0x00028AA4 against 0x00028A86 the high words agree
  // and only the low one differs, so the long starting a word earlier has to be tried first. The
  // next line tries k as the high half. Both keep within the array at its ends.
  if (k > 0 && moved_by_relation(long_at(us, k - 1), long_at(jp, k - 1))) return true;
  return k + 1 < us.size() && moved_by_relation(long_at(us, k), long_at(jp, k));
}

TEST(JapaneseDrawFamilies, DoWhatTheUsRoutinesDoAtTheJapanesePlaces) {
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.name);
    const Outcome us = run_twin(t.setup_us, t.frame_us, t.frames, version_us);
    const Outcome jp = run_twin(t.setup_jp, t.frame_jp, t.frames, version_jp);
    EXPECT_EQ(us.cycles + t.jp_extra_cycles, jp.cycles);
    // Counts the real differences but reports the first four only. The count stands last in the
    // condition, so equal words and moved addresses do not use it up.
    u32 differing = 0;
    for (u32 k = 0; k < us.ram.size(); k++)
      if (us.ram[k] != jp.ram[k] && !holds_moved_address(us.ram, jp.ram, k) && differing++ < 4)
        ADD_FAILURE() << std::hex << "work RAM " << 0x100000 + 2 * k << ": " << us.ram[k] << " / " << jp.ram[k];
    differing = 0;
    // No moved address is excused here: the sprites must be the same word for word.
    for (u32 k = 0; k < us.sprites.size(); k++)
      if (us.sprites[k] != jp.sprites[k] && differing++ < 4)
        ADD_FAILURE() << std::hex << "sprite RAM " << 0x500000 + 2 * k << ": " << us.sprites[k] << " / "
                      << jp.sprites[k];
  }
}

// ---- The differences ------------------------------------------------------------

// Runs the actions in the Japanese program on a ROM with the tables put.
void start_jp(GameRom& rom) { action_program::start_jp(rom); }

struct RefillCase {
  const char* name;
  u16 stage, loop;
  Player player;
  u16 held_after;
};

// Runs the stage clear until the task frees its slot and gives player 1's bombs. The limit of 3000
// frames keeps a task that does not end from hanging the test; the check after the loop tells the
// two endings apart.
u16 bombs_after_clear(int version, const RefillCase& c) {
  GameRom rom(version);
  put_all(rom);
  if (version == version_us) action_program::start(rom);
  else start_jp(rom);
  run([&] {
    clear_setup(c.stage, c.loop, c.player, {0, 3, 0});
    // Must follow clear_setup, which joins both players and sets ship_in_play for each.
    wr(ship_flags, p2_ship, u16{0x0004});  // player 2 is not in play
  });
  for (u32 f = 0; f < 3000 && (rd(task_status, clear_slot) & task_in_use) != 0; f++) {
    if (version == version_us) run([] { clear_frame<version_us>(); });
    else run([] { clear_frame<version_jp>(); });
  }
  EXPECT_EQ(rd(task_status, clear_slot) & task_in_use, 0) << "the task ended";
  return rd(ship_bombs, p1_ship);
}

TEST(JapaneseStageClear, RefillsUpToTheBombsHeldPlusTheStagePlusOne) {
  // Held + stage + 1, bounded by the maximum: 0 + 0 + 1 = 1, then 1 + 2 + 1 = 4. A full stock
  // gives 5 + 1 + 1 = 7, cut to 5, and the fourth case 4 + 4 + 1 = 9, cut to 6. In the last case
  // the 3 bombs held are gone too, so 0 is expected and not 3.
  const RefillCase cases[] = {
      {"no bomb in stage 0, maximum 3", 0, 0, {0, 3, 3}, 1},
      {"1 bomb in stage 2, maximum 7", 2, 0, {1, 7, 0}, 4},
      {"a full stock stays full", 1, 0, {5, 5, 0}, 5},
      {"the maximum bounds it", 4, 0, {4, 6, 0}, 6},
      {"no refill in the second loop's last stage", 4, 1, {3, 7, 7}, 0},
  };
  for (const RefillCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bombs_after_clear(version_jp, c), c.held_after);
  }
  // The US task hands out the ship record's slots.
  EXPECT_EQ(bombs_after_clear(version_us, cases[0]), 3);
}

TEST(JapaneseStageClear, TheSecondLoopsFadeTakesTheJapaneseSwap) {
  GameRom rom(version_jp);
  put_all(rom);
  start_jp(rom);
  run([] { clear_setup(2, 1, {0, 3, 3}, {0, 3, 3}); });
  run([] { clear_frame<version_jp>(); });
  // Stage 2 takes entry 2 of the pointers, and loop 1 brings the swap. The address is 0x1E below
  // the US 0x028BE4, the same shift as for 0x028AA4.
  EXPECT_EQ(rd(fade_source), 0x028BC6u);
}

TEST(JapaneseNameEntry, TheScreensFadeTakesTheJapaneseRangeTable) {
  GameRom rom(version_jp);
  put_all(rom);
  start_jp(rom);
  run([] { entry_setup<version_jp>(); });
  run([] { entry_frame<version_jp>(); });
  EXPECT_EQ(rd(name_entry_screen_drawn), 1);
  EXPECT_EQ(rd(fade_state), 0x18);
  EXPECT_EQ(rd(fade_source), 0x028A86u);
  // Player 2 joins the open screen: no second opening, the fade runs on.
  for (u32 f = 0; f < 30; f++) run([] { entry_frame<version_jp>(); });
  EXPECT_NE(rd(player_flags) & 4, 0);
  // The fade has had 30 more frames by now, so its exact source is not checked, only that it is
  // not the US table's address.
  EXPECT_NE(rd(fade_source), 0x028AA4u);
}

TEST(JapaneseEffects, KindNineBecomesTenThenSixThroughTheJapanesePointers) {
  GameRom rom(version_jp);
  put_effect_tables(rom);
  // Kinds 10 and 6 from their own templates, named only at 0x365CC + 40 and + 24.
  const u32 ten = 0x056000, six = 0x056100;
  // Pointers are longs, so + 40 is kind 10 and + 24 is kind 6. These writes come after
  // put_effect_tables, and the first template words, 0x7A0A and 0x7A06, differ from its 0x1100 +
  // kind, so the attribute shows which template was used.
  rom.put32(0x0365CC + 40, ten);
  rom.put32(0x0365CC + 24, six);
  for (u32 t : {ten, six}) {
    const u16 w[9] = {static_cast<u16>(t == ten ? 0x7A0A : 0x7A06), 0x0A00, 0x0101, 0, 0, 1, 16, 4, 8};
    for (u32 i = 0; i < 9; i++) rom.put16(t + 2 * i, w[i]);
  }
  start_jp(rom);
  run([] {
    for (u32 k = 0; k < effect_pool.count; k++) ram_write16(effect_pool.at(k), 0);
    wr(boss_flags, u8{0});
    put_words(source, {0x8000, 0, 0, 0x1000, 0x2000});
    fill_effect_entry<version_jp>(source, 0, effect_pool.at(0), 9);
  });
  std::vector<u16> kinds{9};
  std::vector<u16> attributes;
  for (u32 f = 0; f < 200 && ram_read16(effect_pool.at(0)) != 0; f++) {
    run([] { effects_frame<version_jp>(); });
    const u16 kind = ram_read16(effect_pool.at(0)) & 0xF;
    // Notes a kind only when it changes. A freed entry reads as 0 and would look like kind 0,
    // hence the first test.
    if (ram_read16(effect_pool.at(0)) != 0 && kind != kinds.back()) {
      kinds.push_back(kind);
      attributes.push_back(rd(draw_attribute, effect_pool.at(0)));
    }
  }
  EXPECT_EQ(kinds, (std::vector<u16>{9, 10, 6}));
  EXPECT_EQ(attributes, (std::vector<u16>{0x7A0A, 0x7A06}));
  EXPECT_EQ(ram_read16(effect_pool.at(0)), 0) << "kind 6 frees itself";
}

std::vector<u8> particle_directions(bool changed_us_copy) {
  GameRom rom(version_jp);
  put_particle_tables(rom);
  // Puts another spread at the US address of the Japanese ROM. A routine that still read there
  // would give other directions than the plain run.
  if (changed_us_copy)
    for (u32 k = 0; k < 64; k++) rom.put8(0x03727E + k, static_cast<u8>(63 - k));
  start_jp(rom);
  run([] { particles_setup<version_jp>(); });
  std::vector<u8> d;
  for (u32 k = 0; k < particle_pool.count; k++) d.push_back(ram_read8(particle_pool.at(k) + 27));
  return d;
}

TEST(JapaneseParticles, TheSpreadComesFromTheJapaneseCopyOnly) {
  const std::vector<u8> plain = particle_directions(false);
  EXPECT_EQ(particle_directions(true), plain);
  // Guards the comparison above: two pools with no particles in them would be equal as well.
  EXPECT_NE(plain, std::vector<u8>(particle_pool.count, 0));
}

TEST(JapaneseParticles, PlayerTwosShotParticlesGoIntoTheSecondHalf) {
  GameRom rom(version_jp);
  put_particle_tables(rom);
  start_jp(rom);
  run([] {
    for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
    wr(hit_particle_toggle, u8{0});
    put_words(source, {0x8000, 0, 0, 0x1000, 0x2000});
    // The walk's counter of 20 stands for entry 65 - 20 = 45, a shot of player 2. The toggle
    // starts at 0, so four hits place two particles, and both belong at entry 40 or later.
    for (u32 k = 0; k < 4; k++) spawn_shot_particles<version_jp>(4, 0, source, 20);
  });
  u32 first = 0, second = 0;
  for (u32 k = 0; k < particle_pool.count; k++)
    if (ram_read16(particle_pool.at(k)) != 0) (k < 40 ? first : second)++;
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(second, 2u);  // every second hit places one
}

TEST(JapaneseShots, KindsTwoAndFiveBurstThroughTheJapaneseRecords) {
  for (u16 kind : {u16{2}, u16{5}}) {
    SCOPED_TRACE(kind);
    GameRom rom(version_jp);
    put_shot_tables(rom);
    start_jp(rom);
    const u32 shot = player_shot_pool.at(0);
    run([=] {
      wr(game_mode, u16{0});
      wr(frame_count, u16{0});
      put_words(shot, {static_cast<u16>(0x9000 | kind), 0x2231, 0x0500, 0x1000, 0x2000, 0x0101});
      // Replaces the status's low byte, the kind included: 0x9002 becomes 0x9050. The loop below
      // therefore picks the routine by the variable and not by the status.
      ram_write8(shot + 1, 0x50);
    });
    std::vector<u16> codes;
    for (u32 f = 0; f < 12 && ram_read16(shot) != 0; f++) {
      run([=] {
        wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
        if (kind == 2) player_shot_kind2_update<version_jp>(shot, 65);
        else player_shot_kind5_update<version_jp>(shot, 65);
      });
      // The code is taken on odd frames, and only while the shot lives. The step that ends the
      // burst frees the entry, so 0x3000 from the first record does not appear in the list.
      if (ram_read16(shot) != 0 && (rd(frame_count) & 1) != 0) codes.push_back(rd(draw_code, shot));
    }
    // The records at 0x2B5D2 + 24, + 16 and + 8, then + 0 as the count passes below 0.
    EXPECT_EQ(codes, (std::vector<u16>{0x3003, 0x3002, 0x3001}));
    EXPECT_EQ(ram_read16(shot), 0);
  }
}

u32 shadows_drawn(u32 map) {
  GameRom rom(version_jp);
  put_shadow_tables(rom);
  // Must follow put_shadow_tables, which puts layer1_map in the same pointer. The set-up still
  // fills layer1_map, so only the pointer decides which map is tested.
  rom.put32(0x008096 + 4, map);
  start_jp(rom);
  run([] { shadows_setup<version_jp>(); });
  u32 n = 0;
  for (u32 f = 0; f < 4; f++)
    run([&] {
      new_frame();
      draw_player_shadows<version_jp>();
      // Counts the bank's entries whose first word is 0x0030, added up over four frames. The
      // flicker sprite is not drawn here, unlike in shadows_frame.
      for (u32 e = 0x504000; e < rd(sprite_write_pointer); e += sprite_entry_size)
        n += game_rom::sprite_word(e) == 0x0030 ? 1 : 0;
    });
  return n;
}

TEST(JapaneseShadows, TheBackgroundTestReadsTheJapaneseMapTable) {
  // The layer-1 map from the set-up has a tile under every point; from
  // 0x201000 on lies only tile 0, over which stage 1 hides the shadows.
  EXPECT_GT(shadows_drawn(layer1_map), 0u);
  // The 0 means something only beside the check before it, which shows that the same set-up does
  // draw shadows when the map has tiles.
  EXPECT_EQ(shadows_drawn(0x201000), 0u);
}

}  // namespace families_test
