// Cycle tables: what routines charge, case by case, on the program fiber
// (tests/support/on_fiber.h). Two forms of a row: `cycle_table::Row`, a case
// set up and one call counted alone (check); and `CycleCase`, a measure of its
// own, for a case that is seen only against a twin run (case_less_twin) and
// is made a test of its own. Either way the expected number is the sum of the
// instructions the code names, written beside the row.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

#include "board/m68k_prelude.h"

struct CycleCase {
  const char* name;  // routine and case
  std::function<u64()> measure;
  u32 expected;
};
inline void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }
// A case's name as a part of a test name: letters and digits, '_' for the rest.
inline std::string cycle_test_name(const char* name) {
  std::string n = name;
  for (char& ch : n)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) ch = '_';
  return n;
}
inline std::string cycle_case_name(const CycleCase& c) { return cycle_test_name(c.name); }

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

namespace cycle_table {

struct Row {
  const char* routine;
  const char* case_name;
  std::function<void()> arrange;  // on the fiber, before the count (may be empty)
  std::function<void()> call;     // what is counted
  u64 cycles;
};

// The cycles that call charges, run on the fiber after arrange.
u64 cycles_of(const std::function<void()>& arrange, const std::function<void()>& call);

// Each row after fresh() (the fixture anew, on the host), as a failure naming
// the routine and the case where the count differs.
void check(std::initializer_list<Row> rows, const std::function<void()>& fresh);

}  // namespace cycle_table
