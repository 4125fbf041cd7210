// Game program (US): the enemy 0x43240, two sprites on the second scroll,
// upright or upside down. After a wait it slides its second sprite out, fires
// four aimed shots, two at each player, with its health quartered while open,
// slides back, takes its health times four and waits again. Shot down it pays
// 800 points and leaves a wreck and one blast object.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> fire_count{26};  // 9 at the fire phase's start
constexpr Field<u16> slide{28};       // entry 1's slide: 0 closed, 1024 open
constexpr Field<u16> open_word{30};   // written when open; nothing reads it
constexpr u16 slide_open = 1024;

constexpr FlashPart colours[2] = {{0, 0x34, 0x2B}, {1, 0x32, 0x2D}};
constexpr BlastObject blast[1] = {{0x18016500, 0x0A06, 0xFDF7FC00}};

// Entry 0 moved right by 0x100 and by the y step.
void move_from_placement(u32 body, u16 dy) {
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x100));
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + dy));
  charge(cost::alu_w_md * 2);
}

// The last steps of both inits: entry 1 on entry 0, the first wait (the
// random byte's low 7 bits + the shortest wait), the phase and the slide 0.
void set_up(u32 slot, u32 body, u8 shortest) {
  wr(body_position, entry_at(body, 1), rd(body_position, body));
  charge(cost::move_l_dr + cost::move_l_rd + cost::jsr_a);
  const u8 r = static_cast<u8>(random_byte_3daa().value);
  wr(wait_count, body, static_cast<u8>((r & 0x7F) + shortest));
  wr(ground_phase, slot, u16{0});
  wr(slide, slot, u16{0});
  charge(cost::alu_w_mr * 2 + cost::move_w_rd + cost::clr_w_d * 2);
}

template <int V>
void shot_down_43240(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x800);
  charge(cost::jsr_a);
  const u8 r = static_cast<u8>(random_byte_3c98().value);
  const bool flipped = upside_down(body);
  const GroundWreck wreck{static_cast<u16>(flipped ? 0x2F14 : 0x2F10), static_cast<u16>((r & 1) != 0 ? 0x10D5 : 0x10CF),
                          0x0203, 0xFC00, static_cast<u16>(flipped ? 0xF800 : 0xFC00)};
  charge(cost::btst_mr + cost::bcc_taken * 2);
  leave_wreck<V>(body, wreck);
  blast_sound<V>(0x6234);
  start_blast_table(body, {blast, 1});
  blast_object<V>(slot, body, 0);
}

}  // namespace

template <int V>
void enemy_init_431c8(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x43208));
  place_object(slot, body);
  move_from_placement(body, 0xFE00);
  set_up(slot, body, 64);
}
KV_US(enemy_init_431c8);
KV_JP(enemy_init_431c8);

template <int V>
void enemy_init_43170(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x43208));
  flip_entries(body, 2);
  place_object(slot, body);
  move_from_placement(body, 0x0200);
  trade_words_20_22(body);
  set_up(slot, body, 16);
}
KV_US(enemy_init_43170);
KV_JP(enemy_init_43170);

void enemy_43240_wait_phase(u32 slot, u32 body) {
  wait_then_advance(slot, body, WaitTests::stage_range);
}

void enemy_43240_open_phase(u32 slot, u32 body) {
  const u16 s = rd(slide, slot);
  // cmpi.w #1024,28(a5), bne; addi.w #64,28(a5)
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (s != slide_open) {
    wr(slide, slot, static_cast<u16>(s + 64));
    charge(cost::alu_w_md);
    return;
  }
  wr(ground_phase, slot, static_cast<u16>(rd(ground_phase, slot) + 4));
  wr(fire_count, slot, u16{9});
  wr(body_health, body, static_cast<u16>(rd(body_health, body) >> 2));
  const bool flipped = upside_down(body);
  wr(open_word, slot, flipped ? u16{0xFD23} : u16{0x031D});
  // addq.w #4 of the phase; move.w #9; lsr.w #2 of the health; the word by the flip
  charge(cost::addq_w_d + cost::move_w_md + cost::move_w_dr + cost::shift_w_by(2) + cost::move_w_rd + cost::move_w_md);
}

template <int V>
void enemy_43240_fire_phase(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) != 0) return;
  const u16 count = rd(fire_count, slot);
  charge(cost::move_w_dr + cost::alu_w_mr * 4 + cost::bcc_taken * 4);
  // A shot at a count of 8 or more or below 3; the switch of target at 7.
  if (count >= 8 || count < 3) {
    aim_direction_at_target<V>(slot, body);
    const u16 dy = upside_down(body) ? u16{0xFF00} : u16{0x0100};
    const u32 start = (u32{rd(body_x, body)} << 16) | static_cast<u16>(rd(body_y, body) + dy);
    // the position long; y plus or less 0x100; the direction byte
    charge(cost::move_l_dr + cost::alu_w_mr + cost::move_w_dr + cost::moveq + cost::jsr_a);
    spawn_enemy_bullet<V>(1, rd(body_direction, body), start, 0, 0, slot);
  } else if (count == 7) {
    wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
    charge(cost::bset_d);
  }
  wr(fire_count, slot, static_cast<u16>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (count != 1) return;
  wr(ground_phase, slot, static_cast<u16>(rd(ground_phase, slot) + 4));
  charge(cost::addq_w_d);
}
KV_US(enemy_43240_fire_phase);
KV_JP(enemy_43240_fire_phase);

void enemy_43240_close_phase(u32 slot, u32 body) {
  const u16 s = rd(slide, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (s != 0) {
    wr(slide, slot, static_cast<u16>(s - 64));
    charge(cost::alu_w_md);
    return;
  }
  wr(body_health, body, static_cast<u16>(rd(body_health, body) << 2));
  wr(ground_phase, slot, u16{0});
  // add.w d0,d0 twice on the health; clr.w the phase
  charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd + cost::clr_w_d);
}

template <int V>
void enemy_update_43240(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  if (follow_and_leave(slot, body, false)) return;
  const u8 hits = flash_parts<V>(body, {colours, 2}, 0);
  if (hits != 0 && shot_down(body)) return shot_down_43240<V>(slot, body, hits);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    static constexpr void (*const phases[4])(u32, u32) = {&enemy_43240_wait_phase, &enemy_43240_open_phase,
                                                          &enemy_43240_fire_phase<V>, &enemy_43240_close_phase};
    run_by_phase_word(rd(ground_phase, slot), phases, slot, body);
  }
  charge(cost::jsr_a);
  emit_sprite(body);
  const u32 second = entry_at(body, 1);
  const u16 dy = upside_down(body) ? u16{0xFE00} : u16{0x0200};
  wr(body_x, second, static_cast<u16>(rd(body_x, body) + rd(slide, slot) + 0x40));
  wr(body_y, second, static_cast<u16>(rd(body_y, body) + dy));
  // x plus the slide plus 0x40; y plus or less 0x200
  charge(cost::move_w_dr + cost::alu_w_dr + cost::alu_w_mr + cost::move_w_rd + cost::move_w_dr + cost::alu_w_mr +
         cost::move_w_rd + cost::jsr_a);
  emit_sprite(second);
}
KV_US(enemy_update_43240);
KV_JP(enemy_update_43240);
