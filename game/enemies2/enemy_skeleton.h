// Game program (US): the steps of the frame that every enemy type runs, each
// written once: blast test, movement, view test with a seen flag, hit test
// with flash, normal colour and low-health blink, kill, draw. A type calls the
// steps in its own order and adds only what is its own; each step charges the
// instructions it stands for and keeps its caller's order of steps.
#pragma once
#include "board/m68k_prelude.h"

// ---- The hit test ------------------------------------------------------------------
//
// Hits are the entry's byte +0 & 0x18 (bit 4 player 1, bit 3 player 2). A hit
// frame XORs the colour byte +2 with the type's flash mask (most masks turn the
// normal colour into 0x1F); a frame without hits writes the normal colour back.

// Whether a hit pays its hitters (award_hit: the hit sound and 10 points each).
enum class HitAward : u8 { none, paid };

// The whole hit test of a frame: the hits read and, when any is set, cleared
// and paid by the award; then the flash (colour XOR mask) or the normal colour.
// Gives the hits.
template <int V>
u8 hit_test(u32 body, HitAward award, u8 mask, u8 normal);
// A colour byte of the entry (a type's flash mask or normal colour in its
// per-type bytes), for the hit test.
u8 entry_colour(u32 body, Field<u8> byte);

// The low-health blink: colour 0x35 on the two frames in 16 where frame_count
// & 0x0E is 0, while health word +24 is below the threshold (unsigned). Run
// on frames without hits. True when it blinked.
inline constexpr u8 blink_colour = 0x35;
bool blink_low_health(u32 body, u16 threshold);
// The blink colour turned back into the normal one, before the hit test.
void end_blink(u32 body, u8 normal);

// Health word +24 negative: the entry is shot down.
bool shot_down(u32 body);

// ---- The kill ----------------------------------------------------------------------

// The kill's points (BCD) to its hitters (award_kill: nothing while the boss is beaten).
void award_kill_points(u8 hits, u32 points);
// The blast's sound request.
template <int V>
void blast_sound(u16 code);
// The body no longer follows its layer's scroll (word +18 = 0), and the object
// becomes one blast on its first entry: destroy_object with the mode word.
template <int V>
void blast_object(u32 slot, u32 body, u16 mode);
// The kill in its order: the points, the sound, word +18 = 0, destroy_object.
template <int V>
void kill(u32 slot, u32 body, u8 hits, u32 points, u16 sound, u16 mode);

// ---- The range step ------------------------------------------------------------------

// Whether the target ship lies nearer than the stage's limit
// (is_target_in_stage_range for the entry), which refuses the shot. With no
// ship to target, the distance compared is the word the fire-zone test left
// (FireZone::word, the entry's x - 0x5000): inside the zone 0xCC00 to 0xFFFF,
// so with a stage limit below 0xCC00 no ship counts as near and the shot goes
// toward the ship record that get_target_ship hands back.
bool target_too_near(u32 slot, u32 body, u16 zone_word);
// The fire-zone test and then the range step on the same entry: true when the
// shot may go.
bool may_fire_in_zone(u32 slot, u32 body);
