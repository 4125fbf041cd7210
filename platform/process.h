// The program's own path and starting a program in its place.
#pragma once
#include <string>

// The running program's file; empty when it cannot be told.
std::string platform_program_path();
// Replaces the process with the program at path given argv as it is (no
// shell, no quoting); descriptors other than the standard three are not
// inherited. A path in the held folder (platform_hold_folder) is started
// through the folder's descriptor, as every file there is reached. Returns
// only on failure.
bool platform_start_program(const char* path, char** argv);
