// Game program (US): random bytes, velocities by direction, aiming and turning.
// Directions are 0 to 63 (only the low six bits count): 0 along +x, 16 along +y.
// Demos and replays depend on every value here being exact.
#pragma once
#include "board/m68k_prelude.h"

// A random byte in the low byte of a word whose high byte is random_state's
// (0); N and Z describe the byte, the extend flag is the carry of the step.
struct RandomByte {
  u16 value;
  Flags flags;
};
// Adds 1 to the low byte of random_state (the high byte stays) and gives the new
// word; carry tells that the low byte wrapped from 255 to 0.
u16 step_random_state(bool& carry);
// Each steps the low byte of random_state, then reads its table by the new word.
RandomByte random_byte_3c98();
RandomByte random_byte_3daa();
template <int V>
u32 random_byte_3ebe();  // zero-extended, by the word's low 7 bits

struct Velocity {
  u16 x;
  u16 y;
};
// The x and y velocities of a signed speed in a direction. The direction
// register comes back as (direction >> 2) & 0x0E in its low word.
Velocity velocity_from_direction(u16 speed, u32& direction);
// Two's-complement negation of one or both words; the extend flag ends set
// unless the (second) word was 0.
Flags negate_one_velocity(u16& word);
Flags negate_both_velocities(u16& first, u16& second);

// The registers of an aim.
struct Aim {
  u32 y1;       // low word: the direction 0..63
  u32 x1;       // (remainder << 16) | the rounded in-octant step
  u32 x2;       // (quotient << 16) | remainder, or x2 + 0x1800 when the points coincide
  u32 y2;       // low word: y2 + 0x1800
  u32 octant2;  // the octant code x 2, 0 to 14
};
// The direction from (x1, y1) to (x2, y2), signed 16-bit words in the low words
// of the registers given (their high words pass through).
template <int V>
Aim direction_between_points(u32 x1, u32 y1, u32 x2, u32 y2);
// The direction from one record's position (+6, +8) to another's.
template <int V>
Aim direction_to_entry(u32 from_record, u32 to_record);
// Turns the direction one step towards the target; both registers come back
// holding the new direction in their low words.
void turn_toward_direction(u32& direction, u32& target);
