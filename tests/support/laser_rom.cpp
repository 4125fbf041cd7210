/*
 * Fills a synthetic ROM with made-up tables and sets the RAM up for the laser routines. The
 * constructor computes nearly each entry from its indices with the small functions of the header,
 * so a test can work out the expected value with the same call. Tables reached through pointers
 * get the pointer and the records it leads to together, so the two cannot drift apart. A test
 * builds a Rom, hands it to start, which writes both ships, and then calls run_lasers for each
 * frame it wants.
 */
#include "support/laser_rom.h"

#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"

namespace laser_rom {

// Offsets without a case of their own get a word that names the unit and the offset: unit 1,
// offset 4 gives 0xA104.
u16 unit_template_word(u32 u, u32 o) {
  switch (o) {
    case 2: return static_cast<u16>(0x0010 + 0x10 * u);  // attribute: low byte kept
    case 10: return static_cast<u16>(0x0101 + u);        // size
    case 12: return static_cast<u16>(0xF800 - 0x100 * u);
    case 14: return static_cast<u16>(0xF900 - 0x100 * u);
    case 20: return u == 0 ? u16{0x0A07} : u16{0x000A};  // byte +20 and slow_timer; unit 2: charge_timer
    case 26: return 0;                                   // distance, direction
    case 28: return u == 0 ? u16{0x5C00} : u16{0x0200};  // byte +28; unit 2: second_sprite_timer
    default: return static_cast<u16>(0xA000 + 0x100 * u + o);
  }
}

// Addresses passed through at() follow the version, while the blocks from 0x41000 to 0x4E000 stay
// at fixed places. Their spacing leaves room for the largest record set in each, so a longer
// record or another index needs the strides checked again.
Rom::Rom(int version) : GameRom(version) {
  // The join lists lie where the version's ROM has them, so that a record's
  // list pointer follows the relation of the two programs.
  const auto join_list = [this](u32 kind) { return at(join_list_address(kind)); };
  // The templates begin with the word for unit offset 2, hence the o - 2. Offsets 2 to 28 make 14
  // words, so unit 1's template follows at +28 without a gap.
  for (u32 u = 0; u < 2; u++)
    for (u32 o = 2; o < 30; o += 2) put16(at(laser_unit_templates) + 28 * u + o - 2, unit_template_word(u, o));
  for (u32 k = 0; k < 3; k++) {
    put8(at(laser_unit1_angles) + k, unit1_angle(k));
    put8(at(laser_unit2_angles) + k, unit2_angle(k));
    put16(at(laser_unit_codes) + 2 * k, unit_code(k));
    // Two bytes share the word, unit 1's in the high one: 48 and 16 give 0x3010.
    put16(at(laser_rest_directions) + 2 * k, u16{unit1_rest << 8 | unit2_rest});
    put16(at(0x0300F2) + 2 * k, effect_attribute(k));
    put32(at(laser_join_lists) + 4 * k, join_list(k));
    for (u32 step = 0; step < join_steps; step++)
      for (u32 w = 0; w < 3; w++) put16(join_list(k) + 6 * step + 2 * w, join_word(k, step, w));
    put16(at(laser_released_sizes) + 2 * k, released_size(k));
    put16(at(laser_released_offsets) + 4 * k, released_dx(k));
    put16(at(laser_released_offsets) + 4 * k + 2, released_dy(k));
    put16(at(laser_head_part_counts) + 2 * k, head_parts_less_one(k));
  }
  for (u32 k = 0; k < 13; k++) put16(at(laser_down_template) + 2 * k, down_word(k));
  // Three tables of four bytes lie back to back, each indexed by the two up/down bits.
  for (u32 u = 0; u < 4; u++) {
    put8(at(0x030188) + u, steer_steps[u]);
    put8(at(0x03018C) + u, unit1_top[u]);
    put8(at(0x030190) + u, unit2_bottom[u]);
  }
  for (u32 k = 0; k < 32; k++) put16(at(0x0308D4) + 2 * k, steer_code(k));
  // Folded angles run from 0 to 32 inclusive, so these tables have 33 entries; stopping at 31
  // would leave the last angle without data.
  for (u32 a = 0; a <= 32; a++) {
    put16(at(kind0_unit_codes) + 2 * a, orbit_code(a));
    put8(at(kind0_unit_wide) + a, orbit_wide(a) ? 1 : 0);
    put16(at(kind0_unit_offsets) + 4 * a, orbit_dx(a));
    put16(at(kind0_unit_offsets) + 4 * a + 2, orbit_dy(a));
    // The shots' pictures by angle, shared by every power's template.
    put32(0x42000 + 4 * a, 0x43000 + 8 * a);
    put16(0x43000 + 8 * a, shot_code(a));
    put16(0x43000 + 8 * a + 2, shot_size(a));
    put16(0x43000 + 8 * a + 4, static_cast<u16>(0xFA00 + a));
    put16(0x43000 + 8 * a + 6, static_cast<u16>(0xFB00 + a));
    // The byte offset of an angle's flash records, three steps of 10 bytes: angle 2 starts at 60.
    // It has to agree with the 30 * a + 10 * s used for the records below.
    put16(at(0x02F6AA) + 2 * a, static_cast<u16>(30 * a));
  }
  for (u32 p = 0; p < 5; p++) {
    const u32 t = 0x41000 + 0x100 * p;
    put32(at(kind0_shot_templates) + 4 * p, t);
    put32(t, 0x42000);
    put16(t + 4, shot_dx(p));
    for (u32 k = 0; k < 6; k++) put16(t + 6 + 2 * k, shot_motion(p, k));
    // One power's flashes take 33 * 30 = 990 bytes, just within the 0x400 set apart for each.
    const u32 flashes = 0x44000 + 0x400 * p;
    put32(at(kind0_flash_records) + 4 * p, flashes);
    for (u32 a = 0; a <= 32; a++) {
      for (u32 s = 0; s < 3; s++) {
        const u32 r = flashes + 30 * a + 10 * s;
        put16(r, flash_code(p, a, s));
        put16(r + 2, flash_dx(a, s));
        put16(r + 4, 0x0101);
        put16(r + 6, static_cast<u16>(0xFF00 + a));
        put16(r + 8, static_cast<u16>(0xFE00 + s));
      }
    }
  }
  // Here i is a byte index into the pointer table, so it goes up by 4 and i / 4 numbers the 15
  // lists; i = 8 leads to 0x47200.
  for (u32 i = 0; i < 60; i += 4) {
    const u32 list = 0x47000 + 0x100 * (i / 4);
    put32(at(laser_head_part_lists) + i, list);
    for (u32 r = 0; r < 4; r++)
      for (u32 j = 0; j < 14; j++) put16(list + 28 * r + 2 * j, head_word(i, r, j));
  }
  for (u32 j = 0; j < 14; j++) put16(at(kind1_first_head_part) + 2 * j, first_head_word(j));
  for (u32 s = 0; s < 13; s++) put8(at(0x032C74) + s, duration_a(s));
  for (u32 s = 0; s < 12; s++) put8(at(0x032C82) + s, duration_b(s));
  for (u32 n = 0; n < 64; n++) put16(count_word(n), static_cast<u16>(n));
  // As with the 30-byte table above, the offset of an angle pair's records, here three steps of 12
  // bytes: pair 2 starts at 72.
  for (u32 i = 0; i <= 16; i++) put16(at(0x02F6EC) + 2 * i, static_cast<u16>(36 * i));
  for (u32 p = 0; p < 5; p++) {
    const u32 kind1 = 0x49000 + 0x400 * p;
    const u32 kind2 = 0x4B000 + 0x40 * p;
    const u32 shot = 0x4C000 + 0x20 * p;
    put32(at(kind1_flash_records) + 4 * p, kind1);
    put32(at(kind2_flash_records) + 4 * p, kind2);
    put32(at(kind2_shot_templates) + 4 * p, shot);
    for (u32 w = 0; w < 6; w++) {
      for (u32 s = 0; s < 3; s++) {
        for (u32 i = 0; i <= 16; i++) put16(kind1 + 36 * i + 12 * s + 2 * w, kind1_flash_word(p, i, s, w));
        put16(kind2 + 12 * s + 2 * w, kind2_flash_word(p, s, w));
      }
    }
    for (u32 w = 0; w < 12; w++) put16(shot + 2 * w, kind2_shot_word(p, w));
  }
  for (u32 p = 0; p < 5; p++) {
    put32(at(kind1_shot_descriptions) + 4 * p, kind1_description(p));
    put32(kind1_description(p), kind1_pictures);
    for (u32 k = 0; k < 6; k++) put16(kind1_description(p) + 4 + 2 * k, kind1_shot_motion(p, k));
  }
  // A picture takes 12 bytes and only even angles have one, so 6 * a is the record's offset: angle
  // 2 lies at 12. An odd angle would point into the middle of a record.
  for (u32 a = 0; a <= 32; a += 2)
    for (u32 w = 0; w < 6; w++) put16(kind1_pictures + 6 * a + 2 * w, kind1_picture_word(a, w));
  // Heads and parts are reached by two pointers, first by kind and then by power: kind 1, power 2
  // goes through 0x48428 to the head at 0x48140. The step table has one pointer less, since limit
  // and increment lie in it directly, four bytes per power.
  for (u32 k = 0; k < 3; k++) {
    put32(at(beam_head_templates) + 4 * k, 0x48400 + 0x20 * k);
    put32(at(beam_part_templates) + 4 * k, 0x48C00 + 0x20 * k);
    put32(at(beam_part_steps) + 4 * k, 0x48D00 + 0x20 * k);
    for (u32 p = 0; p < 5; p++) {
      const u32 head = 0x48000 + 0x100 * k + 0x20 * p;
      const u32 part = 0x48800 + 0x100 * k + 0x20 * p;
      put32(0x48400 + 0x20 * k + 4 * p, head);
      put32(0x48C00 + 0x20 * k + 4 * p, part);
      for (u32 j = 0; j < 12; j++) put16(head + 2 * j, beam_head_word(k, p, j));
      for (u32 j = 0; j < 13; j++) put16(part + 2 * j, beam_part_word(k, p, j));
      put16(0x48D00 + 0x20 * k + 4 * p, beam_step_limit(k, p));
      put16(0x48D00 + 0x20 * k + 4 * p + 2, beam_step_increment(k, p));
    }
  }
  game_rom::put_aim_tables(*this);
}

// The ships differ in colour (0x31, 0x32) and x (0x1000, 0x2000), so a value found in a shot or
// sprite tells whose it is.
void start(const Rom& rom, u16 p1_type, u16 p2_type) {
  draw_fixture::start(rom);
  wr(ships_entry_pending, u16{0});
  wr(game_mode_flags, u8{0});
  wr(players_out, u16{0});
  const u16 types[2] = {p1_type, p2_type};
  const u32 ships[2] = {p1_ship, p2_ship};
  for (u32 k = 0; k < 2; k++) {
    wr(ship_flags, ships[k], ship_in_play);
    wr(ship_colour, ships[k], static_cast<u8>(0x31 + k));
    wr(ship_x, ships[k], static_cast<u16>(0x1000 + 0x1000 * k));
    wr(ship_y, ships[k], u16{0x2000});
    wr(ship_type, ships[k], types[k]);
  }
}

// The US variant of the routine runs here, so the ROM given to start should be built with the
// default version.
void run_lasers() {
  draw_fixture::new_frame();
  on_fiber::run([] { run_player_lasers<version_us>(laser_and_bomb_slot); });
}

}  // namespace laser_rom
