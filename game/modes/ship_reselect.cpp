// The ship re-select of a continuing player: four sprites of the three ships
// and a cursor frame, moved with left and right, ended by shot or button C or
// after 600 frames.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"

namespace {

// The two players share one routine and differ in these values. The entries live in RAM between
// frames, so each call picks up where the last one stopped.
struct Reselect {
  u32 first;        // the first entry
  u32 positions;    // ROM: {x, y} of the four entries
  u32 attributes;   // ROM: their attribute words
  RamWord cursor, timer;
  RamWord ship_type;
  void (*read_controls)(u32&);
  RamByte new_presses;
  RamByte live;
  // The frame's top and bottom stops. They lie two steps of 0xA00 apart, which gives three places:
  // 0x0400, 0x0E00 and 0x1800 for player 1.
  u16 y_first, y_last;
  u16 move_sound, end_sound;
};

constexpr Reselect p1_reselect{select_entries.address, 0x032548, 0x032558, p1_select_cursor, p1_select_timer,
                               p1_ship_type, &read_p1_controls, low_byte(p1_controls), low_byte(p1_inputs),
                               0x0400, 0x1800, 0x401C, 0x401D};
// Player 2's four entries follow player 1's four in the same array, 128 bytes on.
constexpr Reselect p2_reselect{select_entries.address + 4 * 32, 0x0326AE, 0x0326BE, p2_reselect_cursor,
                               p2_reselect_timer, p2_ship_type, &read_p2_controls, low_byte(p2_controls),
                               low_byte(p2_inputs), 0x2400, 0x3800, 0x501E, 0x501F};

constexpr u32 entry_size = 32;

// The cursor frame is the fourth entry, after the three ships.
u32 frame_entry(const Reselect& r) { return r.first + 3 * entry_size; }

template <int V>
bool reselect(const Reselect& r, u32 slot) {
  const u32 frame = frame_entry(r);
  charge(cost::tst_w_a + cost::bcc_taken);
  // Bit 15 of the first entry's mark tells that the screen is set up. It is set through the flags
  // below and cleared at the end, so the next re-select starts afresh.
  if ((rd(select_mark, r.first) & 0x8000) == 0) {
    charge(cost::move_l_mr + cost::lea_a * 3 + cost::move_w_mr + cost::bsr);
    set_ship_choice_entry(0x80000030, rom_address<V>(r.positions), rom_address<V>(r.attributes), r.first, 0x200C);
    // Replaces the code 0x2048 that the fourth entry was given as one of the series.
    wr(draw_code, frame, u16{0x2F65});
    wr(draw_colour, frame, u8{0});
    wr(r.timer, u16{600});
    const u16 type = rd(r.ship_type);
    wr(r.cursor, type);
    // Takes the y word of the chosen ship's {x, y} pair: type 1 reads at offset 6. The stops are
    // tested for equality, so the type must be 0 to 2 for the frame to begin on one of the three
    // places.
    wr(draw_y, frame, rom_read16(rom_address<V>(r.positions) + 4u * type + 2));
    // two move.w #, clr.b, move.w #, two move.w, lsl.w #2, move.w (a0,d0)
    charge(cost::move_w_ma * 2 + cost::clr_w_a + cost::move_w_ma + cost::move_w_ar * 2 + cost::shift_w_by(2) +
           cost::move_w_xr);
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(0xB911);
  }
  u32 d0 = 0;
  charge(cost::bsr);
  r.read_controls(d0);
  // The old value is tested, and the set-up call counts too: the first call sees 600 and the 600th
  // sees 1, which ends the choice.
  const u16 time = rd(r.timer);
  wr(r.timer, static_cast<u16>(time - 1));
  charge(cost::addq_w_a + cost::bcc_taken + cost::btst_a * 2 + cost::bcc_taken * 2);
  // The ending buttons are read from live, not from new_presses.
  if (time != 1 && (rd(r.live) & 0x50) == 0) {
    const u32 label_from = r.first + entry_size;
    // The label is placed from the second entry: the low six bits are dropped and 0x400 taken off,
    // so a y of 0x0E00 gives 0x0A00.
    const u16 lx = static_cast<u16>(((rd(draw_x, label_from) + 0x140) & 0xFFC0) - 0x400);
    const u16 ly = static_cast<u16>((rd(draw_y, label_from) & 0xFFC0) - 0x400);
    charge(cost::move_w_dr * 2 + cost::alu_w_mr * 4 + cost::move_w_mr * 3 + cost::bsr);
    emit_sprite_words(0x0B30, 0x2526, lx, ly, 0x0202);
    const u8 presses = rd(r.new_presses);
    const u16 y = rd(draw_y, frame);
    charge(cost::btst_a + cost::bcc_taken + cost::alu_w_dr + cost::bcc_taken);
    // Frame and cursor move together, so the number stays in step with the picture. At the last
    // place this test fails and the opposite press is still looked at.
    if ((presses & 0x08) != 0 && y != r.y_last) {
      wr(draw_y, frame, static_cast<u16>(y + 0xA00));
      wr(r.cursor, static_cast<u16>(rd(r.cursor) + 1));
      charge(cost::alu_w_md + cost::addq_w_a + cost::move_w_mr + cost::bsr);
      sound_request<V>(r.move_sound);
    } else if ((presses & 0x04) != 0 && y != r.y_first) {
      wr(draw_y, frame, static_cast<u16>(y - 0xA00));
      wr(r.cursor, static_cast<u16>(rd(r.cursor) - 1));
      charge(cost::btst_a + cost::bcc_taken + cost::alu_w_dr + cost::alu_w_md + cost::addq_w_a + cost::move_w_mr +
             cost::bsr);
      sound_request<V>(r.move_sound);
    }
    for (u32 k = 0; k < 4; k++) {
      const u32 e = r.first + k * entry_size;
      // The sums wrap at 16 bits, so the offset 0xFC00 acts as -0x400: a y of 0x0400 comes out as
      // 0.
      const u16 x = static_cast<u16>((rd(draw_x, e) & 0xFFC0) + rd(draw_offset_x, e));
      const u16 ey = static_cast<u16>((rd(draw_y, e) & 0xFFC0) + rd(draw_offset_y, e));
      // five move.w, two andi.w, two add.w, the call, lea and dbra
      charge(cost::move_w_dr * 5 + cost::alu_w_mr * 2 + cost::alu_w_dr * 2 + cost::bsr + cost::lea_d +
             cost::dbra(k, 4));
      emit_sprite_words(rd(draw_attribute, e), rd(draw_code, e), x, ey, rd(draw_size, e));
    }
    charge(cost::moveq + cost::rts);
    return true;
  }
  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(r.end_sound);
  // The ship type changes here and not while the cursor moves; return_into_play reads it right
  // afterwards for the new ship task.
  wr(r.ship_type, rd(r.cursor));
  for (u32 k = 0; k < 4; k++) wr(select_mark, r.first + k * entry_size, u16{0});
  // The US program clears the slot's word +8, the Japanese one its byte +8
  // alone (the ship select's set-up mark).
  if constexpr (V == version_us) wr(select_setup, slot, u16{0});
  else wr(select_setup_flags, slot, u8{0});
  charge(cost::move_w_ar + cost::move_w_ra + cost::clr_w_d * 5 + cost::moveq + cost::rts);
  return false;
}

}  // namespace

// Fills four entries in a row. Of flags just the high word is used, and the codes go up by 0x14:
// 0x200C, 0x2020, 0x2034, 0x2048. Both table addresses must already be those of the running
// program, as nothing is translated here.
void set_ship_choice_entry(u32 flags, u32 positions, u32 attributes, u32 first, u16 first_code) {
  for (u32 i = 0; i < 4; i++) {
    const u32 e = first + i * entry_size;
    bus_write16(select_mark.of(e).address, static_cast<u16>(flags >> 16), lane_word);
    bus_write16(draw_attribute.of(e).address, rom_read16(attributes + 2 * i), lane_word);
    bus_write16(draw_code.of(e).address, static_cast<u16>(first_code + 0x14 * i), lane_word);
    bus_write32(draw_position.of(e).address, rom_read32(positions + 4 * i));
    bus_write16(draw_size.of(e).address, 0x0202, lane_word);
    // Both offsets in one long, 0xFC00 each.
    bus_write32(draw_offsets.of(e).address, 0xFC00FC00);
    // swap, move.w, move.w (a2)+, move.w, add.w, move.l (a1)+, move.w #, move.l #, lea, dbra
    charge(cost::move_w_ri * 4 + cost::move_l_ir + cost::move_l_ri * 2 + cost::alu_w_rr + cost::lea_d +
           cost::dbra(i, 4));
  }
  charge(cost::rts);
}

// True while the choice is open. The slot is touched only on the closing call, which clears its
// set-up mark.
template <int V>
bool reselect_p1_ship(u32 slot) {
  return reselect<V>(p1_reselect, slot);
}
KV_US(reselect_p1_ship);
KV_JP(reselect_p1_ship);  // p1_ship_reselect_jp

template <int V>
bool reselect_p2_ship(u32 slot) {
  return reselect<V>(p2_reselect, slot);
}
KV_US(reselect_p2_ship);
KV_JP(reselect_p2_ship);  // p2_ship_reselect_jp
