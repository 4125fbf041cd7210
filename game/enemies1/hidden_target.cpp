// Game program (US): update 0x10580, a hidden target that rides the stage's
// scroll undrawn; shot down it pays its points and leaves the pickup its body
// names. The marked kind blinks into view while a ship without its laser
// passes within 2 pixels of it in y, and for 14 frames after.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// The slot: the mark that the target has been in view, the blink's phase and
// its frames left.
constexpr Field<u16> seen_mark{22};
constexpr Field<u16> blink_word{24};
constexpr Field<u8> blink_phase{24};
constexpr Field<u8> blink_left{25};
// The body: the pickup kind and the mark that it may show itself.
constexpr Field<u16> pickup_kind{28};
constexpr Field<u16> marked{30};
constexpr u8 blink_frames = 0x0F;
constexpr u8 blink_mask = 0x24;

// A ship that reveals the target: in play, its laser off, and near in y.
bool reveals(bool in_play, u32 ship, u32 body) {
  charge(cost::btst_mr + cost::bcc_taken);
  if (!in_play) return false;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(ship_laser_on, ship) != 0) return false;
  charge(cost::move_w_dr + cost::jsr_a);
  return test_near_y(rd(ship_y, ship), body).flags.c;
}

template <int V>
void killed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x200);
  u32 kind = rd(pickup_kind, body);
  charge(cost::move_w_dr + cost::jsr_a);
  spawn_pickup(kind, body);
  // Drawn on list B while it blows up.
  wr(body_attributes_low, body, u8{0x30});
  charge(cost::move_w_md);
  blast_object<V>(slot, body, 0xFFFE);
}

}  // namespace

template <int V>
void enemy_update_10580(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) != 0) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  charge(cost::cmpi_w_a + cost::bcc_taken + cost::jsr_a);
  if (rd(stage) == 1) {
    follow_ground_scroll(body);
  } else {
    u32 step = 0;
    follow_second_scroll(body, step);
  }
  if (end_once_seen_out_of_view(slot, body, seen_mark, slot)) return;
  // No hit sound, no points and no flash for a hit that leaves it standing.
  // move.b (a0),d0; andi.b #$18,d0; beq; andi.b #$E7,(a0)
  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (hits != 0) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    charge(cost::alu_w_mi);
    if (shot_down(body)) return killed<V>(slot, body, hits);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(marked, body) == 0) return;
  Flags flags{};
  charge(cost::jsr_a);
  const u32 ships = ships_in_play(flags);
  // Player 2 is looked at only when player 1 does not reveal it.
  if (reveals((ships & 1) != 0, p1_ship, body) || reveals((ships & 2) != 0, p2_ship, body)) {
    wr(blink_left, slot, blink_frames);
    charge(cost::move_w_md);
  } else {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(blink_left, slot) == 0) {
      wr(blink_word, slot, u16{0});
      charge(cost::clr_w_d);
      return;
    }
  }
  wr(blink_left, slot, static_cast<u8>(rd(blink_left, slot) - 1));
  const u8 phase = rd(blink_phase, slot);
  wr(blink_phase, slot, static_cast<u8>(phase ^ 1));
  charge(cost::addq_w_d + cost::bset_d + cost::bcc_taken);
  if ((phase & 1) != 0) return;
  wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ blink_mask));
  charge(cost::alu_w_md + cost::jmp_a);
  emit_sprite(body);
}
KV_US(enemy_update_10580);
KV_JP(enemy_update_10580);
