// SIGTERM and SIGINT always end the program: where its normal shut-down can run
// the first one asks for it, else (and at a second one) the program ends at
// once, as the signal would end it. A child process of ours (a message box) is
// ended with it, and never outlives the program.
#pragma once

// A write past the file size limit (ulimit -f) fails with EFBIG, as on a full
// disk, and is told as every failed write is; the signal that would end the
// program at once is ignored.
void platform_ignore_file_size_signal();

void platform_install_stop_signals();
// From now on the first signal asks for the normal shut-down instead.
void platform_allow_graceful_stop();
// True once a signal asked for the normal shut-down.
bool platform_stop_requested();
// Runs fn in a child process of its own process group, which a stop signal ends
// at once and which dies with the program; waits for it. Its exit status (fn's
// result, 0 to 255), or -1 when it could not run or was ended.
int platform_run_in_child(int (*fn)(void*), void* arg);
