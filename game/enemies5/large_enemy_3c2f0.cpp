// Game program (US): the large enemy 0x3C2F0, three entries at one place: a
// hull that takes the hits, a gun that fires bursts of single aimed bullets
// from nine muzzle points in turn, and a turret whose hatch opens, fires a
// series of eleven fanned volleys from ROM direction lists and closes again.
// Shot down it pays 38000 points, drops an item and goes up in three groups of
// eight blast objects. It ends without points at the view's edge once it has
// been in view.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u8 hull_colour = 0x30;
constexpr u8 hull_flash = 0x2F;
constexpr u16 hull_blink_below = 2000;

// ---- The gun (entry 1) ------------------------------------------------------------------

constexpr Field<u16> muzzle_index{16};  // byte offset into the muzzle table, 32 down to 0
constexpr Field<u16> burst_word{18};    // the two bytes below as one word
constexpr Field<u8> next_shot{18};      // frames to the next shot
constexpr Field<u8> shots_left{19};     // shots left in the burst
constexpr Field<u16> muzzle_x{20};      // the last shot's muzzle point
constexpr Field<u16> muzzle_y{22};
constexpr Field<u16> burst_reload{24};  // the pause (high byte) and shots (low byte) of the next burst
constexpr Field<u16> gun_seen{30};      // 1 once the object has been in view
constexpr u8 shot_frames = 3;

constexpr NinePointGun gun_fields{muzzle_index, burst_word, next_shot, shots_left,
                                  muzzle_x, muzzle_y, burst_reload, shot_frames};

// ---- The turret (entry 2) ---------------------------------------------------------------

constexpr Field<u8> hatch_count{16};   // frames to the next hatch step
constexpr Field<u8> hatch_open{17};    // 1 open, 0 moving or shut
constexpr Field<u8> pause_count{18};   // frames of pause left
constexpr Field<u8> pause_reload{19};  // the pause after the hatch has shut
constexpr Field<u16> volley_index{20};  // byte offset into the list pointers, 40 down to 0
constexpr Field<u16> base_direction{22};
constexpr Field<u16> volley_word{30};  // the two bytes below as one word
constexpr Field<u8> volley_count{30};  // frames to the next volley
constexpr Field<u8> hatch_closing{31};  // 0 opening, else closing
constexpr u16 hatch_shut = 0x73EB;
constexpr u16 hatch_wide = 0x73EE;
constexpr u8 hatch_frames = 4;
constexpr u8 volley_frames = 8;
constexpr u16 first_volley = 40;
constexpr u16 aim_volley = 16;

// One volley: the list the index picks, n + 1 bullets turning from the base
// direction by its steps, patterns 1 and 0 in turn; the base turned on by 4.
template <int V>
void turret_volley(u32 slot, u32 turret) {
  const u16 index = rd(volley_index, turret);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (index == aim_volley) {
    charge(cost::jsr_a);
    const TargetShips ships = get_target_ship(slot);
    charge(cost::move_w_dr * 4 + cost::jsr_a);
    const Aim aim = direction_between_points<V>(rd(body_x, turret), rd(body_y, turret), rd(ship_x, ships.target),
                                             rd(ship_y, ships.target));
    wr(base_direction, turret, static_cast<u16>((aim.y1 - 8) & 0x3F));
    // subq.w #8 and andi.w #$3F of the aim in its register; its move
    charge(cost::addq_w_r + cost::alu_w_mr + cost::move_w_rd);
  }
  const u32 list = rom_read32(rom_address<V>(0x3C5DE) + index);
  const u16 n = mem_read16(list);
  u16 d = rd(base_direction, turret);
  u16 pattern = 1;
  const u32 position = rd(body_position, turret);
  // lea; the pointer by the index; the count (a0)+; the base direction; the pattern; the position
  charge(cost::lea_a + cost::move_l_xr + cost::move_w_ir + cost::move_w_dr + cost::moveq + cost::move_l_dr);
  for (u32 i = 0; i <= n; i++) {
    d = static_cast<u16>((d + mem_read16(list + 2 + 2 * i)) & 0x3F);
    // add.w (a0)+ of the step; andi.w #$3F
    charge(cost::alu_w_ir + cost::alu_w_mr + cost::jsr_a);
    spawn_enemy_bullet<V>(pattern, static_cast<u8>(d), position, 0, 0, slot);
    pattern ^= 1;
    charge(cost::alu_w_mr + cost::dbra(i, n + 1));
  }
  wr(base_direction, turret, static_cast<u16>(rd(base_direction, turret) + 4));
  charge(cost::addq_w_d + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x2238);
  const u16 next = static_cast<u16>(index - 4);
  wr(volley_index, turret, next);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((next & 0x8000) == 0) return;
  // The series is done: the hatch closes after a pause of 16 frames.
  wr(volley_index, turret, first_volley);
  wr(hatch_open, turret, u8{0});
  wr(pause_count, turret, u8{16});
  wr(volley_word, turret, u16{0x6001});
  charge(cost::move_w_md * 3 + cost::clr_w_d);
}

// The turret's volley due: tried again in the next frame outside the x band.
template <int V>
void turret_shot(u32 slot, u32 turret) {
  if (due_inside_x_band(turret, volley_count, volley_frames)) turret_volley<V>(slot, turret);
}

// The turret's hatch: a step every 4 frames after its pause, and while open
// (or closing, not yet shut) a volley every 8 frames.
template <int V>
constexpr HatchSteps turret_hatch{pause_count, pause_reload, hatch_open, volley_count, hatch_count,
                                  hatch_closing, false, hatch_frames, 1, hatch_shut, hatch_wide,
                                  &turret_shot<V>, nullptr};

// ---- Shot down --------------------------------------------------------------------------

// A group of eight blast objects around the entry, its position long moved by
// the offset for the group (one 32-bit sum), then the entry's blast.
template <int V>
void blast_group_at(u32 slot, u32 entry, u32 offset) {
  wr(body_scroll_step_offset, entry, u16{0});
  wr(body_position, entry, rd(body_position, entry) + offset);
  u32 d0 = 0;
  // clr.w; addi.l to the position long; the group
  charge(cost::clr_w_d + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd + cost::jsr_a);
  spawn_object_group_fixed<V>(entry, 0, 0, d0);
  charge(cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, entry, slot);
}

template <int V>
void shot_down_3c2f0(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x38000);
  blast_sound<V>(0xA736);
  ItemRegisters regs{.d0 = 0, .d1 = 0, .descriptor = 0, .loop = 0};
  charge(cost::moveq + cost::jsr_a);
  spawn_item<V>(regs, body);
  wr(body_attributes_high, body, hull_colour);
  // The hull's group lies 0x800 to the left; its x comes back for the blast.
  const u16 x = rd(body_x, body);
  wr(body_x, body, static_cast<u16>(x - 0x800));
  u32 d0 = 0;
  charge(cost::move_w_md + cost::alu_w_md + cost::jsr_a);
  spawn_object_group_fixed<V>(body, 0, 0, d0);
  wr(body_x, body, x);
  wr(body_scroll_step_offset, body, u16{0});
  // addi.w #$800 puts the x back
  charge(cost::alu_w_md + cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, body, slot);
  blast_group_at<V>(slot, entry_at(body, 1), static_cast<u32>(-0x0C000C00));
  blast_group_at<V>(slot, entry_at(body, 2), static_cast<u32>(-0x0FFFF000));
}

}  // namespace

template <int V>
void large_enemy_init_3c268(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x3C28A));
  lower_by_rank(body, 0, body_byte_30);
  place_object(slot, body);
}
KV_US(large_enemy_init_3c268);
KV_JP(large_enemy_init_3c268);

template <int V>
void large_enemy_update_3c2f0(u32 slot, u32 body) {
  if (blasting_else_moved<V>(slot, body, {0, 1, 2})) return;
  const u32 gun = entry_at(body, 1);
  const u32 turret = entry_at(body, 2);
  if (end_once_seen_out_of_view(slot, body, gun_seen, gun)) return;
  end_blink(body, hull_colour);
  const u8 hits = hit_test<V>(body, HitAward::paid, hull_flash, hull_colour);
  if (hits == 0) {
    blink_low_health(body, hull_blink_below);
  } else if (shot_down(body)) {
    return shot_down_3c2f0<V>(slot, body, hits);
  }
  const u8 colour = rd(body_attributes_high, body);
  wr(body_attributes_high, gun, colour);
  wr(body_attributes_high, turret, colour);
  charge(cost::move_w_dr + cost::move_w_rd * 2 + cost::jsr_a);
  spawn_damage_effect<V>(slot, body);
  const u32 position = rd(body_position, body);
  wr(body_position, gun, position);
  wr(body_position, turret, position);
  charge(cost::move_l_dr + cost::move_l_rd * 2 + cost::jsr_a);
  emit_sprite(body);
  nine_point_gun_step<V>(slot, gun, gun, rom_address<V>(0x3C596), gun_fields);
  charge(cost::jsr_a);
  emit_sprite(gun);
  run_hatch_steps(slot, turret, turret_hatch<V>);
  charge(cost::jsr_a);
  emit_sprite(turret);
}
KV_US(large_enemy_update_3c2f0);
KV_JP(large_enemy_update_3c2f0);
