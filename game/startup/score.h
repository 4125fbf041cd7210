// Game program (US): BCD point additions and small shared routines: scroll
// steps, number to BCD, part sprites and the test menu's colour ramps.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

inline constexpr RamLong score_addend{0x101776};      // the points being added
inline constexpr RamLong p1_point_counter{0x1088C8};  // BCD, ends at 0x1088CC
inline constexpr RamLong p2_point_counter{0x1088CC};  // BCD, ends at 0x1088D0

// Adds the BCD points into the four-byte counter that ends just before
// destination_end; counters wrap at 100,000,000. The low word of points ends 0.
BcdAddition add_bcd_points(u32& points, u32 destination_end);
// Adds the points to player 1's counter when bit 4 of the hit bits is set and to
// player 2's when bit 3 is, nothing while the boss is beaten.
void award_points_to_hitters(u32& points, u16 hit_bits);
// Adds a scroll speed (1/64 pixel) to the accumulator at byte offset 0-10.
void add_to_scroll_step(u16 amount, u16 offset);

// A number in packed BCD: five digits, the ten-thousands in bits 16-19.
struct BcdNumber {
  u32 bcd;
  u32 low_digits;  // the two lowest digits, zero-extended
  u16 count;       // the loop counter, 0xFFFF at the end
};
BcdNumber binary_to_bcd(u32 value);

// Copies count + 1 28-byte part records (read through the bus) into count + 1
// 32-byte body entries, leaving the entries' x and y as they are. count ends
// 0xFFFF; source and destination end just after the last record and entry.
void load_part_sprites(u16& count, u32& source, u32& destination);

// Writes the 32 levels 0 to 31 x step of one colour over three 32-byte rows,
// each row beginning with 0; returns address + 96.
u32 fill_word_ramp(u16 step, u32 address);
