// Bytes that a routine under test must leave alone: a run that it writes (a
// record's fields, a table, a text, pool entries) is fenced by filling the
// bytes around it, in work RAM or on the bus, with a pattern that no routine
// writes by chance; intact() then tells which of them changed.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "board/m68k_prelude.h"

namespace fence {

class Fence {
 public:
  // The margin bytes just before first and just after first + length.
  static Fence around(u32 first, u32 length, u32 margin = 16);
  // The bytes of a run alone (fields inside a record between the written ones).
  static Fence over(u32 first, u32 length);
  // A further run to keep.
  Fence& also(u32 first, u32 length);
  // Success when every fenced byte still holds its pattern; else the first few
  // changed bytes, their address and value.
  testing::AssertionResult intact() const;

 private:
  struct Run {
    u32 first;
    u32 length;
  };
  std::vector<Run> runs_;
};

// The pattern byte of an address: 0xA5 and the address's low bytes mixed, so
// that neither a run of one value nor a copy shifted by a byte looks like it.
u8 pattern(u32 address);

}  // namespace fence
