// Game program (US): the large enemy 0x14BF4, a core and four armour parts
// whose losses go to the core on hit frames. It fires fans of eight, opens a
// launcher that releases three pairs of type-0x55 objects, trails two exhaust
// sprites and carries two turrets that sweep seven-shot bursts. Counted in
// large_enemy_count.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// Kept in the slot, not in a body entry. step_launcher lowers it first and launch_pair then
// compares the lowered value in the same frame, so that order decides when the pairs start.
constexpr Field<u16> launcher_countdown{26};
constexpr Field<u16> launcher_step{28};  // 9 .. 0; the launches at step 4
constexpr Field<u8> target_player{5};
// These two bytes belong to entry 0, while a turret entry uses the same offsets for its shot
// countdown and reload. Always check which entry a +30 or +31 access is given.
constexpr Field<u8> fan_timer{30};
constexpr Field<u8> fan_reload{31};
// A turret's tick countdown, sweep position, pause, shot countdown and reload.
constexpr Field<u16> tick_countdown{20};
constexpr Field<u8> sweep{28};
constexpr Field<u8> sweep_pause{29};
constexpr Field<u8> shot_countdown{30};
constexpr Field<u8> shot_reload{31};
// A child's two words: what it does with them is its own type's.
constexpr Field<u16> child_word_50{50};
constexpr Field<u16> child_word_52{52};

// The high byte of the attribute word. It matches the 0x24 in the 0x2434 and 0x2430 that the init
// gives the launcher and turret entries.
constexpr u8 normal_colour = 0x24;
// An XOR mask, not a colour: 0x24 ^ 0x3B gives 0x1F, and the next hit frame in a row gives 0x1F ^
// 0x3B = 0x24 again, so steady fire makes the craft flicker.
constexpr u8 hit_flash = 0x3B;
constexpr u16 launch_step = 4;
// Names entries 1 to 4, the same ones that get reset_sensor after the drain. The length is passed
// by hand as 4, so a longer table needs both places changed.
constexpr Sensor armour[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}};
// Must list the same entries that destroyed gives a blast, because the update checks this list to
// know whether the craft is still blowing up. The launcher entries 5 and 6 get none.
constexpr u8 blast_parts[] = {0, 1, 2, 3, 4, 9, 10};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// The init raises the count once. Either a kill or leaving the view lowers it, and after a kill
// the blast check returns before the view test can be reached, so one craft is not counted down
// twice.
void count_down_large_enemies() {
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) - 1));
  charge(cost::addq_w_a);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x2400);
  count_down_large_enemies();
  for (u32 k = 0; k <= 4; k++) {
    const u32 part = e(body, k);
    // Puts back the plain colour first, since the killing hit may have left the core at the flash
    // value and the last frame's copy may still be in the parts.
    wr(body_attributes_high, part, normal_colour);
    charge(cost::move_w_md);
    spawn_debris_burst<V>(part);
    charge(cost::jsr_a);
    if (k == 0) {
      // Entry 0 goes through stop_and_blast, while the armour parts have their scroll step cleared
      // and their script started here. Entries 10 and 9 are split in the same way below.
      stop_and_blast<V>(part, slot);
    } else {
      wr(body_scroll_step_offset, part, u16{0});
      charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
      start_blast_script<V>(0, part, slot);
    }
  }
  wr(body_scroll_step_offset, e(body, 9), u16{0});
  charge(cost::clr_w_d + cost::moveq + cost::jsr_a * 2);
  start_blast_script<V>(0, e(body, 9), slot);
  stop_and_blast<V>(e(body, 10), slot);
  sound_request<V>(0xA865);
}

// The fan of eight from the core toward the target: each shot with its own
// bullet_rank, the last value (13) left for the rest of the frame.
template <int V>
void fan(u32 slot, u32 body) {
  charge(cost::jsr_a * 2);
  const u32 ship = get_target_ship(slot).target;
  const u16 d = static_cast<u16>(direction_to_entry<V>(body, ship).y1);
  // Five directions for eight shots: straight ahead and two steps to each side get two shots of
  // different rank, three steps to each side get one. The order matters, because the last rank
  // stays set.
  constexpr struct {
    i8 turn;
    u16 rank;
  } shots[] = {{0, 20}, {0, 6}, {2, 15}, {2, 11}, {-2, 15}, {-2, 11}, {-3, 13}, {3, 13}};
  for (const auto& s : shots) {
    wr(bullet_rank, s.rank);
    charge(cost::move_w_ra + cost::move_w_dr + cost::alu_w_rr + cost::move_l_dr + cost::moveq + cost::jsr_a);
    // The sum is cut to a byte, so directions wrap: with d = 1 a turn of -3 gives 0xFE.
    spawn_enemy_bullet<V>(1, static_cast<u8>(d + s.turn), rd(body_position, body), 0, 0, slot);
  }
}

// The launcher's step and its pictures: step 9 for 97 frames, step 4 for 65,
// the others for 3.
template <int V>
void step_launcher(u32 slot, u32 body) {
  const u16 count = rd(launcher_countdown, slot);
  wr(launcher_countdown, slot, static_cast<u16>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  // On most frames nothing more happens, and the two launcher pictures keep the code written at
  // the last step change.
  if (count != 0) return;
  wr(launcher_countdown, slot, u16{2});
  const u16 step = rd(launcher_step, slot);
  wr(launcher_step, slot, static_cast<u16>(step - 1));
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  // The init leaves step and countdown at 0, so the first call comes straight here and begins at
  // step 9. A full round is 97 + 65 + 8 * 3 = 186 unfrozen frames.
  if (step == 0) {
    wr(launcher_step, slot, u16{9});
    wr(launcher_countdown, slot, u16{96});
    charge(cost::move_w_md * 2);
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(launcher_step, slot) == launch_step) {
    wr(launcher_countdown, slot, u16{64});
    charge(cost::move_w_md);
  }
  // The table holds one word for each step, read with the new step after the wrap. Both launcher
  // entries show the same picture.
  const u16 code = rom_read16(rom_address<V>(0x1525C) + 2u * rd(launcher_step, slot));
  wr(body_sprite_code, e(body, 5), code);
  wr(body_sprite_code, e(body, 6), code);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd * 2);
}

// A pair of type-0x55 objects at the launch values of the countdown; a refused
// start ends the launching of the frame.
void launch_pair(u32 slot, u32 body) {
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(launcher_step, slot) != launch_step) return;
  u16 distance = 0;
  // Step 4 begins with the countdown at 64, so the pairs leave 24, 32 and 40 frames later. Each
  // value is seen for one frame only, so a refused pair is not tried again.
  switch (rd(launcher_countdown, slot)) {
    case 40: distance = 0x0740; break;
    case 32: distance = 0x08C0; break;
    case 24: distance = 0x0A40; break;
    default: charge(cost::alu_w_mr * 3 + cost::bcc_taken * 3); return;
  }
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  // 0xFD80 is -0x280, the mirror of the first value. If the second start is refused, the first
  // object of the pair already exists and stays.
  const u16 list_133[] = {u16{0x0280}, u16{0xFD80}};
  for (const u16 side : list_133) {
    const StartedTask child = spawn_type55_child(body);
    charge(cost::bcc_taken);
    if (child.flags.c) return;
    const u32 child_slot = child.work_area - task_work_area;
    wr(child_word_50, child_slot, distance);
    wr(child_word_52, child_slot, side);
    charge(cost::move_w_rd * 2);
  }
}

// A turret's sweep: a tick every 6 frames, a shot at each tick while the shot
// countdown is 0, seven shots and then the pause.
template <int V>
void turret(u32 slot, u32 t, bool first) {
  charge(cost::tst_w_d + cost::bcc_taken);
  // Runs on every frame, ahead of the tick test. The reload of 2 is therefore used up long before
  // the next tick 6 frames later, and in a burst each tick fires.
  if (rd(shot_countdown, t) != 0) {
    wr(shot_countdown, t, static_cast<u8>(rd(shot_countdown, t) - 1));
    charge(cost::addq_w_d);
  }
  const u16 wait = rd(tick_countdown, t);
  wr(tick_countdown, t, static_cast<u16>(wait - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (wait == 0) {
    // Replaces the 0xFFFF that the decrement has just written. Counting 5 down to 0 and acting on
    // the 0 makes a period of 6 frames.
    wr(tick_countdown, t, u16{5});
    charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken);
    if (rd(sweep, t) != 6) {
      // Asked, and not used.
      charge(cost::jsr_a);
      direction_to_target_entry<V>(slot, t);
    }
    wr(body_direction, t, u8{0x20});
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    if (rd(shot_countdown, t) == 0) {
      wr(shot_countdown, t, rd(shot_reload, t));
      const u8 at = rd(sweep, t);
      // The two turrets sweep in opposite senses around 0x20. As the sweep falls from 6 to 0, the
      // first goes from 0x22 down to 0x1C and the other from 0x1E up to 0x24.
      const u8 direction = first ? static_cast<u8>(at + 0x1C) : static_cast<u8>(0x24 - at);
      wr(sweep, t, static_cast<u8>(at - 1));
      charge(cost::move_w_dd + cost::move_w_dr + cost::alu_w_mr + cost::addq_w_d + cost::bcc_taken);
      // The shot at position 0 is still fired below, as direction was taken before this reset. The
      // pause replaces the short reload written above.
      if (at == 0) {
        wr(sweep, t, u8{6});
        wr(shot_countdown, t, rd(sweep_pause, t));
        charge(cost::move_w_md + cost::move_w_dd);
      }
      charge(cost::move_l_dr + cost::move_l_ar + cost::alu_l_rr + cost::moveq + cost::jsr_a);
      // Table entry 8 goes with the fixed direction 0x20, as 0x20 >> 2 is 8. The picture 0x3795
      // below is likewise 0x3775 + 0x20.
      spawn_enemy_bullet<V>(0, direction, rd(body_position, t) + program_tables<V>().rom_015988.lng(8), 0, 0, slot);
    }
    wr(body_sprite_code, t, u16{0x3795});
    charge(cost::move_w_md);
  }
  charge(cost::jsr_a);
  queue_draw_entry_a(t);
}

}  // namespace

template <int V>
void large_enemy_init_14a94(u32 slot, u32 body) {
  // Entries 5 to 10 are filled by hand below. Nothing in the rest of this routine sets entry 0's
  // health, fan timer or fan reload.
  load_parts(4, rom_address<V>(0x14B68), body);
  constexpr struct {
    u8 k;
    u16 attribute;
    u16 x_offset;
    u16 y_offset;
  } launchers[] = {{5, 0x2434, 0x0200, 0xF800}, {6, 0x2430, 0x0201, 0x0000}};
  for (const auto& l : launchers) {
    const u32 entry = e(body, l.k);
    wr(body_flags, entry, body_in_use);
    wr(body_attributes, entry, l.attribute);
    wr(body_sprite_size, entry, u16{0x0302});
    wr(body_x_offset, entry, l.x_offset);
    wr(body_y_offset, entry, l.y_offset);
    charge(cost::move_w_md * 5);
  }
  // The update's own placing and drawing lists leave out entries 7 and 8, so they get only flags
  // and attributes here.
  const u32 list_211[] = {7u, 8u};
  for (u32 k : list_211) {
    wr(body_flags, e(body, k), body_in_use);
    wr(body_attributes, e(body, k), u16{0x3730});
    charge(cost::move_w_md * 2);
  }
  const u32 list_216[] = {9u, 10u};
  for (u32 k : list_216) {
    const u32 t = e(body, k);
    wr(body_flags, t, u16{0x8093});
    wr(body_attributes, t, u16{0x2430});
    wr(body_sprite_code, t, u16{0x3775});
    wr(body_sprite_size, t, u16{0x0202});
    wr(body_x_offset, t, u16{0xFC00});
    wr(body_y_offset, t, u16{0xFC00});
    // words +16 to +24 cleared: the script timer and step, the script pointer, the health
    wr(body_script_timer, t, u16{0});
    wr(body_scroll_step_offset, t, u16{0});
    wr(body_script_pointer, t, u32{0});
    wr(body_health, t, u16{0});
    wr(body_word_26, t, u16{0x0020});
    wr(body_word_28, t, u16{0x0080});
    // High byte first, the words at +28 and +30 give sweep 0, pause 0x80, shot countdown 0x20 and
    // reload 2. A turret thus waits about 32 frames, fires one shot at position 0, pauses 128
    // frames and then starts its bursts of seven.
    wr(body_word_30, t, u16{0x2002});
    charge(cost::move_w_md * 9 + cost::clr_w_d * 5);
  }
  set_word(trail_phase, slot, 0);
  set_word(launcher_countdown, slot, 0);
  set_word(launcher_step, slot, 0);
  wr(large_enemy_count, static_cast<u16>(rd(large_enemy_count) + 1));
  charge(cost::addq_w_a);
  place_object(slot, body);
}
KV_US(large_enemy_init_14a94);
KV_JP(large_enemy_init_14a94);

template <int V>
void large_enemy_update_14bf4(u32 slot, u32 body) {
  // The count is not lowered again when the blasts end.
  if (parts_blast_playing<V>(slot, body, blast_parts, sizeof(blast_parts))) return;
  charge(cost::jsr_a * 2 + cost::bcc_taken);
  run_motion_script(slot, body);
  // The shift serves only the second test and is taken back when the craft stays, since the parts
  // are placed from this x later in the frame.
  if (is_off_screen_scrolled_tall(body).c) {
    // Up to 0x800 beyond the view's x limit it stays in play.
    wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x800));
    charge(cost::alu_w_md + cost::jsr_a + cost::bcc_taken);
    if (is_off_screen_scrolled_tall(body).c) {
      count_down_large_enemies();
      charge(cost::jmp_a);
      end_object(slot);
      return;
    }
    wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x800));
    charge(cost::alu_w_md);
  }
  u8 hits = 0;
  // A hit on the core or any armour part counts for the whole craft, so the bits of all five are
  // merged and later cleared in all five.
  for (u32 k = 0; k <= 4; k++) hits |= rd(body_flags_high, e(body, k));
  hits &= hit_bits_mask;
  charge(cost::move_w_dr * 5 + cost::alu_w_rr * 4 + cost::alu_w_mr + cost::bcc_taken);
  if (hits == 0) {
    wr(body_attributes_high, body, normal_colour);
    charge(cost::move_w_md);
  } else {
    charge(cost::jsr_a);
    award_hit<V>(hits, body);
    for (u32 k = 0; k <= 4; k++)
      wr(body_flags_high, e(body, k), static_cast<u8>(rd(body_flags_high, e(body, k)) & ~hit_bits_mask));
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ hit_flash));
    charge(cost::alu_w_md * 6);
    // Only the sum of the four losses is tested.
    const bool negative = drain_pool(body, body_health, sensor_damage(body, armour, 4));
    // The losses have just been taken from the core's health; without the reset the next hit frame
    // would subtract them again.
    for (u32 k = 1; k <= 4; k++) reset_sensor(e(body, k));
    if (negative) return destroyed<V>(slot, body, hits);
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  // A freeze stops the fan and the launcher only. Motion, hits, drawing and the turret calls go
  // on.
  if (rd(objects_frozen) == 0) {
    // Flips on each unfrozen frame, not once per fan. With a reload of R the next fan comes R + 1
    // frames later, so the bit differs between fans only when R is even.
    wr(target_player, slot, static_cast<u8>(rd(target_player, slot) ^ 1));
    const u8 timer = rd(fan_timer, body);
    wr(fan_timer, body, static_cast<u8>(timer - 1));
    charge(cost::alu_w_md + cost::addq_w_d + cost::bcc_taken);
    if (timer == 0) {
      wr(fan_timer, body, rd(fan_reload, body));
      charge(cost::move_w_dd);
      fan<V>(slot, body);
    }
    step_launcher<V>(slot, body);
    launch_pair(slot, body);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) draw_trail<V>(slot, body, 0, 0x800, false);
  // Offsets from the core as 16-bit values that wrap: 0xFC00 is -0x400 and 0xF000 is -0x1000.
  // Entries 1 and 2, 3 and 4, 9 and 10 mirror each other in y. The launchers share the core's
  // place and differ by their sprite offsets.
  constexpr struct {
    u8 k;
    u16 dx;
    u16 dy;
  } parts[] = {{1, 0xFC00, 0xF800}, {2, 0xFC00, 0x0800}, {3, 0xFE00, 0xF000}, {4, 0xFE00, 0x1000},
               {5, 0, 0},           {6, 0, 0},           {9, 0xFE00, 0x0600}, {10, 0xFE00, 0xFA00}};
  const u8 colour = rd(body_attributes_high, body);
  for (const auto& p : parts) {
    const u32 part = e(body, p.k);
    wr(body_x, part, static_cast<u16>(rd(body_x, body) + p.dx));
    wr(body_y, part, static_cast<u16>(rd(body_y, body) + p.dy));
    wr(body_attributes_high, part, colour);
    charge(cost::move_w_dr * 2 + cost::alu_w_rr * 2 + cost::move_w_rd * 3);
  }
  const u32 list_316[] = {3u, 4u, 1u, 2u, 0u, 5u, 6u};
  for (u32 k : list_316) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(e(body, k));
  }
  // Called after the placing loop, since the shots start from the turret entry's own position.
  // Each call also queues the turret's sprite.
  turret<V>(slot, e(body, 9), true);
  turret<V>(slot, e(body, 10), false);
}
KV_US(large_enemy_update_14bf4);
KV_JP(large_enemy_update_14bf4);
