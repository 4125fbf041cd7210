// Game program (US): object helpers: items spawned where an enemy died, the
// ships in play, the end of a boss fight, movement by speed and direction, the
// second scroll layer and the on-screen tests. Records keep their board x at
// +6 and y at +8 (1/64 pixel).
#pragma once
#include "board/m68k_prelude.h"
#include "game/startup/random.h"

// 10 entries of 32 bytes; +0 = 0x8000 + kind, 0 free.
inline constexpr RamRecords item_pool{0x106154, 10, 32};
inline constexpr u32 item_descriptors = 0x02A796;  // ROM: a descriptor pointer per item kind
inline constexpr RamWord stage_clear_flag{0x108852};

// The registers of an item spawn: d0 holds the kind on entry.
struct ItemRegisters {
  u32 d0;          // low word: 0x8000 + kind
  u32 d1;          // low word: kind x 4
  u32 descriptor;  // just past the descriptor (its address + 18)
  u32 loop;        // the count of entries after the one taken; low word 0xFFFF when none was free
};
// Takes the first free entry of item_pool for the kind in d0, at the spawning
// record's position. The carry reports a full pool; nothing is written then.
template <int V>
Flags spawn_item(ItemRegisters& regs, u32 record);
// Fills an item entry from the kind's descriptor and the spawning record's x and y.
template <int V>
void init_item_entry(u32 entry, u32 record, ItemRegisters& regs);

// 0 none, 1 player 1, 2 player 2, 3 both; clears the extend flag when player 2 counts.
u32 ships_in_play(Flags& flags);
// The end of a boss fight: both ships' stage-clear bits, the stage-cleared bit
// of game_mode_flags and stage_clear_flag.
void set_stage_clear();

// Moves the record by the speed in the direction, unless the speed is 0 or the
// objects are frozen (the velocities are then 0 and the extend flag is kept).
// The extend flag becomes the carry of the y addition.
Velocity move_in_direction(u32 speed, u32& direction, u32 record, Flags& flags);
// move_in_direction with the record's speed byte (+26) in d0 and its direction
// (+27, low six bits) in d1.
Velocity move_by_heading(u32 record, u32& d0, u32& d1, Flags& flags);
// A call of move_by_heading for the move alone, its registers and flags unused.
void move_record_by_heading(u32 record);
// Moves the record's x back by the second scroll layer's whole pixels; the step
// comes back in the low word of step, the extend flag is the borrow.
Flags follow_second_scroll(u32 record, u32& step);
// Carry set when the record lies outside the view.
Flags is_off_screen(u32 record);
// Carry and extend set when the record lies outside the view of the scrolling ground.
Flags is_off_screen_scrolled(u32 record, u32& scratch1, u32& scratch2);
