// The one accessor for a host table whose entry a value from game memory, ROM
// data or the bus chooses (the routine a task slot index runs, the type long a
// game word picks). The index is checked against the table's length before
// anything is read or called. An index past the end is where the 68000 would
// go on through bytes of its program that the translation does not carry: the
// board stops as for an address with no code, naming the 68000 address of the
// entry that the index selects.
#pragma once
#include <cstddef>

#include "board/types.h"

[[noreturn]] void m68k_no_code(u32 address);

// Where a host table stands in the 68000 program: the address of its first
// entry and the bytes from one entry to the next.
struct ProgramPlace {
  u32 address;
  u32 stride;
};

template <typename T>
inline const T& table_entry(const T* table, u32 count, u32 index, ProgramPlace place) {
  if (index >= count) [[unlikely]] m68k_no_code(place.address + index * place.stride);
  return table[index];
}
template <typename T, std::size_t N>
inline const T& table_entry(const T (&table)[N], u32 index, ProgramPlace place) {
  static_assert(N <= 0xFFFFFFFFu);
  return table_entry(&table[0], static_cast<u32>(N), index, place);
}
