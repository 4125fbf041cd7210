// Game program (US): the ground turret 0x4347A, a gun fixed to the second
// scroll layer that turns toward its target ship every fourth frame, shows one
// of sixteen pictures for its sector and fires single bullets along that
// sector from the picture's muzzle at its period, while it is inside the fire
// zone and no ship is nearer than the stage's limit. It ends at the view's
// edge, also before it has been in view; shot down it pays 800 points and
// leaves a wreck on the ground.
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 turret_code = 0x3080;  // + the sector

// Before the draw: the turn, the picture and the shot. A count-out outside
// the fire zone or with a ship too near loses its shot; the next try is a
// whole period later (a period of 0: 256 frames).
template <int V>
void aim_and_fire(u32 slot, u32 body) {
  u8 sector = 0;
  // move.w frame_count,d0; andi.w #3,d0; bne
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) == 0) {
    charge(cost::jsr_a);
    const u8 target = static_cast<u8>(direction_to_target_entry<V>(slot, body));
    sector = gun_aim_step(body, target, turret_code, GunShows::heading).heading;
  } else {
    sector = show_sector(body, turret_code);
  }
  if (!countdown_ends(body, fire_timer)) return;
  reload_fire_timer(body);
  if (!may_fire_in_zone(slot, body)) return;
  fire_from_muzzle<V>(slot, body, 1, sector, rom_address<V>(0xDECA));
}

template <int V>
constexpr EnemyType type_4347a{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x2D, .normal = 0x32, .draw = EnemyDraw::emit_sprite,
    .points = 0x800, .sound = 0x6234, .wreck = {0x3210, 0x0C25, 0x0303, 0xFA00, 0xFA00}, .pickup = 0,
    .drift = 0, .blasts = nullptr, .blast_count = 0, .kill_count = 4,
    .kill = {KillStep::points, KillStep::wreck, KillStep::sound, KillStep::destroy},
    .before_draw = &aim_and_fire<V>};

}  // namespace

template <int V>
void enemy_update_4347a(u32 slot, u32 body) {
  enemy_frame<V>(slot, body, type_4347a<V>);
}
KV_US(enemy_update_4347a);
KV_JP(enemy_update_4347a);
