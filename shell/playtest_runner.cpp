// Until the playtest's judge exists the runner cannot give a verdict, and says so
// rather than report a pass.
#include "shell/playtest_runner.h"

#include <cstdio>

#include "records/records.h"
#include "shell/log.h"

int shell_run_playtest(const char*) {
  std::fprintf(stderr, "%s\n", playtest_summary());
  crash_set_clean_exit();
  return 1;
}
