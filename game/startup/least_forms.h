// Least forms of routines whose subsystems are not built yet: each returns at
// once, so that its callers and the dispatch tables reach it under its final
// name and form; the full routine replaces the body, never the call sites.
#pragma once
#include "board/m68k_prelude.h"

// An object routine written over the version (slot, first body entry).
#define KV_LEAST_OBJECT_ROUTINE(routine) \
  template <int V>                       \
  void routine(u32, u32) {               \
    charge(cost::rts);                   \
  }                                      \
  KV_US(routine);

// A task routine written over the version (its slot's address).
#define KV_LEAST_TASK(routine) \
  template <int V>             \
  void routine(u32) {          \
    charge(cost::rts);         \
  }                            \
  KV_US(routine);
