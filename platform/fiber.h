// Stackful coroutines ("fibers") of our own: a context switch on a stack that
// stays at one address for the whole run, so that its bytes can be copied out
// and put back (save states) and the fiber restarted from its entry (reset).
#pragma once
#include <cstddef>

struct PlatformFiber;

// The calling thread as a fiber; made on the first call, the same record after.
PlatformFiber* platform_fiber_host();
// A new fiber with a stack of stack_bytes (a guard page below it), which runs
// entry(arg) when first switched to. nullptr when it cannot be made.
PlatformFiber* platform_fiber_create(std::size_t stack_bytes, void (*entry)(void*), void* arg);
// Switches from the running fiber to `to`; returns when something switches back.
void platform_fiber_switch(PlatformFiber* to);
PlatformFiber* platform_fiber_running();
// Makes the (suspended) fiber start again at its entry on its next switch,
// abandoning its call chain without unwinding it.
void platform_fiber_restart(PlatformFiber* fiber);
// From inside the running fiber: abandons its whole call chain without
// unwinding it and runs entry(arg) at the base of its stack, as a fresh start
// would. entry must never return.
[[noreturn]] void platform_fiber_jump(void (*entry)(void*), void* arg);

// Save-state support for a suspended fiber: its saved stack pointer (the lowest
// live stack byte), the end of its stack, and putting a saved context back.
void* platform_fiber_saved_sp(const PlatformFiber* fiber);
void* platform_fiber_stack_end(const PlatformFiber* fiber);
void* platform_fiber_stack_begin(const PlatformFiber* fiber);
void platform_fiber_set_saved_sp(PlatformFiber* fiber, void* sp);
// Copies bytes out of or into a stack region without the sanitizers' checks
// (a suspended stack holds red zones of frames that are not running).
void platform_stack_copy_out(void* dst, const void* stack_src, std::size_t n);
void platform_stack_copy_in(void* stack_dst, const void* src, std::size_t n);
