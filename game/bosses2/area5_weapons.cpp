// Game program (US): the area-5 boss's weapons. Three hatches (3, 4 and 8 on
// the arm) release eight objects each time they open; three guns (9, 10 and
// 11 on the arm) open and fire spreads of bullets. Each hatch takes turns
// with one gun through a turn word of the boss's slot, so a pair never has
// both open. The turret launcher sends four turrets at a time while none is
// counted; the arm swings to and fro once the health is down to 149092, faster
// at each health threshold. In the last phase the hatches and guns 9 and 10
// stop where they are, the launcher launches no more, and the arm's gun fires
// rapidly at the players.
#include "game/bosses2/area5_boss.h"
#include "game/bosses2/boss_steps.h"
#include "game/bosses2/bosses2.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

using namespace area5;

namespace {

// ---- ROM tables -----------------------------------------------------------------------
constexpr u32 release_parameters[3] = {0x3BDA2, 0x3BDA6, 0x3BDAA};  // of hatches 3, 4 and 8
constexpr u32 launcher_attributes = 0x3BDAE;  // by turret kind 0, 2, 4
constexpr u32 launch_parameters = 0x3BDB4;    // by turret kind
constexpr u32 launcher_codes = 0x3BDBA;       // by frame index 0 to 30
constexpr u32 hatch_codes = 0x3BDDA;          // by frame index 0 to 30
constexpr u32 gun_spreads = 0x3BDFA;          // {direction offset, count less one} by spread index

// ---- A hatch's fields -------------------------------------------------------------------
constexpr Field<u16> hatch_frame{16};  // even: 30 to 16 opening, 14 open, 14 to 0 closing
constexpr Field<u32> hatch_long{16};
constexpr Field<u8> hatch_count{18};   // frames to the next step
constexpr Field<u16> hatch_count_word{18};
constexpr Field<u8> hatch_closing{19};
constexpr Field<u8> release_side{24};  // 0: 0x0200, 1: 0xFE00
constexpr Field<u8> releases_left{25};
constexpr Field<u8> open_steps{30};    // open steps to the next release

// ---- A gun's fields -----------------------------------------------------------------------
constexpr u8 straight_mode = 0x01;     // flags byte +0 bit 0: the next volley straight
constexpr Field<u8> spread_index{18};
constexpr Field<u16> spread_word{18};
constexpr Field<u8> firing_frames_on{19};
constexpr Field<u16> muzzle_dx{20};
constexpr Field<u16> muzzle_dy{22};
constexpr Field<u8> gun_closing{24};
constexpr Field<u8> gun_step_count{25};
constexpr Field<u16> firing_count{26};
constexpr Field<u8> gun_wait_reload{29};
constexpr Field<u8> volley_count{30};
constexpr Field<u16> volley_word{30};
constexpr Field<u8> gun_open{31};

// ---- The launcher (entries 5 and 6) -------------------------------------------------------
constexpr Field<u16> launch_count{16};  // entry 5's
constexpr Field<u16> next_kind{18};     // entry 5's: 4, 2, 0, then 4 again
constexpr Field<u16> kind_in_use{16};   // entry 6's
constexpr Field<u16> launcher_frame{18};
constexpr Field<u16> launcher_loops{20};
constexpr Field<u16> launcher_step{22};
constexpr Field<u16> launch_parameter{24};

constexpr Field<u16> arm_word_20{20};  // entry 7's: 64 after hatch 8's series end; read by nothing here

u32 entry(u32 body, u32 k) { return entry_at(body, k); }
bool frozen() { return rd(objects_frozen) != 0; }
bool last_phase() { return rd(late_boss_last_phase) != 0; }

void emit(u32 record) {
  charge(cost::jsr_a);
  emit_sprite(record);
}

void queue(u32 gun) {
  charge(cost::jsr_a);
  queue_draw_entry_a(gun);
}

// The firing frames of an open gun: every 2 frames the next picture, from
// 0x743B round again at 0x744B.
void step_firing_frames(u32 gun) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(firing_frames_on, gun) == 0) return;
  const u16 left = static_cast<u16>(rd(firing_count, gun) - 1);
  wr(firing_count, gun, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  wr(firing_count, gun, u16{2});
  u16 code = static_cast<u16>(rd(body_sprite_code, gun) + 4);
  // move.w #2,d16(An); addq.w #4,4(An); cmpi.w #gun_closed,4(An)
  charge(cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
  if (code == gun_closed) {
    code = gun_firing;
    charge(cost::move_w_md);
  }
  wr(body_sprite_code, gun, code);
}

// A volley's muzzle: the gun's x + word +20 - 320 and y + word +22, kept in
// the slot's words +44 and +46; the next volley takes the other player.
u32 take_muzzle(u32 slot, u32 gun) {
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  const u16 x = static_cast<u16>(rd(body_x, gun) + rd(muzzle_dx, gun) - 320);
  const u16 y = static_cast<u16>(rd(body_y, gun) + rd(muzzle_dy, gun));
  wr(muzzle_x, slot, x);
  wr(muzzle_y, slot, y);
  // bchg; two move.w, add.w, subi.w, add.w; two move.w
  charge(cost::bset_d + cost::move_w_dr * 2 + cost::alu_w_dr * 2 + cost::alu_w_mr + cost::move_w_rd * 2);
  return u32{x} << 16 | y;
}

template <int V>
void fire_volley(u32 slot, u32 gun) {
  wr(firing_frames_on, gun, u8{1});
  wr(volley_count, gun, u8{30});
  charge(cost::move_w_md * 2);
  const u32 muzzle = take_muzzle(slot, gun);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, u16{0});
  charge(cost::move_w_ar + cost::clr_w_a + cost::btst_d + cost::bcc_taken);
  const bool straight = (rd(body_flags_high, gun) & straight_mode) != 0;
  u8 direction = 32;
  u16 pattern = 2;
  if (!straight) {
    charge(cost::jsr_a);
    const TargetShips ships = get_target_ship(slot);
    // the muzzle's words +44/+46 and the target's x and y: move.w d16(An),Dn
    charge(cost::move_w_dr * 4 + cost::jsr_a);
    direction = static_cast<u8>(direction_between_points<V>(muzzle >> 16, muzzle & 0xFFFF, rd(ship_x, ships.target),
                                                             rd(ship_y, ships.target))
                                    .y1);
    pattern = 1;
  } else {
    wr(bullet_rank, u16{0xFFFA});
    charge(cost::move_w_ma + cost::moveq * 2);
  }
  const u32 spread = rom_address<V>(gun_spreads) + rd(spread_index, gun);
  direction = static_cast<u8>(direction - rom_read16(spread));
  const u16 n = rom_read16(spread + 2);
  charge(cost::lea_a + cost::move_w_dr + cost::alu_w_dr + cost::move_w_ir * 2 + cost::alu_w_rr);
  for (u32 i = 0; i <= n; i++) {
    // move.w pattern; jsr; addq.b #3; dbra
    charge(cost::moveq + cost::jsr_a + cost::addq_w_r + cost::dbra(i, u32{n} + 1));
    spawn_enemy_bullet<V>(pattern, direction, muzzle, 0, 0, slot);
    direction = static_cast<u8>(direction + 3);
  }
  restore_bullet_rank(kept);
  wr(body_flags_high, gun, static_cast<u8>(rd(body_flags_high, gun) ^ straight_mode));
  charge(cost::bset_d + cost::bcc_taken);
  if (!straight) return;
  // After the straight volley the next spread pair; after the pair at index 4
  // the gun shows half open for 160 frames, then closes.
  const u8 index = static_cast<u8>(rd(spread_index, gun) - 4);
  wr(spread_index, gun, index);
  charge(cost::addq_w_d + cost::bcc_taken);  // subq.b #4,d16(An)
  if (index != 0) return;
  wr(body_sprite_code, gun, gun_half_open);
  wr(gun_closing, gun, u8{1});
  wr(spread_word, gun, u16{0x2C00});
  wr(gun_wait, gun, u8{0xA0});
  wr(volley_word, gun, u16{0x2000});
  charge(cost::move_w_md * 5);
}

// The release of one hatch object (type 0x6C) on the side of the next release.
void release(u32 hatch, u32 parameter) {
  wr(open_steps, hatch, u8{3});
  const u32 t = spawn_template.address;
  wr(template_parent, t, hatch);
  wr(template_word_4, t, rom_read16(parameter));
  wr(template_heading, t, rd(release_side, hatch) == 0 ? u16{0x0200} : u16{0xFE00});
  // move.b; lea spawn_template,a0; move.l to (a0)+; move.w (a2) to (a0)+; tst.b; beq; move.w #imm,(a0)
  charge(cost::move_w_md + cost::lea_a + cost::move_l_ri + cost::move_w_ir + cost::move_w_ri + cost::tst_w_d +
         cost::bcc_taken + cost::move_w_mi);
  // The launch leaves the slot longs +4 and +8 unset; both programs start it with 0 in both.
  spawn_template_object(0x6C000000);
}

// ---- The turret launcher ------------------------------------------------------------------

template <int V>
void launch_turrets(u32 body) {
  const u32 e5 = entry(body, 5), e6 = entry(body, 6);
  wr(launcher_loops, e6, u16{4});
  charge(cost::move_w_md);
  emit(e6);
  wr(body_attributes, e6, u16{0});
  wr(launch_count, e5, u16{128});
  wr(boss_turret_count, u16{0});
  charge(cost::clr_w_d + cost::move_w_md + cost::clr_w_a);
  const u16 y = rd(body_y, e6);
  struct Place {
    u16 word_2;
    u16 dy;
  };
  constexpr Place places[4] = {{0x1078, 0xD200}, {0x1070, 0xC600}, {0x3078, 0x2E00}, {0x3070, 0x3A00}};
  for (const Place& p : places) {
    const u32 t = spawn_template.address;
    // The turret takes the parent long's two words as words of its own.
    wr(high_word(template_parent.of(t)), rd(launch_parameter, e6));
    wr(low_word(template_parent.of(t)), p.word_2);
    wr(template_word_4, t, static_cast<u16>(y + p.dy));
    wr(template_heading, t, static_cast<u16>(2 * rd(kind_in_use, e6)));
    // lea; move.w; move.w #imm; move.w, addi.w, move.w; move.w, add.w, move.w
    charge(cost::lea_a + cost::move_w_dp + cost::move_w_mi + cost::move_w_dr + cost::alu_w_mr + cost::move_w_ri +
           cost::move_w_dr + cost::alu_w_rr + cost::move_w_ri);
    // The wave leaves the slot longs +4 and +8 unset; both programs give 0.
    spawn_template_object(0x0D000000);
  }
}

template <int V>
void run_launcher(u32 body) {
  const u32 e5 = entry(body, 5), e6 = entry(body, 6);
  charge(cost::tst_w_a * 3 + cost::tst_w_d + cost::bcc_taken * 4);
  if (!last_phase() && rd(launch_count, e5) != 0 && !frozen() && rd(boss_turret_count) == 0) {
    const u16 left = static_cast<u16>(rd(launch_count, e5) - 1);
    wr(launch_count, e5, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      const u16 i = rd(next_kind, e5);
      wr(body_attributes, e6, rom_read16(rom_address<V>(launcher_attributes) + i));
      wr(launch_parameter, e6, rom_read16(rom_address<V>(launch_parameters) + i));
      wr(kind_in_use, e6, i);
      const u16 next = static_cast<u16>(i - 2);
      wr(next_kind, e5, (next & 0x8000) != 0 ? u16{4} : next);
      // move.w; lea, move.w (a2,d0); lea, move.w (a2,d0); move.w; subq, bpl, moveq; move.w
      charge(cost::move_w_dr + cost::lea_a * 2 + cost::move_w_xr * 2 + cost::move_w_rd * 3 + cost::addq_w_r +
             cost::bcc_taken + cost::moveq + cost::move_w_rd);
    }
  }
  emit(e5);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(body_attributes, e6) == 0) return;
  const u16 step = static_cast<u16>(rd(launcher_step, e6) - 1);
  wr(launcher_step, e6, step);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (step == 0) {
    wr(launcher_step, e6, u16{3});
    const u16 frame = rd(launcher_frame, e6);
    wr(body_sprite_code, e6, rom_read16(rom_address<V>(launcher_codes) + frame));
    const u16 next = static_cast<u16>(frame - 2);
    wr(launcher_frame, e6, next);
    // move.w #3,d16(An); move.w d16(An),d0; lea; move.w (a2,d0.w); move.w to d16(An); subq.w #2,d16(An)
    charge(cost::move_w_md + cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::move_w_rd + cost::addq_w_d +
           cost::bcc_taken);
    if ((next & 0x8000) != 0) {
      wr(launcher_frame, e6, u16{30});
      charge(cost::move_w_md + cost::tst_w_a * 2 + cost::bcc_taken * 2);
      if (!last_phase() && !frozen()) {
        const u16 loops = static_cast<u16>(rd(launcher_loops, e6) - 1);
        wr(launcher_loops, e6, loops);
        charge(cost::addq_w_d + cost::bcc_taken);
        if (loops == 0) return launch_turrets<V>(body);
      }
    }
  }
  emit(e6);
}

// ---- The arm ------------------------------------------------------------------------------

template <int V>
void swing_arm(u32 slot, u32 body) {
  const u32 e7 = entry(body, 7), e8 = entry(body, 8);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(hold_count, slot) != 0) {
    // Once, in the first 32 frames down at the health: hatch 8 waits 14 frames.
    wr(hold_count, slot, static_cast<u16>(rd(hold_count, slot) - 1));
    wr(hatch_count, e8, u8{0x0E});
    charge(cost::addq_w_d + cost::move_w_md);
  }
  const u16 limit = static_cast<u16>(rd(swing_reach, slot) + rd(body_y, entry(body, 6)));
  const u16 y0 = rd(body_y, e7);
  const u16 v = rd(swing_speed, slot);
  const bool up = (v & 0x8000) == 0;
  const u16 a = up ? limit : y0;
  const u16 b = up ? y0 : limit;
  // move.w, add.w; move.w; move.w, bpl, exg; tst.w objects_frozen
  charge(cost::move_w_dr + cost::alu_w_dr + cost::move_w_dr * 2 + cost::bcc_taken + cost::exg + cost::tst_w_a +
         cost::bcc_taken);
  if (frozen()) return;
  wr(body_y, e7, static_cast<u16>(y0 + v));
  charge(cost::alu_w_rd + cost::alu_w_rr + cost::bcc_taken);  // add.w Dn,d16(An)
  // Unsigned words: the arm turns one frame after it passed its turning point.
  if (b < a) return;
  wr(body_y, e7, a);
  wr(swing_reach, slot, static_cast<u16>(-rd(swing_reach, slot)));
  wr(swing_speed, slot, static_cast<u16>(-v));
  // move.w Dn,d16(An); neg.w d16(An) twice; move.w #code,d0
  charge(cost::move_w_rd + cost::alu_w_rd * 2 + cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6889);
}

// ---- The arm's gun in the last phase -------------------------------------------------------

i8 random_signed() {
  charge(cost::jsr_a);
  return static_cast<i8>(random_byte_3c98().value & 0xFF);
}

void add_to_bullet_rank(i32 r) {
  wr(bullet_rank, static_cast<u16>(rd(bullet_rank) + r));
  charge(cost::alu_w_ra);
}

template <int V>
void last_phase_volley(u32 slot, u32 gun) {
  wr(firing_frames_on, gun, u8{1});
  wr(volley_count, gun, u8{6});
  charge(cost::move_w_md * 2);
  const u32 muzzle = take_muzzle(slot, gun);
  charge(cost::jsr_a);
  const u8 aim = static_cast<u8>(direction_to_target_ship<V>(rd(muzzle_x, slot), rd(muzzle_y, slot), slot).direction);
  const u16 kept = rd(bullet_rank);
  charge(cost::move_w_ar);
  auto fire = [&](u16 pattern, u8 direction) {
    charge(cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(pattern, direction, muzzle, 0, 0, slot);
  };
  // Each r a new random byte, taken as signed; the direction wraps as a byte.
  add_to_bullet_rank(random_signed());
  u8 direction = static_cast<u8>(aim + (random_signed() >> 1));
  fire(0, direction);
  add_to_bullet_rank(2 * random_signed());
  direction = static_cast<u8>(aim + random_signed());
  fire(0, direction);
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  const bool p1 = (rd(ship_flags, p1_ship) & ship_in_play) != 0 && rd(p1_ship_lost) == 0;
  const bool p2 = !p1 && (rd(ship_flags, p2_ship) & ship_in_play) != 0 && rd(p2_ship_lost) == 0;
  if (p1) {
    wr(volley_count, gun, u8{4});
    charge(cost::move_w_md);
    direction = static_cast<u8>(direction + random_signed());
    fire(1, direction);
    add_to_bullet_rank(2 * random_signed());
    direction = static_cast<u8>(aim + random_signed());
    fire(1, direction);
  } else if (p2) {
    wr(volley_count, gun, u8{4});
    charge(cost::move_w_md);
    direction = static_cast<u8>(aim + random_signed());
    fire(1, direction);
    add_to_bullet_rank(2 * random_signed());
    direction = static_cast<u8>(direction + random_signed());
    fire(1, direction);
  }
  restore_bullet_rank(kept);
}

template <int V>
void run_arm_gun(u32 slot, u32 body) {
  const u32 gun = entry(body, 11);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (!last_phase()) {
    charge(cost::tst_w_d + cost::bcc_taken + cost::cmpi_w_d + cost::bcc_taken);  // cmpi.w #gun_closed,4(An)
    if (rd(high_byte(turn_words[1].of(slot))) != 0 && rd(body_sprite_code, gun) == gun_closed) return queue(gun);
    charge(cost::lea_d * 2 + cost::jsr_a);
    return area5_boss_gun_step<V>(gun, turn_words[2].of(slot).address, slot);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(gun_wait, gun) != 0) {
    wr(gun_wait, gun, static_cast<u8>(rd(gun_wait, gun) - 1));
    charge(cost::addq_w_d);
    return queue(gun);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(gun_open, gun) == 0) {
    wr(body_sprite_code, gun, gun_firing);
    wr(gun_open, gun, u8{1});
    charge(cost::move_w_md * 2);
  }
  step_firing_frames(gun);
  if (count_reaches_zero(gun, volley_count)) last_phase_volley<V>(slot, gun);
  queue(gun);
}

}  // namespace

template <int V>
Flags area5_boss_hatch_step(u32 hatch, u32 turn, u32 parameter) {
  const RamWord turn_word{turn};
  Flags result{};
  charge(cost::tst_w_a + cost::bcc_taken + cost::tst_w_i + cost::bcc_taken);
  auto done = [&] {
    emit(hatch);
    charge(cost::rts);
    return result;
  };
  if (frozen() || rd(low_byte(turn_word)) != 0) return done();
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(hatch_count, hatch) != 0) {
    charge(cost::tst_w_a + cost::bcc_taken);
    if (last_phase()) return done();
    if (!count_reaches_zero(hatch, hatch_count)) return done();
    wr(high_byte(turn_word), u8{1});
    wr(hatch_count, hatch, u8{3});
    wr(body_sprite_code, hatch, rom_read16(rom_address<V>(hatch_codes) + rd(hatch_frame, hatch)));
    // move.b #1 through the turn word's register; the code from the table by the frame, move.w (a2,d0.w)
    charge(cost::move_w_mi + cost::move_w_md + cost::move_w_dr + cost::lea_a + cost::move_w_xr + cost::move_w_rd +
           cost::tst_w_d + cost::bcc_taken);
    if (rd(hatch_closing, hatch) != 0) {
      const u16 frame = static_cast<u16>(rd(hatch_frame, hatch) - 2);
      wr(hatch_frame, hatch, frame);
      charge(cost::addq_w_d + cost::bcc_taken);
      if ((frame & 0x8000) != 0) {
        // Closed: a 128-frame countdown from frame 30, and the gun's turn.
        wr(hatch_long, hatch, u32{0x001E8000});
        wr(turn_word, u16{1});
        charge(cost::move_l_md + cost::move_w_mi);  // move.w #1 through the turn word's register
      }
      return done();
    }
  }
  bool series_end = false;
  charge(cost::cmpi_w_d + cost::bcc_taken);  // cmpi.w #14,d16(An)
  if (rd(hatch_frame, hatch) != 14) {
    wr(hatch_frame, hatch, static_cast<u16>(rd(hatch_frame, hatch) - 2));
    charge(cost::addq_w_d + cost::tst_w_a + cost::bcc_taken);
    if (!last_phase()) return done();
    series_end = true;
  } else {
    if (!count_reaches_zero(hatch, open_steps)) return done();
    release(hatch, parameter);
    series_end = count_reaches_zero(hatch, releases_left);
    if (!series_end) {
      wr(release_side, hatch, static_cast<u8>(rd(release_side, hatch) ^ 1));
      charge(cost::bset_d);
      return done();
    }
  }
  // The series end: 16 frames to the closing, eight releases and 20 open
  // steps for the next opening.
  wr(hatch_count_word, hatch, u16{0x1001});
  wr(releases_left, hatch, u8{8});
  wr(open_steps, hatch, u8{20});
  charge(cost::move_w_md * 3);
  result.c = true;
  return done();
}
KV_US(area5_boss_hatch_step);
KV_JP(area5_boss_hatch_step);

template <int V>
void area5_boss_gun_step(u32 gun, u32 turn, u32 slot) {
  const RamWord turn_word{turn};
  charge(cost::tst_w_a * 2 + cost::tst_w_i + cost::bcc_taken * 3);
  auto done = [&] {
    queue(gun);
    charge(cost::rts);
  };
  if (last_phase() || frozen() || rd(high_byte(turn_word)) != 0) return done();
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(gun_wait, gun) != 0) {
    if (count_reaches_zero(gun, gun_wait)) {
      wr(low_byte(turn_word), u8{1});
      charge(cost::move_w_mi);  // move.b #1 through the turn word's register
    }
    return done();
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(gun_open, gun) == 0) {
    if (!count_reaches_zero(gun, gun_step_count)) return done();
    wr(gun_step_count, gun, u8{3});
    charge(cost::move_w_md + cost::tst_w_d + cost::bcc_taken);
    if (rd(gun_closing, gun) != 0) {
      const u16 code = static_cast<u16>(rd(body_sprite_code, gun) - 4);
      wr(body_sprite_code, gun, code);
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);  // subq.w #4,4(An); cmpi.w #gun_closed,4(An)
      if (code == gun_closed) {
        wr(gun_closing, gun, u8{0});
        wr(gun_wait, gun, rd(gun_wait_reload, gun));
        wr(turn_word, u16{0x0100});
        wr(boss_gun_open, u16{0});
        // move.b #0,d16(An); move.b d16(An),d16(An); move.w #$100 through the turn word's register; clr.w abs.l
        charge(cost::move_w_md + cost::move_w_dd + cost::move_w_mi + cost::clr_w_a);
        return done();
      }
    } else {
      const u16 code = static_cast<u16>(rd(body_sprite_code, gun) + 4);
      wr(body_sprite_code, gun, code);
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);  // addq.w #4,4(An); cmpi.w #$745B,4(An)
      if (code == 0x745B) {
        wr(body_sprite_code, gun, gun_firing);
        wr(gun_open, gun, u8{1});
        wr(boss_gun_open, u16{1});
        charge(cost::move_w_md * 2 + cost::move_w_ma);
      }
      return done();
    }
  }
  step_firing_frames(gun);
  if (count_reaches_zero(gun, volley_count)) fire_volley<V>(slot, gun);
  done();
}
KV_US(area5_boss_gun_step);
KV_JP(area5_boss_gun_step);

template <int V>
void area5::run_weapons(u32 slot, u32 body) {
  const u32 e7 = entry(body, 7), e8 = entry(body, 8), e11 = entry(body, 11);
  for (const u32 k : {0u, 1u}) {
    charge(cost::lea_d * 2 + cost::lea_a + cost::jsr_a);
    area5_boss_hatch_step<V>(entry(body, 3 + k), turn_words[k].of(slot).address, rom_address<V>(release_parameters[k]));
  }
  run_launcher<V>(body);
  if (health_phases<V>(slot)) swing_arm<V>(slot, body);
  emit(e7);
  wr(body_y, e8, rd(body_y, e7));
  // move.w d16(An),d16(An); move.l d16(An),Dn; cmpi.l #imm,Dn
  charge(cost::move_w_dd + cost::move_l_dr + cost::cmp_l_mr + cost::bcc_taken);
  if (rd(health_copy, slot) > phase_health) {
    // Hatch 8 waits, opening from 128, until the health is down.
    wr(hatch_count_word, e8, u16{0x8000});
    wr(turn_words[2], slot, u16{1});
    charge(cost::move_w_md * 2);
  }
  charge(cost::lea_d * 2 + cost::lea_a + cost::jsr_a + cost::bcc_taken);
  if (area5_boss_hatch_step<V>(e8, turn_words[2].of(slot).address, rom_address<V>(release_parameters[2])).c) {
    wr(arm_word_20, e7, u16{64});
    charge(cost::move_w_md);
  }
  wr(body_position, e11, rd(body_position, e8));
  charge(cost::move_l_dr + cost::move_l_rd);
  for (const u32 k : {0u, 1u}) {
    charge(cost::lea_d * 2 + cost::jsr_a);
    area5_boss_gun_step<V>(entry(body, 9 + k), turn_words[k].of(slot).address, slot);
  }
  run_arm_gun<V>(slot, body);
}
KV_US(area5::run_weapons);
KV_JP(area5::run_weapons);
