// Calls of the task routines that are still in their least forms, counted per
// slot so that tests can see which slots the scheduler ran. Goes away with the
// last of those forms.
#pragma once
#include "board/m68k_prelude.h"

inline u32 least_form_task_runs[61];

inline void least_form_task_ran(u32 slot) {
  const u32 index = (slot - 0x100002) / 64;
  if (index < 61) least_form_task_runs[index]++;
  charge(cost::rts);
}
