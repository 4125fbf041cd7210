// The playtest: the game driven as fast as it can by the playtest's scripted
// play and judge, a picture now and then, its verdict the exit code.
#pragma once
#include "board/types.h"

// 0 when the playtest passed, 1 when it failed or was stopped.
i32 shell_playtest_run();

// The playtest's services (records' own by default); tests put a stand-in in.
struct PlaytestHooks {
  void (*begin)(const char* report_path, int version);
  u16 (*input)();
  int (*judge_frame)();  // 0 running, 1 passed, 2 failed
  const char* (*status)();
  const char* (*finish)(double seconds, bool stopped);
  const char* (*summary)();
};
void shell_playtest_set_hooks(const PlaytestHooks* hooks);  // nullptr: records' own
