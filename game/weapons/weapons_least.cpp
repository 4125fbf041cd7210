// Least forms of the laser bombs: they end at once.
#include "game/players/players.h"
#include "game/weapons/weapons.h"

// The laser bombs do not fly yet: one ends on its first frame, the way every
// laser bomb ends, so the stock, the ships' shield and the next bomb go on.
#define KV_LEAST_LASER_BOMB(routine)            \
  template <int V>                              \
  void routine(u32 slot, u32, u32, u32) {       \
    charge(cost::jsr_a);                        \
    stop_bomber_laser<V>(slot, bomb_pool.address); \
    charge(cost::rts);                          \
  }                                             \
  KV_US(routine);

KV_LEAST_LASER_BOMB(laser_bomb_type2_update)
