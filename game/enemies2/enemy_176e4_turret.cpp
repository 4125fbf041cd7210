// Game program (US): one turret of the enemy 0x176E4. It takes its own hits,
// blows up when shot down (110 points) or when the main body is destroyed (no
// points), and on every sixth call turns toward the ship and fires along its
// sector.
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u8> destroyed{29};  // the turret's: 0xFF once shot down; the main body's: bit 7 destroyed
constexpr u8 normal_colour = 0x19;
constexpr u8 hit_flash = 0x06;

// The turret's blow-up: health -1 on a body-kill, the mark, its colour, debris and the quiet
// blast (stop_and_blast_quiet, also called stop_and_blast_6233).
template <int V>
void blow_up(u32 slot, u32 turret) {
  wr(destroyed, turret, u8{0xFF});
  wr(body_attributes_high, turret, normal_colour);
  charge(cost::move_w_md * 2 + cost::jsr_a);
  spawn_debris_burst<V>(turret);
  charge(cost::jsr_a);
  stop_and_blast_quiet<V>(turret, slot);
}

}  // namespace

template <int V>
void enemy_176e4_turret_step(u32 turret, u32 slot, u32 body, u16 code_base, const RomTable& muzzles) {
  if (blast_script_plays<V>(slot, turret)) return;
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(destroyed, body) & 0x80) != 0) {
    wr(body_health, turret, u16{0xFFFF});
    charge(cost::move_w_md);
    return blow_up<V>(slot, turret);
  }
  const u8 hits = hit_test<V>(turret, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(turret)) {
    award_kill_points(hits, 0x110);
    return blow_up<V>(slot, turret);
  }
  turret_aim_fire<V>(slot, turret, code_base, muzzles);
}
KV_US(enemy_176e4_turret_step);
KV_JP(enemy_176e4_turret_step);
