// SIGTERM, SIGINT, SIGHUP (the terminal closed, a logout) and SIGQUIT end the
// program: where its normal shut-down can run the first one asks for it, a
// second one asks it to end as soon as the session's records are written (the
// rest of it is skipped), and a later one ends it at once once the records
// have had their time (a few seconds of the program's running from the first
// stop, however long it was stopped meanwhile; they take milliseconds).
// Before the normal shut-down can run, the program ends at once. An end at
// once is the signal's own (its exit status), without a core file, and names
// in the log and on the terminal the records it leaves unwritten. Each stop
// is said in the log with its signal's name. No write that hangs (the log's
// or a record's, on a file system that stopped answering) holds a stop up:
// the stops are taken by a thread of their own, the lines written by others,
// and an end gives its line a moment only. A stop signal that the program was
// started with ignored (nohup, a job started with & by a script) stays
// ignored. A child process of ours (a message box) is ended with the program,
// and never outlives it. SIGUSR1, SIGUSR2 and SIGALRM, which the program never
// uses, are ignored.
#pragma once

#include <atomic>
#include <cstdint>

// A write past the file size limit (ulimit -f) fails with EFBIG, as on a full
// disk, and a write to a pipe whose reader is gone (standard error into a
// `head` that ended) fails with EPIPE; either is told or dropped as every
// failed write is. The signals that would end the program at once are ignored.
void platform_ignore_write_signals();

// From now on the calling thread, and every thread it starts later, blocks the
// stop signals: they are taken by a thread of their own, which never hangs (a
// stop sent to a blocking thread alone, as raise() sends it, waits there).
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
// result, 0 to 255), or -1 when it could not run or was ended. The child keeps
// the stop signals that the program was started with ignored ignored.
int platform_run_in_child(int (*fn)(void*), void* arg);

// A record that an end at once would leave unwritten, named (a path, or what
// it is) from before its write until the write is done or has failed (a
// failure is told on its own). Any thread. The note's number, or -1 when no
// more can be held (the record is then not named). The end at once names
// each record once (by what; one in its write before one waiting), with what
// befell it: "<what> (in its write)", "<what> (waiting for its write)", or
// what alone, which says it in its own words ("the session's statistics (the
// shut-down had not come to them)").
// A note in its own words may speak for one record among others (record: that
// record's name, as a note of its own names it, such as its path): while that
// record is named by a note of its own, the list gives else_words in its place
// (nothing where they are null), so that the record is named once.
// The files' layer notes every file it replaces whole or makes anew while it
// does so (platform_replace_file, platform_replace_link_target,
// platform_create_new): the records written that way need no note of their own.
enum class UnwrittenAs : std::uint8_t { in_its_write, waiting, own_words };
int platform_note_unwritten(const char* what, UnwrittenAs as = UnwrittenAs::in_its_write,
                            const char* record = nullptr, const char* else_words = nullptr);
// What befell the record from now on (a note waiting for its write, once the
// write has begun: in_its_write).
void platform_note_as(int note, UnwrittenAs as);
void platform_note_written(int note);
// Several notes made, changed and given back between these two are seen by an
// end at once as they stand before or after, never part way (one thread's
// changes; an end at once waits for them a short while, then reads through).
void platform_notes_change_begin();
void platform_notes_change_end();

// From the first stop, how long (milliseconds of the program's running) a
// later stop leaves the records' writes before it ends the program at once.
extern int platform_records_time_ms;
// Whether a stop was taken and the records' time has run out since the first
// one: a stop from now on ends the program at once.
bool platform_records_time_over();

// Where standard error went before the log took it over (the terminal), -1
// while there is none; set by the log. The end at once's line goes there too,
// taken only as far as it can be at once.
extern std::atomic<int> platform_terminal_fd;
