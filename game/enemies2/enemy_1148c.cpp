// Game program (US): the twin-gun enemy 0x1148C. A hull on its motion script
// takes the hits; two sixteen-sector guns, one at each player, fire bursts of
// six four frames apart and re-aim every fourth frame between bursts; a fourth
// entry is animated every other frame. It blinks below 200 health, shows its
// damage effects, and holds a token from its set-up to either end. Shot down:
// 1,200 points, an item of kind 2, four blast scripts and the blast group.
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/startup/startup.h"

namespace {

// The bomb item.
template <int V>
void items(u32, u32 body) {
  drop_item_of_kind<V>(2, body);
}

// Bursts of six shots of pattern 4 four frames apart anywhere in the fire zone.
template <int V>
constexpr TwinGunCarrier carrier{0x27, 0x38, 0, 6, 4, 4, 0, true, false, &items<V>};

}  // namespace

template <int V>
void enemy_update_1148c(u32 slot, u32 body) {
  twin_gun_carrier_frame<V>(slot, body, carrier<V>);
}
KV_US(enemy_update_1148c);
KV_JP(enemy_update_1148c);
