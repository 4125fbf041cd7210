// Records the program's writes to device registers (video registers, the
// control port, the sound chips), for tests that check their order and count.
#pragma once
#include <vector>

#include "board/board.h"

struct RegisterWrite {
  u32 address;
  u16 value;
  u64 time = 0;  // the cycle clock at the write
  bool operator==(const RegisterWrite& o) const { return address == o.address && value == o.value; }
};

class RegisterLog {
 public:
  RegisterLog();   // starts recording
  ~RegisterLog();  // stops
  void clear() { all_.clear(); }
  const std::vector<RegisterWrite>& all() const { return all_; }
  // The values written to one address, in order.
  std::vector<u16> values_at(u32 address) const;

 private:
  static void watch(u32 address, u16 value, u32 lanes);
  static RegisterLog* active_;
  std::vector<RegisterWrite> all_;
};
