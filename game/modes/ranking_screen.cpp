// The ranking screen: the five best games drawn from ranking_table over the
// framed picture of layer 1, within one call; and the sideways jitter of
// layer 0's lines that the mode adds every frame.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 ship_icons = 0x004332;  // a TileCell a ship type
constexpr u32 plain = 0xD6000000u;    // attribute words in the high word
constexpr u32 second_loop = 0xCC000000u;
constexpr u32 entry_step = 0x18;  // from one entry's line to the next one's
constexpr u16 hyphen = 0x36C;
constexpr u16 letter_a = 0x394;
constexpr u16 letter_l = 0x3AA;

// Top band, left edge, right edge, body, bottom band: all 300 cells of the screen.
constexpr TileBlock frame_blocks[5] = {
    {0x03000472, 1, 12, 0x2000CC},  {0x0300044E, 17, 0, 0x20004C}, {0x03000460, 17, 0, 0x20074C},
    {0x0200048C, 15, 12, 0x2000C4}, {0x0200055C, 1, 14, 0x200004},
};

// The stage number of an entry (0 shown as 1), ending at the place.
template <int V>
void print_stage(u32 attribute, u16 stage, bool zero_as_one, u32 place) {
  charge(cost::tst_w_r + cost::bcc_taken);
  if (zero_as_one && stage == 0) {
    stage = 1;
    charge(cost::moveq);
  }
  charge(cost::bsr);
  print_bcd_large<V>(attribute, binary_to_bcd(stage).bcd, place);
}

}  // namespace

template <int V>
void draw_ranking_screen() {
  for (const TileBlock& b : frame_blocks) {
    charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
    put_tile_block_16x16(b.cell, b.runs, b.cells, b.start);
  }
  for (u8 id = 0x8B; id <= 0x94; id++) {
    charge(cost::bsr);
    print_message_large(id);
    charge(cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken);
  }
  charge(cost::moveq + cost::lea_a * 2 + cost::bsr);
  const u32 names = print_ranking_names(0, 0x400A84, ranking_names.address);
  charge(cost::moveq + cost::lea_a + cost::bsr);
  print_ranking_names(3, 0x400A64, names);

  u32 loop_marks = ranking_loop_marks.address;
  u32 stages = ranking_stages.address;
  charge(cost::lea_a * 4 + cost::moveq + cost::bsr);
  print_ranking_stages<V>(0, 0x40107C, 0x400F7C, loop_marks, stages);
  charge(cost::lea_a * 2 + cost::moveq + cost::bsr);
  print_ranking_stages<V>(3, 0x40105C, 0x400F5C, loop_marks, stages);

  charge(cost::moveq + cost::lea_a * 2 + cost::bsr);
  const u32 scores = print_ranking_scores<V>(0, 0x401984, ranking_scores.address);
  charge(cost::moveq + cost::lea_a + cost::bsr);
  print_ranking_scores<V>(3, 0x401964, scores);

  u32 chains = ranking_best_chains.address;
  charge(cost::moveq + cost::lea_a * 2 + cost::bsr);
  print_ranking_chains<V>(0, 0x40177C, chains);
  charge(cost::moveq + cost::lea_a + cost::bsr);
  print_ranking_chains<V>(3, 0x40175C, chains);

  static constexpr u32 icon_places[5] = {0x400A7C, 0x400A5C, 0x400A44, 0x400A2C, 0x400A14};
  for (u32 k = 0; k < ranking_ship_types.count; k++) {
    const u32 cell = rom_read32(rom_address<V>(ship_icons) + 4u * rd(ranking_ship_types[k]));
    // move.w (a0)+; lsl.w #2 to the icon's long; move.l d16; moveq x2; bsr
    charge(cost::move_w_ir + cost::shift_w_by(2) + cost::move_l_dr + cost::moveq * 2 + cost::bsr);
    put_tile_block(cell, 1, 1, icon_places[k]);
    charge(cost::lea_d + cost::dbra(k, ranking_ship_types.count));
  }
  charge(cost::rts);
}
KV_US(draw_ranking_screen);
KV_JP(draw_ranking_screen);

u32 print_ranking_names(u16 count, u32 place, u32 names) {
  u32 entry = place;
  u32 name = names;
  for (u32 k = 0; k <= count; k++) {
    u32 at = entry;
    u32 next = entry - entry_step;
    charge(cost::move_rr * 2 + cost::moveq);
    for (u32 letter = 0; letter < 3; letter++) {
      const u16 w = ram_read16(name);
      // move.w (a0); beq to the blank name, through on the letters
      charge(cost::move_w_ir + (w == 0 ? cost::bcc_taken : cost::bcc_not_taken));
      if (w == 0) {
        // An entry without a name: the blank-name picture over its width.
        charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr);
        put_tile_block(plain | 0x3D2, 1, 4, at);
        name += 6;
        next = at - entry_step;
        charge(cost::lea_d * 2 + cost::bra);
        break;
      }
      name += 2;
      put_large_character(plain | w, at);
      at += 0x200;
      charge(cost::lea_d + cost::dbra(letter, 3));
    }
    entry = next;
    charge(cost::dbra(k, count + 1u));
  }
  charge(cost::rts);
  return name;
}

template <int V>
void print_ranking_stages(u16 count, u32 right, u32 left, u32& loop_marks, u32& stages) {
  for (u32 k = 0; k <= count; k++) {
    const u16 v = ram_read16(loop_marks);
    loop_marks += 2;
    const u16 s = ram_read16(stages);
    charge(cost::move_w_ir * 2 + cost::alu_w_rr * 4 + cost::bcc_taken * 4);
    if (v <= 1 || v == 3) {
      print_stage<V>(v == 3 ? second_loop : plain, s, true, right);
    } else if (v == 0xFE || v == 0xFF) {
      // The completed mark.
      const u32 attribute = v == 0xFF ? second_loop : plain;
      put_large_character(attribute | letter_a, left);
      put_large_character(attribute | letter_l, right);
      put_large_character(attribute | letter_l, right + 0x100);
    } else {
      charge(cost::bsr);
      print_bcd_large<V>(plain, binary_to_bcd(v).bcd, left);
      put_large_character(plain | hyphen, right);
      print_stage<V>(plain, s, false, right + 0x100);
    }
    stages += 2;
    right -= entry_step;
    left -= entry_step;
    charge(cost::addq_l_r + cost::lea_d * 2 + cost::dbra(k, count + 1u));
  }
  charge(cost::rts);
}
KV_US(print_ranking_stages);
KV_JP(print_ranking_stages);

template <int V>
u32 print_ranking_scores(u16 count, u32 place, u32 scores) {
  for (u32 k = 0; k <= count; k++) {
    charge(cost::move_l_ir + cost::move_l_mr + cost::bsr);
    print_bcd_large<V>(plain, ram_read32(scores), place);
    place -= entry_step;
    scores += 4;
    charge(cost::lea_d + cost::addq_l_r + cost::dbra(k, count + 1u));
  }
  charge(cost::rts);
  return scores;
}
KV_US(print_ranking_scores);
KV_JP(print_ranking_scores);

template <int V>
void print_ranking_chains(u16 count, u32 place, u32& chains) {
  for (u32 k = 0; k <= count; k++) {
    charge(cost::move_w_ir + cost::bsr);
    const u32 bcd = binary_to_bcd(ram_read16(chains)).bcd;
    charge(cost::move_l_mr + cost::bsr);
    print_bcd_large<V>(plain, bcd, place);
    place -= entry_step;
    chains += 2;
    charge(cost::lea_d + cost::addq_l_r + cost::dbra(k, count + 1u));
  }
  charge(cost::rts);
}
KV_US(print_ranking_chains);
KV_JP(print_ranking_chains);  // print_ranking_counts_jp

template <int V>
void print_bcd_large(u32 attribute, u32 value, u32 place) {
  charge(cost::moveq);
  for (u32 k = 0; k < 8; k++) {
    const u8 glyph = program_tables<V>().rom_003B26.byte(value & 0xF);
    // the digit and its glyph byte; asl.w #1 of the glyph to its top tile
    charge(cost::move_rr + cost::alu_w_rr + cost::move_w_dr + cost::alu_w_rr * 2 + cost::shift_w_by(1));
    put_large_character(attribute | static_cast<u16>(large_font + 2 * glyph), place);
    // cmp.l; bcs out of the loop after the last digit, through before the others
    charge(cost::cmp_l_rr + (value < 16 ? cost::bcc_taken : cost::bcc_not_taken));
    if (value < 16) break;
    value >>= 4;
    // lsr.l #4; one cell to the left, the low word kept within the map's 16 KB.
    place = (place & 0xFFFF0000u) | ((place - 0x100) & 0x3FFF);
    charge(cost::shift_l_by(4) + cost::alu_w_rr * 2 + cost::dbra(k, 8));
  }
  charge(cost::rts);
}
KV_US(print_bcd_large);
KV_JP(print_bcd_large);  // print_tall_number_jp

void print_message_large(u8 id) { print_message_two_cells(id, large_font); }

void add_noise_to_layer0() {
  // Bit 14 of the word that the vblank writes to layer 0's first control
  // word: its per-line offsets. The vblank reloads the word after each write.
  const RamByte line_offsets_on = high_byte(next_scroll[0]);
  wr(line_offsets_on, static_cast<u8>(rd(line_offsets_on) | 0x40));
  charge(cost::bset_a + cost::lea_a + cost::move_w_mr);
  for (u32 line = 0; line <= 240; line++) {
    const u32 low_byte_at = layer0_line_scroll + 4 * line + 1;
    const u8 step = static_cast<u8>(random_byte_3daa().value);
    bus_write8(low_byte_at, static_cast<u8>(bus_read8(low_byte_at) + step));
    charge(cost::bsr + cost::alu_w_ri + cost::addq_l_r + cost::dbra(line, 241));
  }
  charge(cost::rts);
}
