// Game program (US): the small pools' producers, in their least form: nothing
// is made yet and each says so as its callers expect (the carry of a full pool,
// or a dropped request); the full routines replace the bodies.
#include "game/objects/objects.h"

template <int V>
Flags alloc_pool40(u16, u32, u32) {
  charge(cost::rts);
  return Flags{.c = true};
}
KV_US(alloc_pool40);

Flags spawn_pickup(u32& kind, u32) {
  kind = set_low_word(kind, static_cast<u16>(kind << 2));
  charge(cost::shift_w + cost::rts);
  return Flags{.c = true};
}

void push_pair(u32, u32) { charge(cost::rts); }
