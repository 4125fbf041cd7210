// Game program (US): the helpers of the block's larger enemies: the
// destruction sequence of the large enemy 0x1092E, its view window, the
// type-0x55 child it starts, and the small animation and distance steps.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

struct SequenceBlast {
  u8 parent;  // the entry number
  u32 offset;
  u32 start_long;
  i8 entry;   // the entry whose attribute low byte is rewritten after the start, -1 none
  u8 low_byte;
};
// The first wave, on frames that are multiples of 32: the two front parts'
// priorities change as they burst.
constexpr SequenceBlast wave_32[] = {
    {0, 0xFE000A00, 0x18012500, -1, 0},    {0, 0xFDFFF600, 0x18012502, 1, 0x14},
    {1, 0xF4000600, 0x18012504, -1, 0},    {1, 0xF3FFFC00, 0x18012504, 1, 0x34},
    {1, 0xFFFFFC00, 0x18012706, -1, 0},    {1, 0x09FFFE00, 0x18012808, 2, 0x10},
    {2, 0xF3FFFA00, 0x1801250C, 2, 0x30},  {2, 0xF8000400, 0x1801250E, -1, 0},
    {2, 0xFDFFFE00, 0x18012710, -1, 0},    {2, 0x08000600, 0x18012812, -1, 0},
};
// The second wave, on frames that are multiples of 16.
constexpr SequenceBlast wave_16[] = {
    {3, 0xFE000200, 0x18012800, -1, 0},
    {4, 0xFDFFFE00, 0x18012802, -1, 0},
    {9, 0xFC000000, 0x18012704, -1, 0},
    {10, 0xFC000000, 0x18012706, -1, 0},
};
// The parts that drift apart besides entry 0, which the object runner moves with the scroll.
constexpr u8 drifting_parts[] = {1, 2, 3, 4, 9, 10};

void spawn_wave(const SequenceBlast* wave, u32 count, u32 body) {
  for (u32 k = 0; k < count; k++) {
    const SequenceBlast& b = wave[k];
    spawn_blast_effect(b.start_long, entry_at(body, b.parent),
                       BlastFields{.heading = 0x1800, .mode = 0xFFFE, .offset = b.offset});
    if (b.entry >= 0) {
      wr(body_attributes_low, entry_at(body, static_cast<u32>(b.entry)), b.low_byte);
      charge(cost::move_w_md);
    }
  }
}

}  // namespace

Flags run_blast_sequence_1092e(u32 slot, u32 body) {
  const u8 left = rd(object_byte_24, slot);
  wr(object_byte_24, slot, static_cast<u8>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left == 0) {
    charge(cost::rts);
    return Flags{.c = true};
  }
  const u16 step = rd(scroll_base_step);
  charge(cost::move_w_ar);
  move_record_by_heading(body);
  for (u8 k : drifting_parts) {
    const u32 part = entry_at(body, k);
    move_record_by_heading(part);
    wr(body_y, part, static_cast<u16>(rd(body_y, part) - step));
    charge(cost::lea_d + cost::alu_w_rd);
  }
  const u16 frame = rd(frame_count);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((frame & 0x1F) == 0) spawn_wave(wave_32, 10, body);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if ((frame & 0x0F) == 0) spawn_wave(wave_16, 4, body);
  charge(cost::rts);
  return Flags{};
}

WindowTest test_view_window_1092e(u32 body) {
  u16 d = static_cast<u16>(rd(body_x, body) - 0x5A00);
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken);
  if (d < 0x8200) {
    charge(cost::rts);
    return WindowTest{d, Flags{.c = true}};
  }
  d = static_cast<u16>(rd(scroll_base) + rd(body_y, body) - 0x6A00);
  charge(cost::move_w_ar + cost::alu_w_dr + cost::alu_w_mr * 2 + cost::rts);
  return WindowTest{d, Flags{.c = d < 0x6800}};
}

StartedTask spawn_type55_child(u32 body) {
  charge(cost::jsr_a);
  if (is_outside_fire_zone(body).flags.c) {
    charge(cost::bcc_taken + cost::rts);
    return StartedTask{0, 0, Flags{.c = true}};
  }
  // The child finds its entry by slot word +10: the entry's offset in body_pool_a.
  const u32 offset = static_cast<u16>(body - body_pool_a);
  charge(cost::move_l_ma + cost::moveq + cost::move_l_rd + cost::alu_l_rr + cost::alu_l_rr + cost::jsr_a);
  const StartedTask started = start_task(spawn_first_slot, 0, offset, 0x55000000);
  charge(cost::rts);
  return started;
}

template <int V>
u32 animate_and_probe_map(u32 slot, u32 body) {
  const u32 second = entry_at(body, 1);
  const u8 phase = rd(body_byte_28, second);
  wr(body_byte_28, second, static_cast<u8>(phase ^ 1));
  charge(cost::bset_d + cost::bcc_taken);
  if ((phase & 1) != 0) {
    // Codes 316, 332 ... 428: eight frames, one every other call.
    u16 code = static_cast<u16>(rd(body_sprite_code, second) + 16);
    if (code == 444) code = 316;
    wr(body_sprite_code, second, code);
    charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md + cost::jsr_a);
    queue_draw_entry_b(second);
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(object_word_22, slot) & 0x8000) != 0) {
    // Tried again next frame while none is free.
    claim_into_slot(slot);
    charge(cost::bcc_taken);
    if ((rd(object_word_22, slot) & 0x8000) != 0) return second;
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(frame_count) & 1) == 0) return second;
  // At the object's own place (its first entry), whichever base the caller gave.
  const u32 first = rd(object_body, slot);
  charge(cost::move_w_dr * 2 + cost::move_w_mr * 3 + cost::jsr_a);
  probe_stage_map<V>(rd(body_x, first), rd(body_y, first), 0x3F30, 0x01BC, 0x0204);
  charge(cost::rts);
  return body;
}
KV_US(animate_and_probe_map);
KV_JP(animate_and_probe_map);

WindowTest test_near_y(u16 y, u32 body) {
  const u16 d = absolute_difference(rd(body_y, body), y);
  charge(cost::alu_w_dr + cost::bcc_taken + cost::alu_w_mr + cost::rts);
  return WindowTest{d, Flags{.c = d < 0x80}};
}

u32 animate_two_sprite_body(u32 reference, u32 body) {
  const u8 direction = rd(body_direction, reference);
  charge(cost::tst_w_a + cost::bcc_taken + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (rd(objects_frozen) == 0 && direction < 64) {
    const u16 timer = rd(body_script_timer, body);
    wr(body_script_timer, body, static_cast<u16>(timer - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (timer == 1) {
      wr(body_script_timer, body, u16{3});
      u16 code = rd(body_sprite_code, body);
      // 35, 34, 33 for direction 0; 33, 34, 35 for every other.
      if (direction == 0) {
        code = static_cast<u16>(code - 1);
        if (code == 32) code = 35;
      } else {
        code = static_cast<u16>(code + 1);
        if (code == 36) code = 33;
      }
      wr(body_sprite_code, body, code);
      charge(cost::move_w_md + cost::tst_w_r + cost::bcc_taken + cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr +
             cost::bcc_taken + cost::move_w_rd);
    }
  }
  const u32 pair = entry_at(body, 1);
  wr(body_sprite_code, pair, rd(body_sprite_code, body));
  charge(cost::move_w_dd + cost::jsr_a * 2);
  emit_sprite(body);
  emit_sprite(pair);
  charge(cost::rts);
  return reference;
}
