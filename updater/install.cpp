// Least forms of the self-updater's installation until it exists: nothing to
// install.
#include "platform/process.h"
#include "updater/updater.h"

void updater_delete_old_files(const char*) {}
bool updater_install() { return false; }
bool updater_restart_program(char** argv) { return platform_restart_program(argv); }
