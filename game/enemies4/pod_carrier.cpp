// Game program (US): the large enemy 0x1E6A2, seven entries: a main body on
// its motion script carrying four pieces (two table guns among them) and firing
// aimed pairs, and a pod beside it that breaks loose once the body's health
// falls below 0x600, chases the target ship and fires rings of sixteen. Body
// and pod score apart; the object ends when both have gone or the body leaves
// the view.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies4/enemies4.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// Runs an enemy whose body and pod are scored, hit and destroyed separately but share one slot.
// The update advances blast scripts, moves the body and carries the pod along, collects hits, then
// lets each surviving half act and be drawn. Low body health sets the release flag, which frees
// the pod to move and fire by itself and silences the table guns. The marks on the two entries
// decide who still acts, while their attribute words decide when the object ends.
constexpr u32 pod = 5;
constexpr u32 pod_sprite = 6;
// The slot's bytes and words.
constexpr Field<u8> table_guns_on{22};
constexpr Field<u8> pod_released{23};
constexpr Field<u8> pair_shots{30};
constexpr Field<u8> table_shots{31};
constexpr Field<u16> pod_moved_x{44};
constexpr Field<u16> pod_moved_y{46};
constexpr Field<u8> started_mark{48};
constexpr Field<u8> table_bursts{50};
constexpr Field<u8> pair_bursts{51};
// Six words from here take in the moved totals, the started mark and both burst counters.
constexpr Field<u16> pod_extra_words{40};  // the first of the words +40 to +50 that the set-up clears
// An entry's word +28: bit 15 once destroyed or gone.
constexpr Field<u16> gone_mark{28};
constexpr Field<u16> chase_counter{26};  // on the pod's second sprite
// The pod's hit extents, words +16 to +22: toward +x, -x, +y and -y, as the
// shot hit test reads them.
constexpr Field<u16> pod_extent_px{16};
// Entry 6 can lend this bit because the script checks here look only at the body and entry 5.
constexpr u16 ring_toggle = body_script_running;  // its flags bit 8, toggled at every ring
constexpr u32 ring_ranks = 0x1E9DA;
constexpr u16 chase_frames = 0x770;

// Packs a signed pair for one long addition. A negative dy borrows from x, and the carry gives it
// back: (0xD00, -0x880) packs to 0x0CFFF780, and added to y 0x3000 it leaves y 0x2780 and x
// +0xD00.
constexpr u32 offset_long(i32 dx, i32 dy) { return (static_cast<u32>(dx) << 16) + static_cast<u32>(dy); }

// The two colour values in a row differ by xor 0x1F, as in 0x21 and 0x3E. The body flashes with
// entries 3 and 4 but not with the side pieces 1 and 2.
constexpr FlashPart body_parts[] = {{0, 0x00, 0x1F}, {3, 0x21, 0x3E}, {4, 0x21, 0x3E}};
constexpr FlashParts body_flash{body_parts, 3};
constexpr FlashPart pod_parts[] = {{0, 0x00, 0x1F}};
constexpr FlashParts pod_flash{pod_parts, 1};

// Turns false as soon as a part is shot down, while its blast may still be running, so a part
// stops acting before the object is finished with it.
bool alive(u32 entry) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return (rd(gone_mark, entry) & 0x8000) == 0;
}
bool blasting(u32 entry) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags, entry) & body_script_running) != 0;
}
void mark_gone(u32 entry) {
  wr(gone_mark, entry, u16{0xFFFF});
  charge(cost::move_w_md);
}
bool object_over(u32 slot) { return (rd(task_status, slot) & task_in_use) == 0; }

// A scored part shot down: the mark, the points, the sound and its blast.
template <int V>
void part_down(u32 slot, u32 entry, u8 hits, u32 points) {
  mark_gone(entry);
  award_kill_points(hits, points);
  blast_sound<V>(0xA865);
  wr(body_scroll_step_offset, entry, u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, entry, slot);
}

// Moves both pod entries by the same amount so that they stay together. It serves the body's
// motion and the pod's own velocity; negative steps work because the words wrap.
void move_with_body(u32 body, u16 dx, u16 dy) {
  const u32 pod_entries[] = {pod, pod_sprite};
  for (const u32 k : pod_entries) {
    const u32 e = entry_at(body, k);
    wr(body_x, e, static_cast<u16>(rd(body_x, e) + dx));
    wr(body_y, e, static_cast<u16>(rd(body_y, e) + dy));
    charge(cost::alu_w_rr * 2 + cost::alu_w_rd * 2);
  }
}

// The pod's own velocity for the frame (not on a frozen frame, see pod_frame).
template <int V>
Velocity pod_velocity(u32 slot, u32 body) {
  const u32 e5 = entry_at(body, pod), e6 = entry_at(body, pod_sprite);
  const u16 counter = rd(chase_counter, e6);
  charge(cost::alu_w_dr + cost::bcc_taken);
  u32 direction = 32;
  u16 speed = 8;
  if (counter != chase_frames) {
    wr(chase_counter, e6, static_cast<u16>(counter + 1));
    charge(cost::addq_w_d + cost::jsr_a);
    u32 ship = get_target_ship(slot).target;
    const u16 to_y = rd(ship_y, ship);
    const i16 d = static_cast<i16>(rd(body_y, e5) - to_y);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    // More than 0x600 off in y, the pod makes for x 0x3C00 at the ship's y with speed 16;
    // otherwise it heads for the ship itself at speed 8. A difference of 0x5FF or -0x600 is still
    // near.
    const bool far = d < -0x600 || d > 0x5FF;
    if constexpr (V == version_jp) {
      // The Japanese near chase asks for the target again (the same ship).
      if (!far) {
        charge(cost::jsr_a);
        ship = get_target_ship(slot).target;
      }
    }
    const u16 to_x = far ? u16{0x3C00} : rd(ship_x, ship);
    speed = far ? 16 : 8;
    charge(cost::move_w_dr * 2 + cost::jsr_a);
    direction = direction_between_points<V>(rd(body_x, e5), rd(body_y, e5), to_x, to_y).y1 & 0xFFFF;
  }
  charge(cost::moveq + cost::jsr_a);
  return velocity_from_direction(speed, direction);
}

// Sixteen bullets in steps of 4 span 64 directions. Rings start in turn at 4 and 2, half a step
// apart, so each one fills the gaps of the ring before.
template <int V>
void fire_ring(u32 slot, u32 body) {
  const u32 e5 = entry_at(body, pod), e6 = entry_at(body, pod_sprite);
  const u16 kept = rd(bullet_rank);
  const u16 flags = rd(body_flags, e6);
  u16 direction = (flags & ring_toggle) != 0 ? 2 : 4;
  wr(body_flags, e6, static_cast<u16>(flags ^ ring_toggle));
  // keep the rank; moveq the start; btst and bchg the toggle
  charge(cost::move_w_ar + cost::moveq + cost::btst_d + cost::bset_d + cost::bcc_taken + cost::lea_a + cost::moveq);
  const u32 ranks = rom_address<V>(ring_ranks);
  for (u32 i = 0; i < 16; i++) {
    // Each bullet gets its own rank from the table, so the shared rank is overwritten sixteen
    // times and must be restored after the loop.
    wr(bullet_rank, rom_read16(ranks + 2 * i));
    charge(cost::move_w_ir + cost::move_w_ra + cost::move_l_dr + cost::moveq * 2 + cost::jsr_a);
    spawn_enemy_bullet<V>(0, static_cast<u8>(direction), rd(body_position, e5), 0, 0, slot);
    direction = static_cast<u16>(direction + 4);
    charge(cost::addq_w_r + cost::dbra(i, 16));
  }
  restore_bullet_rank(kept);
}

// A frozen frame: the US pod skips only the chase's count and aim; released,
// it still takes a null move, its view test and its ring countdown (the bullet
// service refuses the ring then). The Japanese pod skips all of it, countdown,
// view test included.
template <int V>
void pod_frame(u32 slot, u32 body) {
  const u32 e5 = entry_at(body, pod);
  charge(cost::tst_w_a + cost::bcc_taken);
  const bool frozen = rd(objects_frozen) != 0;
  if constexpr (V == version_jp) {
    if (frozen) return;
  }
  const Velocity v = frozen ? Velocity{0, 0} : pod_velocity<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(pod_released, slot) == 0) return;
  // Keeps a running total of the pod's own movement, apart from what the body and the scroll add.
  wr(pod_moved_x, slot, static_cast<u16>(rd(pod_moved_x, slot) + v.x));
  wr(pod_moved_y, slot, static_cast<u16>(rd(pod_moved_y, slot) + v.y));
  charge(cost::alu_w_rd * 2);
  move_with_body(body, v.x, v.y);
  charge(cost::jsr_a + cost::bcc_taken);
  // A pod that leaves the screen is marked without points. Its attribute is set to zero as well,
  // because the update ends the object only when both parts' attributes are zero.
  if (is_off_screen(e5).c) {
    mark_gone(e5);
    wr(body_attributes, e5, u16{0});
    wr(body_flags, e5, u16{0x8094});
    charge(cost::clr_w_d + cost::move_w_md);
  }
  if (!count_was_zero(e5, fire_timer)) return;
  // Reloaded before the exact screen test, so a ring that falls due outside is skipped, not
  // delayed.
  wr(fire_timer, e5, rd(fire_interval, e5));
  charge(cost::move_w_dd + cost::jsr_a + cost::bcc_taken);
  if (is_off_screen_exact(e5).c) return;
  fire_ring<V>(slot, body);
}

// Fires bursts of aimed pairs from two muzzles at y - 0x4C0 and y + 0x4C0. The two directions are
// kept in spare bytes of entry 2 and worked out only when the shot count is 0, so a whole burst
// keeps its first aim.
template <int V>
void gun_pair(u32 slot, u32 body) {
  const u32 aim = entry_at(body, 2);
  if (!count_was_zero(body, fire_timer)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  const u16 x = static_cast<u16>(rd(body_x, body) - 0xC0);
  if (rd(pair_shots, slot) == 0) {
    charge(cost::jsr_a);
    u32 ship = get_target_ship(slot).target;
    charge(cost::move_w_dr * 4 + cost::alu_w_mr * 2 + cost::jsr_a * 2 + cost::move_w_rd * 2);
    wr(body_byte_30, aim,
       static_cast<u8>(direction_between_points<V>(x, static_cast<u16>(rd(body_y, body) - 0x4C0), rd(ship_x, ship),
                                                   rd(ship_y, ship))
                           .y1));
    if constexpr (V == version_jp) {
      // The Japanese pair asks for the target again before the second muzzle's aim.
      charge(cost::jsr_a);
      ship = get_target_ship(slot).target;
    }
    wr(body_byte_31, aim,
       static_cast<u8>(direction_between_points<V>(x, static_cast<u16>(rd(body_y, body) + 0x4C0), rd(ship_x, ship),
                                                   rd(ship_y, ship))
                           .y1));
  }
  wr(fire_timer, body, u8{1});
  charge(cost::move_w_md);
  // The sixth count fires nothing: it clears the counter and sets the longer wait, so a burst is
  // five pairs. Each eighth burst adds 32 to that wait.
  if (raise_reaches<u8>(slot, pair_shots, 1, 6)) {
    wr(pair_shots, slot, u8{0});
    wr(fire_timer, body, rd(fire_interval, body));
    charge(cost::clr_w_d + cost::move_w_dd);
    if (raise_reaches<u8>(slot, pair_bursts, 1, 8)) {
      wr(pair_bursts, slot, u8{0});
      wr(fire_timer, body, static_cast<u8>(rd(fire_timer, body) + 32));
      charge(cost::clr_w_d + cost::alu_w_md);
    }
    return;
  }
  if (!inside_fire_zone(body)) return;
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{24});
  charge(cost::move_w_ar + cost::move_w_ma);
  const u32 at = rd(body_position, body);
  charge(cost::move_l_dr + cost::move_l_mr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  // Subtracting 0x00C004C0 gives x - 0xC0, y - 0x4C0. The second constant, 0x00BFFB40, relies on
  // the borrow: from y 0x3000 it leaves 0x34C0 and takes 0xC0 from x.
  spawn_enemy_bullet<V>(6, rd(body_byte_30, aim), at - 0x00C004C0, 0, 0, slot);
  charge(cost::move_l_dr + cost::move_l_mr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a);
  spawn_enemy_bullet<V>(6, rd(body_byte_31, aim), at - 0x00BFFB40, 0, 0, slot);
  restore_bullet_rank(kept);
}

// Entries 3 and 4 fire together in directions read from two tables. Counts 1 to 11 fire and index
// the tables; the twelfth only ends the burst.
template <int V>
void table_guns(u32 slot, u32 body) {
  const u32 e1 = entry_at(body, 1);
  if (!count_was_zero(e1, fire_timer)) return;
  wr(fire_timer, e1, u8{2});
  charge(cost::move_w_md);
  const u8 n = static_cast<u8>(rd(table_shots, slot) + 1);
  wr(table_shots, slot, n);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (n == 12) {
    wr(table_shots, slot, u8{0});
    wr(fire_timer, e1, rd(fire_interval, e1));
    charge(cost::clr_w_d + cost::move_w_dd);
    if (raise_reaches<u8>(slot, table_bursts, 1, 5)) {
      wr(table_bursts, slot, u8{0});
      const bool pod_stands = alive(entry_at(body, pod));
      // After five bursts the pause is 64 longer while the pod stands. With the pod gone the timer
      // is cleared, so the next burst follows without a wait.
      wr(fire_timer, e1, pod_stands ? static_cast<u8>(rd(fire_timer, e1) + 64) : u8{0});
      // clr.b of the bursts; addi.b #64 to the fire timer, or clr.b of it with the pod gone
      charge(cost::clr_w_d + (pod_stands ? cost::alu_w_md : cost::clr_w_d));
    }
    return;
  }
  if (!inside_fire_zone(body)) return;
  const auto& tables = program_tables<V>();
  const u32 table_gun_entries[] = {3u, 4u};
  for (const u32 k : table_gun_entries) {
    const u8 d = k == 3 ? tables.rom_01EB6E.byte(n) : tables.rom_01EB7A.byte(n);
    charge(cost::move_w_xr + cost::move_l_dr + cost::moveq * 2 + cost::jsr_a);
    spawn_enemy_bullet<V>(0, d, rd(body_position, entry_at(body, k)), 0, 0, slot);
  }
}

// Must run after the update has placed the pieces and before they are drawn, since a turned body
// moves entries 1 and 2 to another place here.
template <int V>
void animate(u32 slot, u32 body) {
  const u32 e3 = entry_at(body, 3);
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) {
    u16 code = static_cast<u16>(rd(body_sprite_code, e3) + 1);
    // Entries 3 and 4 share the four codes 0x5B4A to 0x5B4D, changed on even frames.
    if (code == 0x5B4E) code = 0x5B4A;
    wr(body_sprite_code, e3, code);
    wr(body_sprite_code, entry_at(body, 4), code);
    charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::move_w_md + cost::move_w_dd);
  }
  const u8 tick = step_anim_counters(slot);
  const auto& tables = program_tables<V>();
  wr(body_sprite_code, entry_at(body, pod_sprite), tables.rom_01EC52.word(tick));
  charge(cost::move_w_dr + cost::move_w_xr + cost::move_w_rd);
  const bool turned = rd(body_direction, body) != 0;
  charge(cost::tst_w_d + cost::bcc_taken);
  const u8 flip = rd(anim_turn, slot);
  const u32 side_pieces[] = {1u, 2u};
  for (const u32 k : side_pieces) {
    const u32 e = entry_at(body, k);
    u16 attr = static_cast<u16>(rd(body_attributes, e) & 0xFFF3);
    if (turned) {
      place_entry_at(body, k, k == 1 ? offset_long(-0x400, -0xA00) : offset_long(-0x400, 0xA00));
    } else {
      attr = static_cast<u16>(attr | (flip << 2));
    }
    // The sprite offset goes with the size: size 0x0101 is set back by 0x200 and size 0x0202 by
    // 0x400, as signed words.
    const u16 offsets = turned ? 0xFE00 : 0xFC00;
    wr(body_x_offset, e, offsets);
    wr(body_y_offset, e, offsets);
    wr(body_sprite_size, e, turned ? u16{0x0101} : u16{0x0202});
    wr(body_attributes, e, attr);
    wr(body_sprite_code, e, turned ? tables.rom_01ECB4.word(tick) : tables.rom_01EC52.word(tick));
    // the offsets and the size; andi.w and or.w to the attribute; the code
    charge(cost::move_w_md * 3 + cost::alu_w_md + cost::alu_w_rd + cost::move_w_rd);
  }
}

}  // namespace

template <int V>
void large_enemy_init_1e584(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x1E5DE));
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  charge(cost::addq_w_a);
  // slot words +22 to +34 and +40 to +50
  for (u32 i = 0; i < 7; i++) wr(RamWord{object_word_22.of(slot).address + 2 * i}, u16{0});
  for (u32 i = 0; i < 6; i++) wr(RamWord{pod_extra_words.of(slot).address + 2 * i}, u16{0});
  charge(cost::clr_w_d * 13);
  wr(started_mark, slot, u8{1});
  charge(cost::move_w_md);
  place_object(slot, body);
  place_entry_at(body, pod, offset_long(-0x880, 0));
  place_entry_at(body, pod_sprite, offset_long(-0x480, 0));
}
KV_US(large_enemy_init_1e584);
KV_JP(large_enemy_init_1e584);

template <int V>
void large_enemy_update_1e6a2(u32 slot, u32 body) {
  const u32 e5 = entry_at(body, pod), e6 = entry_at(body, pod_sprite);
  const u16 lock = object_lock_word(slot);
  const u32 scored[] = {body, e5};
  // Either part's script may end the object, so the slot is checked after each one, before the
  // next is touched.
  for (const u32 e : scored) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (blasting(e) && rd(body_attributes, e) != 0) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, e, lock);
      if (object_over(slot)) return;  // a part record without flags bit 7
    }
  }
  charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
  // The count raised at set-up is lowered here, once both parts have faded to a zero attribute.
  if (rd(body_attributes, body) == 0 && rd(body_attributes, e5) == 0) {
    wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
    charge(cost::addq_w_a + cost::jmp_a);
    return end_object_now(slot, body);
  }
  const bool body_alive = alive(body);
  if (body_alive) {
    // The script moves only the body, so the move is measured and passed on to the pod. The x
    // words are subtracted on their own, which keeps a borrow from y out of the result.
    const u32 before = rd(body_position, body);
    charge(cost::move_l_dr + cost::jsr_a);
    run_motion_script(slot, body);
    const u32 after = rd(body_position, body);
    move_with_body(body, static_cast<u16>((after >> 16) - (before >> 16)), static_cast<u16>(after - before));
    wr(table_guns_on, slot, u8{1});
    charge(cost::move_l_dr + cost::alu_w_rr * 2 + cost::move_w_md);
    if (!blasting(body)) {
      place_entry_at(body, 1, offset_long(0xD00, -0x880));
      place_entry_at(body, 2, offset_long(0xD00, 0x880));
      place_entry_at(body, 3, offset_long(-0xA00, -0x980));
      place_entry_at(body, 4, offset_long(-0xA00, 0x980));
    }
  }
  const u16 step = rd(scroll_base_step);
  // The pod entries also follow the ground, on top of the body's motion, whether or not the pod
  // still stands.
  const u32 on_ground[] = {e5, e6};
  for (const u32 e : on_ground) wr(body_y, e, static_cast<u16>(rd(body_y, e) - step));
  charge(cost::move_w_ar + cost::alu_w_rd * 2);
  if (left_view_tall(slot, body, true)) return;

  if (body_alive && !blasting(body)) {
    const u8 hits = flash_parts<V>(body, body_flash, 0x0C00);
    if (hits != 0 && shot_down(body)) {
      part_down<V>(slot, body, hits, 0x4500);
      start_blast_table(body, large_part_blasts);
    }
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  // Comes after the body's hits and before the guns, so the pod is freed and the table guns fall
  // silent in the same frame. Nothing in the update clears the flag again.
  if (rd(body_health, body) < 0x600) {
    wr(pod_released, slot, u8{1});
    charge(cost::move_w_md);
    if (alive(e5)) {
      // The box measures 0x580 each way, 0x340 + 0x240 in x and twice 0x2C0 in y, so it reaches
      // further toward +x.
      constexpr u16 extents[] = {0x340, 0x240, 0x2C0, 0x2C0};
      for (u32 i = 0; i < 4; i++) wr(RamWord{pod_extent_px.of(e5).address + 2 * i}, extents[i]);
      charge(cost::move_w_md * 4);
    }
  }
  const bool pod_alive = alive(e5);
  if (pod_alive && !blasting(e5)) {
    const u8 hits = flash_parts<V>(e5, pod_flash, 0x1400);
    if (hits != 0 && shot_down(e5)) part_down<V>(slot, e5, hits, 0x4000);
  }
  // The mark is read again because the hit test above may just have set it; pod_alive would be out
  // of date here.
  if (alive(e5)) pod_frame<V>(slot, body);
  if (alive(body)) {
    gun_pair<V>(slot, body);
    charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
    if (rd(table_guns_on, slot) != 0 && rd(pod_released, slot) == 0) table_guns<V>(slot, body);
  }
  animate<V>(slot, body);
  const bool body_stands = alive(body);
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) != 0 && body_stands) {
    charge(cost::move_w_dr * 2 + cost::move_w_mr * 3 + cost::jsr_a);
    probe_stage_map<V>(rd(body_x, body), rd(body_y, body), 0x3F20, 0x5B5C, 0x0505);
  }
  if (body_stands) {
    // The side pieces are queued before the body and the table guns after it.
    const u32 draw_order[] = {1u, 2u, 0u, 3u, 4u};
    for (const u32 k : draw_order) {
      charge(cost::lea_d + cost::jsr_a);
      queue_draw_entry_b(entry_at(body, k));
    }
  }
  if (alive(e5)) {
    charge(cost::tst_w_d + cost::bcc_taken);
    // Entry 6 is drawn only after the release, and is queued before the pod itself.
    if (rd(pod_released, slot) != 0) {
      charge(cost::lea_d + cost::jsr_a);
      queue_draw_entry_b(e6);
    }
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_b(e5);
  }
}
KV_US(large_enemy_update_1e6a2);
KV_JP(large_enemy_update_1e6a2);
