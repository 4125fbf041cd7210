#include "platform/crash.h"

#include <link.h>
#include <signal.h>
#include <ucontext.h>

#include <algorithm>
#include <cstring>

namespace {

PlatformCrashReport crash_report_routine;
const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Big enough for the report's formatting and file writing.
alignas(16) unsigned char alternate_stack[256 * 1024];

// The address ranges of the modules loaded at installation, so that the handler
// finds a module without calling the dynamic loader, which is not safe there.
struct Module {
  std::uintptr_t start, end, base;
};
constexpr int max_modules = 128;
Module modules[max_modules];
int module_count;

int note_module(dl_phdr_info* info, size_t, void*) {
  if (module_count >= max_modules) return 1;
  std::uintptr_t low = UINTPTR_MAX, high = 0, base = 0;
  bool have_base = false;
  for (int i = 0; i < info->dlpi_phnum; i++) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    low = std::min(low, start);
    high = std::max(high, start + ph.p_memsz);
    // The module's base is where its first bytes (the ELF header) are mapped.
    if (!have_base && ph.p_offset == 0) {
      base = start;
      have_base = true;
    }
  }
  if (high > low) modules[module_count++] = {low, high, have_base ? base : low};
  return 0;
}

std::uint64_t offset_in_module(const void* address) {
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  for (int i = 0; i < module_count; i++)
    if (a >= modules[i].start && a < modules[i].end) return a - modules[i].base;
  return 0;
}

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  // Only a fault the processor raised has an address; abort and kill give none.
  const bool has_address = info != nullptr && info->si_code > 0 && sig != SIGABRT;
  const void* address = has_address ? info->si_addr : nullptr;
#if defined(__x86_64__)
  if (has_address && context != nullptr && (sig == SIGILL || sig == SIGFPE || address == nullptr)) {
    auto* uc = static_cast<ucontext_t*>(context);
    address = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
  }
#else
  (void)context;
#endif
  const std::uint64_t offset = has_address ? offset_in_module(address) : 0;
  // The default action follows (a core dump or the abort), once the report is out.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  for (int s : fatal_signals) sigaction(s, &dfl, nullptr);
  if (crash_report_routine != nullptr) crash_report_routine(sig, has_address, address, offset);
  raise(sig);
}

}  // namespace

void platform_install_crash_filter(PlatformCrashReport report) {
  crash_report_routine = report;
  module_count = 0;
  dl_iterate_phdr(&note_module, nullptr);
  stack_t ss;
  std::memset(&ss, 0, sizeof ss);
  ss.ss_sp = alternate_stack;
  ss.ss_size = sizeof alternate_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = &on_fatal_signal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int s : fatal_signals) sigaction(s, &sa, nullptr);
}
