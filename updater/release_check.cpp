/*
 * Asks the release server for the newest release and decides whether it is newer than the running
 * program and has a package that can be verified. A check starts on the caller's thread, which
 * fills the shared context, and goes on in a detached thread that fetches the release's JSON,
 * parses it and stores the outcome. The download and installation later work from the package URL,
 * digest and paths left in that context. Texts are written before the state is released, so a
 * reader must load the state before it reads them.
 */
#include "updater/release_check.h"

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/https.h"
#include "platform/process.h"

UpdaterContext updater_context;
// Moves from idle to checking, then to up to date, update available or failed. A download can
// start from update available, or from failed while a package URL is still held.
std::atomic<int> updater_state_value{updater_idle};
std::atomic<bool> updater_cancel{false};
unsigned char* (*updater_http_get)(const char*, std::size_t*, bool) = &updater_http_get_over_https;
const char* updater_ca_file = nullptr;

namespace {

constexpr const char* release_host = "api.github.com";
constexpr const char* lookup_failed = "the newest release could not be looked up";

// Detached threads cannot be joined, so this count is how updater_shut_down learns that they have
// ended.
std::atomic<int> threads_running{0};

// A text longer than N - 1 characters is cut and still gets its NUL; null becomes an empty text.
template <std::size_t N>
void copy_text(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%s", from != nullptr ? from : "");
}

const char* without_v(const char* version) {
  return *version == 'v' || *version == 'V' ? version + 1 : version;
}

// The length test comes first, so that text + n - m cannot point before the text.
bool ends_with(const char* text, const char* end) {
  const std::size_t n = std::strlen(text), m = std::strlen(end);
  return n >= m && std::strcmp(text + n - m, end) == 0;
}

// The "digest" values that begin in [from, to) and give "sha256:" with exactly
// 64 characters; the last such one is the package's digest.
void find_digest(const char* from, const char* to) {
  constexpr char key[] = "\"digest\"";
  constexpr std::size_t prefix = 7;  // "sha256:"
  char value[80];
  for (const char* at = std::strstr(from, key); at != nullptr && at < to; at = std::strstr(at + 1, key)) {
    if (updater_json_string(at, "digest", value, sizeof value) == nullptr) continue;
    // The wanted value has 7 + 64 = 71 characters and fits the 80-byte buffer; one too long for it
    // is skipped above.
    if (std::strncmp(value, "sha256:", prefix) != 0 || std::strlen(value) != prefix + 64) continue;
    // Lower case is needed because the download thread compares this with its own lower-case
    // digest by strcmp.
    for (int k = 0; k < 64; k++)
      updater_context.package_digest[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(value[prefix + k])));
    updater_context.package_digest[64] = 0;
  }
}

void note_progress(void*, std::uint64_t received, std::uint64_t length) {
  // A length of 0 means that the total is unknown; the percentage then stays as it was.
  if (length != 0) updater_context.progress.store(updater_progress_percent(received, length), std::memory_order_release);
}

struct Detached {
  void (*body)();
};

int run_detached(void* data) {
  auto* d = static_cast<Detached*>(data);
  d->body();
  delete d;
  // Counted down last: once the count is zero, the body has finished with the shared context.
  threads_running.fetch_sub(1, std::memory_order_acq_rel);
  return 0;
}

}  // namespace

void updater_finish(UpdaterState state) { updater_state_value.store(state, std::memory_order_release); }

// The message must be complete before the failed state is released, since a reader who sees that
// state may read it at once.
void updater_fail(const char* message) {
  copy_text(updater_context.message, message);
  updater_finish(updater_failed);
}

unsigned char* updater_http_get_over_https(const char* url, std::size_t* size, bool report_progress) {
  HttpsGet request;
  request.url = url;
  request.user_agent = "Narvex-updater";
  request.accept = "application/vnd.github+json, */*";
  request.max_body = updater_body_limit;
  request.ca_file = updater_ca_file;
  // The transfer gets the flag's address, so a later updater_shut_down reaches a request already
  // under way.
  request.cancel = &updater_cancel;
  if (report_progress) request.on_body = &note_progress;
  return platform_https_get(request, size);
}

int updater_progress_percent(std::uint64_t received, std::uint64_t length) {
  if (length == 0) return 0;
  // Also covers a body longer than announced. Below that, 150 of 600 bytes gives 15000 / 600 = 25.
  if (received >= length) return 100;
  // received stays below the body limit, so the product fits in 64 bits.
  return static_cast<int>(received * 100 / length);
}

const char* updater_json_string(const char* text, const char* key, char* buffer, std::size_t capacity) {
  if (capacity == 0) return nullptr;
  buffer[0] = 0;
  char quoted[64];
  const int quoted_length = std::snprintf(quoted, sizeof quoted, "\"%s\"", key);
  // A key cut short could match a different one, so a key over 61 characters, which with its
  // quotes and NUL overfills the array, finds nothing.
  if (quoted_length < 0 || quoted_length >= static_cast<int>(sizeof quoted)) return nullptr;
  const char* p = std::strstr(text, quoted);
  if (p == nullptr) return nullptr;
  p += quoted_length;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ':') p++;
  // A null, number or object after the key is no string and counts as no value.
  if (*p != '"') return nullptr;
  std::size_t length = 0;
  for (p++; *p != '"'; p++) {
    // A backslash makes the next character literal: \" and \\ are themselves,
    // and other escapes only lose the backslash.
    if (*p == '\\') p++;
    // Tested after the backslash step, so a text that ends in a backslash stops at its NUL instead
    // of being read past it.
    if (*p == 0 || length + 1 >= capacity) {
      buffer[0] = 0;
      return nullptr;
    }
    buffer[length++] = *p;
  }
  buffer[length] = 0;
  return p + 1;
}

// "v1.12.3-rc" gives 1, 12, 3, while "1.2" fails for want of a second dot. The nine-digit limit
// keeps value within an int.
bool updater_read_version(const char* text, int numbers[3]) {
  const char* p = without_v(text);
  for (int k = 0; k < 3; k++) {
    if (k > 0 && *p++ != '.') return false;
    int value = 0, digits = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); p++) {
      if (++digits > 9) return false;
      value = value * 10 + (*p - '0');
    }
    if (digits == 0) return false;
    numbers[k] = value;
  }
  return true;
}

void updater_parse_release(const char* text) {
  UpdaterContext& c = updater_context;
  char tag[32];
  if (updater_json_string(text, "tag_name", tag, sizeof tag) == nullptr) {
    updater_fail("the newest release has no version");
    return;
  }
  copy_text(c.latest_version, without_v(tag));
  c.package_url[0] = 0;
  c.package_digest[0] = 0;
  char url[1024];
  // Each search goes on after the previous URL, so find_digest sees only the stretch belonging to
  // the present asset and cannot take an earlier one's digest. The first URL with the suffix ends
  // the loop.
  for (const char* at = text; c.package_url[0] == 0;) {
    const char* end = updater_json_string(at, "browser_download_url", url, sizeof url);
    if (end == nullptr) break;
    if (ends_with(url, c.package_suffix)) {
      copy_text(c.package_url, url);
      // Each asset's digest comes before its URL.
      find_digest(at, end);
    }
    at = end;
  }
  int latest[3], current[3];
  // A version that cannot be read on either side cannot be ordered, so no update is offered.
  if (!updater_read_version(c.latest_version, latest) || !updater_read_version(c.current_version, current)) {
    updater_finish(updater_up_to_date);
    return;
  }
  // The first differing number decides: 1.10.0 against 1.9.3 is newer because 10 > 9. A missing
  // package or digest is a failure only when the release is newer.
  for (int k = 0; k < 3; k++) {
    if (latest[k] == current[k]) continue;
    if (latest[k] < current[k]) break;
    if (c.package_url[0] == 0) {
      updater_fail("the newest release has no package for this system");
    } else if (c.package_digest[0] == 0) {
      // Nothing is installed that cannot be checked.
      c.package_url[0] = 0;
      // With the URL emptied, updater_start_download refuses to start from this failed state.
      updater_fail("the newest release gives no sha-256 digest for its package");
    } else {
      updater_finish(updater_update_available);
    }
    return;
  }
  updater_finish(updater_up_to_date);
}

void updater_check_thread() {
  char url[256];
  const int n = std::snprintf(url, sizeof url, "https://%s/repos/%s/releases/latest", release_host,
                              updater_context.repository);
  std::size_t size = 0;
  unsigned char* body = n > 0 && n < static_cast<int>(sizeof url) ? updater_http_get(url, &size, false) : nullptr;
  if (body == nullptr) {
    updater_fail(lookup_failed);
    return;
  }
  // One more byte for the NUL that makes it a text.
  auto* text = size < SIZE_MAX ? static_cast<char*>(std::realloc(body, size + 1)) : nullptr;
  if (text == nullptr) {
    std::free(body);
    updater_fail("no memory");
    return;
  }
  text[size] = 0;
  updater_parse_release(text);
  std::free(text);
}

bool updater_run_detached(void (*body)(), const char* name) {
  auto* d = new Detached{body};
  // Counted before the thread exists, so that a shutdown in between does not see zero; a failed
  // creation takes it back.
  threads_running.fetch_add(1, std::memory_order_acq_rel);
  SDL_Thread* thread = SDL_CreateThread(&run_detached, name, d);
  if (thread == nullptr) {
    threads_running.fetch_sub(1, std::memory_order_acq_rel);
    delete d;
    return false;
  }
  SDL_DetachThread(thread);
  return true;
}

void updater_start_check(const char* program_folder, const char* repository, const char* package_suffix,
                         const char* current_version) {
  // One check a run: the state never goes back to checking.
  if (updater_state_value.load(std::memory_order_acquire) != updater_idle) return;
  UpdaterContext& c = updater_context;
  c.program_folder = program_folder != nullptr ? program_folder : "";
  copy_text(c.repository, repository);
  copy_text(c.package_suffix, package_suffix);
  copy_text(c.current_version, current_version);
  // Taken now: once an installation has moved the running file aside, the
  // system's link to it names the ".old" file.
  c.program_path = platform_program_path();
  c.latest_version[0] = c.package_url[0] = c.package_digest[0] = c.message[0] = 0;
  // Released after the fields above are filled and before the thread starts, so its final state
  // cannot be overwritten by checking.
  updater_finish(updater_checking);
  if (!updater_run_detached(&updater_check_thread, "updater check")) updater_fail("no thread for the check");
}

// Waits up to two seconds in 5 ms steps; false means that a thread is still running and may still
// use the shared context.
bool updater_shut_down() {
  updater_cancel.store(true, std::memory_order_release);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (threads_running.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return threads_running.load(std::memory_order_acquire) == 0;
}

UpdaterState updater_state() {
  return static_cast<UpdaterState>(updater_state_value.load(std::memory_order_acquire));
}
int updater_progress() { return updater_context.progress.load(std::memory_order_acquire); }
// Points into the shared context rather than to a copy, so the text changes when the check writes
// it.
const char* updater_latest_version() { return updater_context.latest_version; }
const char* updater_message() { return updater_context.message; }
