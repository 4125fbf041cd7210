// Installation of the unpacked files with a roll-back, the restart into the new
// program, and the deletion of the files moved aside at the next start.
#pragma once

#include "updater/updater.h"

// The moves (rename(2): update_new/ lies in the program's folder) and the
// start of the new program; tests put their own in.
extern int (*updater_rename)(const char* from, const char* to);
extern bool (*updater_exec)(const char* path, char** argv);
