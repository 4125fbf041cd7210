// What the updater's threads share: the state, the texts, the HTTPS GET and the
// JSON value search, and the release check itself.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "updater/updater.h"

struct UpdaterContext {
  std::string program_folder;  // with its trailing separator
  char repository[128];       // owner/name
  char package_suffix[64];
  char current_version[32];
  char latest_version[32];    // empty until the check reads it
  char package_url[1024];     // empty when no package was found
  char package_digest[65];    // 64 lower-case characters, or empty
  char message[160];          // the last failure's text
  std::atomic<int> progress;  // the download's percentage
  // The last unpack's files under update_new/, in package order, cleaned
  // ("a/b", no "./", "." or empty parts), and the length of the top folder
  // ("name/") that they all share, or 0. Written by the download thread before
  // it sets ready_to_install.
  std::vector<std::string> unpacked_files;
  std::size_t top_folder_length;
  bool installed;             // every file is in place: the restart may come
  std::string program_path;   // taken at the check's start; empty when unknown
};
extern UpdaterContext updater_context;
// Threads write the context's texts first and store the state last; readers
// load the state first.
extern std::atomic<int> updater_state_value;
// The text first, then the state (released).
void updater_fail(const char* message);
void updater_finish(UpdaterState state);
// Set by updater_shut_down: a running transfer ends without a result.
extern std::atomic<bool> updater_cancel;

// Largest body a GET takes.
inline constexpr std::size_t updater_body_limit = 268435456;

// The response body of a GET (malloc's buffer, not NUL-terminated, freed by the
// caller) and its size, or none; with report_progress the download's progress
// follows the body while its length is known. Tests put their own in its place.
extern unsigned char* (*updater_http_get)(const char* url, std::size_t* size, bool report_progress);
// The certificates the GET trusts; none: the system's. Tests trust their own.
extern const char* updater_ca_file;
unsigned char* updater_http_get_over_https(const char* url, std::size_t* size, bool report_progress);

// received x 100 / length, in 0..100 whatever the server announced.
int updater_progress_percent(std::uint64_t received, std::uint64_t length);

// The string value of "key" (its first occurrence anywhere in text) copied into
// buffer; the position after its closing quote, or none when there is no value
// or it does not fit in capacity - 1 characters.
const char* updater_json_string(const char* text, const char* key, char* buffer, std::size_t capacity);

// Three numbers of at most 9 digits, "major.minor.patch" after one optional
// leading "v" or "V"; anything may follow the third number but another digit.
bool updater_read_version(const char* text, int numbers[3]);

// Reads the release's tag, package and digest into the context and sets the state.
void updater_parse_release(const char* text);

// Runs body on a detached thread of that name, counted until it ends; false
// when no thread could be made.
bool updater_run_detached(void (*body)(), const char* name);

// The check's body: looks up the latest release and sets the final state.
void updater_check_thread();
