// Where a 68000 ROM address of the US program lies in the Japanese program.
// The Japanese ROM holds the same code and data in the same order, but some
// stretches grew or shrank, so everything after them moved by a constant shift.
// Work RAM, video, sound and input addresses are the same in both programs, and
// a word that only looks like a ROM address keeps its value.
#pragma once
#include "board/types.h"

namespace rom_address_detail {

// A stretch of US addresses (first and last that any routine or table names)
// and the shift that takes it into the Japanese ROM.
struct Stretch {
  u32 first;
  u32 last;
  i32 shift;
};

inline constexpr Stretch stretches[] = {
    {0x000000, 0x00CD66, 0},    {0x00D128, 0x0213B8, -6},   {0x0221CC, 0x02D9A2, -30},
    {0x02E2A0, 0x032C82, -48},  {0x032FD8, 0x033980, -36},  {0x033EDA, 0x033EDA, -164},
    {0x033F22, 0x034058, -168}, {0x034256, 0x03524A, -242}, {0x035D5A, 0x03D64E, -218},
    {0x03DEE2, 0x03DEE8, 68},   {0x03E17A, 0x043676, 120},
};

// The tables inside three routines that the Japanese program changed, each with
// a shift of its own.
struct Exception {
  u32 us;
  u32 jp;
};

inline constexpr Exception exceptions[] = {
    {0x03E00E, 0x03E092}, {0x03E020, 0x03E0A4}, {0x03E030, 0x03E0B4}, {0x03E068, 0x03E0E4},
    {0x03E096, 0x03E110}, {0x03E0A2, 0x03E122}, {0x03E0D8, 0x03E150}, {0x03E104, 0x03E17A},
    {0x03E10E, 0x03E18A}, {0x03E144, 0x03E1B8}, {0x03E170, 0x03E1E2},
};

// Named by no routine of the Japanese program: evaluating it at compile time
// fails the build, at run time it stops the program.
[[noreturn]] void address_in_gap(u32 us_address);

constexpr u32 japanese(u32 us) {
  for (const Exception& e : exceptions)
    if (e.us == us) return e.jp;
  for (const Stretch& s : stretches)
    if (us >= s.first && us <= s.last) return static_cast<u32>(static_cast<i32>(us) + s.shift);
  address_in_gap(us);
}

}  // namespace rom_address_detail

// The address in program V of the thing that the US program has at us_address.
template <int V>
constexpr u32 rom_address(u32 us_address) {
  static_assert(V == 0 || V == 1);
  if constexpr (V == 0) return us_address;
  else return rom_address_detail::japanese(us_address);
}
