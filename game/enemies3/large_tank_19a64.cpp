// Game program (US): the large tank 0x19A64, five entries on its motion
// script: the hull, a turret that fires volleys of ten double shots, a
// launcher that slides out after 256 frames and fires crosses of four, and two
// tracks that step with the hull's y movement. Only the hull takes hits: the
// first kill brings down the turret (60 points, the hull's health 0x200), the
// second the tank (1,500 points, a wreck, remains, nine blasts).
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 template_19988 = 0x199C8;
constexpr u32 part_offsets = 0x19A54;  // entries 1 to 4 from the hull, x:y longs
constexpr u32 track_codes = 0x19FAC;
constexpr u32 turret_muzzles = 0x1A0B6;
constexpr u16 turret_code_base = 0x313B;
constexpr u16 view_shift = 0x920;
constexpr u8 hit_flash = 0x2E;
constexpr u8 normal_colour = 0x31;

constexpr Field<u16> y_step{22};
constexpr Field<u16> track_index{24};    // 0, 2, 4: a byte offset into the track codes
constexpr Field<u16> track_divider{26};  // 4 .. 0
constexpr Field<u8> seen_flag{37};
constexpr Field<u32> slide_offset{40};   // the launcher's, x:y
constexpr Field<u16> slide_x{40};
constexpr Field<u16> slide_y{42};
constexpr Field<u8> slide_steps{44};
constexpr Field<u16> second_health{50};
constexpr Field<u16> launcher_wait{54};
constexpr Field<u16> kept_word{38};     // the one word from +22 to +46 that the init leaves
constexpr Field<u16> init_word_48{48};  // set by the init, read by none of the type's routines
constexpr Field<u16> init_word_52{52};  // the same
// The launcher's volley count.
constexpr Field<u8> crosses{29};
// The turret's shots of its volley.
constexpr Field<u8> volley_shots{29};

constexpr u8 turret_entry = 1;
constexpr u8 launcher_index = 2;

bool blasting(u32 entry) {
  charge(cost::btst_d + cost::bcc_taken);
  return (rd(body_flags, entry) & body_script_running) != 0;
}
bool drawn(u32 entry) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(body_attributes, entry) != 0;
}

// Entries 1 and 2 only while they do not blast, 0, 3 and 4 always.
bool coloured(u32 body, u8 k) { return (k != turret_entry && k != launcher_index) || !blasting(entry_at(body, k)); }

void colour_parts(u32 body, u8 flash) {
  for (u8 k = 0; k < 5; k++) {
    if (!coloured(body, k)) continue;
    const u32 e = entry_at(body, k);
    const u8 colour = flash != 0 ? static_cast<u8>(rd(body_attributes_high, e) ^ flash) : normal_colour;
    wr(body_attributes_high, e, colour);
    // eori.b of the flash, or move.b of the normal colour, to 2(a0)
    charge(flash != 0 ? cost::alu_w_md : cost::move_w_md);
  }
}

// The hull's blast frame: the scripts of the hull and the tracks while they
// play; once none of the three plays the object ends.
template <int V>
void blast_frame(u32 slot, u32 body) {
  bool played = false;
  const u16 lock = object_lock_word(slot);
  for (const u8 k : {0, 3, 4}) {
    const u32 e = entry_at(body, k);
    if (!drawn(e)) continue;
    charge(cost::lea_d + cost::jsr_a);
    run_body_script<V>(slot, e, lock);
    played = true;
  }
  if (played) return;
  charge(cost::jmp_a);
  end_object(slot);
}

// Every fifth frame the tracks step forward while the hull moves toward
// negative y, back while toward positive y.
template <int V>
void step_tracks(u32 slot, u32 body) {
  if (!count_was_zero(slot, track_divider)) return;
  set_word(track_divider, slot, 4);
  const i16 step = static_cast<i16>(rd(y_step, slot));
  u16 index = rd(track_index, slot);
  charge(cost::tst_w_d + cost::bcc_taken * 2);
  if (step < 0) {
    index = static_cast<u16>(index + 2 == 6 ? 0 : index + 2);
    charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  } else if (step > 0) {
    index = static_cast<u16>(index < 2 ? 4 : index - 2);
    charge(cost::addq_w_d + cost::bcc_taken);
  }
  wr(track_index, slot, index);
  const u16 code = rom_read16(rom_address<V>(track_codes) + index);
  wr(body_sprite_code, entry_at(body, 3), code);
  wr(body_sprite_code, entry_at(body, 4), code);
  charge(cost::move_w_xr + cost::move_w_rd * 2);
}

// The launcher: its wait, five slide steps 4 frames apart, then crosses of
// four bullets 16 directions apart, four a volley, 32 frames between volleys.
template <int V>
void run_launcher(u32 slot, u32 body) {
  const u32 launcher = entry_at(body, launcher_index);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(launcher_wait, slot) != 0) {
    wr(launcher_wait, slot, static_cast<u16>(rd(launcher_wait, slot) - 1));
    charge(cost::addq_w_d);
    return;
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(slide_steps, slot) != 5) {
    wr(slide_steps, slot, static_cast<u8>(rd(slide_steps, slot) + 1));
    wr(slide_x, slot, static_cast<u16>(rd(slide_x, slot) + 0x40));
    wr(slide_y, slot, static_cast<u16>(rd(slide_y, slot) + 0xC0));
    // addq.b of the step, addi.w to the x and y words
    charge(cost::addq_w_d + cost::alu_w_md * 2);
    set_word(launcher_wait, slot, 3);
    return;
  }
  if (!shot_due(launcher)) return;
  if (!may_fire_in_zone(slot, launcher)) return;
  reload_fire_timer(launcher);
  if (raise_reaches(launcher, crosses, u8{1}, u8{4})) {
    wr(crosses, launcher, u8{0});
    wr(fire_timer, launcher, u8{32});
    charge(cost::clr_w_d + cost::move_w_md);
  }
  const u8 c = static_cast<u8>(rd(frame_count) & 3);
  charge(cost::move_w_ar + cost::alu_w_mr);
  for (u32 i = 0; i < 4; i++) {
    const u32 at = rd(body_position, launcher) + program_tables<V>().rom_019F58.lng(i);
    // the pattern, the direction, the position long plus the muzzle; jsr; the next quarter
    charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a + cost::alu_w_mr);
    spawn_enemy_bullet<V>(0, static_cast<u8>(c + 16 * i), at, 0, 0, slot);
  }
}

// The turret shot off: 60 points, the sound, the hull's second health, the
// turret's blast and three effects on the hull.
constexpr EffectCall turret_effects[3] = {{2, 0x027FFB40}, {2, 0x02FFFC40}, {2, 0x03BFFB80}};

template <int V>
void turret_falls_19a64(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x60);
  blast_sound<V>(0x6256);
  wr(body_health, body, rd(second_health, slot));
  charge(cost::move_w_dd);
  const u32 turret = entry_at(body, turret_entry);
  set_word(body_scroll_step_offset, turret, 0);
  charge(cost::moveq + cost::jsr_a);
  start_blast_script<V>(0, turret, slot);
  attach_effects<V>(body, turret_effects, 3);
}

constexpr BlastObject tank_blasts[9] = {
    {0x18016502, 0x0C0A, 0xF6000780}, {0x18016504, 0x0E05, 0xFAFFF600}, {0x18016805, 0x0B09, 0x02800A00},
    {0x18016708, 0x0C06, 0xFD7FFB00}, {0x1801670C, 0x0709, 0x02800280}, {0x18016810, 0x0A04, 0xFFFFF880},
    {0x18016712, 0x0E06, 0x03BFFD80}, {0x1801681D, 0x0609, 0x00000500}, {0x18016720, 0x0A03, 0x027FF9C0}};
// The small remains around the wreck, each at the hull moved by (dx, dy).
constexpr u16 remains_offsets[4][2] = {{0xFA80, 0xFCC0}, {0x06C0, 0xF900}, {0x0880, 0x0500}, {0xFD00, 0x08C0}};

template <int V>
void tank_falls(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1500);
  leave_wreck<V>(body, GroundWreck{0x3110, 0x7308, 0x0707, 0xF200, 0xF200}, 4);
  const u32 kept = rd(body_position, body);
  charge(cost::move_l_dr);
  for (const auto& offset : remains_offsets) {
    wr(body_x, body, static_cast<u16>(rd(body_x, body) + offset[0]));
    wr(body_y, body, static_cast<u16>(rd(body_y, body) + offset[1]));
    // two addi.w to the position; the kind; jsr; the position back
    charge(cost::alu_w_md * 2 + cost::moveq + cost::jsr_a + cost::move_l_rd);
    alloc_pool30<V>(1, body, 0, 0, 0);
    wr(body_position, body, kept);
  }
  wr(body_attributes_high, body, normal_colour);
  charge(cost::move_w_md);
  const u32 launcher = entry_at(body, launcher_index);
  if (!blasting(launcher)) {
    wr(body_attributes_high, launcher, normal_colour);
    charge(cost::move_w_md);
  }
  wr(body_attributes_high, entry_at(body, 3), u8{0x26});
  wr(body_attributes_high, entry_at(body, 4), u8{0x26});
  charge(cost::move_w_md * 2);
  for (int k = 0; k < 2; k++) {
    charge(cost::jsr_a);
    spawn_debris_burst<V>(body);
  }
  spawn_blast_objects(body, tank_blasts, 9);
  blast_sound<V>(0xA25C);
  set_word(body_word_26, body, 0x0808);
  for (const u8 k : {0, 2, 3, 4}) {
    const u32 e = entry_at(body, k);
    set_word(body_scroll_step_offset, e, 0);
    charge(cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, e, slot);
  }
}

}  // namespace

template <int V>
void turret_19a64_aim_fire(u32 slot, u32 turret, u16 code_base, u32 muzzles) {
  if (!turret_acts(turret)) return;
  TurretAim aim{};
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(volley_shots, turret) == 0) {
    charge(cost::jsr_a);
    pick_target_alternating(slot);
    aim = turn_turret_to_ship<V>(slot, turret);
  } else {
    // No turn during a volley: the turret's own sector is the target's.
    const u8 h = sector_of(turret);
    aim = TurretAim{.sector = h, .target_sector = h};
  }
  if (turret_may_fire(slot, turret, aim)) {
    reload_fire_timer(turret);
    if (raise_reaches(turret, volley_shots, u8{1}, u8{10})) {
      wr(volley_shots, turret, u8{0});
      wr(fire_timer, turret, u8{0x50});
      charge(cost::clr_w_d + cost::move_w_md);
    }
    const u32 row = muzzles + 2u * aim.sector;
    for (u32 k = 0; k < 2; k++) {
      // the pattern, the sector, the position long plus the muzzle; jsr
      charge(cost::moveq * 2 + cost::move_l_dr + cost::alu_l_rr + cost::jsr_a);
      spawn_enemy_bullet<V>(7, aim.sector, rd(body_position, turret) + rom_read32(row + 4 * k), 0, 0, slot);
    }
  }
  wr(body_sprite_code, turret, static_cast<u16>(code_base + aim.sector));
  charge(cost::move_rr + cost::alu_w_rr + cost::move_w_rd);
}
KV_US(turret_19a64_aim_fire);
KV_JP(turret_19a64_aim_fire);

template <int V>
void enemy_init_19988(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(template_19988));
  // The thirteen words from the y step on (+22 to +46) cleared, but for one.
  for (u32 k = 0; k < 13; k++) {
    const Field<u16> word{y_step.offset + 2 * k};
    if (word.offset != kept_word.offset) set_word(word, slot, 0);
  }
  set_word(init_word_48, slot, 30);
  set_word(second_health, slot, 0x200);
  set_word(init_word_52, slot, 0x300);
  set_word(launcher_wait, slot, 0x100);
  place_object(slot, body);
}
KV_US(enemy_init_19988);
KV_JP(enemy_init_19988);

template <int V>
void enemy_update_19a64(u32 slot, u32 body) {
  const u16 lock = object_lock_word(slot);
  for (const u8 k : {turret_entry, launcher_index}) {
    const u32 e = entry_at(body, k);
    if (blasting(e) && drawn(e)) {
      charge(cost::jsr_a);
      run_body_script<V>(slot, e, lock);
    }
  }
  if (blasting(body)) return blast_frame<V>(slot, body);

  charge(cost::jsr_a);
  const MotionPass pass = run_motion_script(slot, body);
  wr(y_step, slot, pass.velocity.y);
  charge(cost::move_w_rd);
  const u32 offsets = rom_address<V>(part_offsets);
  for (u8 k = 1; k <= 4; k++) {
    if (blasting(entry_at(body, k))) continue;
    place_entry_at(body, k, rom_read32(offsets + 4u * (k - 1)));
  }
  const u32 launcher = entry_at(body, launcher_index);
  wr(body_position, launcher, rd(body_position, launcher) + rd(slide_offset, slot));
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);

  wr(body_x, body, static_cast<u16>(rd(body_x, body) + view_shift));
  charge(cost::alu_w_md + cost::jsr_a);
  const Flags out = is_off_screen_scrolled_tall(body);
  // The US test puts the x back before it looks at the answer; the Japanese
  // one after it, so that an object ended here leaves the x 0x920 further on.
  if constexpr (V == version_us) wr(body_x, body, static_cast<u16>(rd(body_x, body) - view_shift));
  charge(cost::alu_w_md);
  if (out_once_seen(out, seen_flag, slot)) {
    charge(cost::jmp_a);
    end_object(slot);
    return;
  }
  if constexpr (V == version_jp) wr(body_x, body, static_cast<u16>(rd(body_x, body) - view_shift));

  const u8 hits = rd(body_flags_high, body) & hit_bits_mask;
  charge(cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  bool rest = hits == 0;
  if (hits != 0) {
    charge(cost::jsr_a);
    award_hit<V>(hits, body);
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) & ~hit_bits_mask));
    charge(cost::alu_w_mi);
    colour_parts(body, hit_flash);
    if (shot_down(body)) {
      if (blasting(entry_at(body, turret_entry))) return tank_falls<V>(slot, body, hits);
      turret_falls_19a64<V>(slot, body, hits);
      rest = true;
    }
  }
  if (rest) colour_parts(body, 0);

  step_tracks<V>(slot, body);
  const u32 turret = entry_at(body, turret_entry);
  if (!blasting(turret)) turret_19a64_aim_fire<V>(slot, turret, turret_code_base, rom_address<V>(turret_muzzles));
  if (!blasting(launcher)) run_launcher<V>(slot, body);

  for (const u8 k : {3, 4, 0}) {
    charge(cost::lea_d + cost::jsr_a);
    emit_sprite(entry_at(body, k));
  }
  for (const u8 k : {turret_entry, launcher_index}) {
    const u32 e = entry_at(body, k);
    if (blasting(e)) continue;
    charge(cost::jsr_a);
    emit_sprite(e);
  }
}
KV_US(enemy_update_19a64);
KV_JP(enemy_update_19a64);
