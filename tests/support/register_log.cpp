/*
 * Collects bus register writes through one global hook. The hook is a plain function, so a static
 * pointer leads it to the live log, and one log records at a time.
 */
#include "support/register_log.h"

#include "board/m68k.h"

RegisterLog* RegisterLog::active_;

RegisterLog::RegisterLog() {
  active_ = this;
  bus_register_write_watch = &RegisterLog::watch;
}

RegisterLog::~RegisterLog() {
  bus_register_write_watch = nullptr;
  active_ = nullptr;
}

void RegisterLog::watch(u32 address, u16 value, u32) {
  if (active_ != nullptr) active_->all_.push_back(RegisterWrite{address, value, m68k_clock()});
}

std::vector<u16> RegisterLog::values_at(u32 address) const {
  std::vector<u16> v;
  for (const RegisterWrite& w : all_)
    if (w.address == address) v.push_back(w.value);
  return v;
}
