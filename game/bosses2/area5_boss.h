// Game program (US): the area-5 boss's own fields and the weapon steps that
// its update runs each fight frame, shared by its two files (the fight in
// area5_boss.cpp, the weapons in area5_weapons.cpp).
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"

namespace area5 {

// ---- The boss's slot -----------------------------------------------------------------
inline constexpr Field<u16> fight_timer{22};  // 25200 at the start; stands while objects are frozen
inline constexpr Field<u16> arrival{26};      // frames before the boss can be hit
inline constexpr Field<u16> shower{28};       // blast-shower frames, 220 from the destruction start
// In the fight: the arm's swing speed (signed); once dying: 1 when the final
// flashes have been started.
inline constexpr Field<u16> swing_speed{30};
inline constexpr Field<u16> flashes_started{30};
inline constexpr Field<u16> swing_reach{32};  // signed; its sign gives the side of the next turn
inline constexpr Field<u16> hold_count{34};   // frames of hatch 8's first hold
inline constexpr Field<u32> next_threshold{36};
inline constexpr Field<u32> health_copy{40};  // the health long after the frame's hits
inline constexpr Field<u16> muzzle_x{44};     // the last gun volley's muzzle
inline constexpr Field<u16> muzzle_y{46};
// Turn words of the hatch and gun pairs (3 with 9, 4 with 10, 8 with 11):
// high byte the gun's wait mark, low byte the hatch's.
inline constexpr Field<u16> turn_word_3_9{48};
inline constexpr Field<u16> turn_word_4_10{50};
inline constexpr Field<u16> turn_word_8_11{52};
inline constexpr Field<u16> turn_words[3] = {turn_word_3_9, turn_word_4_10, turn_word_8_11};
inline constexpr Field<u16> final_count{58};  // 128 from the final flashes to the end
inline constexpr Field<u32> group_offset{60}; // the offset of the current group of shower blasts

// ---- The body record -----------------------------------------------------------------
inline constexpr Field<u32> health{28};          // entry 0's: unsigned, negative once shot past zero
inline constexpr Field<u16> final_wait{16};      // entry 0's: frames from the shower's end to the flashes
inline constexpr Field<u16> damage_list_done{16};  // entry 1's: 1 once the damage list has ended
inline constexpr Field<u16> no_kill_mark{18};    // entry 1's: 30 after a kill that no ship could take
inline constexpr Field<u16> seen{30};            // entry 1's: 1 once the boss has been on screen
inline constexpr Field<u8> gun_wait{28};          // a gun's (entries 9-11): frames before it may step

// The health at and below which the health phases, the arm and hatch 8 work.
inline constexpr u32 phase_health = 149092;

// The gun's sprite codes.
inline constexpr u16 gun_closed = 0x744B;
inline constexpr u16 gun_half_open = 0x7457;
inline constexpr u16 gun_firing = 0x743B;

// The health phases, on the health copy of the frame: while it is at most
// phase_health, late_boss_phase at least 1 (the Japanese program: 1), and
// when it is below the next threshold, the threshold down by 21299, phase 2
// below 85196 and the swing speed 32 further from 0; true then (the arm and
// hatch 8's hold run).
template <int V>
bool health_phases(u32 slot);

// ---- The weapon steps of the fight frame -------------------------------------------------
//
// Hatches 3 and 4 (their turn words and release parameters), the turret
// launcher (entries 5 and 6), the health phases with hatch 8's hold and the
// arm's swing, the arm and hatch 8, and the guns 9, 10 and 11, in this order.
template <int V>
void run_weapons(u32 slot, u32 body);

}  // namespace area5
