// Game program (US): the area-4 boss's weapons: the guns 20 and 21 (a pause,
// then aiming, one 16-bullet fan), the cannons 4 and 5 (volleys from the
// second pool on), the launcher 26 (it opens, glows and launches type-0x62
// objects, five or one by entry 6's mode bit), the animation of entries 22
// and 23 and the launcher's glow and flash overlays.
#include "game/bosses1/area4_boss.h"
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

using namespace area4;

namespace {

constexpr u32 launcher_codes = 0x25014;
constexpr u32 part_codes = 0x25020;
constexpr u16 gun_base = 0x3080;
constexpr u16 cannon_closed = 0x085E;
constexpr u16 cannon_firing = 0x0AF3;
constexpr u16 shot_words_spread[5] = {0x2001, 0x1801, 0x1001, 0x2801, 0x3001};
constexpr u16 shot_word_single = 0x2000;
// This word spans part_off (+28) and part_done (+29). The kill writes 0xFF into the first byte,
// which makes the word 0xFF00 and stops the animation of entries 22 and 23.
constexpr Field<u16> status_word{28};  // entry 0's: 0 while the boss lives
// The slot words of a cannon's shot (object type 0x62) that the boss writes: its
// offset from the boss and its shot word.
constexpr Field<u16> shot_dx{50};
constexpr Field<u16> shot_dy{52};
constexpr Field<u16> shot_word{54};

bool frozen() { return rd(objects_frozen) != 0; }
bool outside_zone(u32 e) {
  charge(cost::jsr_a + cost::bcc_taken);
  return is_outside_fire_zone(e).flags.c;
}
// A countdown byte less one; true when it was 0 before.
bool count_down(RamByte count) {
  // A count of 0 wraps to 0xFF, so a caller that gets true must reload it. A reload of n gives
  // true on call n + 1: with 5, the sixth call.
  const u8 v = rd(count);
  wr(count, static_cast<u8>(v - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  return v == 0;
}

// Two directions come in: rounded picks the muzzle offset, aim is the exact heading the fan is
// built around. As a byte offset into longs, rounded 0x3C selects long 15. bullet_rank is replaced
// for the sixteen spawns and must be put back afterwards, since it is shared state.
template <int V>
void fire_fan(u32 slot, u32 gun, u8 rounded, u8 aim) {
  // the muzzle table's long at the byte offset rounded (a multiple of 4)
  const u32 start = rd(body_position, gun) + program_tables<V>().rom_00DECA.lng(rounded >> 2);
  // move.l the position; add.l the table's long
  charge(cost::move_l_dr + cost::lea_a + cost::alu_l_rr + cost::move_l_mr);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0xFFFB});
  charge(cost::move_w_ar + cost::move_w_ma);
  for (u32 i = 0; i < 16; i++) {
    // The fan runs from aim - 16 to aim + 14 in steps of 2, with bullet 8 on the aim itself: aim
    // 0x20 gives 0x10 to 0x2E. The byte cast lets a small aim wrap below zero.
    const u8 direction = static_cast<u8>(aim - 16 + 2 * i);
    // moveq #10; move.w the direction; move.l the start; jsr; addq; dbra
    charge(cost::moveq * 2 + cost::move_rr * 2 + cost::jsr_a + cost::addq_w_r + cost::dbra(i, 16));
    spawn_enemy_bullet<V>(10, direction, start, 0, 0, slot);
  }
  restore_bullet_rank(kept);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fire_off_timer) == 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x2238);
  }
}

// Cannon entry, its state bytes, muzzle and side word.
struct Cannon {
  u8 entry;
  u32 muzzle;
  u16 side;
};
// A muzzle is a packed x and y for one long add. 0xFBC00080 is x -0x440, y +0x80; its mirror with
// y -0x80 is 0xFBC00000 - 0x80 = 0xFBBFFF80, so the x half looks one lower until the carry from y
// restores it.
constexpr Cannon cannons[2] = {{4, 0xFBBFFF80, 1}, {5, 0xFBC00080, 0}};

template <int V>
void launch(u32 slot, u32 body) {
  // Cleared ahead of the checks, so the glow ends even when the zone or a bomb prevents the
  // launch.
  wr(glow, slot, u16{0});
  charge(cost::clr_w_d);
  if (outside_zone(body)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(bomb_flags) & bomb_flag_going_off) != 0) return;
  const bool single = (rd(launcher_mode, entry(body, 6)) & 0x02) != 0;
  charge(cost::btst_d + cost::bcc_taken);
  const u16* words = single ? &shot_word_single : shot_words_spread;
  const u32 n = single ? 1 : 5;
  for (u32 i = 0; i < n; i++) {
    const StartedTask t = start_child_task(body, 0x62000020);
    // With no task to be had the volley stops where it is; shots already started stay, but the
    // flash and the sound are left out.
    if (t.flags.c) return;
    const u32 shot = t.work_area - task_work_area;
    wr(shot_dx, shot, u16{0xF400});
    wr(shot_dy, shot, u16{0});
    wr(shot_word, shot, words[i]);
    charge(cost::move_w_md * 3);
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fire_off_timer) != 0) return;
  // Bit 15 turns the flash on with divider 0 and frame 8. The first overlay step therefore goes
  // straight to frame 7, and frames 7 to 0 are shown for three steps each, 24 in total.
  wr(flash, slot, u16{0x8008});
  charge(cost::move_w_md + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6884);
}

template <int V>
void launcher_step(u32 slot, u32 body) {
  const u32 l = entry(body, 26);
  charge(cost::tst_w_d + cost::bcc_taken);
  const u8 wait = rd(launcher_wait, l);
  if (wait != 0) {
    const u8 left = static_cast<u8>(wait - 1);
    wr(launcher_wait, l, left);
    charge(cost::addq_w_d + cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);
    // The launch falls in the middle of a wait, at 24 left: a wait of 56 launches after 32 steps,
    // one of 28 after 4. The remaining 24 steps pass before the opening count can move again.
    if (rd(launcher_opening_high, l) == 0 && left == 24) launch<V>(slot, body);
    return;
  }
  const u16 div = rd(launcher_divider, l);
  // Reloaded with 2 below, this lets one step in three through while no wait is running, so the
  // opening count changes every third frame. The wait branch above returns early and holds the
  // divider still.
  wr(launcher_divider, l, static_cast<u16>(div - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (div != 0) return;
  wr(launcher_divider, l, u16{2});
  charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
  u16 opening = rd(launcher_opening, l);
  if ((rd(launcher_closing, l) & 0x80) != 0) {
    opening = static_cast<u16>(opening - 1);
    wr(launcher_opening, l, opening);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (opening == 0) {
      wr(launcher_wait, l, u8{56});
      wr(launcher_closing, l, u8{0});
      wr(glow, slot, u16{0x8000});
      charge(cost::move_w_md * 3);
    }
  } else {
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(launcher_mode, entry(body, 6)) & 0x02) != 0) {
      wr(launcher_wait, l, u8{28});
      charge(cost::move_w_md);
    }
    charge(cost::tst_w_d + cost::bcc_taken);
    // With the second pool gone the opening count no longer rises. The launcher just repeats a
    // 28-step wait with the glow on, and the three divider steps after it make 31 steps from one
    // launch to the next, apart from changes of mode.
    if (rd(second_pool, slot) == 0) {
      wr(launcher_wait, l, u8{28});
      wr(launcher_closing, l, u8{0});
      wr(glow, slot, u16{0x8000});
      charge(cost::move_w_md * 3);
    } else {
      opening = static_cast<u16>(opening + 1);
      wr(launcher_opening, l, opening);
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
      if (opening == 5) {
        wr(launcher_closing, l, u8{0xFF});
        // A wait of 24 is decremented before it is compared, so its first value is 23 and this
        // pause at the top of the count passes without a launch.
        wr(launcher_wait, l, u8{24});
        charge(cost::move_w_md * 2);
      }
    }
  }
  wr(body_sprite_code, l, rom_read16(rom_address<V>(launcher_codes) + 2 * rd(launcher_opening, l)));
  charge(cost::move_w_dr + cost::alu_w_rr + cost::lea_a + cost::move_w_xd);
}

// One overlay's divider step: true while it shows a frame this frame; the frame
// index stepped by the divider's run-out (0 becomes 7 for the glow; the flash
// ends at its last frame).
struct OverlayStep {
  bool shows;
  u8 frame;
};
OverlayStep step_overlay(u32 slot, Field<u8> divider, Field<u8> frame, bool ends) {
  u8 d = static_cast<u8>(rd(divider, slot) & 0x1F);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (d == 0) {
    // The frame changes when the divider has run out, and 2, 1, 0 then hold it for three steps.
    // The glow goes from frame 0 back to 7 and loops; the flash instead writes 8, which clears its
    // on bit and leaves frame 8.
    d = 2;
    const u8 f = rd(frame, slot);
    charge(cost::moveq + cost::addq_w_d + cost::bcc_taken);
    if (f == 0 && ends) {
      wr(flash, slot, u16{8});
      charge(cost::move_w_md);
      return OverlayStep{false, 0};
    }
    wr(frame, slot, f == 0 ? u8{7} : static_cast<u8>(f - 1));
  } else {
    d = static_cast<u8>(d - 1);
    charge(cost::addq_w_r);
  }
  wr(divider, slot, static_cast<u8>(d | 0x80));
  charge(cost::alu_w_mr + cost::move_w_rd);
  return OverlayStep{true, rd(frame, slot)};
}

}  // namespace

template <int V>
void area4_boss_24582_gun(u32 slot, u32 gun, u32 state) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (destroyed(gun)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(cooldown, gun) != 0) {
    wr(cooldown, gun, static_cast<u8>(rd(cooldown, gun) - 1));
    charge(cost::addq_w_d);
  }
  // The gun thinks on every sixth frame, though its cooldown above falls on each one. Aiming comes
  // before the cooldown and active checks, so the gun goes on turning towards its target while it
  // may not fire.
  if (!count_down(state_timer.of(state))) return;
  wr(state_timer, state, u8{5});
  charge(cost::move_w_md + cost::cmpi_w_d + cost::bcc_taken);
  const u8 volley = rd(state_count, state);
  GunAim aim{};
  u8 exact = 0;
  if (volley == 1) {
    const TargetShips ships = get_target_ship(slot);
    // jsr get_target_ship; the two positions; jsr direction_between_points
    charge(cost::jsr_a + cost::move_w_dr * 4 + cost::jsr_a);
    const Aim a = direction_between_points<V>(rd(body_x, gun), rd(body_y, gun), rd(ship_x, ships.target),
                                           rd(ship_y, ships.target));
    exact = static_cast<u8>(a.y1);
    aim = gun_aim_step(gun, exact, gun_base, GunShows::target);
  } else {
    exact = rd(body_direction, gun);
    // Rounds the held heading to the nearest multiple of 4 within 0 to 63: 0x1F + 2 = 0x21 gives
    // 0x20, and 0x3E + 2 = 0x40 wraps to 0.
    const u8 r = static_cast<u8>((exact + 2) & 0x3C);
    aim = GunAim{.target = r, .heading = r, .aligned = true};
    wr(body_sprite_code, gun, static_cast<u16>(gun_base + r));
    // move.b +27 twice; addq, andi; addi, move.w to +4
    charge(cost::move_w_dr * 2 + cost::addq_w_r + cost::alu_w_mr + cost::alu_w_mr + cost::move_w_rd);
  }
  charge(cost::alu_w_rr + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
  if (!aim.aligned || rd(cooldown, gun) != 0 || !state_has(slot, boss_active)) return;
  wr(cooldown, gun, u8{3});
  // State 1 fires one fan and drops to 0. The next pass with the cooldown over finds 0, briefly
  // stores 0xFF, then resets the state to 1 and loads the long pause without firing. The state is
  // spent before the zone check, so a gun outside the zone loses its fan.
  wr(state_count, state, static_cast<u8>(volley - 1));
  charge(cost::move_w_md + cost::addq_w_d + cost::bcc_taken);
  if (volley == 0) {
    wr(state_count, state, u8{1});
    wr(cooldown, gun, rd(pause, gun));
    charge(cost::move_w_md + cost::move_w_dp);
    return;
  }
  if (outside_zone(gun)) return;
  fire_fan<V>(slot, gun, aim.heading, exact);
}
KV_US(area4_boss_24582_gun);
KV_JP(area4_boss_24582_gun);

template <int V>
void area4_boss_24582_cannon(u32 slot, u32 cannon, u32 state, u32 muzzle, u16 side) {
  const auto closed = [&] {
    wr(body_sprite_code, cannon, cannon_closed);
    charge(cost::move_w_md + cost::rts);
  };
  // tst.b +28; btst #2,+25; tst.w +50
  charge((cost::tst_w_d + cost::bcc_taken) * 2 + cost::btst_d + cost::bcc_taken);
  if (destroyed(cannon) || !state_has(slot, boss_active) || rd(second_pool, slot) != 0) return closed();
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(cooldown, cannon) != 0) {
    wr(cooldown, cannon, static_cast<u8>(rd(cooldown, cannon) - 1));
    charge(cost::addq_w_d);
    return closed();
  }
  // Reloaded with 2, the timer allows a shot on every third frame. The frames between leave
  // through closed(), so the firing sprite shows on the shot's frame alone.
  if (!count_down(state_timer.of(state))) return closed();
  wr(state_timer, state, u8{2});
  charge(cost::move_w_md);
  // The pass that finds 0 reloads the count and sets the pause but still fires. A count of 8 thus
  // makes nine shots, and the 12 set at the start makes thirteen; passes outside the zone use up
  // the count without a bullet.
  if (count_down(state_count.of(state))) {
    wr(state_count, state, u8{8});
    wr(cooldown, cannon, rd(pause, cannon));
    charge(cost::move_w_md + cost::move_w_dp);
  }
  if (outside_zone(cannon)) return closed();
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(fire_off_timer) == 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x2862);
  }
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0x40});
  // move.w #$40; moveq #5; moveq #$20; the start; jsr
  charge(cost::move_w_ma + cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
  spawn_enemy_bullet_in_zone<V>(5, 0x20, rd(body_position, cannon) + muzzle, cannon, 0, 0, slot);
  restore_bullet_rank(kept);
  wr(body_sprite_code, cannon, cannon_firing);
  // move.w #$0AF3; moveq #7; moveq #0; moveq #0; move.l; or.w; jsr
  charge(cost::move_w_md + cost::moveq * 3 + cost::move_l_mr + cost::alu_w_rr + cost::jsr_a);
  start_task(spawn_first_slot, 0, 0, 0x40000000u | side);
  charge(cost::rts);
}
KV_US(area4_boss_24582_cannon);
KV_JP(area4_boss_24582_cannon);

namespace area4 {

template <int V>
void area4_boss_parts(u32 slot, u32 body) {
  for (const u8 k : {4, 5, 20, 21}) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if ((rd(part_done, e) & 0x80) != 0) continue;
    charge(cost::btst_d + cost::bcc_taken);
    if ((rd(body_flags, e) & body_script_running) != 0) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, e, object_lock_word(slot));
      charge(cost::tst_w_d + cost::bcc_taken);
      // The part's script is taken as finished once its attributes are 0. part_done then keeps the
      // part out of this loop for good, while part_off was set earlier, when the part was
      // destroyed.
      if (rd(body_attributes, e) == 0) {
        wr(part_done, e, u8{0xFF});
        charge(cost::move_w_md);
      }
      continue;
    }
    if (k == 4 || k == 5) {
      const Cannon& c = cannons[k - 4];
      charge(cost::tst_w_d + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
      if (destroyed(e) || (rd(cannons_off, entry(body, 24)) & 0x02) != 0) continue;
      charge(cost::lea_d + cost::move_l_mr + cost::moveq + cost::jsr_a);
      area4_boss_24582_cannon<V>(slot, e, cannon_state(k).of(slot).address, c.muzzle, c.side);
    } else {
      charge(cost::jsr_a);
      // The choice has to come right before the gun step, which gets its ship from the slot; both
      // guns share that slot, so the second choice replaces the first.
      if (k == 20)
        pick_target_p1_first(slot);
      else
        pick_target_p2_first(slot);
      charge(cost::lea_d * 2 + cost::jsr_a);
      area4_boss_24582_gun<V>(slot, e, gun_state(k).of(slot).address);
    }
  }
}
KV_US(area4_boss_parts);
KV_JP(area4_boss_parts);

template <int V>
void area4_boss_launcher(u32 slot, u32 body) {
  // The mode timer, once the guns are gone.
  charge(cost::tst_w_d + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  if (destroyed(entry(body, 20)) && !frozen()) {
    const u32 m = entry(body, 6);
    const u16 left = rd(mode_countdown, m);
    wr(mode_countdown, m, static_cast<u16>(left - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      wr(mode_countdown, m, u16{560});
      wr(launcher_mode, m, static_cast<u8>(rd(launcher_mode, m) ^ 0x02));
      const u32 l = entry(body, 26);
      // Added to the wait instead of replacing it, so a changeover delays the launcher by 56
      // steps. If fewer than 24 were left, the count passes 24 again: 10 becomes 66 and launches
      // after 42 more steps.
      wr(launcher_wait, l, static_cast<u8>(rd(launcher_wait, l) + 56));
      charge(cost::move_w_md + cost::bset_d + cost::alu_w_md);
    }
  }
  // Entries 22 and 23.
  charge(cost::tst_w_d + cost::bcc_taken + cost::btst_a + cost::bcc_taken);
  if (rd(status_word, body) == 0 && (rd(frame_count) & 1) != 0) {
    u16 i = rd(anim_index, slot);
    i = i == 0 ? u16{7} : static_cast<u16>(i - 1);
    wr(anim_index, slot, i);
    const u16 code = rom_read16(rom_address<V>(part_codes) + 2 * i);
    wr(body_sprite_code, entry(body, 22), code);
    wr(body_sprite_code, entry(body, 23), code);
    charge(cost::addq_w_d + cost::bcc_taken + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd * 2);
  }
  // The launcher.
  charge(cost::tst_l_a + cost::bcc_taken + (cost::tst_w_d + cost::bcc_taken) * 2);
  if (rd(tracked_companion) != 0 || destroyed(entry(body, 26)) || destroyed(body)) return;
  launcher_step<V>(slot, body);
}
KV_US(area4_boss_launcher);
KV_JP(area4_boss_launcher);

template <int V>
void area4_boss_overlays(u32 slot, u32 body) {
  charge((cost::tst_w_a + cost::bcc_taken) * 2 + cost::tst_w_d + cost::bcc_taken);
  if (frozen() || rd(fire_off_timer) != 0 || destroyed(body)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(glow_divider, slot) & 0x80) != 0) {
    const OverlayStep s = step_overlay(slot, glow_divider, glow_frame, false);
    const u32 l = entry(body, 26);
    const u16 x = static_cast<u16>(rd(body_x, l) - 0x400);
    const u16 y = static_cast<u16>(rd(body_y, l) - 0x200);
    charge(cost::move_w_mr * 2 + cost::move_w_xr + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::jsr_a);
    emit_sprite_words(0x0630, program_tables<V>().rom_02543A.word(s.frame), x, y, 0x0101);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(flash_divider, slot) & 0x80) != 0) {
    const OverlayStep s = step_overlay(slot, flash_divider, flash_frame, true);
    if (!s.shows) return;
    const ProgramTables& t = program_tables<V>();
    // Four words describe a flash frame, and the four table bases lie one word apart, so frame 3
    // starts at word 12 from each of them.
    const u32 i = 4 * s.frame;
    const u16 x = static_cast<u16>(rd(body_x, body) + t.rom_0254A6.word(i));
    const u16 y = static_cast<u16>(rd(body_y, body) + t.rom_0254A8.word(i));
    charge(cost::move_w_mr + cost::move_w_xr * 2 + cost::move_w_dr * 2 + cost::alu_w_xr * 2 + cost::jsr_a);
    queue_draw_words_a(0x0630, t.rom_0254A4.word(i), x, y, t.rom_0254AA.word(i));
  }
}
KV_US(area4_boss_overlays);
KV_JP(area4_boss_overlays);

}  // namespace area4
