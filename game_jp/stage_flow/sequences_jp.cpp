// The Japanese loop-end and closing sequences. Their steps, page mode and page
// and line logic are the US routines'; the typing is their own: each character
// a 2 x 2 block of tiles with a typing sound, one every three frames (loop-end)
// or two (closing), with longer pauses at fixed characters.
#include "game/draw/draw.h"
#include "game/stage_flow/sequence_steps.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 text_attribute = 0xC400;
constexpr u16 typing_sound = 0x3982;
constexpr u16 long_pause = 10;

// A character after which the next one waits the long pause.
struct Pause {
  u16 line;
  u16 character;
};
constexpr Pause loop_end_pauses[] = {{4, 6}, {14, 8}, {16, 4}, {22, 5}};
constexpr Pause closing_pauses[] = {{17, 4}};

struct Typing {
  const SequenceTables& tables;
  bool marks_silent;  // a line's bit 7 silences its first character
  u16 wait;           // countdown between characters
  const Pause* pauses;
  u32 pause_count;
};

// Column cells of line p of a page, from 17 down by 3; rows 2c + 1 and 2c + 2.
u32 character_cell(u16 c, u16 p) {
  return vram_layer2 + (2u * c + 1) * 256 + static_cast<u8>(17 - 3 * p) * 4u;
}

void type_character(u32 slot, const Typing& t) {
  const TextTurn turn = typewriter_turn<version_jp>(slot, t.tables);
  if (!turn.due) return;
  if (t.marks_silent && turn.new_line) {
    charge(cost::btst_d + cost::bcc_taken);
    if ((turn.count_word & 0x80) != 0) {
      wr(sequence_silent, slot, u16{1});
      charge(cost::move_w_md);
    }
  }
  const u16 code = rd(sequence_code, slot);
  wr(sequence_code, slot, static_cast<u16>(code + 4));
  const u16 c = static_cast<u16>(rd(sequence_chars, slot) + 1);
  wr(sequence_chars, slot, c);
  const u16 p = rd(sequence_lines_done, slot);
  // the addq.w to d16 of the code and the count
  charge(cost::move_w_dr * 3 + cost::addq_w_d * 2 + cost::mulu + cost::alu_w_rr * 4 + cost::moveq * 2 +
         cost::bsr);
  put_tile_block(u32{text_attribute} << 16 | code, 1, 1, character_cell(c, p));
  if (t.marks_silent) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(sequence_silent, slot) == 0) {
      charge(cost::move_w_mr + cost::bsr);
      sound_request<version_jp>(typing_sound);
    }
    wr(sequence_silent, slot, u16{0});
    charge(cost::clr_w_d);
  } else {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<version_jp>(typing_sound);
  }
  const u16 line = rd(sequence_line, slot);
  u16 wait = t.wait;
  charge(cost::moveq);
  for (u32 k = 0; k < t.pause_count; k++) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (line != t.pauses[k].line) continue;
    charge(cost::alu_w_dr + cost::bcc_taken);
    if (c == t.pauses[k].character) {
      wait = long_pause;
      charge(cost::moveq);
    }
  }
  typewriter_character_done(slot, wait);
}

}  // namespace

template <>
void run_loop_end_sequence<version_jp>(u32 slot) {
  run_loop_end_steps<version_jp>(slot);
  type_character(slot, Typing{loop_end_tables<version_jp>, true, 2, loop_end_pauses, sizeof loop_end_pauses / sizeof(Pause)});
}

template <>
Flags run_stage_change_sequence<version_jp>(u32 slot) {
  run_closing_steps<version_jp>(slot);
  if (closing_pages_on(slot)) return run_text_pages<version_jp>(slot);
  type_character(slot, Typing{closing_tables<version_jp>, false, 1, closing_pauses, sizeof closing_pauses / sizeof(Pause)});
  return {};
}
