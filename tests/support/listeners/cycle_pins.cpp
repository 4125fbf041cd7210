// Linked into every program that tests game routines: each test's cycles, what
// the routines it ran charged (m68k_charged_cycles), against the number pinned
// for it in tests/cycle_pins/<program>.txt. With slowdown on, a charge decides
// which frames lag and whether a replay stays in step, so a charge changed on
// any path a test runs fails that test, as a changed write to memory would.
// KV_PIN_CYCLES=1 in the environment writes the numbers instead of checking
// them (scripts/pin_cycles.sh): for a charge changed on purpose, or a new test.
// The charges are counted only in a build with the tests' checks
// (KV_COUNT_CHARGES); without them nothing is checked here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "board/m68k.h"

#if KV_COUNT_CHARGES
namespace {

// The program's own name, the sanitized twin's as its plain one's.
std::string program_name() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "unknown";
  std::string name(path, static_cast<std::size_t>(n));
  name = name.substr(name.rfind('/') + 1);
  const std::string twin = "_sanitized";
  if (name.size() > twin.size() && name.compare(name.size() - twin.size(), twin.size(), twin) == 0)
    name.resize(name.size() - twin.size());
  return name;
}

class CyclePins : public testing::EmptyTestEventListener {
 public:
  CyclePins() : path_(std::string(KV_CYCLE_PINS_DIR) + "/" + program_name() + ".txt") {
    writing_ = std::getenv("KV_PIN_CYCLES") != nullptr;
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string test;
      u64 cycles = 0;
      if (fields >> test >> cycles) pinned_[test] = cycles;
    }
  }

 private:
  void OnTestStart(const testing::TestInfo&) override { at_start_ = m68k_charged_cycles; }

  void OnTestEnd(const testing::TestInfo& info) override {
    if (info.result()->Skipped()) return;
    const std::string test = std::string(info.test_suite_name()) + "." + info.name();
    const u64 charged = m68k_charged_cycles - at_start_;
    if (writing_) {
      seen_[test] = charged;
      return;
    }
    if (info.result()->Failed()) return;  // its own failure tells more
    const auto pin = pinned_.find(test);
    if (pin == pinned_.end()) {
      ADD_FAILURE() << "the test's routines charged " << charged << " cycles, and no number is pinned for it in "
                    << path_ << ": scripts/pin_cycles.sh pins them";
    } else if (pin->second != charged) {
      ADD_FAILURE() << "the test's routines charged " << charged << " cycles, where " << pin->second
                    << " are pinned (" << path_ << "): a charge on its path changed; scripts/pin_cycles.sh "
                    << "pins the new numbers once the change is meant";
    }
  }

  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (!writing_) return;
    // A whole run writes what it saw; a filtered one keeps the other tests' pins.
    std::map<std::string, u64> out = testing::GTEST_FLAG(filter) == "*" ? std::map<std::string, u64>{} : pinned_;
    for (const auto& [test, cycles] : seen_) out[test] = cycles;
    std::ofstream file(path_, std::ios::trunc);
    file << "# The cycles each test's routines charge, as tests/support/listeners/cycle_pins.cpp\n"
            "# checks them. Written by scripts/pin_cycles.sh; a changed number is a changed charge.\n";
    for (const auto& [test, cycles] : out) file << test << ' ' << cycles << '\n';
    if (!file) std::fprintf(stderr, "%s: could not be written\n", path_.c_str());
  }

  std::string path_;
  bool writing_ = false;
  std::map<std::string, u64> pinned_;
  std::map<std::string, u64> seen_;
  u64 at_start_ = 0;
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CyclePins);
  return true;
}();

}  // namespace
#endif  // KV_COUNT_CHARGES
