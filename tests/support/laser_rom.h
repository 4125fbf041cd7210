// A synthetic ROM for the laser routines: the units' set-up tables and
// templates, join lists, the steering and code tables, the kind-0 orbit, shot
// and flash tables, the kind-1 and kind-2 flash and shot tables, the head part
// templates, the beam's templates, the waiting animations' durations and a run
// of count words. Each word names where it lies, so a test sees which
// entry a routine read.
#pragma once
#include "game/weapons/weapons.h"
#include "support/game_rom.h"

namespace laser_rom {

// Player 1's unit 2, and the two players' shot blocks with entry k of one.
inline constexpr u32 p1_unit2 = p1_laser + laser_unit2;
inline constexpr u32 p1_block = 0x10225A;
inline constexpr u32 p2_block = 0x10267A;
inline constexpr u32 shot(u32 block, u32 k) { return block + 32 * k; }

// The units' template word at unit offset o (2-28) of unit u (0 or 1).
u16 unit_template_word(u32 u, u32 o);
// Per kind: the units' first angles, code, rest directions and effect attribute.
constexpr u8 unit1_angle(u32 kind) { return kind == 0 ? 8 : 0; }
constexpr u8 unit2_angle(u32 kind) { return kind == 0 ? 40 : 0; }
constexpr u16 unit_code(u32 kind) { return static_cast<u16>(0x2C50 + 0x20 * kind); }
// The units rest straight above (48) and below (16) the ship.
constexpr u8 unit1_rest = 48;
constexpr u8 unit2_rest = 16;
constexpr u16 effect_attribute(u32 kind) { return static_cast<u16>(0x0E01 + kind); }
constexpr u32 join_list_address(u32 kind) { return 0x40000 + 0x100 * kind; }
// Each kind's join list: three steps of three words (the first word, the x
// offset, unit 1's code), the last marked by bit 15.
constexpr u32 join_steps = 3;
constexpr u16 join_word(u32 kind, u32 step, u32 w) {
  return w == 0   ? static_cast<u16>((step + 1 == join_steps ? 0x8000 : 0) | (0x100 * kind + step))
         : w == 1 ? static_cast<u16>(0x0040 * (step + 1))
                  : static_cast<u16>(0x2D00 + 0x10 * kind + step);
}
// The ship-down template's word k (0-12); word 0 keeps the record in use and set up.
constexpr u16 down_word(u32 k) { return k == 0 ? u16{0x8001} : static_cast<u16>(0xD000 + k); }
// Steering by the up/down bits u: the timer step, unit 1's top, unit 2's bottom.
constexpr u8 steer_steps[4] = {5, 13, 0, 26};
constexpr u8 unit1_top[4] = {12, 20, 4, 30};
constexpr u8 unit2_bottom[4] = {52, 44, 60, 34};
constexpr u16 steer_code(u32 k) { return static_cast<u16>(0x3000 + k); }  // k = angle / 2
// Kind 0's orbit by folded angle a (0-32): code, wide sprite, offset.
constexpr u16 orbit_code(u32 a) { return static_cast<u16>(0x4000 + a); }
constexpr bool orbit_wide(u32 a) { return a >= 24; }
constexpr u16 orbit_dx(u32 a) { return static_cast<u16>(0x0100 + 0x10 * a); }
constexpr u16 orbit_dy(u32 a) { return static_cast<u16>(0x0200 + 0x10 * a); }
// Kind-0 shots by power p: the template's x offset and motion words (k = 0-5),
// and the picture of folded angle a.
constexpr u16 shot_dx(u32 p) { return static_cast<u16>(0x0300 + p); }
constexpr u16 shot_motion(u32 p, u32 k) { return static_cast<u16>(0x6000 + 0x10 * p + k); }
constexpr u16 shot_code(u32 a) { return static_cast<u16>(0x5000 + a); }
constexpr u16 shot_size(u32 a) { return static_cast<u16>(0x0100 + a); }
// Flash record of power p, folded angle a and step s (0-2).
constexpr u16 flash_code(u32 p, u32 a, u32 s) { return static_cast<u16>(0x7000 + 0x100 * p + 3 * a + s); }
constexpr u16 flash_dx(u32 a, u32 s) { return static_cast<u16>(0x40 * s + a); }
// Head part templates: word j (0-13) of record r of the list at ROM index i,
// and of kind 1's first.
constexpr u16 head_word(u32 i, u32 r, u32 j) { return static_cast<u16>(0x8000 + 0x100 * (i / 4) + 0x10 * r + j); }
constexpr u16 first_head_word(u32 j) { return static_cast<u16>(0x9000 + j); }
constexpr u16 head_parts_less_one(u32 kind) { return static_cast<u16>(kind + 1); }
// Sizes and offsets after a joined release.
constexpr u16 released_size(u32 kind) { return static_cast<u16>(0x0301 + kind); }
constexpr u16 released_dx(u32 kind) { return static_cast<u16>(0xF100 + kind); }
constexpr u16 released_dy(u32 kind) { return static_cast<u16>(0xF200 + kind); }
// The waiting animations' step durations.
constexpr u8 duration_a(u32 step) { return static_cast<u8>(2 + step % 3); }
constexpr u8 duration_b(u32 step) { return static_cast<u8>(1 + step % 2); }
// The address of a count word of value n (0-63).
constexpr u32 count_word(u32 n) { return 0x46000 + 2 * n; }
// The beam's templates of kind k and power p: the head part's word j (0-11;
// word 2 its x back-off), the beam part's word j (0-12; word 0 its flags and
// kind, word 2 its base code), and the beam part step's limit and increment.
constexpr u16 head_back_off(u32 k, u32 p) { return static_cast<u16>(0x0200 + 0x10 * k + p); }
constexpr u16 beam_head_word(u32 k, u32 p, u32 j) {
  return j == 2 ? head_back_off(k, p) : static_cast<u16>(0xB000 + 0x100 * k + 0x10 * p + j);
}
constexpr u16 beam_part_word(u32 k, u32 p, u32 j) {
  return j == 0 ? static_cast<u16>(0x8001 + k) : static_cast<u16>(0xC000 + 0x100 * k + 0x10 * p + j);
}
constexpr u16 beam_step_increment(u32 k, u32 p) { return static_cast<u16>(1 + p + k); }
constexpr u16 beam_step_limit(u32 k, u32 p) { return static_cast<u16>(3 * beam_step_increment(k, p)); }

// Kind 1's flash record word w (0-5: code, x and y offset, size, sprite
// offsets) of power p, angle pair i (the angle AND 0x3E, halved: 0-16) and
// flash step s (0-2); and kind 2's of power p and step s.
constexpr u16 kind1_flash_word(u32 p, u32 i, u32 s, u32 w) {
  const u16 words[6] = {static_cast<u16>(0x7800 + 0x100 * p + 3 * i + s), static_cast<u16>(0x0100 + i),
                        static_cast<u16>(0x0200 + s), 0x0101, static_cast<u16>(0xFE00 + i), static_cast<u16>(0xFD00 + s)};
  return words[w];
}
constexpr u16 kind2_flash_word(u32 p, u32 s, u32 w) {
  const u16 words[6] = {static_cast<u16>(0x7C00 + 0x10 * p + s), static_cast<u16>(0x0180 + s),
                        static_cast<u16>(0x0280 + p), 0x0202, static_cast<u16>(0xFC00 + s), static_cast<u16>(0xFB00 + p)};
  return words[w];
}
// Kind 2's shot template word w (0-11) of power p: code, x and y offset, size,
// sprite offsets, six motion words, the last one's low byte the direction.
constexpr u8 kind2_shot_direction(u32 p) { return static_cast<u8>(10 + p); }
constexpr u16 kind2_shot_word(u32 p, u32 w) {
  const u16 words[12] = {static_cast<u16>(0x5800 + p), 0x0300, static_cast<u16>(0x0050 + p), 0x0102, 0xFA00,
                         0xF900, static_cast<u16>(0x6800 + 0x10 * p), static_cast<u16>(0x6801 + 0x10 * p),
                         static_cast<u16>(0x6802 + 0x10 * p), static_cast<u16>(0x6803 + 0x10 * p),
                         static_cast<u16>(0x6804 + 0x10 * p), static_cast<u16>(0x6B00 + kind2_shot_direction(p))};
  return words[w];
}

// Kind 1's side shot description of power p: its 12 bytes of motion (word k,
// 0-5), and the pictures it points to, shared by every power: word w (0-5:
// code, x and y offset, size, sprite offsets) of the folded angle a (even).
inline constexpr u32 kind1_pictures = 0x4E000;
constexpr u32 kind1_description(u32 p) { return 0x4D000 + 0x20 * p; }
constexpr u16 kind1_shot_motion(u32 p, u32 k) { return static_cast<u16>(0x6C00 + 0x10 * p + k); }
constexpr u16 kind1_picture_word(u32 a, u32 w) {
  const u16 words[6] = {static_cast<u16>(0x5C00 + a), static_cast<u16>(0x0010 + a), static_cast<u16>(0x0020 + a),
                        0x0102, static_cast<u16>(0xF800 + a), static_cast<u16>(0xF700 + a)};
  return words[w];
}

struct Rom : GameRom {
  // The tables at the version's addresses (the US ROM by default).
  explicit Rom(int version = 0);
};

// Starts the routines with the ROM (sprites captured from the frame's start),
// both ships of the given types in play at distinct places, no entry pending.
void start(const Rom& rom, u16 p1_type = 0, u16 p2_type = 0);
// The laser routine once, on the program fiber, sprites captured from a new frame.
void run_lasers();
}  // namespace laser_rom
