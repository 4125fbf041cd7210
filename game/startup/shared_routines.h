// Routines of this subsystem that the scheduler and the start-up call but that
// live with their own parts (the object runner); their files define them.
#pragma once
#include "board/m68k_prelude.h"

// The task routine of slots 5 to 54 (also called run_object_task): runs the
// object of the slot at its address (object_runner, object_runner_jp).
template <int V>
void run_object(u32 slot);
