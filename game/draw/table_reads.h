// Reads of the program's copied tables at byte offsets: the copies hold each
// element in host order, so a byte, word or long that the code takes at any
// byte offset is put together from the table's element reads.
#pragma once
#include "board/m68k_prelude.h"

// The 68000 byte at the offset of a table of elements of the size (1, 2 or 4 bytes).
inline u8 table_byte_at(const RomTable& table, u32 element_size, u32 offset) {
  if (element_size == 1) return table.byte(offset);
  if (element_size == 2) return static_cast<u8>(table.word(offset >> 1) >> ((offset & 1) != 0 ? 0 : 8));
  return static_cast<u8>(table.lng(offset >> 2) >> (8 * (3 - (offset & 3))));
}
inline u16 table_word_at(const RomTable& table, u32 element_size, u32 offset) {
  return static_cast<u16>(table_byte_at(table, element_size, offset) << 8 |
                          table_byte_at(table, element_size, offset + 1));
}
inline u32 table_long_at(const RomTable& table, u32 element_size, u32 offset) {
  return u32{table_word_at(table, element_size, offset)} << 16 |
         table_word_at(table, element_size, offset + 2);
}
