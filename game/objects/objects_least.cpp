// Game program (US): object services, in their least form: the routines that
// the shared routines and the object runner rely on, by their contracts.
#include "game/objects/objects.h"

template <int V>
void fire_loop2_extra_bullet(u32, u32) {
  charge(cost::rts);
}
KV_US(fire_loop2_extra_bullet);

void bullet_setup_none() { charge(cost::rts); }
