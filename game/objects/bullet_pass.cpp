// Game program (US): the enemy bullet pass, once a frame from task 57: removal,
// movement, drawing and the kinds' routines, over all 75 slots in order.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/objects/bullet_steps.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 window_x = 0x5000;  // 320 pixels; a negative x counts as large
constexpr u16 window_y = 0x3C00;  // 240 pixels
// The animated starts' frame tables of kinds 3 to 8; kinds 9 and 20 use 0xC658.
constexpr u32 frame_tables[] = {0x00C60A, 0x00C624, 0x00C63E, 0x00C658, 0x00C672, 0x00C68C};

// Whether the bullet goes in this pass, before it moves.
bool removed(u32 bullet) {
  const u16 bomb = rd(bomb_flags);
  charge(cost::tst_w_a + cost::bcc_taken + cost::btst_mr + cost::bcc_taken);
  if (bomb != 0 && (bomb & 1) == 0) return true;
  charge(cost::alu_w_dr * 2 + cost::bcc_taken * 2 + cost::btst_d + cost::bcc_taken);
  return rd(bullet_x, bullet) >= window_x || rd(bullet_y, bullet) >= window_y ||
         (rd(bullet_control, bullet) & bullet_hit) != 0;
}

// The movement of step 8; gives whether this is a later pass.
bool move_bullet(u32 bullet) {
  const u16 control = rd(bullet_control, bullet);
  const bool later = (control & bullet_started) != 0;
  charge(cost::move_w_ir + cost::btst_mr * 2 + cost::bcc_taken * 2);
  if ((control & bullet_straight) != 0) {
    if (!later) {
      set_bullet_velocity_words(bullet, rd(bullet_speed, bullet), static_cast<u8>(rd(bullet_direction, bullet) & 0x3F));
      return false;
    }
    // Also while frozen and whatever the speed byte holds.
    add_velocity(bullet, Velocity{.x = rd(bullet_velocity_x, bullet), .y = rd(bullet_velocity_y, bullet)});
    charge(cost::move_w_dr * 2 + cost::bsr);
    return true;
  }
  if (later) {
    u32 d0 = 0, d1 = 0;
    Flags flags{};
    move_by_heading(bullet, d0, d1, flags);
    charge(cost::bsr);
  }
  return later;
}

template <int V>
void run_first_pass(u32 bullet, u32 kind) {
  switch (kind) {
    case 0: case 1: case 2: case 10: case 11: case 12: case 13: case 14: case 15: case 23: case 24: case 26:
      bullet_start_plain<V>(bullet);
      break;
    case 3: case 4: case 5: case 6: case 7: case 8:
      bullet_start_animated<V>(rom_address<V>(frame_tables[kind - 3]), bullet);
      break;
    case 9:
      bullet_start_animated<V>(rom_address<V>(bullet_frame_table), bullet);
      wr(bullet_turn_word, bullet, u16{0x2800});  // a countdown of 40, no target taken
      charge(cost::move_w_md);
      break;
    case 16: bullet_kind16_start<V>(bullet); break;
    case 17: bullet_kind17_start<V>(bullet); break;
    case 18:
      bullet_start_plain<V>(bullet);
      wr(bullet_word_48, bullet, u16{0});
      wr(bullet_word_50, bullet, u16{0});
      charge(cost::clr_w_d * 2);
      break;
    case 19: bullet_kind19_start<V>(bullet); break;
    case 20: bullet_start_animated<V>(rom_address<V>(bullet_frame_table), bullet); break;
    case 21: case 25: bullet_kind21_start(bullet); break;
    case 22: bullet_kind22_start<V>(bullet); break;
    default: break;
  }
}

template <int V>
void run_later_pass(u32 bullet, u32 kind) {
  switch (kind) {
    case 0: case 2: case 19: case 22: bullet_kind0_step(bullet); break;
    case 1: case 14: bullet_kind1_step(bullet); break;
    case 3: case 4: case 5: case 6: case 7: case 8: bullet_kind3_step(bullet); break;
    case 9: bullet_kind9_step<V>(bullet); break;
    case 10: bullet_kind10_step<V>(bullet); break;
    case 11: cycle_bullet_code(bullet, 1, 0x431, 0x429); break;
    case 12: bullet_kind12_step(bullet); break;
    case 13: bullet_kind13_step(bullet); break;
    case 15: cycle_bullet_code(bullet, 1, 0x5CB, 0x5C7); break;
    case 16: bullet_kind16_step<V>(bullet); break;
    case 17: bullet_kind17_step<V>(bullet); break;
    case 18: bullet_kind18_step(bullet); break;
    case 20: bullet_kind20_step(bullet); break;
    case 21: case 25: bullet_kind21_step(bullet); break;
    case 23: bullet_kind23_step<V>(bullet); break;
    case 24: bullet_kind24_step<V>(bullet); break;
    case 26: cycle_bullet_code(bullet, 0xFFFF, 0x3FF, 0x402); break;
    default: break;
  }
}

}  // namespace

template <int V>
void run_enemy_bullets() {
  u32 bullet = enemy_bullets.address;
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < enemy_bullets.count; i++, bullet += enemy_bullets.size) {
    charge(cost::lea_d + cost::dbra(i, enemy_bullets.count));
    charge(cost::btst_a + cost::bcc_taken);
    if ((rd(boss_flags) & boss_flag_beaten) != 0) {
      // The boss is beaten: every slot cleared, in use or not.
      wr(bullet_control, bullet, u16{0});
      charge(cost::clr_w_i);
      continue;
    }
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((rd(bullet_control, bullet) & bullet_in_use) == 0) continue;
    if (removed(bullet)) {
      wr(bullet_control, bullet, u16{0});
      charge(cost::clr_w_i);
      continue;
    }
    wr(bullet_y, bullet, static_cast<u16>(rd(bullet_y, bullet) - rd(scroll_base_step)));
    charge(cost::move_w_ar + cost::alu_w_rd);
    const bool later = move_bullet(bullet);
    // The first pass shows the pattern's picture; the start's shows from the next.
    emit_sprite(bullet);
    charge(cost::bsr);
    const u32 kind = rd(bullet_control, bullet) & bullet_kind_mask;
    // The index (kind x 8, lsl.w #3, + 4 x later) into the kinds' routine table
    charge(cost::move_w_ir + cost::alu_w_ir + cost::shift_w_by(3) + cost::move_l_dr + cost::jsr_a);
    if (later)
      run_later_pass<V>(bullet, kind);
    else
      run_first_pass<V>(bullet, kind);
  }
  charge(cost::rts);
}
KV_US(run_enemy_bullets);
KV_JP(run_enemy_bullets);
