// The bomb item and the life item. The bomb item flies to a fixed point of the
// playfield, circles it in a widening square spiral, then drifts off; taken,
// it adds a bomb and prints its icon, or with a full stock gives points and a
// popup. The life item rides the ground and the second scroll and gives a life.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// The point that the bomb item circles.
constexpr u16 bomb_point_x = 0x3200;
constexpr u16 bomb_point_y = 0x1E00;
// Its spiral's timer, leg counter and leg length.
constexpr Field<u16> spiral_timer{0x18};
constexpr Field<u16> spiral_leg_word{0x1E};
constexpr Field<u8> spiral_leg_left{0x1E};
constexpr Field<u8> spiral_leg_length{0x1F};
constexpr u16 spiral_started = item_moving;
// The life item's set-up bytes, written once and read by nobody.
constexpr Field<u8> life_random_byte{0x1B};

template <int V>
void aim_at_bomb_point(u32 item) {
  charge(cost::move_w_mr * 2 + cost::bsr);
  wr(item_direction, item, static_cast<u8>(direction_to_point<V>(item, bomb_point_x, bomb_point_y).y1));
  charge(cost::move_w_rd);
}

// A bomb into player's stock and its icon, or the popup when it is full.
template <int V>
void take_bomb_item(u32 item, bool player2) {
  const u32 ship = player2 ? p2_ship : p1_ship;
  const u16 bombs = rd(ship_bombs, ship);
  charge(cost::move_w_dr + cost::alu_w_ar + cost::bcc_taken);
  // Only a stock equal to the slots (in its low byte) is full.
  if (static_cast<u8>(bombs) == rd(player2 ? p2_bomb_slots : p1_bomb_slots)) {
    award_item_points(item, 0x00010000);
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x332E);
    turn_into_popup(item, 0x0100);
    return;
  }
  wr(ship_bombs, ship, static_cast<u16>(bombs + 1));
  charge(cost::addq_w_d + cost::lea_a + cost::bsr);
  // The icon into the slot that the new bomb fills.
  if (player2)
    print_bomb_stock_tile(0x401C08, static_cast<u16>(-bombs));
  else
    print_bomb_stock_tile(0x400008, bombs);
  award_item_points(item, 0x00000100);
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x7314);
  wr(item_flags, item, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

template <int V>
void steer_bomb_item(u32 item) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(item_flags, item) & spiral_started) == 0) {
    charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
    if ((rd(frame_count) & 7) == 0) aim_at_bomb_point<V>(item);
    charge(cost::move_w_mr * 2 + cost::bsr);
    if (approx_distance(bomb_point_x, bomb_point_y, item).distance > 0x0200) return;
    // Close enough: the spiral starts along the axis nearest the heading.
    wr(item_flags, item, static_cast<u16>(rd(item_flags, item) | spiral_started));
    wr(item_speed, item, u8{10});
    const u8 t = static_cast<u8>(rd(item_direction, item) - 8);
    u8 d = 0x40;
    if ((t & 0x10) != 0) d = static_cast<u8>(d - 0x10);
    d = (t & 0x20) != 0 ? static_cast<u8>(d - 0x20) : u8{0};
    wr(item_direction, item, d);
    charge(cost::bset_d + cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::move_w_md +
           (cost::btst_mr + cost::bcc_taken) * 2 + cost::alu_w_ri);
    return;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) != 0) return;
  const u16 timer = static_cast<u16>(rd(spiral_timer, item) - 1);
  wr(spiral_timer, item, timer);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((timer & 0x8000) != 0) return;
  const u8 left = static_cast<u8>(rd(spiral_leg_left, item) - 1);
  wr(spiral_leg_left, item, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  // A quarter turn, and the next leg 8 frames longer.
  wr(item_direction, item, static_cast<u8>((rd(item_direction, item) + 0x10) & 0x3F));
  const u8 length = static_cast<u8>(rd(spiral_leg_length, item) + 8);
  wr(spiral_leg_length, item, length);
  wr(spiral_leg_left, item, length);
  charge(cost::alu_w_md * 2 + cost::addq_w_d + cost::move_w_dd);
}

}  // namespace

void print_bomb_stock_tile(u32 base, u16 row) {
  // Two map rows a slot, the product a signed word; six cells of tiles 0x70C-0x711.
  charge(cost::shift_w_by(9) + cost::lea_d + cost::move_l_mr + cost::moveq * 2 + cost::bsr);
  put_tile_block(0xFD00070Cu, 2, 1, base + signed_word(static_cast<u16>(row << 9)));
  charge(cost::rts);
}

template <int V>
void bomb_item_update(u32 item) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(item_flags, item) & item_popup) != 0) {
    charge(cost::jmp_a);
    draw_item<V>(item);
    return;
  }
  if (mark_item_run(item)) {
    wr(spiral_timer, item, u16{0x0700});
    wr(item_heading, item, u16{0x0C20});
    wr(item_picture_word, item, u16{0x0200});
    charge(cost::move_w_md * 3);
    aim_at_bomb_point<V>(item);
    wr(spiral_leg_word, item, u16{0x0714});
    charge(cost::move_w_md);
  }
  const u16 flags = rd(item_flags, item);
  charge(cost::btst_d * 2 + cost::bcc_taken * 2);
  if ((flags & (item_touched_p1 | item_touched_p2)) != 0) {
    take_bomb_item<V>(item, (flags & item_touched_p1) == 0);
    return;
  }
  // A beaten boss: no more aiming or turning.
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(boss_flags) & boss_flag_beaten) == 0) steer_bomb_item<V>(item);
  move_record_by_heading(item);
  if (item_left_view(item)) return;
  step_item_picture(item, 0x0385, 0x0379);
  charge(cost::move_w_mr + cost::jmp_a);
  draw_item_with_flicker<V>(item, 0x0408);
}
KV_US(bomb_item_update);
KV_JP(bomb_item_update);

template <int V>
void life_item_update(u32 item) {
  if (mark_item_run(item)) {
    wr(item_heading, item, u16{0x0420});
    wr(item_picture_word, item, u16{0x0200});
    charge(cost::move_w_md * 2);
    // A random byte other than 0.
    u8 r = 0;
    do {
      charge(cost::bsr + cost::bcc_taken);
      r = static_cast<u8>(random_byte_3c98().value);
    } while (r == 0);
    wr(life_random_byte, item, static_cast<u8>(rd(life_random_byte, item) + r));
    charge(cost::alu_w_rd);
  }
  const u16 flags = rd(item_flags, item);
  charge(cost::btst_d * 2 + cost::bcc_taken * 2);
  if ((flags & (item_touched_p1 | item_touched_p2)) != 0) {
    // Player 1's touch wins; the lives word has no upper limit.
    const RamWord lives = (flags & item_touched_p1) != 0 ? p1_lives_word : p2_lives_word;
    wr(lives, static_cast<u16>(rd(lives) + 1));
    charge(cost::addq_w_a + cost::move_w_mr + cost::jsr_a);
    sound_request<V>(0x7E30);
    charge(cost::jsr_a);
    draw_lives();
    wr(item_flags, item, u16{0});
    charge(cost::clr_w_i + cost::rts);
    return;
  }
  u32 step = 0;
  charge(cost::bsr);
  follow_second_scroll(item, step);
  if (item_left_view(item)) return;
  step_item_picture(item, 0x039D, 0x0391);
  charge(cost::jmp_a);
  emit_sprite(item);
}
KV_US(life_item_update);
KV_JP(life_item_update);
