// HTTPS GET over libcurl: https alone (redirects too), the peer and host checked
// against the system's certificates, bounded waits and a bounded body.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

// libcurl's process-wide set-up: made once at start-up, before any thread.
// Later calls do nothing; true when the set-up holds.
bool platform_https_init();

struct HttpsGet {
  const char* url = nullptr;         // refused unless it begins with "https://"
  const char* user_agent = nullptr;
  const char* accept = nullptr;      // the Accept header's value, or none
  std::size_t max_body = 0;          // a longer body, announced or received, is refused
  const char* ca_file = nullptr;     // the certificates trusted; none: the system's
  // When it turns true the transfer ends without a result (checked at least
  // once a second while the transfer waits).
  const std::atomic<bool>* cancel = nullptr;
  // After each piece of the body: the bytes received so far and the length the
  // server announced (0 when it gave none).
  void (*on_body)(void* user, std::uint64_t received, std::uint64_t length) = nullptr;
  void* user = nullptr;
};

// The body of a 200 answer of at least one byte, in a buffer from malloc (the
// caller frees it; not NUL-terminated) with its size; none on any failure.
unsigned char* platform_https_get(const HttpsGet& request, std::size_t* size);
