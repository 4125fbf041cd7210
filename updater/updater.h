// The self-updater as the host shell uses it.
#pragma once

// At start-up: deletes the ".old" files that update_old.txt lists; those that
// cannot go yet stay listed, unsafe lines are dropped.
void updater_delete_old_files(const char* program_folder);
void updater_start_check(const char* program_folder, const char* repository,
                         const char* package_suffix, const char* current_version);
// On the main thread once the package is unpacked: true when every file is in
// place; on a failure the former files are put back and the state is failed.
bool updater_install();
// At exit after an installation: the new program in this one's place with the
// same arguments (argv as main had it). Returns only when it could not start.
bool updater_restart_program(char** argv);

// 0 idle, 1 checking, 2 up_to_date, 3 update_available, 4 downloading,
// 5 ready_to_install, 6 failed; read atomically.
enum UpdaterState : int {
  updater_idle, updater_checking, updater_up_to_date, updater_update_available,
  updater_downloading, updater_ready_to_install, updater_failed,
};
UpdaterState updater_state();
const char* updater_latest_version();
int updater_progress();
const char* updater_message();
void updater_start_download();
// At exit: a running transfer is told to end, and its thread is given at most
// 2 s to finish. True when no updater thread runs any more.
bool updater_shut_down();
