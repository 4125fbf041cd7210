// SIGTERM, SIGINT, SIGHUP (the terminal closed, a logout) and SIGQUIT always
// end the program: where its normal shut-down can run the first one asks for
// it, a second one asks it to end as soon as the session's records are written
// (the rest of it is skipped), and before that (and at a third one) the program
// ends at once, as the signal would end it. A child process of ours (a message
// box) is ended with it, and never outlives the program. SIGUSR1, SIGUSR2 and
// SIGALRM, which the program never uses, are ignored.
#pragma once

// A write past the file size limit (ulimit -f) fails with EFBIG, as on a full
// disk, and a write to a pipe whose reader is gone (standard error into a
// `head` that ended) fails with EPIPE; either is told or dropped as every
// failed write is. The signals that would end the program at once are ignored.
void platform_ignore_write_signals();

void platform_install_stop_signals();
// From now on the first signal asks for the normal shut-down instead.
void platform_allow_graceful_stop();
// True once a signal asked for the normal shut-down.
bool platform_stop_requested();
// Called by the shut-down once the session's records are written: after a
// second signal the program ends here, as that signal ends it; else returns.
void platform_end_if_hurried();
// Runs fn in a child process of its own process group, which a stop signal ends
// at once and which dies with the program; waits for it. Its exit status (fn's
// result, 0 to 255), or -1 when it could not run or was ended.
int platform_run_in_child(int (*fn)(void*), void* arg);
