// The crash filter: fatal signals reach one report routine on an alternate stack,
// then the default action runs.
#pragma once
#include <cstdint>

// code: the signal number. has_address: the signal came from a fault of the
// processor, which has an address (a signal sent by a process, such as abort's,
// has none); address: the faulting address (or the instruction's); offset: that
// address's offset in the module holding it, 0 when none does. The routine runs
// in the signal handler: it may use only async-signal-safe calls.
using PlatformCrashReport = void (*)(int code, bool has_address, const void* address,
                                     std::uint64_t offset);

void platform_install_crash_filter(PlatformCrashReport report);
