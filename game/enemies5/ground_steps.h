// Game program (US): enemies, fifth block: the steps that the ground enemies
// on the second scroll share (0x425A6, 0x42734, 0x42CC0, 0x43240, 0x43676).
// They are not routines: each charges, in its caller, the instructions it
// stands for.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

// The phase word of the types with a phase machine (slot word +22).
inline constexpr Field<u16> ground_phase{22};
// Entry 0's wait counter and its reload.
inline constexpr Field<u8> wait_count{30};
inline constexpr Field<u8> wait_reload{31};

// The entry moved with the second scroll layer, then the leave test of
// is_off_screen_scrolled: out of view the object ends, and a type that marks
// itself in large_enemy_count sets it to 0 first. True when it ended.
bool follow_and_leave(u32 slot, u32 body, bool large);

// What ends a wait beside the fire zone: nothing, or no ship within the
// stage's range limit (is_target_in_stage_range: is_target_in_range with the
// stage's word of the range table). With no ship to target the distance
// compared is the word the fire-zone test left (entry 0's x - 0x5000).
enum class WaitTests : u8 { fire_zone, stage_range };
// The wait phase: entry 0's counter lowered (8-bit); when it read 1 it stays
// at 1 until the tests pass, then it takes its reload and the phase word moves
// on by 4. A reload of 0 waits 256 calls. True when the phase moved on.
bool wait_then_advance(u32 slot, u32 body, WaitTests tests);

// The entry's blast where it stands: word +18 = 0, then start_blast_script in mode 0.
template <int V>
void blast_in_place(u32 slot, u32 entry);

// The upside-down set-ups: bit 2 (flip y) of the attribute word of the first
// count entries, and entry 0's words +20 and +22 traded.
void flip_entries(u32 body, u32 count);
void trade_words_20_22(u32 body);
// Bit 2 of entry 0's attribute low byte: the upside-down set-up.
bool upside_down(u32 body);
