// Background file writer: one thread writing whole files from a queue of eight.
#include "shell/file_writer.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/stop_signals.h"
#include "platform/text.h"

namespace {

struct FileWriterEntry {
  std::string path;
  u8* bytes;
  u64 size;
  int unwritten;  // its note for an end at once (platform_note_unwritten)
};

struct FileWriterQueue {
  FileWriterEntry entries[filewriter_queue_capacity];
  u32 count;
  SDL_mutex* mutex;
  SDL_cond* work;
  bool stop;
  SDL_Thread* thread;
};

FileWriterQueue writer_queue;

// The failures not yet told to the player: the first path and how many more.
std::mutex failure_mutex;
std::string failed_path;
std::string failed_reason;
u32 failures_pending;

int writer_thread(void*) {
  SDL_LockMutex(writer_queue.mutex);
  for (;;) {
    while (writer_queue.count == 0) {
      if (writer_queue.stop) {
        SDL_UnlockMutex(writer_queue.mutex);
        return 0;
      }
      SDL_CondWait(writer_queue.work, writer_queue.mutex);
    }
    FileWriterEntry entry = std::move(writer_queue.entries[0]);
    writer_queue.count--;
    std::move(&writer_queue.entries[1], &writer_queue.entries[1] + writer_queue.count, &writer_queue.entries[0]);
    // No lock while writing, so that a newer copy of this file can be queued
    // meanwhile; it is written after this one.
    SDL_UnlockMutex(writer_queue.mutex);
    platform_note_as(entry.unwritten, UnwrittenAs::in_its_write);
    filewriter_write_function(entry.path.c_str(), entry.bytes, entry.size);
    platform_note_written(entry.unwritten);
    std::free(entry.bytes);
    SDL_LockMutex(writer_queue.mutex);
  }
}

// Starts the thread when it does not run; false when it cannot run.
bool writer_start() {
  if (writer_queue.thread != nullptr) return true;
  if (writer_queue.mutex == nullptr) writer_queue.mutex = SDL_CreateMutex();
  if (writer_queue.mutex == nullptr) return false;
  if (writer_queue.work == nullptr) writer_queue.work = SDL_CreateCond();
  if (writer_queue.work == nullptr) return false;
  writer_queue.stop = false;
  writer_queue.thread = SDL_CreateThread(writer_thread, "file_save", nullptr);
  return writer_queue.thread != nullptr;
}

}  // namespace

FileWriteFunction filewriter_write_function = filewriter_write_file_whole;

bool filewriter_write_file_whole(const char* path, const void* bytes, u64 size) {
  // The bytes go to a temporary file beside the target, which then replaces it:
  // a crash or a full disk leaves the old file whole. Each temporary's name is
  // the process's own, so that a write on the caller's thread never shares it
  // with the writer thread's.
  // What stands at the name and is no regular file is left alone, and said
  // once as such: no second line.
  ReplaceStep failed_at = ReplaceStep::none;
  const bool ok = platform_replace_file(path, bytes, size, &failed_at);
  if (!ok && failed_at != ReplaceStep::left_alone) filewriter_note_failure(path, std::strerror(errno));
  return ok;
}

void filewriter_note_failure(const char* path, const char* reason) {
  std::fprintf(stderr, "%s: could not be written (%s)\n", platform_printable(path).c_str(), reason);
  std::lock_guard<std::mutex> hold(failure_mutex);
  if (failures_pending++ == 0) {
    failed_path = path;
    failed_reason = reason;
  }
}

bool filewriter_take_failure(std::string& path, std::string& reason, u32* more) {
  std::lock_guard<std::mutex> hold(failure_mutex);
  if (failures_pending == 0) return false;
  path = failed_path;
  reason = failed_reason;
  *more = failures_pending - 1;
  failures_pending = 0;
  return true;
}

bool filewriter_write_now(const char* path, const void* bytes, u64 size) {
  const int unwritten = platform_note_unwritten(platform_printable(path).c_str());
  const bool ok = filewriter_write_function(path, bytes, size);
  platform_note_written(unwritten);
  return ok;
}

void filewriter_queue_file(const char* path, const void* bytes, u64 size) {
  if (!writer_start()) {
    filewriter_write_now(path, bytes, size);
    return;
  }
  u8* copy = static_cast<u8*>(std::malloc(size > 0 ? size : 1));
  if (copy == nullptr) {
    filewriter_write_now(path, bytes, size);
    return;
  }
  if (size > 0) std::memcpy(copy, bytes, size);

  SDL_LockMutex(writer_queue.mutex);
  FileWriterEntry* entry = nullptr;
  for (u32 i = 0; i < writer_queue.count; i++) {
    if (writer_queue.entries[i].path == path) {
      entry = &writer_queue.entries[i];
      std::free(entry->bytes);
      break;
    }
  }
  if (entry == nullptr) {
    if (writer_queue.count == filewriter_queue_capacity) {
      SDL_UnlockMutex(writer_queue.mutex);
      filewriter_write_now(path, bytes, size);
      std::free(copy);
      return;
    }
    entry = &writer_queue.entries[writer_queue.count++];
    // Named while it waits and while it is written, should the program be
    // ended at once before it is.
    entry->unwritten = platform_note_unwritten(platform_printable(path).c_str(), UnwrittenAs::waiting);
  }
  entry->bytes = copy;
  entry->size = size;
  entry->path = path;
  SDL_CondSignal(writer_queue.work);
  SDL_UnlockMutex(writer_queue.mutex);
}

void filewriter_shutdown() {
  if (writer_queue.thread == nullptr) return;
  SDL_LockMutex(writer_queue.mutex);
  writer_queue.stop = true;
  SDL_CondSignal(writer_queue.work);
  SDL_UnlockMutex(writer_queue.mutex);
  SDL_WaitThread(writer_queue.thread, nullptr);
  writer_queue.thread = nullptr;
}

u32 filewriter_waiting() {
  if (writer_queue.mutex == nullptr) return 0;
  SDL_LockMutex(writer_queue.mutex);
  const u32 count = writer_queue.count;
  SDL_UnlockMutex(writer_queue.mutex);
  return count;
}

int filewriter_text_printf(TextBuffer* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int measured = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (measured < 0) {
    va_end(again);
    return -1;
  }
  const u64 n = static_cast<u64>(measured);
  const u64 needed = buffer->length + n + 1;
  if (needed > buffer->capacity) {
    u64 capacity = buffer->capacity == 0 ? 1024 : buffer->capacity * 2;
    while (capacity < needed) capacity *= 2;
    char* grown = static_cast<char*>(std::realloc(buffer->bytes, capacity));
    if (grown == nullptr) {
      va_end(again);
      return 0;
    }
    buffer->bytes = grown;
    buffer->capacity = capacity;
  }
  std::vsnprintf(buffer->bytes + buffer->length, n + 1, format, again);
  va_end(again);
  buffer->length += n;
  return measured;
}

void filewriter_text_save(TextBuffer* buffer, const char* path) {
  if (buffer->bytes != nullptr) filewriter_queue_file(path, buffer->bytes, buffer->length);
  std::free(buffer->bytes);
  buffer->bytes = nullptr;
  buffer->length = 0;
  buffer->capacity = 0;
}
