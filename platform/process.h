// The program's own path and starting it again.
#pragma once
#include <string>

// The running program's file; empty when it cannot be told.
std::string platform_program_path();
// Replaces the process with a new copy of the program file given the same
// arguments (no shell, no quoting). Returns only on failure.
bool platform_restart_program(char** argv);
