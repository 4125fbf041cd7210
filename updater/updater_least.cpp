// Least forms of the self-updater until it exists: no check, nothing to install.
#include "platform/process.h"
#include "updater/updater.h"

void updater_delete_old_files(const char*) {}
void updater_start_check(const char*, const char*, const char*, const char*) {}
bool updater_install() { return false; }
bool updater_restart_program(char** argv) { return platform_restart_program(argv); }
UpdaterState updater_state() { return updater_idle; }
const char* updater_latest_version() { return ""; }
int updater_progress() { return 0; }
const char* updater_message() { return ""; }
void updater_start_download() {}
