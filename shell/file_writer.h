// Background file writer: record files are handed over whole and written in
// order on one thread ("file_save"), so that the main thread never waits for
// the disk. A newer copy of a file that is still waiting replaces the waiting
// one; with no thread, or eight other files waiting, the caller writes at once.
#pragma once
#include <string>

#include "board/types.h"

constexpr u32 filewriter_queue_capacity = 8;

// A growable text, built up and then handed to the writer. An empty buffer has
// no block and capacity 0; the block is null-terminated after the last character.
struct TextBuffer {
  char* bytes = nullptr;
  u64 length = 0;
  u64 capacity = 0;
};

// Queues a copy of the bytes to be written to the path (the caller keeps its bytes).
void filewriter_queue_file(const char* path, const void* bytes, u64 size);
// Writes the file at once on the calling thread; false (and a log line) on failure.
bool filewriter_write_now(const char* path, const void* bytes, u64 size);
// Writes everything still waiting and ends the thread. Called once at the end;
// the writer starts again on the next queued file.
void filewriter_shutdown();

// Appends formatted text: the number of characters appended, 0 when memory ran
// out (the buffer unchanged), -1 when the format fails.
int filewriter_text_printf(TextBuffer* buffer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// Hands the text to filewriter_queue_file and empties the buffer. A buffer that
// never received text writes no file.
void filewriter_text_save(TextBuffer* buffer, const char* path);

// The write of one whole file, used by the thread and by filewriter_write_now.
// Replaceable so that tests can hold the thread inside a write; the default
// writes a temporary file beside the target, synced, renames it over the
// target and syncs the folder; a failure is noted as below.
using FileWriteFunction = bool (*)(const char* path, const void* bytes, u64 size);
extern FileWriteFunction filewriter_write_function;
bool filewriter_write_file_whole(const char* path, const void* bytes, u64 size);
// A file that could not be written: a line in the log now, and kept (from any
// thread) for the main thread to tell the player and the terminal.
void filewriter_note_failure(const char* path, const char* reason);
// The first failure noted since the last call, its reason and how many more
// came after it; false when there was none.
bool filewriter_take_failure(std::string& path, std::string& reason, u32* more);
// Entries waiting in the queue (not counting the one being written).
u32 filewriter_waiting();
