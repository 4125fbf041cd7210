// The playtest: the game played by the program itself, its verdict the exit code.
#pragma once

// Runs the playtest of the given ships ("all", "A", "B" or "C"); gives the exit code.
int shell_run_playtest(const char* ships);
