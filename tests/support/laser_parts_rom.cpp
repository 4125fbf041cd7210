/*
 * Builds the tables the laser parts read, with values that tell kind, power and index apart, and
 * puts work RAM into a known state. Pointer tables go to the version's own addresses through at(),
 * while the lists behind them stay at fixed ones. The constructor leaves the record lists and
 * timed frames to record() and timed_frame(), which a test calls before start() takes the ROM.
 */
#include "support/laser_parts_rom.h"

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"

namespace laser_parts_rom {

Rom::Rom(int version) : GameRom(version) {
  for (u32 p = 0; p < 5; p++) {
    put32(at(0x02F5EE) + 4 * p, flare_list(p));
    for (u32 f = 0; f < 7; f++) {
      // Power 2, frame 3 lies at 0x051098 and has code 0x6023. Seven frames fill 56 of the 64
      // bytes between lists.
      const u32 frame = flare_list(p) + 8 * f;
      put16(frame, flare_code(p, f));
      put16(frame + 2, flare_size(f));
      put16(frame + 4, flare_dx(f));
      put16(frame + 6, flare_dy(f));
    }
    for (u32 k = 0; k < 7; k++) put16(at(0x02F1A2) + 14 * p + 2 * k, glow_word(p, k));
  }
  // The 0 marks kind 1 as having no colour pointer table; its colour bytes are still written, but
  // no pointer to them is.
  const u32 colour_tables[3] = {0x02EE32, 0, 0x02F076};
  const u32 record_tables[3] = {0x02EE46, 0x02EFB0, 0x02F08A};
  for (u32 kind = 0; kind < 3; kind++) {
    for (u32 t = 0; t < 8; t += 4) {
      if (colour_tables[kind] != 0) put32(at(colour_tables[kind]) + t, colour_list(kind, t));
      put32(at(record_tables[kind]) + t, record_list(kind, t));
      for (u32 r = 0; r < 32; r++) put8(colour_list(kind, t) + r, record_colour(kind, t, r));
    }
    // Each kind has a pair of words, player 1's first: kind 1 gets 0x0043 at 0x02F34A and 0x1053
    // at 0x02F34C.
    put16(at(0x02F346) + 4 * kind, beam_sound(kind, true));
    put16(at(0x02F348) + 4 * kind, beam_sound(kind, false));
    put16(at(0x02F340) + 2 * kind, emitter_attribute(kind));
    put8(at(0x036E44) + kind, spark_colour_of(kind));
  }
  for (u32 kind = 0; kind < 6; kind++) {
    const u32 t = 0x054000 + 16 * kind;
    put32(at(0x037152) + 4 * kind, t);
    const u16 w[5] = {static_cast<u16>(0x2130 + kind), static_cast<u16>(0x0400 + kind), 0x0101, 0xFE00, 0xFC00};
    for (u32 k = 0; k < 5; k++) put16(t + 2 * k, w[k]);
  }
  game_rom::put_aim_tables(*this);
}

void Rom::record(u32 kind, u32 t, u32 r, const Record& rec) {
  // Records are 12 bytes and lists 0x200 apart, so r may go up to 41. Record 3 of kind 1 at offset
  // 4 lies at 0x053624.
  const u32 a = record_list(kind, t) + 12 * r;
  put8(a, rec.first);
  // This byte belongs to no field; the filler shows up if a routine reads it along with the first.
  put8(a + 1, 0xEE);
  put16(a + 2, rec.code);
  put16(a + 4, rec.step);
  put16(a + 6, rec.size);
  put16(a + 8, rec.dx);
  put16(a + 10, rec.dy);
}

void Rom::timed_frame(u32 i, u8 duration, u16 code) {
  put8(at(0x02E8D6) + 4 * i, duration);
  put8(at(0x02E8D6) + 4 * i + 1, 0xEE);
  put16(at(0x02E8D6) + 4 * i + 2, code);
}

void start(const Rom& rom) {
  draw_fixture::start(rom);
  put_state();
}

void put_state() {
  // One loop clears both players' parts, from the start of the first pool to the end of the
  // second.
  for (u32 a = laser_part_pool.address; a < laser_part_pool_b.end(); a += 2) ram_write16(a, 0);
  for (u32 a = p1_laser_state; a < p2_laser_impact + 32; a += 2) ram_write16(a, 0);
  // Only the first word of each particle is cleared; its other words keep what they held.
  for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
  for (u32 a = task57_slot; a < task57_slot + 64; a += 2) ram_write16(a, 0);
  wr(bomb_flags, u16{0});
  wr(players_out, u16{0});
  wr(game_mode, u16{0});
  const u32 ships[2] = {p1_ship, p2_ship};
  const u32 lasers[2] = {p1_laser, p2_laser};
  for (u32 k = 0; k < 2; k++) {
    wr(ship_flags, ships[k], ship_in_play);
    wr(ship_x, ships[k], u16{0x1000});
    wr(ship_y, ships[k], static_cast<u16>(0x2000 + 0x800 * k));
    wr(ship_power, ships[k], u16{0});
    wr(laser_word, lasers[k], u16{0x8000});
    wr(draw_x, lasers[k], u16{0x1100});
    wr(draw_y, lasers[k], static_cast<u16>(0x2000 + 0x800 * k));
  }
  wr(p1_ship_type, u16{1});
  wr(p2_ship_type, u16{2});
  wr(p1_ship_step_x, u16{0});
  wr(p2_ship_step_x, u16{0});
}

void put_part(u32 part, const std::vector<u16>& words) {
  // Clearing the 32 bytes first makes words beyond the given ones read as 0.
  for (u32 o = 0; o < 32; o += 2) ram_write16(part + o, 0);
  draw_fixture::put_words(part, words);
}

}  // namespace laser_parts_rom
