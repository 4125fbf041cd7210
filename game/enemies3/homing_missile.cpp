// Game program (US): the launched homing missile 0x1C31C. For its first 15
// frames it sits at its launcher's point with a four-step launch picture and
// vanishes when the launcher starts blowing up; then it jumps 11 pixels ahead
// and flies at the template's speed plus rank_effective, turning every sixth
// frame while its 224 frames of homing last, with three smoke puffs and a
// flame behind it. Out of view it ends only once it has been seen.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

u32 step_direction_1c31c(u32 d1, u32 body) { return step_direction(d1, body, 4, 2); }

namespace {

constexpr u32 body_records = 0x1C2E4;
// The trail point (this frame's, then the last frame's) and the three puffs'
// places, x and y words.
constexpr Field<u32> trail_point{22};
constexpr Field<u16> trail_x{22};
constexpr Field<u16> trail_y{24};
constexpr Field<u32> last_trail_point{26};
constexpr Field<u32> puff_place{30};   // puff k's at +30 + 4k
constexpr Field<u16> init_word_42{42};  // cleared by the init, read by none
constexpr Field<u16> init_word_44{44};  // the same
constexpr Field<u16> homing_left{46};
constexpr Field<u8> flame_divider{48};
constexpr Field<u8> flame_frame{49};
constexpr Field<u16> launch_word{54};  // byte +54 the step divider, +55 the steps left
constexpr Field<u8> launch_divider{54};
constexpr Field<u8> launch_steps{55};
constexpr Field<u8> seen{56};          // bit 1: in view once
constexpr Field<u8> turn_divider{28};  // entry 0's
constexpr Field<u16> puff_frame{16};   // entry 1's: puff k's frame at +16 + 4k
constexpr Field<u16> puff_delay{18};   // and its delay at +18 + 4k
constexpr u16 nowhere_x = 0xFBFF, nowhere_y = 0xFC00;
constexpr u8 normal_colour = 0x33;
constexpr u8 hit_flash = 0x2C;

// The launch frames; true while they last (the frame is over).
template <int V>
bool launching(u32 slot, u32 body) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(launch_steps, slot) == 0) return false;
  const u32 launcher = launcher_entry(slot);
  charge(cost::btst_i + cost::bcc_taken);
  if ((mem_read16(launcher + body_flags.offset) & body_script_running) != 0) {  // wherever the offset leads
    charge(cost::jmp_a);
    end_object(slot);
    return true;
  }
  place_at_launcher(slot, body);
  if (count_was_zero(slot, launch_divider)) {
    wr(launch_divider, slot, u8{4});
    wr(launch_steps, slot, static_cast<u8>(rd(launch_steps, slot) - 1));
    charge(cost::move_w_md + cost::addq_w_d);
  }
  const u8 steps = rd(launch_steps, slot);
  const u16 code = program_tables<V>().rom_01C3F0.word(steps);  // a code word by the launch steps left
  // the attribute, the code by the steps left, x and y less 16 pixels, the size
  charge(cost::move_w_mr + cost::lea_a + cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_dr * 2 +
         cost::alu_w_mr * 2 + cost::move_w_mr + cost::jsr_a);
  queue_draw_words_b(0x2630, code, static_cast<u16>(rd(body_x, body) - 0x400),
                     static_cast<u16>(rd(body_y, body) - 0x400), 0x0202);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (steps == 0) {
    wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x2C0));  // 11 pixels ahead
    charge(cost::alu_w_md);
  }
  return true;
}

// The three puffs: each one's frame word F and delay word D in entry 1 (+16 +
// 4k, +18 + 4k). After its delay a puff steps a frame every frame; at the
// sixth it starts again at the last frame's trail point.
void draw_puffs(u32 slot, u32 puff) {
  for (u32 k = 0; k < 3; k++) {
    const Field<u16> frame{puff_frame.offset + 4 * k}, delay{puff_delay.offset + 4 * k};
    const Field<u32> place{puff_place.offset + 4 * k};
    if (count_was_zero(puff, delay)) {
      wr(delay, puff, u16{0});
      const u16 f = static_cast<u16>(rd(frame, puff) + 1);
      wr(frame, puff, f);
      charge(cost::clr_w_d + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
      if (f == 6) {
        wr(frame, puff, u16{0});
        wr(place, slot, rd(last_trail_point, slot));
        charge(cost::clr_w_d + cost::move_l_dd);
      }
    }
    wr(body_position, puff, rd(place, slot));
    wr(body_sprite_code, puff, static_cast<u16>(0x6E83 + rd(frame, puff)));
    // the place long; the frame plus the base
    charge(cost::move_l_dd + cost::move_w_dr + cost::alu_w_mr + cost::move_w_rd + cost::jsr_a);
    queue_draw_entry_b(puff);
  }
}

// The flame, three frames in four, at the trail point.
void draw_flame(u32 slot) {
  if (count_was_zero(slot, flame_divider)) {
    wr(flame_divider, slot, u8{0});
    wr(flame_frame, slot, static_cast<u8>((rd(flame_frame, slot) + 1) & 3));
    charge(cost::clr_w_d + cost::addq_w_d + cost::alu_w_md + cost::bcc_taken);
  }
  const u16 code = static_cast<u16>(0x6E80 + rd(flame_frame, slot));
  charge(cost::move_w_mr + cost::alu_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (code == 0x6E83) return;
  // the attribute, x and y less 8 pixels, the size
  charge(cost::move_w_mr + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_mr + cost::jsr_a);
  queue_draw_words_b(0x3C30, code, static_cast<u16>(rd(trail_x, slot) - 0x200),
                     static_cast<u16>(rd(trail_y, slot) - 0x200), 0x0101);
}

}  // namespace

template <int V>
void aim_part_1c31c(u32 slot, u32 body) {
  step_toward_ship<V>(slot, body, 0, &step_direction_1c31c);
}
KV_US(aim_part_1c31c);
KV_JP(aim_part_1c31c);

template <int V>
void enemy_init_1c268(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(body_records));
  place_at_launcher(slot, body);
  wr(body_direction, body, rd(launch_direction, slot));
  wr(homing_left, slot, u16{224});
  wr(body_speed, body, static_cast<u8>(rd(body_speed, body) + rd(rank_effective)));
  charge(cost::move_w_dd + cost::move_w_md + cost::move_w_ar + cost::alu_w_rd);
  // The trail points and the puffs' places, five longs from the trail point on.
  for (u32 k = 0; k < 5; k++) {
    const Field<u32> point{trail_point.offset + 4 * k};
    wr(point, slot, u32{nowhere_x} << 16 | nowhere_y);
  }
  const u32 puff = entry_at(body, 1);
  wr(body_x, puff, nowhere_x);
  wr(body_y, puff, nowhere_y);
  charge(cost::move_w_md * 12);
  const RamWord cleared[] = {init_word_42.of(slot), init_word_44.of(slot), as<u16>(flame_divider.of(slot)),
                             as<u16>(seen.of(slot))};
  for (const RamWord word : cleared) wr(word, u16{0});
  wr(launch_word, slot, u16{0x0403});
  charge(cost::moveq + cost::move_w_rd * 4 + cost::move_w_md);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x200));
  charge(cost::alu_w_md + cost::rts);
}
KV_US(enemy_init_1c268);
KV_JP(enemy_init_1c268);

template <int V>
void enemy_update_1c31c(u32 slot, u32 body) {
  if (blast_script_continues<V>(slot, body)) return;
  if (left_view_once_seen(slot, body, seen, 0x02)) return;
  const u8 hits = hit_test<V>(body, HitAward::paid, hit_flash, normal_colour);
  if (hits != 0 && shot_down(body)) return kill<V>(slot, body, hits, 0x150, 0x6233, 0);
  if (launching<V>(slot, body)) return;
  if (homing_turn_due(slot, homing_left, body, turn_divider, 5)) {
    charge(cost::bsr);
    aim_part_1c31c<V>(slot, body);
  }
  wr(last_trail_point, slot, rd(trail_point, slot));
  charge(cost::move_l_dd + cost::jsr_a);
  move_record_by_heading(body);
  wr(trail_point, slot, rd(body_position, body));
  charge(cost::move_l_dd);
  draw_puffs(slot, entry_at(body, 1));
  const u8 half = rd(body_direction, body) >> 1;
  // 32 (x, y) word pairs by the halved direction: x from rom_01C4F2, y from rom_01C4F4
  wr(trail_x, slot, static_cast<u16>(rd(trail_x, slot) + program_tables<V>().rom_01C4F2.word(2u * half)));
  wr(trail_y, slot, static_cast<u16>(rd(trail_y, slot) + program_tables<V>().rom_01C4F4.word(2u * half)));
  // the direction halved into a long index (lsr #1, lsl #2); the two words added
  charge(cost::move_w_dr + cost::shift_w_by(1) + cost::shift_w_by(2) + cost::lea_a + cost::move_w_xr * 2 + cost::alu_w_rd * 2);
  draw_flame(slot);
  wr(body_sprite_code, body, static_cast<u16>(0x6E49 + half));
  charge(cost::alu_w_mr + cost::move_w_rd + cost::jsr_a);
  queue_draw_entry_b(body);
}
KV_US(enemy_update_1c31c);
KV_JP(enemy_update_1c31c);
