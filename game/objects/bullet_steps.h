// Game program (US): the steps that the enemy bullet kinds share.
#pragma once
#include "game/objects/objects.h"

// The frame table of the animated bullets, kind 9's turn frames among them.
inline constexpr u32 bullet_frame_table = 0x00C658;

// The velocity words +44/+46 from a speed and a direction; gives the direction
// register as velocity_from_direction leaves it.
u16 set_bullet_velocity_words(u32 bullet, u16 speed, u8 direction);
// Both velocity words 0: the bullet stops (to turn).
void stop_bullet(u32 bullet);
// Subtracts 1 from the byte; true when it was 1 (the count has run out).
bool count_down_bullet_byte(u32 bullet, Field<u8> counter);
// The sprite code moved by the step; a code that meets the end becomes the
// restart. An equality test only: a code outside the cycle runs on until it meets it.
void cycle_bullet_code(u32 bullet, u16 step, u16 end, u16 restart);
// Toggles bit 9 of the control word; true when it was set before.
bool toggle_bullet_alternate(u32 bullet);
// The bullet's x:y long = the parent's x:y long + the offset long, one 32-bit addition.
void place_bullet_on_parent(u32 bullet);
