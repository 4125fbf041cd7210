// Game program (US): the ground gun 0x123BE on the second scroll layer. It
// turns a step toward the ship every frame, also during a burst, and fires
// pairs from two muzzles along its sector, a shot every 6 frames and five to a
// burst (the first burst's length from its template), then pauses.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"

namespace {

constexpr Field<u16> seen_flag{22};
constexpr Field<u8> countdown{28};
constexpr Field<u8> pause{29};
constexpr Field<u16> shots_left{30};

}  // namespace

template <int V>
void enemy_update_123be(u32 slot, u32 body) {
  if (blast_playing_or_ended_second<V>(slot, body, seen_flag, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x2D, 0x32);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x800);
    leave_wreck<V>(body, {0x3210, 0x0E13, 0x0202, 0xFC00, 0xFC00});
    blast_sound<V>(0x6234);
    return blast_object<V>(slot, body, 0);
  }
  const u8 s = aim_sector_gun<V>(slot, body, 0x360C, 9);
  if (countdown_ends(body, countdown)) {
    // A refused shot is tried again on the next frame.
    wr(countdown, body, u8{1});
    charge(cost::move_w_md);
    if (may_fire_in_zone(slot, body)) {
      wr(countdown, body, u8{6});
      charge(cost::move_w_md);
      fire_from_muzzle<V>(slot, body, 7, s, rom_address<V>(0xDE4A));
      fire_from_muzzle<V>(slot, body, 7, s, rom_address<V>(0xDE8A));
      count_burst_shot<u16>(body, shots_left, 5, countdown, pause);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(enemy_update_123be);
KV_JP(enemy_update_123be);
