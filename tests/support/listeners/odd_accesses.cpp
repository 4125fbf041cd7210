// Linked into every program that tests game routines: a test whose routines
// made a word or long access at an odd address fails. The board serves such an
// access with bit 0 dropped, where a real 68000 stops with an address error, so
// without this check a template or record address gone one off could read the
// same words as the right one and pass unseen.
#include <gtest/gtest.h>

#include <cstdio>

#include "board/board.h"

namespace {

class OddAccessCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { bus_clear_odd_accesses(); }
  void OnTestEnd(const testing::TestInfo&) override {
    const OddAccesses odd = bus_odd_accesses();
    if (odd.count == 0) return;
    char first[16];
    std::snprintf(first, sizeof first, "%06X", odd.first);
    ADD_FAILURE() << odd.count << " word or long access(es) at an odd address, the first at " << first
                  << ": a real 68000 takes an address error there";
    bus_clear_odd_accesses();
  }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new OddAccessCheck);
  return true;
}();

}  // namespace
