// Game program (US): the large enemy 0x42734, three sprites on the second
// scroll: a base, a slide and a hatch. It waits, opens, fires two fans at its
// target ship, closes and prefers the other player the next time round. Shot
// down it pays 1000 points, drops a life item for each ship in play in the
// first loop when no bomb goes off, and leaves a wreck, eight pieces of debris
// and eleven blast objects. While it lives large_enemy_count is 1; leaving or
// destroyed it sets it to 0.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr Field<u16> slide{24};       // entry 1's slide: 0 closed, 512 open
constexpr Field<u16> fire_count{26};  // 15 at the fire phase's start
constexpr Field<u16> fan_aim{28};     // the aim of both fans
constexpr u16 slide_open = 512;
constexpr u16 hatch_closed = 961;
constexpr u16 hatch_open = 1003;
constexpr u16 hatch_step = 6;
constexpr u16 fire_frames = 15;
constexpr u8 life_item = 3;

constexpr FlashPart colours[3] = {{0, 0x32, 0x2D}, {1, 0x2F, 0x30}, {2, 0x33, 0x2C}};
constexpr GroundWreck wreck{0x2F10, 0x10F9, 0x0506, 0xF600, 0xF400};
constexpr BlastObject blasts[11] = {
    {0x18016708, 0x0C0A, 0xF8000600}, {0x1801680C, 0x0E05, 0xFBFFF800}, {0x1801680D, 0x0B09, 0x02000800},
    {0x18016710, 0x0C06, 0xFDFFFC00}, {0x18016715, 0x0709, 0x02000200}, {0x18016818, 0x0A04, 0xFFFFFA00},
    {0x1801671D, 0x0E06, 0x02FFFE00}, {0x18016821, 0x0609, 0x06000400}, {0x18016724, 0x0A03, 0x04FFFB00},
    {0x18016504, 0x0B07, 0xF8E3F600}, {0x18016504, 0x0B07, 0xF8E40A00}};

u32 hatch(u32 body) { return entry_at(body, 2); }

// A fan of n bullets of pattern 1 from the start, at first, then 2 more each.
template <int V>
void fan(u32 slot, u32 start, u16 first, u32 n) {
  u16 d = first & 0x3F;
  for (u32 i = 0; i < n; i++) {
    charge(cost::moveq + cost::move_l_dr + cost::jsr_a);
    spawn_enemy_bullet<V>(1, static_cast<u8>(d), start, 0, 0, slot);
    d = (d + 2) & 0x3F;
    charge(cost::addq_w_r + cost::alu_w_mr + cost::dbra(i, n));
  }
}

// The life item on the ship's side of the enemy, its x put back after.
template <int V>
void life_item_beside(u32 body, u32 ship, u16 dx) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((rd(ship_flags, ship) & 0x8000) == 0) return;
  const u16 x = rd(body_x, body);
  wr(body_x, body, static_cast<u16>(x + dx));
  charge(cost::alu_w_md);  // addi.w of the offset to the x word
  drop_item_of_kind<V>(life_item, body);
  wr(body_x, body, x);
  charge(cost::alu_w_md);  // subi.w of it
}

template <int V>
void shot_down_42734(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1000);
  charge(cost::tst_w_a * 2 + cost::bcc_taken * 2);
  if (rd(loop) == 0 && rd(bomb_flags) == 0) {
    life_item_beside<V>(body, p1_ship, 0x400);
    life_item_beside<V>(body, p2_ship, 0xFC00);
  }
  wr(body_attributes_high, body, colours[0].colour);
  charge(cost::move_w_md);
  for (u32 i = 0; i < 8; i++) {
    charge(cost::moveq + cost::jsr_a + cost::dbra(i, 8));
    spawn_debris<V>(2, body);
  }
  wr(large_enemy_count, u16{0});
  charge(cost::clr_w_a);
  leave_wreck<V>(body, wreck);
  blast_sound<V>(0x6234);
  blast_in_place<V>(slot, body);
  start_blast_table(body, {blasts, 11});
  blast_in_place<V>(slot, entry_at(body, 1));
  blast_in_place<V>(slot, hatch(body));
}

}  // namespace

template <int V>
void large_enemy_init_426aa(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x426E0));
  place_object(slot, body);
  const u32 position = rd(body_position, body);
  wr(body_position, entry_at(body, 1), position);
  wr(body_position, hatch(body), position);
  wr(slide, slot, u16{0});
  wr(ground_phase, slot, u16{0});
  // the position long into entries 1 and 2; clr.w twice
  charge(cost::move_l_dr + cost::move_l_rd * 2 + cost::clr_w_d * 2 + cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(rank_effective));
  wr(large_enemy_count, u16{1});
  charge(cost::move_w_ma);
}
KV_US(large_enemy_init_426aa);
KV_JP(large_enemy_init_426aa);

void large_enemy_42734_wait_phase(u32 slot, u32 body) {
  wait_then_advance(slot, body, WaitTests::fire_zone);
}

void large_enemy_42734_open_phase(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) != 0) return;
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(slide, slot) != slide_open) {
    wr(slide, slot, static_cast<u16>(rd(slide, slot) + 64));
    charge(cost::alu_w_md);
  }
  const u32 h = hatch(body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_sprite_code, h) != hatch_open) {
    wr(body_sprite_code, h, static_cast<u16>(rd(body_sprite_code, h) + hatch_step));
    charge(cost::addq_w_d);
    return;
  }
  wr(ground_phase, slot, static_cast<u16>(rd(ground_phase, slot) + 4));
  wr(fire_count, slot, fire_frames);
  charge(cost::addq_w_d + cost::move_w_md);
}

template <int V>
void large_enemy_42734_fire_phase(u32 slot, u32 body) {
  const u16 count = rd(fire_count, slot);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (count == 1) {
    // the second fan from x + 0x600, along the first one's aim less 4 (subq)
    charge(cost::move_l_dr + cost::alu_l_rr + cost::move_w_dr + cost::addq_w_r + cost::moveq);
    fan<V>(slot, rd(body_position, body) + 0x06000000, static_cast<u16>(rd(fan_aim, slot) - 4), 5);
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (count == 3) {
    charge(cost::jsr_a);
    const TargetShips ships = get_target_ship(slot);
    charge(cost::move_w_dr * 4 + cost::jsr_a);
    // The US fan aims at the record handed back, targetable or not; the
    // Japanese fan keeps the hull's direction with no ship to target.
    bool aims = true;
    if constexpr (V == version_jp) aims = !ships.flags.c;
    if (aims) {
      const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), rd(ship_x, ships.target),
                                               rd(ship_y, ships.target));
      wr(body_direction, body, static_cast<u8>(aim.y1 & 0x3F));
    }
    const u16 d = rd(body_direction, body);
    wr(fan_aim, slot, d);
    // into byte +27 and on into word +28; the start from x + 0x100; subq #5
    charge(cost::move_w_rd + cost::move_w_dd + cost::move_l_dr + cost::alu_l_rr + cost::addq_w_r + cost::moveq);
    fan<V>(slot, rd(body_position, body) + 0x01000000, static_cast<u16>(d - 5), 6);
  }
  wr(fire_count, slot, static_cast<u16>(count - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (count - 1 != 0) return;
  wr(ground_phase, slot, static_cast<u16>(rd(ground_phase, slot) + 4));
  charge(cost::addq_w_d);
}
KV_US(large_enemy_42734_fire_phase);
KV_JP(large_enemy_42734_fire_phase);

void large_enemy_42734_close_phase(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((rd(frame_count) & 3) != 0) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(slide, slot) != 0) {
    wr(slide, slot, static_cast<u16>(rd(slide, slot) - 64));
    charge(cost::alu_w_md);
  }
  const u32 h = hatch(body);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(body_sprite_code, h) != hatch_closed) {
    wr(body_sprite_code, h, static_cast<u16>(rd(body_sprite_code, h) - hatch_step));
    charge(cost::addq_w_d);
    return;
  }
  wr(ground_phase, slot, u16{0});
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::clr_w_d + cost::bset_d);
}

template <int V>
void large_enemy_update_42734(u32 slot, u32 body) {
  if (live_blasts_play<V>(slot, body, 3)) return;
  if (follow_and_leave(slot, body, true)) return;
  const u8 hits = flash_parts<V>(body, {colours, 3}, 0);
  if (hits != 0 && shot_down(body)) return shot_down_42734<V>(slot, body, hits);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    static constexpr void (*const phases[4])(u32, u32) = {
        &large_enemy_42734_wait_phase, &large_enemy_42734_open_phase, &large_enemy_42734_fire_phase<V>,
        &large_enemy_42734_close_phase};
    run_by_phase_word(rd(ground_phase, slot), phases, slot, body);
  }
  const u32 slide_entry = entry_at(body, 1);
  const u32 h = hatch(body);
  wr(body_x, slide_entry, static_cast<u16>(rd(body_x, body) + 0x200 + rd(slide, slot)));
  wr(body_y, slide_entry, rd(body_y, body));
  wr(body_x, h, static_cast<u16>(rd(body_x, body) + 0x400));
  wr(body_y, h, rd(body_y, body));
  // x plus 0x200 plus the slide, y; x plus 0x400, y
  charge(cost::move_w_dr * 2 + cost::alu_w_mr + cost::alu_w_dr + cost::move_w_rd * 2 + cost::move_w_dr * 2 +
         cost::alu_w_mr + cost::move_w_rd * 2);
  emit_entries(slide_entry, 2);
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(large_enemy_update_42734);
KV_JP(large_enemy_update_42734);
