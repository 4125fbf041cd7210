// The crash filter: fatal signals reach one report routine on an alternate stack,
// then the default action runs.
#pragma once
#include <cstdint>

// code: the signal number; address: the faulting address (or the instruction's);
// offset: that address's offset in the module holding it, 0 when none does.
using PlatformCrashReport = void (*)(int code, const void* address, std::uint64_t offset);

void platform_install_crash_filter(PlatformCrashReport report);
