// The effect pool: small animations attached to a source record at an offset,
// played through their kinds' frame tables. Kinds with a lifetime turn into the
// next kind of their chain (or end) when it runs out; every effect ends with its
// source or when the boss is beaten.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"

namespace {

constexpr u32 effect_templates = 0x0366A6;  // a template address a kind
constexpr Field<u16> effect_status{0};
constexpr Field<u32> effect_source{16};
constexpr Field<u32> effect_offset{20};
constexpr Field<u16> effect_timer{24};
constexpr Field<u16> effect_index{26};  // byte offset of the next frame in the kind's table
constexpr Field<u16> effect_life{28};
constexpr Field<u16> effect_stagger_step{30};

// A kind's frames: a table of 10-byte frames with their own times, or of 8-byte
// frames shown every other frame; the index it starts over at; what follows
// its lifetime (no lifetime, a next kind, or the end) with the offset change.
struct EffectForm {
  u32 table;
  bool timed_frames;
  u16 restart;
  bool has_life;
  i16 next_kind;  // -1: the entry is freed
  u32 offset_change;
};

constexpr EffectForm kind0_form{0x036848, true, 60, false, 0, 0};
constexpr EffectForm kind1_form{0x0368E2, true, 60, false, 0, 0};
constexpr EffectForm kind2_form{0x036996, false, 40, true, 3, 0x02000400};
constexpr EffectForm kind3_form{0x036A34, false, 32, true, 4, 0x00FFFF00};
constexpr EffectForm kind4_form{0x036AB0, false, 48, false, 0, 0};
constexpr EffectForm kind5_form{0x036A34, false, 32, true, 6, 0u - 0x02000400u};  // also kind 10
constexpr EffectForm kind6_form{0x036996, false, 40, true, -1, 0};
constexpr EffectForm kind7_form{0x036C08, true, 60, false, 0, 0};
constexpr EffectForm kind8_form{0x036CA2, true, 60, false, 0, 0};
constexpr EffectForm kind9_form{0x036AB0, false, 48, true, 10, 0u - 0x00FFFF00u};

// Counts the word down; gives whether it was 1 (a start of 0 lasts 65536 frames).
bool count_down(Field<u16> field, u32 entry) {
  const u16 t = rd(field, entry);
  wr(field, entry, static_cast<u16>(t - 1));
  charge(cost::move_w_rd + cost::addq_w_d + cost::alu_w_rr + cost::bcc_not_taken);
  return t == 1;
}

// The next frame of the table, index running down by a frame to 0 and over again.
template <int V>
void take_frame(u32 entry, const EffectForm& form) {
  const u16 j = rd(effect_index, entry);
  const u32 frame = rom_address<V>(form.table) + signed_word(j);
  wr(draw_code, entry, rom_read16(frame));
  u32 at = frame + 2;
  if (form.timed_frames) {
    wr(effect_timer, entry, rom_read16(at));
    at += 2;
  } else {
    wr(effect_timer, entry, u16{2});
  }
  wr(draw_size, entry, rom_read16(at));
  wr(draw_offset_x, entry, rom_read16(at + 2));
  wr(draw_offset_y, entry, rom_read16(at + 4));
  const u16 next = static_cast<u16>(j - (form.timed_frames ? 10 : 8));
  wr(effect_index, entry, (next & 0x8000) != 0 ? form.restart : next);
  charge(cost::move_w_rd + cost::lea_a + cost::move_w_id * 5 + cost::alu_w_rr + cost::bcc_not_taken +
         cost::move_w_rd + cost::rts);
}

// The effect at its source's place plus the offset, as one long sum; it ends
// with a source that is no longer in use or is marked to end it.
void follow_source(u32 entry, bool on_list_b) {
  const u32 source = rd(effect_source, entry);
  const u16 flags = mem_read16(source);
  charge(cost::move_l_dr + cost::tst_w_i + cost::btst_mr);  // move.l d16, tst.w (a1), btst #8
  if ((flags & 0x8000) == 0 || (flags & 0x0100) != 0) {
    wr(effect_status, entry, u16{0});
    charge(cost::bcc_taken + cost::clr_w_i + cost::rts);
    return;
  }
  wr(draw_position, entry, mem_read32(source + draw_position.offset) + rd(effect_offset, entry));
  charge(cost::bcc_not_taken + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd + cost::jmp_a);
  if (on_list_b)
    queue_draw_entry_b(entry);
  else
    emit_sprite(entry);
}

template <int V>
void run_effect(u32 entry, const EffectForm& form) {
  if (form.has_life && count_down(effect_life, entry)) {
    if (form.next_kind < 0) {
      wr(effect_status, entry, u16{0});
      charge(cost::clr_w_i + cost::rts);
      return;
    }
    const u32 offset = rd(effect_offset, entry) + form.offset_change;
    charge(cost::move_l_dr * 2 + cost::alu_l_rr + cost::moveq + cost::bsr);
    fill_effect_entry<V>(rd(effect_source, entry), offset, entry, static_cast<u16>(form.next_kind));
    charge(cost::rts);
    return;
  }
  if (count_down(effect_timer, entry)) {
    charge(cost::bsr);
    take_frame<V>(entry, form);
    return;
  }
  follow_source(entry, form.timed_frames);
}

// A word of a kind's template. The template's address is whatever long the
// pointer table holds for the kind, and a kind beyond the table (the marker
// hands any value) finds any long there, odd ones too. The word is read as the
// board's bus reads it: address bit 0 dropped, work RAM, ROM and devices by
// the memory map, unmapped addresses as 0.
u16 template_word(u32 t, u32 offset) { return mem_read16((t + offset) & ~1u); }

}  // namespace

template <int V>
void fill_effect_entry(u32 source, u32 offset, u32 entry, u16 kind) {
  const u32 t = rom_read32(rom_address<V>(effect_templates) + signed_word(static_cast<u16>(kind << 2)));
  // the kind x 4: lsl.w #2; the template's long read from the list by it
  charge(cost::move_rr + cost::shift_w_by(2) + cost::move_l_xr);
  wr(effect_status, entry, static_cast<u16>(kind | 0x8000));
  wr(draw_attribute, entry, template_word(t, 0));
  wr(draw_code, entry, template_word(t, 2));
  // The effect starts at the source's own place; the offset counts from its first run.
  wr(draw_x, entry, mem_read16(source + draw_x.offset));
  wr(draw_y, entry, mem_read16(source + draw_y.offset));
  wr(draw_size, entry, template_word(t, 4));
  wr(draw_offset_x, entry, template_word(t, 6));
  wr(draw_offset_y, entry, template_word(t, 8));
  wr(effect_source, entry, source);
  wr(effect_offset, entry, offset);
  wr(effect_timer, entry, template_word(t, 10));
  wr(effect_index, entry, template_word(t, 12));
  wr(effect_life, entry, template_word(t, 14));
  wr(effect_stagger_step, entry, template_word(t, 16));
  // ori.w #$8000 on the kind; the entry filled through (a1)+
  charge(cost::alu_w_mr + cost::move_w_ri + cost::move_l_ir + cost::move_l_dr + cost::move_l_rd +
         cost::move_w_dp * 3 + cost::move_l_rd * 2 + cost::move_w_dp * 4);
  // Effects made together start at different frames of their tables.
  const u16 stagger = rd(effect_stagger);
  wr(effect_index, entry,
     static_cast<u16>(rd(effect_index, entry) - static_cast<u16>(rd(effect_stagger_step, entry) * stagger)));
  wr(effect_stagger, static_cast<u16>((stagger + 1) & 3));
  // sub.w of the product from the index; addq.w #1 and andi.w #3 on the count
  charge(cost::move_w_ar + cost::move_w_dr + cost::mulu + cost::alu_w_rd + cost::addq_w_r + cost::alu_w_mr +
         cost::move_w_ra + cost::rts);
}
KV_US(fill_effect_entry);
KV_JP(fill_effect_entry);

// Each kind's routine: the entry's frame in that kind's form (kind 10 runs kind 5's).
#define KV_EFFECT_KIND(n)                 \
  template <int V>                        \
  void effect_kind##n(u32 entry) {        \
    run_effect<V>(entry, kind##n##_form); \
  }                                       \
  KV_US(effect_kind##n);                  \
  KV_JP(effect_kind##n);

KV_EFFECT_KIND(0)
KV_EFFECT_KIND(1)
KV_EFFECT_KIND(2)
KV_EFFECT_KIND(3)
KV_EFFECT_KIND(4)
KV_EFFECT_KIND(5)
KV_EFFECT_KIND(6)
KV_EFFECT_KIND(7)
KV_EFFECT_KIND(8)
KV_EFFECT_KIND(9)
#undef KV_EFFECT_KIND

template <int V>
void run_effect_pool() {
  using Routine = void (*)(u32);
  static constexpr Routine kinds[11] = {
      &effect_kind0<V>, &effect_kind1<V>, &effect_kind2<V>, &effect_kind3<V>,
      &effect_kind4<V>, &effect_kind5<V>, &effect_kind6<V>, &effect_kind7<V>,
      &effect_kind8<V>, &effect_kind9<V>, &effect_kind5<V>,
  };
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 0; k < effect_pool.count; k++) {
    const u32 entry = effect_pool.at(k);
    const u16 status = rd(effect_status, entry);
    charge(cost::tst_w_i);
    if (status == 0) {
      charge(cost::bcc_taken + cost::lea_d + cost::dbra(k, effect_pool.count));
      continue;
    }
    charge(cost::bcc_not_taken + cost::btst_a);
    if ((rd(boss_flags) & boss_flag_beaten) != 0) {
      // A beaten boss takes every effect away.
      wr(effect_status, entry, u16{0});
      charge(cost::bcc_taken + cost::clr_w_i + cost::lea_d + cost::dbra(k, effect_pool.count));
      continue;
    }
    const u32 kind = status & 0xF;
    charge(cost::bcc_not_taken + cost::move_w_ir + cost::alu_w_rr * 2 + cost::bcc_not_taken);
    if (kind < 11) {
      charge(cost::move_l_dr + cost::jsr_a);
      kinds[kind](entry);
    }
    charge(cost::lea_d + cost::dbra(k, effect_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_effect_pool);
KV_JP(run_effect_pool);
