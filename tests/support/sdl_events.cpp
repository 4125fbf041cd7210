#include "support/sdl_events.h"

#include <atomic>
#include <mutex>

namespace forge {

namespace {

// Held around every call of SDL here, and by sdl_ending(): once that has
// returned, none is under way or comes.
std::mutex sdl_calls;
bool ending = false;  // under sdl_calls

// The probes' mark, and the number of each.
const char probe_mark = 0;
std::atomic<Sint32> next_probe{1};

// Where SDL can be called (its events run, and it is not ending): f() under the lock.
template <typename F>
bool call_sdl(F f) {
  std::lock_guard<std::mutex> lock(sdl_calls);
  if (ending || SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  return f();
}

// Whether the probe numbered id is still queued; asked is false where SDL
// could not be asked.
bool probe_queued(Sint32 id, bool& asked) {
  bool queued = false;
  asked = call_sdl([&] {
    SDL_Event seen[64];
    const int n = SDL_PeepEvents(seen, 64, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    if (n < 0) return false;
    for (int k = 0; k < n; k++)
      if (seen[k].user.data1 == &probe_mark && seen[k].user.code == id) queued = true;
    return true;
  });
  return queued;
}

}  // namespace

bool push_event(const SDL_Event& e) {
  return call_sdl([&] {
    SDL_Event copy = e;
    return SDL_PushEvent(&copy) == 1;
  });
}

bool push_key(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  if (!push_event(e)) return false;
  e.type = SDL_KEYUP;
  return push_event(e);
}

bool events_taken(std::chrono::milliseconds deadline) {
  SDL_Event probe{};
  probe.type = SDL_USEREVENT;
  probe.user.code = next_probe++;
  probe.user.data1 = const_cast<char*>(&probe_mark);
  if (!push_event(probe)) return false;
  bool asked = true;
  const bool gone = wait_until([&] { return !probe_queued(probe.user.code, asked) || !asked; }, deadline);
  return gone && asked;
}

void sdl_ending() {
  std::lock_guard<std::mutex> lock(sdl_calls);
  ending = true;
}

bool sdl_ended() {
  std::lock_guard<std::mutex> lock(sdl_calls);
  return ending;
}

void sdl_starting() {
  std::lock_guard<std::mutex> lock(sdl_calls);
  ending = false;
}

}  // namespace forge
