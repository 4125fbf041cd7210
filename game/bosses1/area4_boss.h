// Game program (US): what the area-4 boss's body and its weapons share: the
// slot and entry fields both read, and the weapon steps of the update.
#pragma once
#include "board/m68k_prelude.h"
#include "game/enemies1/enemy_steps.h"

namespace area4 {

// Slot fields.
inline constexpr Field<u8> boss_state{25};  // bit 2 active (vulnerable, timer running, weapons armed)
inline constexpr Field<u16> boss_timer{26};
inline constexpr Field<u16> anim_index{28};  // entries 22 and 23, 7 down to 0
inline constexpr Field<u16> glow{46};        // bit 15 on, bits 8-12 divider; low byte the frame
inline constexpr Field<u8> glow_divider{46};
inline constexpr Field<u8> glow_frame{47};
inline constexpr Field<u16> flash{48};
inline constexpr Field<u8> flash_divider{48};
inline constexpr Field<u8> flash_frame{49};
inline constexpr Field<u16> second_pool{50};
inline constexpr Field<u16> third_pool{54};
inline constexpr u8 boss_active = 0x04;
// The state bytes of a gun (step timer, volley state) and a cannon (step
// timer, shots left): two slot bytes, which the weapon's step reaches by the
// first one's address (state_timer, state_count).
inline constexpr Field<u8> gun20_state{32};
inline constexpr Field<u8> gun21_state{34};
inline constexpr Field<u8> cannon4_state{44};
inline constexpr Field<u8> cannon5_state{38};
inline constexpr Field<u8> state_timer{0};
inline constexpr Field<u8> state_count{1};  // a gun's volley state, a cannon's shots left
constexpr Field<u8> gun_state(u32 k) { return k == 20 ? gun20_state : gun21_state; }
constexpr Field<u8> cannon_state(u32 k) { return k == 4 ? cannon4_state : cannon5_state; }

// Entry fields.
inline constexpr Field<u8> part_off{28};     // bit 7: destroyed, or entry 0 defeated
inline constexpr Field<u8> part_done{29};    // bit 7: finished, nothing runs
inline constexpr Field<u8> cooldown{30};
inline constexpr Field<u8> pause{31};
inline constexpr Field<u16> fourth_pool{26};  // entry 1's
inline constexpr Field<u16> mode_countdown{16};  // entry 6's
inline constexpr Field<u8> launcher_mode{18};    // entry 6's bit 1: single shots
inline constexpr Field<u8> cannons_off{18};      // entry 24's bit 1
inline constexpr Field<u16> launcher_divider{16};  // entry 26's
inline constexpr Field<u16> launcher_opening{18};
inline constexpr Field<u8> launcher_opening_high{18};
inline constexpr Field<u8> launcher_wait{20};
inline constexpr Field<u8> launcher_closing{21};

u32 entry(u32 body, u32 k);
bool state_has(u32 slot, u8 bit);
bool destroyed(u32 e);
// Slot words +50 and +54 or entry 1's word +26 not 0.
bool reserves_left(u32 slot, u32 body);

// Frame step 6: the cannons 4 and 5, the guns 20 and 21.
template <int V>
void area4_boss_parts(u32 slot, u32 body);
// Frame step 8: the launcher's mode timer, entries 22 and 23, the launcher.
template <int V>
void area4_boss_launcher(u32 slot, u32 body);
// Frame step 10: the launcher's glow and flash.
template <int V>
void area4_boss_overlays(u32 slot, u32 body);

}  // namespace area4
