#include "platform/crash.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <cstdlib>
#include <cstring>

namespace {

PlatformCrashReport crash_report_routine;
const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Big enough for the report's formatting and file writing.
alignas(16) unsigned char alternate_stack[256 * 1024];

void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  const void* address = info != nullptr ? info->si_addr : nullptr;
#if defined(__x86_64__)
  if (context != nullptr && (sig == SIGILL || sig == SIGFPE || address == nullptr)) {
    auto* uc = static_cast<ucontext_t*>(context);
    address = reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
  }
#endif
  std::uint64_t offset = 0;
  Dl_info dl;
  if (address != nullptr && dladdr(address, &dl) != 0 && dl.dli_fbase != nullptr) {
    offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(dl.dli_fbase);
  }
  // The default action follows (a core dump or the abort), once the report is out.
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  for (int s : fatal_signals) sigaction(s, &dfl, nullptr);
  if (crash_report_routine != nullptr) crash_report_routine(sig, address, offset);
  raise(sig);
}

}  // namespace

void platform_install_crash_filter(PlatformCrashReport report) {
  crash_report_routine = report;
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
