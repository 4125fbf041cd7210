// Game program (US): the one-entry ground enemy of update 0x0D2B4: it rides
// the ground scroll and flashes when hit; destroyed, it burns for 16 frames and
// leaves a wreck on the ground (types below 7), or blows up at once into
// delayed blasts and pickups (types 7 and up).
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"

namespace {

// Slot words of the type.
constexpr Field<u16> burn_countdown{22};  // frames left of burning, 0 none
constexpr Field<u16> draw_route{28};      // 0 sprite RAM, else draw list A

// The set-up's slot words: not burning, the kill points, drawn into sprite RAM.
void set_slot_words(u32 slot, u32 kill_points) {
  wr(burn_countdown, slot, u16{0});
  wr(object_kill_points, slot, kill_points);
  wr(draw_route, slot, u16{0});
  charge(cost::clr_w_d * 2 + cost::move_l_rd);
}

struct Blast {
  u32 start_long;
  u16 mode;
  u32 offset;
  u16 pickup;
};
// The burning variant's three (a pickup of kind 2 from the middle one), and the
// blowing-up variant's: two for every type from 7 on, a third for type 7.
constexpr Blast burning_blasts[] = {
    {0x18014D00, 0xFFFE, 0xFC00FF40, 0},
    {0x18014D04, 0xFFFE, 0x0000FF40, 0x0200},
    {0x18014D08, 0xFFFE, 0x0400FF40, 0},
};
constexpr Blast blowing_blasts[] = {
    {0x18014D00, 0, 0xFC000400, 0},
    {0x18014D04, 0, 0xF9FFFD00, 0},
    {0x18014502, 0, 0xFBFFF700, 0},
};

void spawn_blasts(const Blast* blasts, u32 count, u32 body) {
  for (u32 k = 0; k < count; k++) {
    const Blast& b = blasts[k];
    spawn_blast_effect(b.start_long, body, BlastFields{.mode = b.mode, .offset = b.offset, .pickup = b.pickup});
  }
}

void pickup_at(u32 body) {
  u32 kind = 1;
  charge(cost::moveq + cost::jsr_a);
  spawn_pickup(kind, body);
}

// Four pickups at the corners of a 24-pixel square centred on the entry.
void four_pickups(u32 body) {
  const u32 saved = rd(body_position, body);
  wr(body_position, body, saved + 0x03000300);
  charge(cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
  pickup_at(body);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x600));
  charge(cost::alu_w_md);
  pickup_at(body);
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0x600));
  charge(cost::alu_w_md);
  pickup_at(body);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x600));
  charge(cost::alu_w_md);
  pickup_at(body);
  wr(body_position, body, saved);
  charge(cost::move_l_rd);
}

// The blast of the whole object, no longer following a layer's scroll step.
template <int V>
void blow_up(u32 slot, u32 body, u16 mode) {
  wr(body_scroll_step_offset, body, u16{0});
  charge(cost::clr_w_d + cost::move_w_mr + cost::jmp_a);
  destroy_object<V>(mode, body, slot);
}

}  // namespace

template <int V>
void enemy_init_0d24e(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xD298));
  set_slot_words(slot, 0x00000520);
  charge(cost::cmpi_w_a * 2 + cost::bcc_taken * 2);
  if (rd(stage) == 2 && rd(stage_progress) >= 342) {
    // The late colour, drawn through draw list A.
    wr(body_attributes_high, body, u8{0x29});
    wr(body_word_28, body, u16{0x2936});
    wr(draw_route, slot, u16{1});
    charge(cost::move_w_md * 3);
  }
  place_object(slot, body);
}
KV_US(enemy_init_0d24e);
KV_JP(enemy_init_0d24e);

template <int V>
void enemy_init_0d504(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xD298));
  wr(body_attributes, body, u16{0x2B20});
  wr(body_sprite_code, body, u16{0x0250});
  wr(body_health, body, u16{0x0320});
  wr(body_word_28, body, u16{0x2B34});
  charge(cost::move_w_md * 4);
  set_slot_words(slot, 0x00000630);
  place_object(slot, body);
}
KV_US(enemy_init_0d504);
KV_JP(enemy_init_0d504);

template <int V>
void enemy_init_0d53c(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xD55E));
  set_slot_words(slot, 0x00001120);
  place_object(slot, body);
}
KV_US(enemy_init_0d53c);
KV_JP(enemy_init_0d53c);

template <int V>
void enemy_init_0d57c(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0xD59E));
  set_slot_words(slot, 0x00000800);
  place_object(slot, body);
}
KV_US(enemy_init_0d57c);
KV_JP(enemy_init_0d57c);

template <int V>
void enemy_update_0d2b4(u32 slot, u32 body) {
  if (blast_playing_or_ended<V>(slot, body, body_byte_31, body)) return;
  const u16 route = rd(draw_route, slot);
  const u8 type = rd(object_type, slot);
  const u16 countdown = rd(burn_countdown, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (countdown != 0) {
    wr(body_attributes_high, body, static_cast<u8>(rd(body_attributes_high, body) ^ rd(body_byte_29, body)));
    wr(burn_countdown, slot, static_cast<u16>(countdown - 1));
    charge(cost::move_w_dr + cost::alu_w_rd + cost::addq_w_d + cost::bcc_taken);
    if (countdown != 1) {
      draw_by_route(route, body);
      return;
    }
    charge(cost::alu_w_dr + cost::bcc_taken + cost::jsr_a);
    if (type < 7) {
      // The wreck left on the ground, scrolling with it.
      const u32 picture = (u32{rd(body_byte_28, body)} << 8 | 0x20) << 16 | 0x0421;
      alloc_pool30<V>(4, body, picture, 0x0402, 0xF800FC00);
    } else {
      alloc_pool30<V>(0, body, 0, 0, 0);
    }
    wr(body_x, body, static_cast<u16>(rd(body_x, body) + 0x600));
    charge(cost::alu_w_md);
    blow_up<V>(slot, body, 0xFFFE);
    return;
  }
  const u8 hits = flash_on_hit<V>(body, rd(body_byte_28, body), rd(body_byte_29, body));
  charge(cost::tst_w_d + cost::bcc_taken);
  if (hits == 0 || (rd(body_health, body) & 0x8000) == 0) {
    draw_by_route(route, body);
    return;
  }
  award_kill_with_sound<V>(hits, rd(object_kill_points, slot));
  wr(burn_countdown, slot, u16{16});
  charge(cost::move_w_md + cost::alu_w_dr + cost::bcc_taken);
  if (type < 7) {
    wr(body_attributes_low, body, u8{0x30});
    charge(cost::move_w_md);
    spawn_blasts(burning_blasts, 3, body);
    wr(body_attributes_high, body, rd(body_byte_28, body));
    charge(cost::move_w_dd);
    draw_by_route(route, body);
    return;
  }
  spawn_blasts(blowing_blasts, 2, body);
  charge(cost::bcc_taken);
  if (type == 7) {
    spawn_blasts(blowing_blasts + 2, 1, body);
    alloc_pool30<V>(1, body, 0, 0, 0);
    four_pickups(body);
  } else {
    alloc_pool30<V>(0, body, 0, 0, 0);
    pickup_at(body);
  }
  blow_up<V>(slot, body, 0);
}
KV_US(enemy_update_0d2b4);
KV_JP(enemy_update_0d2b4);
