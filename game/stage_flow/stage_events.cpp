// Task 4: the stage's event script, which starts the stage's objects as
// stage_progress meets their entries, and the pool of event objects: small
// pictures on the ground that move with both scrolls until they leave.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 stage_event_scripts = 0x01269E;  // a long a stage
constexpr u8 first_run_done = 0x10;            // bit 4 of an entry's byte +1

enum class Drawn { at_once, on_list_a };

// The shared step of the kinds: the picture variant at the first run, the
// second layer's scroll, then freed off screen or drawn.
void event_object_step(u32 entry, const RamWord* counter, u16 step, Drawn drawn) {
  const RamByte run = low_byte(body_flags.of(entry));
  const u8 flags = rd(run);
  wr(run, static_cast<u8>(flags | first_run_done));
  // bset #n,1(a0) of the entry walked
  charge(cost::bset_d);
  if ((flags & first_run_done) == 0 && counter != nullptr) {
    const u16 n = rd(*counter);
    const u16 next = static_cast<u16>(n + 1);
    wr(*counter, next == 3 ? u16{0} : next);
    wr(body_sprite_code, entry, static_cast<u16>(rd(body_sprite_code, entry) + step * n));
    charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::move_w_ra + cost::mulu + cost::alu_w_rd);
  }
  u32 scratch = 0;
  charge(cost::bsr);
  follow_second_scroll(entry, scratch);
  charge(cost::bsr);
  if (event_object_off_screen(entry).c) {
    wr(body_flags, entry, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return;
  }
  charge(cost::bsr);
  if (drawn == Drawn::at_once) emit_sprite(entry);
  else queue_draw_entry_a(entry);
  charge(cost::rts);
}

}  // namespace

void event_object_kind0_update(u32 entry) { event_object_step(entry, &event_variant_count_a, 9, Drawn::at_once); }
void event_object_kind1_update(u32 entry) { event_object_step(entry, &event_variant_count_b, 25, Drawn::at_once); }
void event_object_kind2_update(u32 entry) { event_object_step(entry, nullptr, 0, Drawn::at_once); }
void event_object_kind3_update(u32 entry) { event_object_step(entry, &event_variant_count_a, 9, Drawn::on_list_a); }
void event_object_kind4_update(u32 entry) { event_object_step(entry, nullptr, 0, Drawn::on_list_a); }
void event_object_kind5_update(u32 entry) { event_object_step(entry, &event_variant_count_b, 25, Drawn::on_list_a); }

Flags event_object_off_screen(u32 entry) {
  const bool off = static_cast<u16>(rd(body_x, entry) + 0x2800) < 0x2000;
  charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::rts);
  return Flags{.c = off};
}

void run_event_objects() {
  using Kind = void (*)(u32);
  static constexpr Kind kinds[8] = {&event_object_kind0_update, &event_object_kind1_update,
                                    &event_object_kind2_update, &event_object_kind3_update,
                                    &event_object_kind4_update, &event_object_kind5_update,
                                    &event_object_kind1_update, &event_object_kind0_update};
  const u16 step = rd(scroll_base_step);
  charge(cost::lea_a + cost::move_w_ar + cost::moveq);
  for (u32 i = 0; i < event_object_pool.count; i++) {
    const u32 entry = event_object_pool.at(i);
    const u16 word = rd(body_flags, entry);
    charge(cost::move_w_ir);
    if (word == 0) {
      charge(cost::bcc_taken);
    } else {
      wr(body_y, entry, static_cast<u16>(rd(body_y, entry) - step));
      // beq through; sub.w to d16(a0) of the y; sub; btst #3 of the kind
      charge(cost::bcc_not_taken + cost::alu_w_rd + cost::alu_w_rr + cost::btst_mr);
      const u16 kind = word & 0x0F;
      if ((kind & 0x08) != 0) {
        charge(cost::bcc_taken);
      } else {
        charge(cost::bcc_not_taken + cost::move_l_dr + cost::jsr_a);
        kinds[kind](entry);
      }
    }
    charge(cost::lea_d + cost::dbra(i, event_object_pool.count));
  }
  charge(cost::rts);
}

template <int V>
void stage_event_task(u32 slot) {
  charge(cost::bsr);
  run_event_objects();
  const RamByte flags = task_flags.of(slot);
  const u8 was = rd(flags);
  wr(flags, static_cast<u8>(was | 0x01));
  charge(cost::bset_a);
  const u16 progress = rd(stage_progress);
  if ((was & 0x01) == 0) {
    // The script's first entry not behind the progress (signed compare).
    u32 p = rom_read32(rom_address<V>(stage_event_scripts) + 4u * rd(stage));
    // The pointer set one entry back, each entry's addq, cmp (An) and bgt
    // back while it lies behind the progress.
    charge(cost::move_w_ar + cost::lea_a + cost::move_l_dr + cost::lea_d);
    while (static_cast<i16>(mem_read16(p)) < static_cast<i16>(progress)) {
      p += 8;
      charge(cost::alu_w_ir + cost::addq_l_r + cost::bcc_taken);
    }
    charge(cost::alu_w_ir + cost::addq_l_r + cost::bcc_not_taken);
    wr(next_stage_event, slot, p);
    charge(cost::move_l_rd);
  }
  u32 p = rd(next_stage_event, slot);
  charge(cost::move_l_dr);
  while (mem_read16(p) == progress) {
    const u32 first = mem_read32(p);
    const u32 second = mem_read32(p + 4);
    p += 8;
    // cmp (An) and bne out, the entry's two longs
    charge(cost::alu_w_ir + cost::bcc_not_taken + cost::move_l_ir * 2);
    const u8 event_flags = static_cast<u8>(second >> 16);
    const u16 index = (event_flags & 0x80) != 0 ? object_first_slot : spawn_first_slot;
    charge(cost::btst_mr + cost::moveq);
    bool refused = false;
    charge(cost::btst_mr);
    if ((event_flags & 0x02) != 0) {
      Flags f;
      charge(cost::bsr);
      refused = ships_in_play(f) != 3;
      charge(cost::alu_w_mr);
    }
    charge(cost::tst_w_a);
    if (!refused) refused = rd(stage_events_off) != 0;
    charge(cost::btst_a * 2);
    if (!refused)
      refused = (rd(game_mode_flags_2) & attract_play) != 0 && (rd(stage_task_flags) & stage_filled) == 0;
    // A slot found or not, the entry is used up. The first long has no meaning
    // for the object: the runner overwrites it at the first run.
    if (!refused) start_task(index, 0, first, second);
    charge(cost::bra);
  }
  charge(cost::alu_w_ir + cost::bcc_taken);
  wr(next_stage_event, slot, p);
  charge(cost::move_l_rd + cost::rts);
}
KV_US(stage_event_task);
KV_JP(stage_event_task);
