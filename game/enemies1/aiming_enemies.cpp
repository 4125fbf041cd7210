// Game program (US): the aiming enemies 0x12056 and 0x121DC. They fly their
// motion script while the gun keeps its own direction, turning a step a frame;
// when the ship lies in the gun's sector at the end of the countdown a burst
// goes along that sector 6 frames a shot, then the gun pauses. They differ
// only in their values.
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"

namespace {

constexpr Field<u16> aimed_sector{24};   // the bullets' direction and the muzzle offset
constexpr Field<u8> kept_direction{28};  // the gun's direction across the motion script
constexpr Field<u8> seen_flag{29};
// The gun's bytes: the countdown, the pause, the shots left and per burst.
constexpr Field<u8> countdown{28};
constexpr Field<u8> pause{29};
constexpr Field<u8> shots_left{30};
constexpr Field<u8> shots_per_burst{31};
// Flags bit 9 (the hit's silent bit) in the flags' high byte: the second
// barrel next (0x12056).
constexpr u8 barrel_bit = body_silent_hit >> 8;

struct AimingType {
  u16 code_base;
  u8 code_scale;  // the code steps 9 or 4 a sector
  u16 pattern;
  u32 muzzles;
  u32 second_muzzles;  // not 0: the barrels alternate shot by shot
  GroundWreck wreck;   // left in stage 3
};
constexpr AimingType type_12056{0x369C, 9, 1, 0xDAB2, 0xDAF2, {0x3210, 0x0C25, 0x0303, 0xFA00, 0xFA00}};
constexpr AimingType type_121dc{0x3775, 4, 0, 0x15988, 0, {0x3210, 0x0E13, 0x0202, 0xFC00, 0xFC00}};

// True when the countdown's end (with the ship in the gun's sector while it
// aims) brings a shot this frame.
template <int V>
bool shot_comes(u32 slot, u32 body, const AimingType& t) {
  if (!between_bursts(body, shots_left, shots_per_burst)) return countdown_ends(body, countdown);
  const u8 s = aim_sector_gun<V>(slot, body, t.code_base, t.code_scale);
  wr(aimed_sector, slot, u16{s});
  charge(cost::move_w_rd);
  if (!countdown_ends(body, countdown)) return false;
  // The sector test repeats every frame until the ship lies in the gun's.
  wr(countdown, body, u8{1});
  charge(cost::move_w_md + cost::jsr_a);
  return !compare_target_sector<V>(slot, body).flags.c;
}

template <int V>
u32 barrel_muzzles(u32 body, const AimingType& t) {
  if (t.second_muzzles == 0) return rom_address<V>(t.muzzles);
  const u8 flags = rd(body_flags_high, body);
  wr(body_flags_high, body, static_cast<u8>(flags ^ barrel_bit));
  charge(cost::btst_d + cost::bcc_taken + cost::bset_d + cost::lea_a);
  return rom_address<V>((flags & barrel_bit) == 0 ? t.muzzles : t.second_muzzles);
}

template <int V>
void aiming_enemy_frame(u32 slot, u32 body, const AimingType& t) {
  if (blast_script_plays<V>(slot, body)) return;
  move_keeping_gun(slot, body, kept_direction);
  if (end_once_seen_out_of_view(slot, body, seen_flag, slot)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, 0x2D, 0x32);
  if (hits != 0 && shot_down(body)) {
    award_kill_points(hits, 0x600);
    blast_sound<V>(0x6234);
    charge(cost::cmpi_w_a + cost::bcc_taken);
    if (rd(stage) == 3) leave_wreck<V>(body, t.wreck);
    return blast_object<V>(slot, body, 0);
  }
  if (shot_comes<V>(slot, body, t)) {
    wr(countdown, body, u8{6});
    charge(cost::move_w_md);
    // A withheld shot leaves the burst's count as it is.
    if (may_fire_in_zone(slot, body)) {
      const u32 muzzles = barrel_muzzles<V>(body, t);
      fire_from_muzzle<V>(slot, body, t.pattern, static_cast<u8>(rd(aimed_sector, slot)), muzzles);
      count_burst_shot<u8>(body, shots_left, rd(shots_per_burst, body), countdown, pause);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(body);
}

}  // namespace

template <int V>
void enemy_update_12056(u32 slot, u32 body) {
  aiming_enemy_frame<V>(slot, body, type_12056);
}
KV_US(enemy_update_12056);
KV_JP(enemy_update_12056);

template <int V>
void enemy_update_121dc(u32 slot, u32 body) {
  aiming_enemy_frame<V>(slot, body, type_121dc);
}
KV_US(enemy_update_121dc);
KV_JP(enemy_update_121dc);
