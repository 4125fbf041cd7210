// Game program (US): the two-part ground enemy of update 0x0D61C: a main part
// and a second part 32 pixels to its left, each hit, flashed and destroyed on
// its own; the second part's end sets off the big blast of five.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// Words of the second part: frames left while it is not hittable, and the
// mark that the object has been in view.
constexpr Field<u16> unhittable_frames{26};
constexpr Field<u16> seen_mark{30};

template <int V>
void set_up(u32 slot, u32 body, u32 records, bool clear_word_22) {
  load_type_template(slot, body, records);
  lower_by_rank(body, 0, body_byte_30);
  if (clear_word_22) {
    wr(object_word_22, slot, u16{0});
    charge(cost::clr_w_d);
  }
  wr(object_kill_points, slot, u32{0x00002000});
  charge(cost::clr_w_d + cost::move_w_md);
  place_object(slot, body);
}

struct BigBlast {
  u32 start_long;
  u32 offset;
  u16 pickup;
};
constexpr BigBlast big_blasts[] = {
    {0x18010D00, 0xF800FE40, 0},
    {0x18010D04, 0xFC00FE40, 0x0100},
    {0x18010D08, 0x0000FE40, 0x0100},
    {0x18010D0C, 0x0400FE40, 0},
    {0x18010D10, 0x0800FE40, 0},
};

// Five delayed blasts along the second part, with debris in its palette and two pickups.
template <int V>
void big_blast(u32 slot, u32 second) {
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6257);
  for (u32 k = 0; k < 5; k++) {
    if (k == 2) {
      wr(object_byte_52, slot, rd(body_attributes_high, second));
      charge(cost::move_w_dd);
    }
    const BigBlast& b = big_blasts[k];
    const u16 debris = static_cast<u16>(0x0100 | rd(body_byte_28, second));
    charge(cost::move_w_dr + cost::alu_w_rr);
    spawn_blast_effect(b.start_long, second, BlastFields{.offset = b.offset, .pickup = b.pickup, .debris = debris});
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void enemy_init_0d5bc(u32 slot, u32 body) {
  set_up<V>(slot, body, rom_address<V>(0xD5E4), true);
}
KV_US(enemy_init_0d5bc);
KV_JP(enemy_init_0d5bc);

template <int V>
void enemy_init_0d7fe(u32 slot, u32 body) {
  set_up<V>(slot, body, rom_address<V>(0xD822), false);
}
KV_US(enemy_init_0d7fe);
KV_JP(enemy_init_0d7fe);

template <int V>
void enemy_update_0d61c(u32 slot, u32 body) {
  const u32 second = entry_at(body, 1);
  if (blast_playing_or_ended<V>(slot, body, seen_mark, second)) return;
  u32 parts = 2;
  // moveq #1 (two parts less one), lea, btst
  charge(cost::moveq * 2 + cost::lea_d + cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, second) & body_script_running) != 0) {
    parts = 1;
  } else {
    wr(body_position, second, rd(body_position, body));
    wr(body_x, second, static_cast<u16>(rd(body_x, second) - 0x800));
    charge(cost::move_l_dd + cost::alu_w_md + cost::btst_d + cost::bcc_taken);
    if ((rd(body_flags, second) & body_hittable) == 0) {
      const u16 left = rd(unhittable_frames, second);
      wr(unhittable_frames, second, static_cast<u16>(left - 1));
      charge(cost::addq_w_d + cost::bcc_taken);
      if (left == 1) {
        // The finished second part is no longer shown.
        wr(body_flags, second, static_cast<u16>(rd(body_flags, second) | body_script_running));
        charge(cost::bset_d);
        parts = 1;
      }
    }
  }
  for (u32 k = 0; k < parts; k++) {
    const u32 part = entry_at(body, k);
    const u8 hits = flash_on_hit<V>(part, rd(body_byte_28, part), rd(body_byte_29, part));
    charge(cost::tst_w_d + cost::bcc_taken);
    if (hits != 0 && (rd(body_health, part) & 0x8000) != 0) {
      award_kill_with_sound<V>(hits, rd(object_kill_points, slot));
      alloc_pool30<V>(0, part, 0, 0, 0);
      wr(body_scroll_step_offset, part, u16{0});
      charge(cost::clr_w_d + cost::tst_w_r + cost::bcc_taken);
      if (k == 0) {
        charge(cost::jsr_a);
        start_blast_script<V>(0, body, slot);
        charge(cost::tst_w_d + cost::bcc_taken);
        if (rd(body_script_timer, second) == 0) return;
        alloc_pool30<V>(0, second, 0, 0, 0);
      } else {
        // Still in use, no longer hittable, while its count runs down.
        wr(body_flags, second, body_in_use);
        wr(body_script_timer, second, u16{0});
        charge(cost::move_w_md + cost::clr_w_d + cost::jsr_a);
        emit_sprite(second);
      }
      big_blast<V>(slot, second);
      return;
    }
    charge(cost::jsr_a);
    emit_sprite(part);
    charge(cost::lea_d + cost::dbra(k, parts));
  }
  charge(cost::rts);
}
KV_US(enemy_update_0d61c);
KV_JP(enemy_update_0d61c);
