// The self-updater as the host shell uses it.
#pragma once

void updater_delete_old_files(const char* program_folder);
void updater_start_check(const char* program_folder, const char* repository,
                         const char* package_suffix, const char* current_version);
bool updater_install();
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
