// x86-64 System V context switch. A suspended fiber's stack holds, from its saved
// stack pointer up: the MXCSR and x87 control words, r15, r14, r13, r12, rbx, rbp
// and the return address.
#include "platform/fiber.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
// Defined as 1 or 0 in either case, so test it with #if; an #ifdef would hold in both builds.
#define KV_ASAN 1
#else
#define KV_ASAN 0
#endif

#if !defined(__x86_64__)
#error "the fiber context switch is written for x86-64"
#endif

// Saves only what the System V ABI makes a callee preserve; the compiler already treats the other
// registers as lost across the call. The final ret pops its address from the new stack, so the
// call returns in whichever context new_sp belongs to.
extern "C" void kv_ctx_swap(void** save_sp, void* new_sp);
extern "C" void kv_ctx_trampoline();

// The push order is a contract with init_context, which writes the same eight slots by hand;
// change both together. The trampoline receives its argument in r12 and its routine in r13 because
// the swap restores those registers, but not rdi. The ud2 traps if the routine ever returns.
asm(R"(
  .text
  .globl kv_ctx_swap
  .type kv_ctx_swap, @function
kv_ctx_swap:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size kv_ctx_swap, .-kv_ctx_swap

  .globl kv_ctx_trampoline
  .type kv_ctx_trampoline, @function
kv_ctx_trampoline:
  movq %r12, %rdi
  andq $-16, %rsp
  callq *%r13
  ud2
  .size kv_ctx_trampoline, .-kv_ctx_trampoline
  .section .note.GNU-stack,"",@progbits
  .text
)");

#if KV_ASAN
// Locals moved to a heap "fake stack" would not be part of the program fiber's
// stack bytes that a save state copies.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

struct PlatformFiber {
  // Current only while the fiber is suspended: kv_ctx_swap writes it on the way out.
  void* sp;
  unsigned char* stack_begin;  // lowest usable byte (above the guard page)
  unsigned char* stack_end;    // one past the highest
  void (*entry)(void*);
  void* arg;
  // The host runs on the thread's own stack, so its stack_begin and stack_end stay null and it can
  // be neither restarted nor jumped in.
  bool is_host;
};

namespace {

// Null until platform_fiber_host first runs on this thread.
thread_local PlatformFiber* running_fiber;
thread_local PlatformFiber host_fiber;
#if KV_ASAN
thread_local const void* host_stack_bottom;
thread_local size_t host_stack_size;
#endif

void fiber_start(void* raw);

// Builds the frame that kv_ctx_swap would have left, so a first switch needs no special case. With
// stack_end at 0x10000, top is 0xFFF0 and sp 0xFFB0; the swap pops 64 bytes and enters the
// trampoline with rsp at 0xFFF0, still 16-byte aligned.
void init_context(PlatformFiber* f) {
  auto* top = reinterpret_cast<uint64_t*>(reinterpret_cast<uintptr_t>(f->stack_end) & ~uintptr_t{15});
  top -= 2;  // keep a little room above the first frame
  uint64_t* sp = top - 8;
  uint32_t csr[2];
  asm volatile("stmxcsr %0" : "=m"(csr[0]));
  asm volatile("fnstcw %0" : "=m"(csr[1]));
  // fnstcw stores only 16 bits, so the upper half of csr[1] is indeterminate until masked.
  csr[1] &= 0xFFFF;
  sp[0] = static_cast<uint64_t>(csr[1]) << 32 | csr[0];
  sp[1] = 0;                                              // r15
  sp[2] = 0;                                              // r14
  sp[3] = reinterpret_cast<uint64_t>(&fiber_start);      // r13: routine
  sp[4] = reinterpret_cast<uint64_t>(f);                  // r12: argument
  sp[5] = 0;                                              // rbx
  sp[6] = 0;                                              // rbp
  sp[7] = reinterpret_cast<uint64_t>(&kv_ctx_trampoline); // return address
  f->sp = sp;
}

void finish_switch(void* fake_stack) {
#if KV_ASAN
  const void* old_bottom = nullptr;
  size_t old_size = 0;
  __sanitizer_finish_switch_fiber(fake_stack, &old_bottom, &old_size);
  (void)old_bottom;
  (void)old_size;
#else
  (void)fake_stack;
#endif
}

// A new fiber does not resume inside platform_fiber_switch, so it completes the sanitizer's switch
// here, with no fake stack to restore. There is no caller to return to: if entry returns, the
// process ends with status 3.
void fiber_start(void* raw) {
  finish_switch(nullptr);
  auto* f = static_cast<PlatformFiber*>(raw);
  f->entry(f->arg);
  static const char msg[] = "A task came to its end\n";
  ssize_t ignored = write(2, msg, sizeof msg - 1);
  (void)ignored;
  std::_Exit(3);
}

#if KV_ASAN
// The sanitizer must be told the target stack's bounds on each switch, and the host's come from
// pthread rather than from our mmap.
void note_host_stack() {
  if (host_stack_bottom != nullptr) return;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &addr, &size);
    host_stack_bottom = addr;
    host_stack_size = size;
    pthread_attr_destroy(&attr);
  }
}
#endif

}  // namespace

PlatformFiber* platform_fiber_host() {
  if (running_fiber == nullptr) {
    host_fiber.is_host = true;
    running_fiber = &host_fiber;
#if KV_ASAN
    note_host_stack();
#endif
  }
  return &host_fiber;
}

PlatformFiber* platform_fiber_running() { return running_fiber; }

PlatformFiber* platform_fiber_create(size_t stack_bytes, void (*entry)(void*), void* arg) {
  platform_fiber_host();
  size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 12288, and the mapping takes
  // 16384 with the guard.
  stack_bytes = (stack_bytes + page - 1) / page * page;
  void* mem = mmap(nullptr, stack_bytes + page, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mem == MAP_FAILED) return nullptr;
  // Stacks grow downwards, so the guard is the lowest page and running into it faults.
  if (mprotect(mem, page, PROT_NONE) != 0) {
    munmap(mem, stack_bytes + page);
    return nullptr;
  }
  auto* f = static_cast<PlatformFiber*>(std::calloc(1, sizeof(PlatformFiber)));
  if (f == nullptr) {
    munmap(mem, stack_bytes + page);
    return nullptr;
  }
  f->stack_begin = static_cast<unsigned char*>(mem) + page;
  f->stack_end = f->stack_begin + stack_bytes;
  f->entry = entry;
  f->arg = arg;
  init_context(f);
  return f;
}

void platform_fiber_switch(PlatformFiber* to) {
  PlatformFiber* from = platform_fiber_running();
  if (from == nullptr) from = platform_fiber_host();
  if (to == from) return;
  // Must be set before the swap, since the next code to run is on the other stack. Whoever
  // switches back sets it to this fiber again in the same way.
  running_fiber = to;
#if KV_ASAN
  void* fake = nullptr;
  if (to->is_host)
    __sanitizer_start_switch_fiber(&fake, host_stack_bottom, host_stack_size);
  else
    __sanitizer_start_switch_fiber(&fake, to->stack_begin,
                                   static_cast<size_t>(to->stack_end - to->stack_begin));
  kv_ctx_swap(&from->sp, to->sp);
  finish_switch(fake);
#else
  kv_ctx_swap(&from->sp, to->sp);
#endif
}

void platform_fiber_restart(PlatformFiber* fiber) {
  // The running fiber is refused because its stack is in use and its next switch away would
  // overwrite the new sp.
  if (fiber == nullptr || fiber->is_host || fiber == running_fiber) return;
#if KV_ASAN
  __asan_unpoison_memory_region(fiber->stack_begin,
                                static_cast<size_t>(fiber->stack_end - fiber->stack_begin));
#endif
  init_context(fiber);
}

// Leaves the fiber's own entry and arg unchanged, so a later platform_fiber_restart still begins
// at the original entry.
void platform_fiber_jump(void (*entry)(void*), void* arg) {
  PlatformFiber* f = running_fiber;
  if (f == nullptr || f->is_host) std::abort();
  auto top = (reinterpret_cast<uintptr_t>(f->stack_end) & ~uintptr_t{15}) - 16;
#if KV_ASAN
  // The abandoned frames leave their red zones poisoned; the new chain reuses the bytes.
  __asan_unpoison_memory_region(f->stack_begin, static_cast<size_t>(f->stack_end - f->stack_begin));
#endif
  // The operands are held in registers because the old frame cannot be relied on once rsp has
  // moved. top is 16-byte aligned, as the ABI requires at a call, and the zero rbp ends the
  // frame-pointer chain.
  asm volatile(
      "movq %0, %%rsp\n\t"
      "xorl %%ebp, %%ebp\n\t"
      "callq *%1\n\t"
      "ud2"
      :
      : "r"(top), "a"(entry), "D"(arg)
      : "memory");
  __builtin_unreachable();
}

void* platform_fiber_saved_sp(const PlatformFiber* fiber) { return fiber->sp; }
void* platform_fiber_stack_end(const PlatformFiber* fiber) { return fiber->stack_end; }
void* platform_fiber_stack_begin(const PlatformFiber* fiber) { return fiber->stack_begin; }

// Sets the pointer alone. The bytes from sp up to the stack's end must hold a context saved by
// kv_ctx_swap before the next switch to this fiber.
void platform_fiber_set_saved_sp(PlatformFiber* fiber, void* sp) {
#if KV_ASAN
  __asan_unpoison_memory_region(fiber->stack_begin,
                                static_cast<size_t>(fiber->stack_end - fiber->stack_begin));
#endif
  fiber->sp = sp;
}

void platform_stack_copy_out(void* dst, const void* stack_src, size_t n) {
  // An inline string move, because the sanitizer intercepts memcpy and would report the red zones.
  asm volatile("rep movsb" : "+D"(dst), "+S"(stack_src), "+c"(n) : : "memory");
}

void platform_stack_copy_in(void* stack_dst, const void* src, size_t n) {
#if KV_ASAN
  // Clears marks left by the frames being overwritten, which would not match the restored ones.
  __asan_unpoison_memory_region(stack_dst, n);
#endif
  asm volatile("rep movsb" : "+D"(stack_dst), "+S"(src), "+c"(n) : : "memory");
}
