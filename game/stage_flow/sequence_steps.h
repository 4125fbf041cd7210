// The parts of the loop-end and closing sequences and of the tile text that
// both programs' routines share: the timed steps, the page mode, and the page
// and line (or block) logic around the typing. Each program types its own
// characters between them.
#pragma once
#include "board/m68k_prelude.h"

// A typed text's tables (the US program's addresses, moved by the relation
// where they are read) and its per-version constants.
struct SequenceTables {
  u32 steps;
  u32 page_sizes;
  u32 line_lengths;
  u32 line_pauses;
  u16 first_code;  // of line 0; each line 48 codes on
  u16 last_line;
  u16 length_mask;
};
template <int V>
inline constexpr SequenceTables loop_end_tables{
    0x3E00E, 0x3E030, 0x3E0A2, 0x3E10E, 0x14CA, V == version_us ? u16{27} : u16{23}, 0xFF7F};
template <int V>
inline constexpr SequenceTables closing_tables{0x3E020, 0x3E068, 0x3E0D8, 0x3E144,
                                               V == version_us ? u16{0x1ACA} : u16{0x1A9A},
                                               V == version_us ? u16{22} : u16{21}, 0xFFFF};

// The loop-end's word +26: 1 = the next character is typed silently.
inline constexpr Field<u16> sequence_silent{26};

// The step of the slot's index when its counter value has come (at most one a
// frame), read in the program ROM wherever the index leads.
template <int V>
void run_loop_end_steps(u32 slot);
template <int V>
void run_closing_steps(u32 slot);
// True once the closing sequence's step 6 has turned to the text pages.
bool closing_pages_on(u32 slot);
// The text pages and then the closing scene; carry on the scene's last frame.
template <int V>
Flags run_text_pages(u32 slot);

// What a typed text's turn found: whether a character (or row) is due, and
// whether a new line (or block) began, with its count word as the table holds
// it (bit 7 may mark its first character silent).
struct TextTurn {
  bool due;
  bool new_line;
  u16 count_word;
};
// The typewriter's turn: its countdown, the text's end, a page break (the band
// drawn again) and a new line.
template <int V>
TextTurn typewriter_turn(u32 slot, const SequenceTables& t);
// After a character: at the line's end its pause and the next line, else the
// wait given.
void typewriter_character_done(u32 slot, u16 wait);

// ---- The tile text --------------------------------------------------------------

// The text's per-version constants: the block that ends it, the first tile
// code of block 0 (each block 48 codes on).
template <int V>
inline constexpr u16 tile_text_blocks = V == version_us ? 5 : 8;
template <int V>
inline constexpr u16 tile_text_first_code = V == version_us ? 0x19DA : 0x191A;
// Rows 3-26 of columns 24 down to 19.
void clear_tile_text_block();
// The text's state: in its first body entry, and two words of its slot.
inline constexpr Field<u16> tile_text_block{18};
inline constexpr Field<u16> tile_text_page_blocks{20};
inline constexpr Field<u16> tile_text_rows{22};
inline constexpr Field<u16> tile_text_wait{24};  // signed
inline constexpr Field<u16> tile_text_silent{26};
inline constexpr Field<u16> tile_text_code{28};
inline constexpr Field<u16> tile_text_rows_done{30};
inline constexpr Field<u16> tile_text_blocks_done{32};  // slot; its low byte places the block
inline constexpr Field<u8> tile_text_blocks_done_low{33};
inline constexpr Field<u16> tile_text_block_wait{34};   // slot
// The turn: the countdown, the end after the last block (area cleared, object
// ended: nothing due), a new page and a new block.
template <int V>
TextTurn tile_text_turn(u32 slot, u32 body);
// After a row: at the block's end its wait and the next block, else the wait given.
void tile_text_row_done(u32 slot, u32 body, u16 wait);
