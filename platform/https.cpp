/*
 * Fetches one https URL into a growing heap buffer with a blocking libcurl transfer on the calling
 * thread. The start-up call must have succeeded first, since a get is refused until the ready flag
 * is set. Each get makes its own curl handle and a Transfer on its stack, which the body and
 * progress callbacks reach through libcurl's user pointers. A callback ends the transfer by its
 * return value, and every failure then takes the same path through the clean-up to a null result.
 */
#include "platform/https.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<bool> curl_ready{false};

// A transfer that moves less than this many bytes a second for this many
// seconds has stalled.
constexpr long low_speed_bytes = 1024;
constexpr long low_speed_seconds = 60;
constexpr long connect_seconds = 30;
constexpr long most_redirects = 5;

// Lives for one platform_https_get call and must not move while curl runs, as the handle holds its
// address. size never exceeds capacity or max_body; data is owned here until it is returned or
// freed.
struct Transfer {
  const HttpsGet* request;
  CURL* curl;
  unsigned char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

bool cancelled(const HttpsGet& request) {
  return request.cancel != nullptr && request.cancel->load(std::memory_order_acquire);
}

// Returning less than the piece's size ends the transfer.
std::size_t take_piece(char* piece, std::size_t one, std::size_t count, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  const std::size_t n = one * count;
  if (cancelled(*t.request)) return 0;
  // Subtracting keeps the test from wrapping: size is never above max_body, while size + n could
  // overflow.
  if (n > t.request->max_body - t.size) return 0;
  const std::size_t need = t.size + n;
  // With max_body 100000, a need of 16000 grows the buffer to 32000, and a need of 60000, being
  // over half, takes all 100000. Comparing with the half also keeps need * 2 from overflowing.
  if (need > t.capacity) {
    // Doubling, but never past the limit.
    const std::size_t grown = need > t.request->max_body / 2 ? t.request->max_body : need * 2;
    // Kept in a pointer of its own: when realloc fails, the old block stays in t.data for the
    // caller to free.
    auto* bigger = static_cast<unsigned char*>(std::realloc(t.data, grown));
    if (bigger == nullptr) return 0;
    t.data = bigger;
    t.capacity = grown;
  }
  std::memcpy(t.data + t.size, piece, n);
  t.size = need;
  if (t.request->on_body != nullptr) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
      length = 0;
    t.request->on_body(t.request->user, t.size, static_cast<std::uint64_t>(length));
  }
  return n;
}

// libcurl calls it often, and at least once a second while the transfer waits.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancelled(*static_cast<const Transfer*>(user)->request) ? 1 : 0;
}

bool set_up(CURL* curl, const HttpsGet& request, Transfer& t, curl_slist* headers) {
  bool ok = true;
  // One failed option leaves ok false for good, so no transfer runs with a setting missing.
  auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(curl, CURLOPT_URL, request.url));
  set(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
  set(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, most_redirects));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L));
  if (request.ca_file != nullptr) {
    // Only the given certificates, not the system's folder beside them.
    set(curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file));
    set(curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr));
  }
  set(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connect_seconds));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, low_speed_bytes));
  set(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, low_speed_seconds));
  set(curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body)));
  set(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L));
  if (request.user_agent != nullptr) set(curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent));
  if (headers != nullptr) set(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
  set(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &take_piece));
  set(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &check_cancel));
  set(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t));
  set(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L));
  return ok;
}

}  // namespace

bool platform_https_init() {
  // Runs once even with several callers; a failure is remembered and not tried again.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  curl_ready.store(ready, std::memory_order_release);
  return ready;
}

unsigned char* platform_https_get(const HttpsGet& request, std::size_t* size) {
  *size = 0;
  // Nothing but https is ever asked for, so nothing leaves in the clear.
  if (request.url == nullptr || std::strncmp(request.url, "https://", 8) != 0) return nullptr;
  if (!curl_ready.load(std::memory_order_acquire) || request.max_body == 0) return nullptr;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  curl_slist* headers = nullptr;
  bool ok = true;
  if (request.accept != nullptr) {
    char line[256];
    std::snprintf(line, sizeof line, "Accept: %s", request.accept);
    // curl copies the text but not the list, so line may go out of scope while headers must last
    // until the transfer is over.
    headers = curl_slist_append(nullptr, line);
    ok = headers != nullptr;
  }
  Transfer t{&request, curl};
  ok = ok && set_up(curl, request, t, headers);
  ok = ok && curl_easy_perform(curl) == CURLE_OK;
  long status = 0;
  // CURLOPT_FAILONERROR stops only statuses from 400 up; this also refuses others, such as 204.
  ok = ok && curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
  // A cancel raised after the last callback still discards the finished body.
  ok = ok && t.size > 0 && !cancelled(request);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  if (!ok) {
    std::free(t.data);
    return nullptr;
  }
  *size = t.size;
  return t.data;
}
