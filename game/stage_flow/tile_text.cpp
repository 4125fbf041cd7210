// The tile text display: lines of pre-drawn character tiles typed onto the
// text layer in blocks, a row every five frames, in pages cleared between
// them.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/sequence_steps.h"
#include "game/stage_flow/stage_flow.h"

namespace {

constexpr u32 page_size_table = 0x3E096;
constexpr u32 line_length_table = 0x3E104;
constexpr u32 line_wait_table = 0x3E170;
constexpr Field<u16> tile_text_slot_word_20{20};  // 2 from the set-up on, read by nothing here

}  // namespace

void clear_tile_text_block() {
  charge(cost::moveq * 3 + cost::lea_a + cost::bsr);
  fill_tile_block(0, 5, 23, 0x400360);
  charge(cost::rts);
}

void tile_text_init(u32 slot, u32 body) {
  // The entry's words +16 to +30, the text's state.
  const u32 state = body_script_timer.of(body).address;
  for (u32 k = 0; k < 8; k++) {
    ram_write16(state + 2 * k, 0);
    charge(cost::clr_w_i + cost::dbra(k, 8));
  }
  wr(tile_text_blocks_done, slot, u16{0});
  wr(tile_text_block_wait, slot, u16{0});
  // the two slot words by one clr.l to d16 of the slot
  charge(cost::clr_l_d + cost::bsr);
  clear_tile_text_block();
  wr(tile_text_slot_word_20, slot, u16{2});
  charge(cost::move_w_md + cost::rts);
}

template <int V>
TextTurn tile_text_turn(u32 slot, u32 body) {
  TextTurn turn{};
  const u16 wait = static_cast<u16>(rd(tile_text_wait, body) - 1);
  wr(tile_text_wait, body, wait);
  charge(cost::addq_w_d + cost::bcc_taken);
  if ((wait & 0x8000) == 0) return turn;
  const u16 n = rd(tile_text_block, body);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::bcc_taken);
  if (n == tile_text_blocks<V>) {
    clear_tile_text_block();
    charge(cost::bsr);
    end_object(slot);
    return turn;
  }
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(tile_text_blocks_done, slot) == rd(tile_text_page_blocks, body)) {
    clear_tile_text_block();
    wr(tile_text_page_blocks, body, rom_read16(rom_address<V>(page_size_table) + 2 * n));
    wr(tile_text_blocks_done, slot, u16{0});
    charge(cost::move_w_rd + cost::clr_w_d);
  }
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(tile_text_rows_done, body) == rd(tile_text_rows, body)) {
    turn.new_line = true;
    turn.count_word = rom_read16(rom_address<V>(line_length_table) + 2 * n);
    wr(tile_text_code, body, static_cast<u16>(tile_text_first_code<V> + 0x30 * n));
    wr(tile_text_block_wait, slot, rom_read16(rom_address<V>(line_wait_table) + 2 * n));
    wr(tile_text_rows, body, static_cast<u16>(turn.count_word & 0xFF7F));
    wr(tile_text_rows_done, body, u16{0});
    charge(cost::mulu + cost::move_w_rd * 3 + cost::clr_w_d);
  }
  turn.due = true;
  return turn;
}
KV_US(tile_text_turn);
KV_JP(tile_text_turn);

void tile_text_row_done(u32 slot, u32 body, u16 wait) {
  charge(cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
  if (rd(tile_text_rows_done, body) == rd(tile_text_rows, body)) {
    wr(tile_text_wait, body, rd(tile_text_block_wait, slot));
    wr(tile_text_blocks_done, slot, static_cast<u16>(rd(tile_text_blocks_done, slot) + 1));
    wr(tile_text_block, body, static_cast<u16>(rd(tile_text_block, body) + 1));
    // the wait copied d16 to d16; addq.w #1 to d16 of the slot and of the body
    charge(cost::move_w_dd + cost::addq_w_d * 2 + cost::rts);
  } else {
    wr(tile_text_wait, body, wait);
    charge(cost::move_w_md + cost::rts);
  }
}

// A row of two tiles side by side on one map row.
template <int V>
void tile_text_update(u32 slot, u32 body) {
  if (!tile_text_turn<V>(slot, body).due) return;
  const u16 c = rd(tile_text_code, body);
  wr(tile_text_code, body, static_cast<u16>(c + 2));
  const u16 k = static_cast<u16>(rd(tile_text_rows_done, body) + 1);
  wr(tile_text_rows_done, body, k);
  const u16 s = rd(tile_text_blocks_done, slot);
  const u32 address = vram_layer2 + 256 * (k + 1u) + 4 * static_cast<u16>(24 - 4 * s);
  // the addq.w to d16 of the code and the count; lsl.w #8 of the row, lsl.w
  // #2 of the column
  charge(cost::move_w_dr * 3 + cost::addq_w_d * 2 + cost::shift_w_by(8) + cost::shift_w_by(2) + cost::alu_w_rr * 3 +
         cost::bsr);
  put_tile_block(u32{0xC400} << 16 | c, 1, 0, address);
  tile_text_row_done(slot, body, 4);
}
KV_US(tile_text_update);
