// Rows of a cycle table: a routine's case, what measures it on the program
// fiber, and the cycles that the instructions named beside the row add up to.
#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "board/types.h"

struct CycleCase {
  const char* name;  // routine and case
  std::function<u64()> measure;
  u32 expected;
};
inline void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
// The row's name as a test name: letters and digits, '_' for the rest.
inline std::string cycle_case_name(const CycleCase& c) {
  std::string n = c.name;
  for (char& ch : n)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) ch = '_';
  return n;
}

// A case's cycles less its twin's: the scene set up anew by start for each,
// then changed into the case (with) or into the twin (without), then measured.
// The two differ only in what the case's branch adds.
inline u64 case_less_twin(const std::function<void()>& start, const std::function<void()>& with,
                          const std::function<void()>& without, const std::function<u64()>& measure) {
  start();
  with();
  const u64 a = measure();
  start();
  without();
  return a - measure();
}
