// The Japanese versions that the Japanese program's frame reaches but whose
// subsystems are not built for it yet. Each is the Japanese instantiation of
// its US routine's template (`score_task<version_jp>` is `score_task_jp`),
// given a least body of its own in game_jp/ under the subsystem that will
// build it: it returns at once. Building one replaces its body with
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

// ---- The object runner's Japanese callees ----
// The one least form of every object init routine and update handler whose
// Japanese version belongs to a later subsystem (the stage display objects,
// the enemies and the bosses): the Japanese dispatch lists name it at those
// routines' labels until each is built. It returns at once.
void object_routine_least_jp(u32 slot, u32 body);
