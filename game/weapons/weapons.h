// Game program (US): laser and bomb.
#pragma once
#include "board/m68k_prelude.h"

// LaserRecord: 64 bytes a player. Byte +1 bit 0 set while the laser is on;
// word +16 the laser's kind; two 32-byte parts at +0 and +32, each with its
// sprite code +4, x +6, y +8 and bytes +27 and +29.
inline constexpr u32 p1_laser = 0x1021D8;
inline constexpr u32 p2_laser = 0x102218;

// The bomb and its pieces (bomb_entries): record 0 is the bomb itself, every
// record holds a draw request in words +2 to +14.
inline constexpr RamRecords bomb_pool{0x106E14, 40, 32};
// Record 0's word +0. Bit 15: a bomb goes off. Bit 8: a plain bomb's set-up is
// done; in a laser bomb it marks player 2. Bit 7: a plain bomb is player 2's.
// Bit 0: the laser bomb. The low byte is non-zero in the bomb's later states.
// The bomb flash reads bit 8 as player 2 only while a blocker is recorded,
// which only a laser bomb does, so there it is player 2.
inline constexpr RamWord bomb_flags{bomb_pool.address};
inline constexpr RamWord bomb_y{bomb_pool.address + 8};            // record 0's y
inline constexpr RamWord bomb_ship_type{bomb_pool.address + 16};  // the bomber's ship type x 4

// Sprite codes the laser and bomb task keeps for the waiting sides: the
// no-credit sign (no_credit_sprite_code) and the hold mark, which it steps
// from 0x38A5 by 5 up to 0x38DC and back (hold_sprite_code).
inline constexpr RamWord waiting_sprite_a{0x1018AA};
inline constexpr RamWord waiting_sprite_b{0x101272};
// Words of the laser and bomb task's slot (task 56) that a player's return
// into play clears.
inline constexpr Field<u16> p1_weapon_word_a{14};
inline constexpr Field<u16> p1_weapon_word_b{30};
inline constexpr Field<u16> p2_weapon_word_a{26};
inline constexpr Field<u16> p2_weapon_word_b{42};
inline constexpr u32 laser_and_bomb_slot = 0x100E02;  // task slot 56
// The laser record's word +0: 0x8000 after a ship's set-up; byte +1 bit 7 is
// cleared when the laser stops.
inline constexpr Field<u16> laser_flags{0};
inline constexpr Field<u8> laser_flags_low{1};
// Each player's LaserState, the beam's record: word +0 its flags (bit 15 the
// beam is on).
inline constexpr u32 p1_laser_state = 0x10371A;
inline constexpr u32 p2_laser_state = 0x10373A;

template <int V>
void laser_and_bomb_task(u32 slot);
