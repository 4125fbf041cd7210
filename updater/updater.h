// The self-updater as the host shell uses it.
#pragma once

void updater_delete_old_files(const char* program_folder);
void updater_start_check(const char* program_folder, const char* repository,
                         const char* package_suffix, const char* current_version);
bool updater_install();
bool updater_restart_program(char** argv);
