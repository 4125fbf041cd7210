// Game program (US): the objects that take their place from a parent entry:
// the blast effect (type 0x18), which blows up at once or waits out its delay
// and then blows up at its parent, and the set-up of the object that sits on
// its parent.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"

namespace {

// The entry at the parent's x:y plus the offset long, one 32-bit addition (a
// carry out of y moves x by one).
void place_on_parent(u32 body, u32 parent, u32 offset) {
  const u32 position = mem_read32(parent + body_position.offset) + offset;
  wr(body_position, body, position);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

// The blast's start: the pickup, the debris pieces in the slot's palette, then
// the body into its blast script, whose first step shows at once. A full pickup
// or debris pool is not looked at: the blast goes on without the piece.
// The US option is the mode word alone. The Japanese option's high word (a
// delayed start's lead-in) is what the data register holds by then: `held`
// (the offset's high word, from the set-up), 0 after a pickup, and 0 after a
// debris piece that found room (a full pool leaves the register as it was).
template <int V>
void start_blast(u32 slot, u32 body, u32 debris_pieces, u16 held = 0) {
  u16 high = held;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(blast_pickup, slot) != 0) {
    u32 kind = rd(blast_pickup, slot);
    charge(cost::move_w_dr + cost::jsr_a);
    spawn_pickup(kind, body);
    high = 0;
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(blast_debris, slot) != 0) {
    wr(body_attributes_high, body, rd(blast_debris_palette, slot));
    charge(cost::move_w_dd);
    for (u32 k = 0; k < debris_pieces; k++) {
      charge(cost::move_w_dr + cost::jsr_a);
      if (!spawn_debris<V>(rd(blast_debris_kind, slot), body).flags.c) high = 0;
    }
  }
  charge(cost::move_w_dr + cost::jsr_a);
  const u32 option = V == version_jp ? u32{high} << 16 | rd(blast_mode, slot) : u32{rd(blast_mode, slot)};
  destroy_object<V>(option, body, slot);
}

}  // namespace

template <int V>
void blast_effect_init_0d128(u32 slot, u32 body) {
  const bool on_layer = (rd(object_flags, slot) & object_on_ground) != 0;
  u16 flags = static_cast<u16>(body_in_use | rd(blast_entry_flags, slot));
  if (on_layer) flags = static_cast<u16>(flags | body_follow_layer_scroll);
  wr(body_flags, body, flags);
  wr(body_scroll_step_offset, body, rd(blast_scroll_offset, slot));
  const u32 parent = rd(blast_parent, slot);
  // The parent, kept for the update handler, which follows it while it waits.
  wr(body_long_28, body, parent);
  wr(body_attributes, body, mem_read16(parent + body_attributes.offset));
  // move.w #$8000; move.b; move.w; btst; bset; move.l; three word moves
  charge(cost::move_w_ri + cost::move_w_dr + cost::move_w_dd + cost::btst_d + cost::bcc_taken + cost::bset_d +
         cost::move_l_dr + cost::move_l_rd + cost::move_w_dd * 3);
  const u32 offset = rd(blast_offset, slot);
  charge(cost::move_l_dr + cost::bcc_taken);
  place_on_parent(body, parent, offset);
  wr(body_word_26, body, rd(blast_heading, slot));
  charge(cost::move_w_dd + cost::tst_w_d + cost::bcc_taken);
  if (rd(blast_delay, slot) == 0) start_blast<V>(slot, body, 3, static_cast<u16>(offset >> 16));
  charge(cost::btst_d + cost::bcc_taken);
  if (on_layer) {
    // The object runner takes scroll_base off again after the set-up.
    wr(body_y, body, static_cast<u16>(rd(body_y, body) + rd(scroll_base)));
    charge(cost::move_w_ar + cost::alu_w_rd);
  }
  charge(cost::rts);
}
KV_US(blast_effect_init_0d128);
KV_JP(blast_effect_init_0d128);

template <int V>
void blast_effect_update_0d1ce(u32 slot, u32 body) {
  const u8 delay = rd(blast_delay, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay == 0) {
    charge(cost::jmp_a);
    run_body_script<V>(slot, body, object_lock_word(slot));
    return;
  }
  const bool on_layer = (rd(object_flags, slot) & object_on_ground) != 0;
  charge(cost::btst_d + cost::bcc_taken);
  if (on_layer) {
    charge(cost::jsr_a);
    follow_ground_scroll(body);
  }
  wr(blast_delay, slot, static_cast<u8>(delay - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (delay != 1) {
    // Still waiting: neither run nor drawn.
    charge(cost::rts);
    return;
  }
  charge(cost::btst_d + cost::bcc_taken);
  if (!on_layer) {
    // At the parent as it stands now, whether it has ended or not; a ground
    // blast keeps the place the ground scroll carried it to.
    charge(cost::move_l_dr);
    place_on_parent(body, rd(body_long_28, body), rd(blast_offset, slot));
  }
  start_blast<V>(slot, body, 2);
  charge(cost::rts);
}
KV_US(blast_effect_update_0d1ce);
KV_JP(blast_effect_update_0d1ce);

template <int V>
void late_boss_object_init_11e74(u32 slot, u32 body) {
  charge(cost::lea_a + cost::jsr_a);
  load_body_template(slot, body, rom_address<V>(0x11EB0));
  wr(object_word_24, slot, u16{0});
  charge(cost::clr_w_d + cost::jsr_a);
  Flags flags{};
  if (ships_in_play(flags) == 3) {
    // Tougher with two players.
    wr(body_health, body, u16{150});
    charge(cost::move_w_md);
  }
  charge(cost::alu_w_rr + cost::bcc_taken + cost::move_l_dr + cost::move_l_dr);
  place_on_parent(body, rd(attached_parent, slot), rd(attached_offset, slot));
  charge(cost::jsr_a);
  queue_draw_entry_b(body);
  charge(cost::rts);
}
KV_US(late_boss_object_init_11e74);
KV_JP(late_boss_object_init_11e74);
