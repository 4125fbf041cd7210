// The Japanese versions that the Japanese program's frame reaches but whose
// subsystems are not built for it yet. Each is the Japanese instantiation of
// its US routine's template (`score_task<version_jp>` is `score_task_jp`),
// given a least body of its own in game_jp/ under the subsystem that will
// build it: it returns at once, and a screen that never returns restarts the
// program through `reset_handler_jp`. Building one replaces its body with
// `KV_JP(...)` in its US file and removes its lines here and in its least
// file; the callers stay as they are.
#pragma once
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

// A task routine's least Japanese body (its slot's address).
#define KV_LEAST_TASK_JP(routine) \
  template <>                     \
  void routine<version_jp>(u32) { \
    charge(cost::rts);            \
  }

// The task table's routines (slots 0 to 4 and 56 to 60).
template <>
void stage_task<version_jp>(u32 slot);
template <>
void p1_ship_task<version_jp>(u32 slot);
template <>
void p2_ship_task<version_jp>(u32 slot);
template <>
void stage_event_task<version_jp>(u32 slot);

// The main loop's other Japanese callees.
template <>
void ship_hit_test<version_jp>(u32 ship);
template <>
void run_debug_features<version_jp>();
template <>
[[noreturn]] void select_input_test<version_jp>();
template <>
[[noreturn]] void select_settings_screen<version_jp>();
template <>
[[noreturn]] void select_sound_test<version_jp>();
// The error screen's.
template <>
void debug_memory_viewer<version_jp>();

// ---- The draw task's and the object runner's Japanese callees ----
// The one least form of every object init routine and update handler whose
// Japanese version belongs to a later subsystem (the stage display objects,
// the enemies and the bosses): the Japanese dispatch lists name it at those
// routines' labels until each is built. It returns at once.
void object_routine_least_jp(u32 slot, u32 body);
