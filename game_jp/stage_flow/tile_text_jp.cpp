// The Japanese tile text: eight blocks, each row a 2 x 2 group of tiles on two
// map rows with a typing sound (but for a marked block's first row), and two
// longer pauses inside blocks 4 and 6. Its page, block and row logic is the US
// handler's.
#include "game/draw/draw.h"
#include "game/stage_flow/sequence_steps.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 typing_sound = 0x3982;
constexpr u16 row_wait = 4;
constexpr u16 long_wait = 20;

// The rows after which the next one waits the long pause: (block, row).
constexpr u16 long_pauses[][2] = {{4, 4}, {6, 6}};

}  // namespace

template <>
void tile_text_update<version_jp>(u32 slot, u32 body) {
  const TextTurn turn = tile_text_turn<version_jp>(slot, body);
  if (!turn.due) return;
  if (turn.new_line) {
    charge(cost::btst_d + cost::bcc_taken);
    if ((turn.count_word & 0x80) != 0) {
      wr(tile_text_silent, body, u16{1});
      charge(cost::move_w_md);
    }
  }
  const u16 c = rd(tile_text_code, body);
  wr(tile_text_code, body, static_cast<u16>(c + 4));
  const u16 r = static_cast<u16>(rd(tile_text_rows_done, body) + 1);
  wr(tile_text_rows_done, body, r);
  const u8 s = rd(tile_text_blocks_done_low, slot);
  const u32 address = vram_layer2 + 256 * (2u * r + 1) + 4 * static_cast<u8>((6 - s) * 4);
  // the addq.w to d16 of the code and the count; lsl.w #8 of the row; lsl.b
  // #2 and lsl.w #2 of the column
  charge(cost::move_w_dr * 3 + cost::addq_w_d * 2 + cost::shift_w_by(8) + cost::shift_w_by(2) * 2 +
         cost::alu_w_rr * 4 + cost::moveq * 2 + cost::bsr);
  put_tile_block(u32{0xC400} << 16 | c, 1, 1, address);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(tile_text_silent, body) == 0) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<version_jp>(typing_sound);
  }
  wr(tile_text_silent, body, u16{0});
  charge(cost::clr_w_d);
  const u16 b = rd(tile_text_block, body);
  u16 wait = row_wait;
  charge(cost::moveq);
  for (const auto& pause : long_pauses) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (b != pause[0]) continue;
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (r == pause[1]) {
      wait = long_wait;
      charge(cost::moveq);
    }
  }
  tile_text_row_done(slot, body, wait);
}
