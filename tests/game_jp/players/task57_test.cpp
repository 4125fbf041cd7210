// Task 57 of the Japanese program and its passes: the laser parts, the impact
// flares, the debris and particles, the items and their drawing. Each case
// runs one state under the US version on a US ROM and under the Japanese
// version on a Japanese ROM that holds the same tables at the Japanese places
// (the lists they point to lie at the same addresses in both), each program
// with only its own table copies: both give the same work RAM, sprite RAM,
// register writes and clock, and the same sprites and draw lists every frame.
// Then the dispatch: the task table's slot 57, the kind tables, the random
// table the Japanese copies read and the pickup pool's popups.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "board/rom_address.h"
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/draw_fixture.h"
#include "support/items_rom.h"
#include "support/laser_parts_rom.h"
#include "support/register_log.h"
#include "support/twin_outcome.h"

namespace task57_test {

using action_program::run;
using draw_fixture::Sprite;
using laser_parts_rom::p1_part;
using laser_parts_rom::p2_part;

constexpr u32 slot57 = laser_parts_rom::task57_slot;
constexpr u32 bank1 = 0x504000;
// Lists that the moved tables point to: the same addresses in both ROMs.
constexpr u32 popup_scripts = 0x056000;  // script n at +0x80 n
constexpr u32 count_tables = 0x057000;   // type t's shot levels at +0x20 t, laser levels 0x200 on
// The random bytes: steering (below 4) at every fourth index of 0x3EBE.
constexpr u8 random_3ebe(u32 i) { return static_cast<u8>(i % 4 == 1 ? i % 3 : 0x30 + 5 * i); }

// ---- The data, at the version's places ---------------------------------------------

void put_data(laser_parts_rom::Rom& rom) {
  // Every sound's script: a stop, so that no script runs on through the ROM.
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, 0x05F000);
  rom.put16(0x05F000, 0x0009);
  for (u32 i = 0; i < 256; i++) {
    rom.put8(0x003C98 + i, items_rom::random_3c98(i));
    rom.put8(0x003DAA + i, items_rom::random_3daa(i));
  }
  for (u32 i = 0; i < 128; i++) rom.put8(0x003EBE + i, random_3ebe(i));
  for (u32 i = 0; i < 64; i++) rom.put8(rom.at(0x03727E) + i, static_cast<u8>(i * 7 % 5));
  // Popup scripts: a second picture, a still step, the movement's start, a
  // drifting step, a rising one and the end.
  for (u32 n = 0; n < 16; n++) {
    const u32 s = popup_scripts + 0x80 * n;
    rom.put32(popup_script_pointers + 4 * n, s);
    const u16 words[] = {0x0100,
                         static_cast<u16>(0x2100 + n),
                         0x0003,
                         static_cast<u16>(0x4000 + n),
                         2,
                         0x8000,
                         static_cast<u16>(0x4200 + n),
                         0x4100,
                         0,
                         3,
                         0x4110,
                         2,
                         0x4120,
                         2,
                         0};
    for (u32 k = 0; k < std::size(words); k++) rom.put16(s + 2 * k, words[k]);
  }
  for (u32 r = 0; r < 19; r++) {
    const items_rom::CaptionFrame f = items_rom::caption_frame(r);
    const u32 a = rom.at(power_up_caption_frames) + 10 * r;
    const u16 words[] = {f.code, f.size, f.x_offset, f.y_offset, f.frames};
    for (u32 k = 0; k < 5; k++) rom.put16(a + 2 * k, words[k]);
  }
  for (u32 t = 0; t < 3; t++) {
    rom.put32(rom.at(ship_shot_level_tables) + 4 * t, count_tables + 0x20 * t);
    rom.put32(rom.at(ship_laser_level_tables) + 4 * t, count_tables + 0x200 + 0x20 * t);
    for (u32 l = 0; l < 5; l++) {
      rom.put16(count_tables + 0x20 * t + 2 * l, static_cast<u16>(2 + l));
      rom.put16(count_tables + 0x200 + 0x20 * t + 2 * l, static_cast<u16>(0x0700 + l));
    }
  }
  // The scripted parts: kind 0 behind offset 0 starts the beam at its second
  // record, kind 1 behind 4 forces both colours, kind 2 behind 4; each ends
  // with 0x80. Kind 1's timed frames end with a negative duration.
  using R = laser_parts_rom::Record;
  const R kind0[] = {{0x00, 0x2100, 0x0040, 0x0201, 0xFF00, 0xFE00},
                     {0x81, 0x2104, 0x0080, 0x0202, 0xFF80, 0xFE80},
                     {0x01, 0x2108, 0x00C0, 0x0203, 0xFF40, 0xFE40},
                     {0x80, 0, 0, 0, 0, 0}};
  const R kind1[] = {{0x00, 0x1733, 0x0020, 0x0101, 0xFF00, 0xFF00},
                     {0x82, 0x2967, 0x0030, 0x0102, 0xFF00, 0xFF00},
                     {0x00, 0x2970, 0x0010, 0x0103, 0xFF00, 0xFF00},
                     {0x80, 0, 0, 0, 0, 0}};
  const R kind2[] = {{0x02, 0x2200, 0x0050, 0x0301, 0xFC00, 0xFC00},
                     {0x81, 0x2206, 0x0060, 0x0302, 0xFC00, 0xFC00},
                     {0x80, 0, 0, 0, 0, 0}};
  for (u32 r = 0; r < 4; r++) rom.record(0, 0, r, kind0[r]);
  for (u32 r = 0; r < 4; r++) rom.record(1, 4, r, kind1[r]);
  for (u32 r = 0; r < 3; r++) rom.record(2, 4, r, kind2[r]);
  rom.timed_frame(0, 6, 0x2500);
  rom.timed_frame(1, 4, 0x2504);
  rom.timed_frame(2, 0x80, 0);
}

// ---- The states ---------------------------------------------------------------------

// Nothing in the pools, both ships in play with their lasers, the flares off,
// the sprite output at bank 1's start.
void put_base(u16 mode) {
  laser_parts_rom::put_state();
  for (u32 a = item_pool.address; a < item_pool.address + 32 * item_pool.count; a += 2) ram_write16(a, 0);
  for (u32 a = debris_pool.address; a < debris_pool.address + 32 * debris_pool.count; a += 2) ram_write16(a, 0);
  for (u32 a = particle_pool.address; a < particle_pool.address + 32 * particle_pool.count; a += 2) ram_write16(a, 0);
  wr(game_mode, mode);
  wr(ships_entry_pending, u16{0});
  wr(objects_frozen, u16{0});
  wr(boss_flags, u8{0});
  wr(scroll_base, u16{0});
  wr(scroll_base_step, u16{0x0010});
  wr(random_state, u16{0});
  wr(p1_point_counter, 0u);
  wr(p2_point_counter, 0u);
  for (u32 ship : {p1_ship, p2_ship}) wr(ship_half_power, ship, u16{0});
  wr(p1_shot_level_pointer, count_tables + 0x20);
  wr(p1_laser_level_pointer, count_tables + 0x220);
  wr(p2_shot_level_pointer, count_tables + 0x40);
  wr(p2_laser_level_pointer, count_tables + 0x240);
  wr(p1_max_power_flag, u16{0});
  wr(p2_max_power_flag, u16{0});
  wr(p1_half_marker_cancel, u16{0});
  wr(p2_half_marker_cancel, u16{0});
}

void put_impact(u32 impact, u16 x, u16 y, u16 linger) {
  laser_parts_rom::put_part(impact, {0x8000, 0x0A30, 0, x, y, 0x0101});
  wr(impact_frames, impact, laser_parts_rom::flare_list(0));
  wr(impact_animation, impact, u16{0x0030});
  wr(impact_linger, impact, linger);
}

// A laser part: flags, the player (byte +26, and +29 but for the flashes, whose
// +29 is their frame counter), x, the table offset +27 and byte +28.
void put_part(u32 part, u16 flags, u8 player, u16 x, u8 table = 0, u8 byte28 = 0) {
  const u16 kind = flags & laser_part_kind_bits;
  const bool flash = ((kind == 0 || kind == 2) && (flags & 0x0040) != 0) || (kind == 1 && (flags & 0x0100) != 0);
  laser_parts_rom::put_part(part, {flags, 0x0A30, 0x262E, x, 0x2000, 0x0101});
  wr(laser_part_extent_py, part, u16{0x0100});
  wr(laser_part_extent_ny, part, u16{0x0180});
  wr(laser_part_damage, part, u16{0x0010});
  wr(laser_script_player, part, player);
  wr(laser_script_table, part, table);
  wr(laser_script_byte, part, byte28);
  if (!flash) wr(laser_flier_player, part, player);
}

// Every laser kind, flashes and segments; player 1's beam stopped at a reach
// of 0x3000 with its flare on, player 2's free with its flare lingering.
void put_lasers() {
  wr(beam_flags, p1_laser_state, static_cast<u16>(beam_on_flag | beam_blocked_flag));
  wr(p1_beam_end_x, u16{0x3000});
  wr(beam_flags, p2_laser_state, beam_on_flag);
  wr(p2_beam_end_x, u16{0x4800});
  put_impact(p1_laser_impact, 0x3000, 0x2000, 5);
  put_impact(p2_laser_impact, 0x2400, 0x2800, 3);
  put_part(p1_part(0), 0x8040, 1, 0);        // kind 0's flash
  put_part(p1_part(1), 0x8101, 1, 0, 4);     // kind 1's flash, first phase
  put_part(p1_part(2), 0x8141, 1, 0, 0, 2);  // kind 1's flash, timed frames
  put_part(p1_part(3), 0x8042, 1, 0, 4);     // kind 2's flash
  put_part(p1_part(4), 0x8000, 1, 0x2000);   // segments
  put_part(p1_part(5), 0x8001, 1, 0x2C00);
  put_part(p1_part(6), 0x8002, 1, 0x5400);
  put_part(p1_part(7), 0x8000, 1, 0x3400);
  put_part(p1_part(8), 0x8006, 1, 0x1000);
  put_part(p1_part(9), 0x8007, 1, 0x1000);
  put_part(p1_part(spark_head_entry), 0x8005, 1, 0x1800, 0x20, 3);
  wr(head_second_damage, p1_part(spark_head_entry), u16{0x0030});
  put_part(p1_part(emitter_flash_entry), 0x8003, 1, 0);
  put_part(p1_part(emitter_glow_entry), 0x8004, 1, 0, 0, 1);
  wr(glow_power, p1_part(emitter_glow_entry), u16{0xFFFF});
  put_part(p2_part(0), 0x8000, 0, 0x2000);
  put_part(p2_part(3), 0x8002, 0, 0x4000);
  put_part(p2_part(spark_head_entry), 0x8085, 0, 0x1800);
  put_part(p2_part(emitter_glow_entry), 0x8004, 0, 0, 0, 0);
  wr(glow_power, p2_part(emitter_glow_entry), u16{0xFFFF});
  wr(ship_power, p2_ship, u16{3});
}

void put_debris(u32 i, u16 flags, u16 kind, u16 life, u8 speed, u8 heading) {
  const u32 e = debris_pool.at(i);
  draw_fixture::put_words(e, {flags, 0x0B30, static_cast<u16>(0x1400 + 0x10 * kind),
                              static_cast<u16>(0x1000 + 0x600 * i), 0x1800, 0x0101, 0xFF00, 0xFF00});
  wr(debris_kind, e, kind);
  wr(debris_life, e, life);
  ram_write8(e + 26, speed);
  ram_write8(e + 27, heading);
}

// Debris of every kind, new and started, steering and settled.
void put_all_debris() {
  const u16 kinds[] = {0, 1, 2, 3, 8, 11, 5, 12};
  for (u32 i = 0; i < 8; i++)
    put_debris(i,
               i < 4    ? 0x8000
               : i == 6 ? 0x8500
                        : 0x8100,
               kinds[i], static_cast<u16>(i == 7 ? 1 : 40 - 4 * i), static_cast<u8>(0x28 - 2 * i),
               static_cast<u8>(0x08 * i));
}

void put_particle(u32 i, u16 flags, u16 code, u8 speed, u8 heading) {
  const u32 e = particle_pool.at(i);
  draw_fixture::put_words(
      e, {flags, 0x0C30, code, static_cast<u16>(0x1000 + 0x300 * (i % 16)), 0x2000, 0x0101, 0xFF00, 0xFF00});
  ram_write8(e + 26, speed);
  ram_write8(e + 27, heading);
}

void put_all_particles() {
  const u16 codes[] = {0x2800, 0x2850, 0x25C0, 0x2600, 0x2700, 0x2780, 0x2790};
  for (u32 k = 0; k < 7; k++) put_particle(45 + k, static_cast<u16>(0x8000 | k), codes[k], 0x10, 0x04 * k);
}

// Items of every kind, fresh, taken and as popups.
void put_all_items() {
  using items_rom::put_item;
  put_item(0, 0x8000, 0x2000, 0x1000, 0x08);
  put_item(1, 0x8001, 0x3000, 0x2000, 0x18);
  put_item(2, 0x8002, 0x1000, 0x0800, 0x00);
  put_item(3, 0x8003, 0x2800, 0x1800, 0x10);
  put_item(4, 0x8100, 0x2400, 0x2400);
  wr(item_popup_word, item_pool.at(4), u16{0x0100});
  put_item(5, 0x9010, 0x1800, 0x2800, 0x30);
  put_item(6, 0x8102, 0x2C00, 0x1400);
  wr(item_popup_word, item_pool.at(6), u16{0x0001});
  put_item(7, 0x8811, 0x3400, 0x1200);
}

void put_body_pool_c() {
  for (u32 i = 0; i < body_pool_c_entries; i++)
    draw_fixture::put_words(body_pool_c + 32 * i, {0, 0x0D30, static_cast<u16>(0x3000 + i), 0x2000, 0x1000, 0x0101});
  ram_write16(body_pool_c, 0x8200);
}

template <u16 Mode>
void everything() {
  put_base(Mode);
  put_lasers();
  put_all_debris();
  put_all_particles();
  put_all_items();
  put_body_pool_c();
}

// ---- The twins ----------------------------------------------------------------------

struct Frames {
  std::vector<std::vector<Sprite>> emitted, list_a, list_b;
  bool operator==(const Frames&) const = default;
};

struct Twin {
  const char* name;
  std::function<void()> start;
  u32 frames;
  // Before the frame's task (touches and the like); f from 0.
  std::function<void(u32 f)> before = nullptr;
  // The ROM's extra data.
  std::function<void(laser_parts_rom::Rom&)> data = nullptr;
};

// One task 57 run as the frame makes it: a new sprite bank and lists, the
// draw task's clear of the direct-draw flag.
template <int V>
void task_frame(u32 f, Frames& out) {
  wr(frame_count, static_cast<u16>(f));
  wr(sprite_bank_start, bank1);
  wr(sprite_write_pointer, bank1);
  reset_draw_lists();
  wr(draw_lists_done, u16{0});
  items_and_bullets_task<V>(slot57);
  out.emitted.push_back(draw_fixture::emitted());
  out.list_a.push_back(draw_fixture::list_a());
  out.list_b.push_back(draw_fixture::list_b());
}

struct Played {
  TwinOutcome outcome;
  Frames frames;
};

Played play(const Twin& t, int version) {
  laser_parts_rom::Rom rom(version);
  put_data(rom);
  if (t.data) t.data(rom);
  action_program::start_version(rom, version);
  RegisterLog log;
  Played p;
  run(t.start);
  for (u32 f = 0; f < t.frames; f++) {
    run([&, f] {
      if (t.before) t.before(f);
      if (version == version_us)
        task_frame<version_us>(f, p.frames);
      else
        task_frame<version_jp>(f, p.frames);
    });
  }
  p.outcome = capture_twin_outcome(log);
  return p;
}

// The twins' outcome, and the US run's for a case's own checks.
Played expect_twins(const Twin& t) {
  SCOPED_TRACE(t.name);
  const Played us = play(t, version_us);
  const Played jp = play(t, version_jp);
  expect_same_outcome(us.outcome, jp.outcome);
  EXPECT_TRUE(us.frames == jp.frames);
  return us;
}

// A work RAM word as the case left it.
u16 word_at(const Played& p, u32 address) { return p.outcome.ram[(address - 0x100000) / 2]; }

size_t sprites_of(const Frames& f) {
  size_t n = 0;
  for (const auto& e : f.emitted) n += e.size();
  return n;
}

TEST(Task57Twins, EverythingAtOnceInPlayAndInTheShipSelect) {
  const Played play = expect_twins(Twin{"in play", &everything<0>, 40});
  EXPECT_GT(sprites_of(play.frames), 400u);
  const Played select = expect_twins(Twin{"ship select", &everything<mode_ship_select>, 40});
  EXPECT_LT(sprites_of(select.frames), sprites_of(play.frames));
}

// A flash whose second record (marker 0x81) starts the beam, and the segments
// against a reach of 0x3000 with the flare at 0x3000 or 0x2C00.
TEST(Task57Twins, TheBeamStartAndTheClipping) {
  const Played start = expect_twins(Twin{"beam start",
                    [] {
                      put_base(0);
                      put_part(p1_part(0), 0x8040, 1, 0);
                      put_part(p2_part(1), 0x8040, 0, 0);
                    },
                    4});
  EXPECT_EQ(word_at(start, p1_laser_state), beam_on_flag);
  EXPECT_EQ(word_at(start, p1_part(emitter_flash_entry)), 0x8003);
  EXPECT_EQ(word_at(start, p2_part(emitter_glow_entry)), 0x8004);
  struct Case {
    u16 x, impact_x;
  };
  for (const Case c : {Case{0x2B00, 0x3000}, Case{0x2D00, 0x3000}, Case{0x2A00, 0x2C00}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.x << " " << c.impact_x);
    const Played p =
        expect_twins(Twin{"clipping",
                          [c] {
                            put_base(0);
                            wr(beam_flags, p1_laser_state, static_cast<u16>(beam_on_flag | beam_blocked_flag));
                            wr(p1_beam_end_x, u16{0x3000});
                            put_impact(p1_laser_impact, c.impact_x, 0x2000, 0);
                            put_part(p1_part(4), 0x8000, 1, c.x);
                            put_part(p1_part(5), 0x8002, 1, c.x);
                          },
                          1});
    EXPECT_EQ(word_at(p, p1_laser_impact + 6), c.x == 0x2D00 ? 0x3000 : c.impact_x == 0x2C00 ? 0x2E00 : c.impact_x);
  }
}

// Both flares on: one particle a frame in turn; with player 1's half of the
// particle pool full its flare's call leaves through the status register.
TEST(Task57Twins, TheFlaresAlternateAndAFullHalfTakesTheStatusRegisterExit) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    expect_twins(Twin{"flares",
                      [full] {
                        put_base(0);
                        put_impact(p1_laser_impact, 0x3000, 0x2000, 5);
                        put_impact(p2_laser_impact, 0x2400, 0x2800, 5);
                        if (full)
                          for (u32 k = 0; k < particles_per_half; k++) put_particle(k, 0x8006, 0x2790, 0, 0);
                      },
                      6});
  }
}

// Debris steering by the random table over its frames.
TEST(Task57Twins, DebrisSteersByTheRandomTable) {
  expect_twins(Twin{"debris",
                    [] {
                      put_base(0);
                      for (u32 i = 0; i < 12; i++)
                        put_debris(i, 0x8100, static_cast<u16>(i % 4), 60, static_cast<u8>(0x10 + 4 * i),
                                   static_cast<u8>(0x05 * i));
                    },
                    30});
}

// Player 1 takes two power-up items: the first flies to the gauge and prints
// the half step, the second bursts; then full-power items below and at power 4.
TEST(Task57Twins, APowerUpPairAndTheFullPowerItem) {
  const Played pair = expect_twins(Twin{"power-up pair",
                                        [] {
                                          put_base(0);
                                          items_rom::put_item(0, 0x8010, 0x2000, 0x2600, 0x08);
                                        },
                                        200,
                                        [](u32 f) {
                                          if (f == 2) wr(item_flags, item_pool.at(0), u16{0x9010});
                                          if (f == 120) {
                                            items_rom::put_item(1, 0x9010, 0x2800, 0x2000, 0x18);
                                          }
                                        }});
  EXPECT_EQ(word_at(pair, p1_ship + 0x20), 1);
  for (u16 power : {u16{2}, u16{4}}) {
    SCOPED_TRACE(power);
    expect_twins(Twin{"full power",
                      [power] {
                        put_base(0);
                        wr(ship_power, p1_ship, power);
                        wr(ship_half_power, p1_ship, u16{1});
                        items_rom::put_item(0, 0x9011, 0x2000, 0x1000);
                      },
                      30});
  }
}

// A bomb item homes on the point, is caught and spirals; another is taken.
TEST(Task57Twins, TheBombItemHomesIsCaughtAndSpirals) {
  const Played p = expect_twins(Twin{"bomb item",
                                     [] {
                                       put_base(0);
                                       items_rom::put_item(0, 0x8002, 0x0800, 0x0800, 0x00);
                                       wr(draw_code, item_pool.at(0), u16{0x0379});
                                       items_rom::put_item(1, 0x8812, 0x2000, 0x1000);
                                       wr(ship_bombs, p2_ship, u16{2});
                                       wr(p2_bomb_slots, u8{3});
                                     },
                                     240});
  EXPECT_EQ(word_at(p, item_pool.at(0)) & 0x8080, 0x8080);  // in the spiral
  EXPECT_EQ(word_at(p, p2_ship + 0x22), 3);
}

// The popups of award steps 1, 0x100 and 0x1000 to their ends.
TEST(Task57Twins, PopupsOfEachAwardStep) {
  expect_twins(Twin{"popups",
                    [] {
                      put_base(0);
                      const u16 steps[] = {0x0001, 0x0100, 0x1000};
                      for (u32 k = 0; k < 3; k++) {
                        items_rom::put_item(k, static_cast<u16>(0x8100 | k), static_cast<u16>(0x1000 + 0x1000 * k),
                                            static_cast<u16>(0x1000 + 0x1400 * k));
                        wr(item_popup_word, item_pool.at(k), steps[k]);
                      }
                    },
                    16});
}

// ---- Dispatch -------------------------------------------------------------------------

class JapaneseTask57 : public testing::Test {
 protected:
  void SetUp() override {
    put_data(rom);
    action_program::start_jp(rom);
    run([] { put_base(0); });
  }
  // Slot 57's routine of the Japanese task table, once.
  static void frame(u32 f = 1) {
    run([f] {
      wr(frame_count, static_cast<u16>(f));
      wr(sprite_bank_start, bank1);
      wr(sprite_write_pointer, bank1);
      reset_draw_lists();
      task_table<version_jp>()[57](slot57);
    });
  }
  laser_parts_rom::Rom rom{version_jp};
};

TEST_F(JapaneseTask57, SlotFiftySevenRunsTheJapaneseTask) {
  EXPECT_EQ(task_table<version_jp>()[57], &items_and_bullets_task<version_jp>);
  run([] { wr(draw_lists_done, u16{0}); });
  frame();
  EXPECT_EQ(rd(draw_lists_done), 1);
}

// Each kind on its own: the values it takes from the Japanese places.
TEST_F(JapaneseTask57, TheLaserKindsReadTheJapaneseTables) {
  using namespace laser_parts_rom;
  struct Case {
    u16 flags;
    u8 byte28;
    Field<u16> field;
    u16 expected;
  };
  const Case cases[] = {
      {0x8040, 0, draw_code, 0x2100},                                          // kind 0: its record list
      {0x8141, 2, draw_code, 0x2500},                                          // kind 1: the timed frames
      {0x8042, 0, draw_code, 0x2200},                                          // kind 2: its record list
      {0x8003, 0, draw_code, 0x263A},                                          // kind 3, the shared routine
      {0x8004, 1, draw_code, static_cast<u16>(glow_code(0) + glow_step(0))},   // kind 4: the glow looks
      {0x8005, 3, Field<u16>{30}, static_cast<u16>(spark_colour_of(1) << 8)},  // kind 5: the sparks' colour
      {0x8006, 0, draw_code, 0x262E},
      {0x8007, 0, draw_code, 0x262E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    run([&c] {
      put_base(0);
      put_part(p1_part(emitter_glow_entry), c.flags, 1, 0x1800, (c.flags & 7) == 0 ? 0 : 4, c.byte28);
      if ((c.flags & 7) == 4) wr(glow_power, p1_part(emitter_glow_entry), u16{0xFFFF});
    });
    frame();
    const u32 part = p1_part(emitter_glow_entry);
    EXPECT_EQ(rd(c.field, part), c.expected);
    EXPECT_EQ(rd(laser_part_flags, part), c.flags);
  }
}

// The item kinds 0 to 2 and the shared life item, each taken by player 1.
TEST_F(JapaneseTask57, TheItemKindsReadTheJapanesePlaces) {
  const items_rom::CaptionFrame last = items_rom::caption_frame(18);
  run([] {
    wr(ship_power, p1_ship, u16{1});
    wr(ship_half_power, p1_ship, u16{1});
    wr(p1_ship_type, u16{1});
    items_rom::put_item(0, 0x9010, 0x2000, 0x1000);
    wr(p1_lives_word, u16{2});
    items_rom::put_item(3, 0x9013, 0x2800, 0x1000);
  });
  for (u32 f = 1; f <= 4; f++) frame(f);
  // The burst's first frame from the Japanese table, the life given.
  EXPECT_EQ(rd(draw_code, item_pool.at(0)), last.code);
  EXPECT_EQ(rd(p1_lives_word), 3);
  run([] {
    wr(ship_power, p1_ship, u16{1});
    items_rom::put_item(1, 0x9011, 0x2000, 0x1000);
    items_rom::put_item(2, 0x8002, 0x0800, 0x0800, 0x00);
  });
  frame(8);
  // Power 4's level words from the Japanese level tables, the bomb item aimed.
  EXPECT_EQ(rd(p1_shot_level_pointer), count_tables + 0x20 + 8);
  EXPECT_EQ(rd(p1_laser_level_pointer), count_tables + 0x220 + 8);
  EXPECT_EQ(rd(item_direction, item_pool.at(2)) & 0x30, 0x00);
  EXPECT_NE(rd(item_direction, item_pool.at(2)), 0);
}

// Debris and particle kinds 1 and 2 read the Japanese copy of the random
// table: a US copy with other bytes changes nothing in the Japanese run.
TEST(JapaneseTask57Random, TheUsCopyOfTheRandomTableChangesNothing) {
  const Twin t{"random",
               [] {
                 put_base(0);
                 for (u32 i = 0; i < 8; i++)
                   put_debris(i, 0x8100, static_cast<u16>(i % 4), 60, static_cast<u8>(0x10 + 4 * i),
                              static_cast<u8>(5 * i));
                 put_particle(50, 0x8001, 0x2850, 0, 0);
                 put_particle(51, 0x8002, 0x25C0, 0, 0);
               },
               12};
  const Played plain = play(t, version_jp);
  std::vector<u8> changed(128 + 4, 0x02);
  const RomTable kept = program_tables_us.rom_003EBE;
  program_tables_us.rom_003EBE = RomTable{changed.data(), static_cast<u32>(changed.size()), 0x003EBE};
  const Played with_us_copy = play(t, version_jp);
  program_tables_us.rom_003EBE = kept;
  expect_same_outcome(plain.outcome, with_us_copy.outcome);
  EXPECT_TRUE(plain.frames == with_us_copy.frames);
  // And the Japanese table did steer: another Japanese table steers otherwise.
  const Played other = play(Twin{t.name, t.start, t.frames, nullptr,
                                 [](laser_parts_rom::Rom& rom) {
                                   for (u32 i = 0; i < 128; i++) rom.put8(0x003EBE + i, 0x02);
                                 }},
                            version_jp);
  EXPECT_FALSE(plain.frames == other.frames);
}

// The pickup pool's popups are the Japanese item drawing's.
TEST_F(JapaneseTask57, ThePickupPoolsPopupIsDrawn) {
  run([] {
    const u32 bee = pickup_pool.at(0);
    draw_fixture::put_words(bee, {0x8020, 0x0A30, 0x1234, 0x2000, 0x1000, 0x0101});
    wr(item_popup_word, bee, u16{0x0100});
    wr(draw_lists_done, u16{1});
    wr(frame_count, u16{0});
  });
  run([] {
    wr(sprite_bank_start, bank1);
    wr(sprite_write_pointer, bank1);
    reset_draw_lists();
    run_pickup_pool<version_jp>();
  });
  const std::vector<Sprite> out = draw_fixture::emitted();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].code, 0x4008);
  EXPECT_EQ(out[0].attribute, 0x2108);
}

}  // namespace task57_test
