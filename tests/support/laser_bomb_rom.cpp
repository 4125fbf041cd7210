/*
 * Writes recognisable pictures and looks into a ROM, brings a laser bomb to a chosen state and
 * steps it one frame at a time. restart() installs the ROM and starts the bomb, at_stage() can
 * then move it on, and each frame() runs the dispatch once. The record readers return words in the
 * order the lists were written, so held_look() compares directly with look().
 */
#include "support/laser_bomb_rom.h"

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace laser_bomb_rom {

namespace {
constexpr u32 guard_start = 0x107314;
constexpr u32 guard_end = 0x1073B8;
constexpr u16 guard_word = 0x6B6B;
}  // namespace

void put_picture(TestRom& rom, u32 at, u32 k, u16 frames, bool end, bool code_first) {
  const u32 first = code_first ? 1 : 0;
  // With code_first the attribute is left out and the rest moves down one word, so frames lands at
  // +16 instead of +18. For k = 2 the marked first word is 0x8302, or 0x9302 with code_first.
  for (u32 w = first; w < 9; w++) {
    u16 v = picture_word(k, w);
    if (end && w == first) v |= 0x8000;
    rom.put16(at + 2 * (w - first), v);
  }
  rom.put16(at + 2 * (9 - first), frames);
}

void put_look(TestRom& rom, u32 at, u32 k) {
  for (u32 w = 0; w < 8; w++) rom.put16(at + 2 * w, look_word(k, w));
}

std::vector<u16> record_words(u32 record, u32 n) {
  std::vector<u16> v;
  for (u32 k = 0; k < n; k++) v.push_back(ram_read16(record + 2 * k));
  return v;
}

std::vector<u16> held_look(u32 record) {
  std::vector<u16> v;
  for (u32 o : {4u, 10u, 12u, 14u, 18u, 20u, 22u, 24u}) v.push_back(ram_read16(record + o));
  return v;
}

std::vector<u16> look(u32 k) {
  std::vector<u16> v;
  for (u32 w = 0; w < 8; w++) v.push_back(look_word(k, w));
  return v;
}

void start_laser_bomb(u16 type4, bool player2, u32 point) {
  // Bit 8 of the flags word is set for player 2, and the same choice picks the laser and ship
  // records below.
  bomb_rom::start_plain_bomb(player2 ? u16{0x8101} : u16{0x8001}, type4, point);
  const u32 laser = player2 ? p2_laser : p1_laser;
  const u32 ship = player2 ? p2_ship : p1_ship;
  wr(draw_position, laser, point);
  wr(laser_word, laser, u16{0xA024});
  wr(ship_flags, ship, u16{0x8000 | ship_pushed_back});
  wr(ship_laser_on, ship, u8{1});
  draw_fixture::new_frame();
}

u16 stage() { return rd(bomb_flags) & 0x00FF; }

void restart(const bomb_rom::Rom& rom, u16 type4) {
  bomb_rom::start(rom);
  sound_requests::clear();
  start_laser_bomb(type4, false, point);
}

void at_stage(u8 low) {
  // Bit 1 is set whatever low holds, so at_stage(4) stores 0x8006 and stage() then returns 6.
  wr(bomb_flags, static_cast<u16>(0x8002 | low));
  wr(bomb_piece_step, slot, u16{8});
  wr(stream_frames, slot, u16{90});
}

void frame() {
  draw_fixture::new_frame();
  on_fiber::run([] { bomb_dispatch<version_us>(laser_and_bomb_slot); });
}

// Covers 82 words; call it before the frames that guard_intact() is to judge.
void fill_guard() {
  for (u32 a = guard_start; a < guard_end; a += 2) ram_write16(a, guard_word);
}

bool guard_intact() {
  for (u32 a = guard_start; a < guard_end; a += 2)
    if (ram_read16(a) != guard_word) return false;
  return true;
}

}  // namespace laser_bomb_rom
