// The ranking name entry: a finished player's final score enters the ranking
// table and, when it places, the player picks three letters on a grid of 4 x 7
// within the time limit; both players may enter at once. After the last one
// the screen fades out and the game returns to the attract cycle.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// Indexed by the place x 8 that insert_ranking_entry returns; the fourth word of each group is not
// read.
constexpr u32 place_labels = 0x0065C6;  // 8 bytes a place, three tile codes
// The codes stored in the ranking, one word a grid cell. They are separate from the tiles of
// rom_0065EE, which draw the same cells, so both tables must keep the same cell order.
constexpr u32 grid_letter_codes = 0x006626;
constexpr u32 title_words = 0x00665E;
// The last cell of the grid: row 3, column 6, 3 x 7 + 6 = 27.
constexpr u16 end_mark = 27;
constexpr u16 letter_space = 0x352;
constexpr u16 choose_sound = 0x401D;
constexpr u16 cursor_code = 0x381F;
constexpr u16 first_choosing_frame = 0x80;
// Choosing runs from frame 0x80 up to frame 0xE8F, which is 3600 frames.
constexpr u16 time_up_frame = 0xE90;
// The countdown passes three marks: 0xA0 changes the sound, 0x80 starts the fade-out and 0 ends
// the entry.
constexpr u16 end_countdown_start = 0xC0;
constexpr u32 preview_cell = 0xCD000000u;

// Limits of the cursor in 1/64 pixels, x being the vertical axis and larger upward. Cells are
// 0x800 (32 pixels) apart, so 0x2A00 - 0x1200 = 3 steps give 4 rows and 0x3600 - 0x0600 = 6 steps
// give 7 columns.
constexpr u16 cursor_top = 0x2A00;
constexpr u16 cursor_bottom = 0x1200;
constexpr u16 cursor_left = 0x0600;
constexpr u16 cursor_right = 0x3600;

// What differs between the two players. The entry's state lives in the player's ship record, under
// the name-entry fields, so both players can run the same routines side by side.
struct EntrySide {
  u32 record;
  RamWord controls;
  void (*read_controls)(u32&);
  RamLong score;
  RamLong best_score;
  // A bit number, not a mask: 1 and 2 stand for 0x0002 and 0x0004 in player_flags, the two bits
  // tested together as 0x0006.
  u16 bit;
  u16 attribute;
  u16 side;
  u16 start_y;
  u32 label;
};

constexpr EntrySide entry_sides[2] = {
    {p1_ship, p1_controls, &read_p1_controls, p1_score, p1_best_score, 1, 0x3F30, 0, 0x0600, 0x400470},
    {p2_ship, p2_controls, &read_p2_controls, p2_score, p2_best_score, 2, 0x1830, 1, 0x0E00, 0x401270},
};

// What the side of a record picks: its places on the screen and its START bit.
struct SidePlaces {
  // The cell of the first chosen letter; the next letters follow 0x200 apart.
  u32 preview;
  u16 mark_y;
  u8 start_bit;
};
SidePlaces side_places(u32 record) {
  charge(cost::tst_w_d + cost::bcc_taken);
  return rd(entry_side, record) == 0 ? SidePlaces{0x400870, 0x1100, 0x01}
                                     : SidePlaces{0x401670, 0x2D00, 0x08};
}

// Moves x to the nearest grid row, where (x + 0x200) & 0x7C0 is 0x400. For x = 0x2900 the masked
// part is 0x300, so the result is 0x2900 - 0x300 + 0x400 = 0x2A00. A row position comes back
// unchanged, so calling it again does no harm.
u16 snap_x(u16 x) {
  charge(cost::move_rr + cost::alu_w_rr * 3);
  return static_cast<u16>(x - ((x + 0x200) & 0x7C0) + 0x400);
}
// The same for columns, whose positions have (y - 0x200) & 0x7C0 equal to 0x400: y = 0x0700 gives
// 0x0700 + 0x400 - 0x500 = 0x0600.
u16 snap_y(u16 y) {
  charge(cost::move_rr + cost::alu_w_rr * 3);
  return static_cast<u16>(y + 0x400 - ((y - 0x200) & 0x7C0));
}

// The cursor from the buttons held: 4 pixels a frame along each axis with a
// direction held, the axis snapped to the grid without one.
void move_cursor(u32 record, u8 held) {
  charge(cost::alu_w_rr + cost::bcc_taken);
  // The low four bits are the directions. With none held, both axes snap at once.
  if ((held & 0x0F) == 0) {
    charge(cost::bsr);
    snap_to_grid_32(record);
    return;
  }
  u16 x = rd(cursor_x, record);
  charge(cost::move_w_dr + cost::btst_mr * 2 + cost::bcc_taken * 2);  // btst #0, btst #1
  // Bit 0 is tested first, so it wins if both vertical directions are held. The sum is made in int
  // before the comparison, so it cannot wrap past the limit.
  if ((held & 0x01) != 0) {
    x = x + 0x100 > cursor_top ? cursor_top : static_cast<u16>(x + 0x100);
  } else if ((held & 0x02) != 0) {
    x = x - 0x100 < cursor_bottom ? cursor_bottom : static_cast<u16>(x - 0x100);
  } else {
    x = snap_x(x);
  }
  wr(cursor_x, record, x);
  u16 y = rd(cursor_y, record);
  // btst #2, btst #3
  charge(cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd + cost::move_w_dr + cost::btst_mr * 2 +
         cost::bcc_taken * 2);
  // Bit 2 moves toward lower y and bit 3 toward higher y; bit 2 wins if both are held.
  if ((held & 0x04) != 0) {
    y = y - 0x100 < cursor_left ? cursor_left : static_cast<u16>(y - 0x100);
  } else if ((held & 0x08) != 0) {
    y = y + 0x100 > cursor_right ? cursor_right : static_cast<u16>(y + 0x100);
  } else {
    y = snap_y(y);
  }
  wr(cursor_y, record, y);
  charge(cost::alu_w_rr + cost::bcc_taken + cost::move_w_rd);
}

// Side 0 draws on odd frames and side 1 on even ones, so the two players' cursor sprites take
// turns and do not share a frame.
bool sprite_frame(u32 record) {
  charge(cost::move_w_ar + cost::alu_w_rr + cost::alu_w_dr + cost::bcc_taken);
  return (rd(frame_count) & 1) != rd(entry_side, record);
}

// Appends straight into the ranking table through name_address, which insert_ranking_entry must
// have set. The count is not checked here: callers must hold it below 3, or the word would land
// past the three of this name.
void store_letter(u32 record, u16 code) {
  const u16 n = rd(letters_entered, record);
  mem_write16(rd(name_address, record) + 2u * n, code);
  wr(letters_entered, record, static_cast<u16>(n + 1));
  charge(cost::move_l_dr + cost::move_w_dr + cost::alu_w_rr + cost::move_w_ri + cost::addq_w_d);
}

// Spaces for the letters not chosen.
void fill_with_spaces(u32 record) {
  for (;;) {
    charge(cost::alu_w_dr + cost::bcc_taken);
    // With three letters stored already nothing is added; after one letter two spaces follow.
    if (rd(letters_entered, record) >= 3) break;
    store_letter(record, letter_space);
  }
}

// Reads the grid_index last stored by run_name_entry. On time up that is the cell of the frame
// before, since the branch returns before a new index is made.
void store_letter_under_cursor(u32 record) {
  charge(cost::move_w_dr + cost::alu_w_rr + cost::lea_a);
  store_letter(record, rom_read16(grid_letter_codes + 2u * rd(grid_index, record)));
}

// The player's name-entry bit in player_flags, by its number in the record.
u16 player_bit_of(u32 record) {
  charge(cost::move_w_dr + cost::bset_d);
  return static_cast<u16>(1u << (rd(entry_player_bit, record) & 15));
}

// The entry is over: the last player starts the end countdown, any other
// leaves the score task to the one still entering.
void finish_entry(u32 record) {
  // The last player's own bit stays set here, and end_name_entry clears it after the countdown.
  // With flags 0x0006, player 1 finishing leaves 0x0004; player 2 finishing then finds no other
  // bit and starts the countdown.
  const u16 bit = player_bit_of(record);
  const u16 flags = rd(player_flags);
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::bcc_taken);
  if ((flags & 0x0006 & ~bit) == 0) {
    wr(end_countdown, record, end_countdown_start);
    charge(cost::move_w_rd);
  } else {
    wr(player_flags, static_cast<u16>(flags & ~bit));
    charge(cost::alu_w_ra);
  }
}

// A zero entry_frames marks the first call, which files the score and sets up the record. That
// call ends in run_name_entry, which raises the count to 1, so later calls go straight there and
// the score is inserted once.
template <int V>
void player_name_entry(const EntrySide& s) {
  u32 d0 = 0;
  charge(cost::bsr);
  s.read_controls(d0);
  const u32 r = s.record;
  charge(cost::lea_a * 2 + cost::tst_w_d);
  if (rd(entry_frames, r) != 0) {
    charge(cost::bcc_taken + cost::bra);
    run_name_entry<V>(r, s.controls);
    return;
  }
  // The larger of the current score and the best score is the one ranked.
  const u32 score = rd(s.score) > rd(s.best_score) ? rd(s.score) : rd(s.best_score);
  charge(cost::bcc_not_taken + cost::move_l_ar * 2 + cost::cmp_l_rr + cost::bcc_taken);
  // Must be set before the ranking test: a score that does not place goes to end_name_entry, which
  // finds the player's bit through this field.
  wr(entry_player_bit, r, s.bit);
  wr(cursor_attribute, r, s.attribute);
  wr(entry_side, r, s.side);
  charge(cost::move_w_rd * 3 + cost::bsr);
  const RankingInsert placed = insert_ranking_entry(score, r);
  charge(cost::tst_w_r);
  if (placed.not_placed) {
    charge(cost::bcc_taken + cost::bra);
    end_name_entry<V>(r);
    return;
  }
  charge(cost::bcc_not_taken + cost::tst_w_a);
  // The first player to arrive clears the screen. A second one must leave it, as the grid and the
  // other player's letters are on it.
  if (rd(name_entry_screen_drawn) == 0) {
    charge(cost::bcc_not_taken + cost::bsr);
    clear_screen();
  }
  const u32 label = rom_address<V>(place_labels) + placed.place_x8;
  charge(cost::lea_a + cost::alu_l_rr);
  for (u32 k = 0; k < 3; k++) {
    charge(cost::move_w_ir + cost::alu_l_rr);
    put_large_character(0xD0000000u | rom_read16(label + 2 * k), s.label + 0x100 * k);
  }
  wr(cursor_x, r, cursor_top);
  wr(cursor_y, r, s.start_y);
  wr(letters_entered, r, u16{0});
  wr(grid_index, r, u16{0});
  wr(ranking_place_x4, r, u16{0});
  // Must be 0 here, or run_name_entry would take its countdown branch instead of counting frames.
  wr(end_countdown, r, u16{0});
  wr(entry_word_1e, r, u16{0});
  charge(cost::move_w_rd * 2 + cost::clr_w_i * 5 + cost::tst_w_a + cost::bcc_taken + cost::bra);
  // The flag is set inside begin_name_entry_screen, so the shared grid and title are drawn once;
  // both branches reach run_name_entry in this same frame.
  if (rd(name_entry_screen_drawn) == 0) {
    begin_name_entry_screen<V>(r, s.controls);
  } else {
    run_name_entry<V>(r, s.controls);
  }
}

}  // namespace

// Searches from the lowest entry up for the first score not below the new one and places the new
// score just under it, so an equal score keeps its higher place. With 50, 40, 30, 20, 10 a new 30
// gets place 3. If no entry stops the search the place is 0. The table must be in falling order.
RankingPlace find_ranking_place(u32 score, u32 record) {
  u16 place = 0;
  charge(cost::lea_a + cost::moveq);
  for (u32 k = ranking_scores.count; k-- > 0;) {
    charge(cost::cmp_l_rr + cost::move_l_ir);  // move.l -(a0), cmp.l
    if (rd(ranking_scores[k]) >= score) {
      place = static_cast<u16>(k + 1);
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::bcc_not_taken + cost::dbra(ranking_scores.count - 1 - k, ranking_scores.count));
  }
  wr(ranking_place_x4, record, static_cast<u16>(place * 4));
  // the place x 4 and x 8: lsl.w #2, lsl.w #3
  charge(cost::move_rr * 2 + cost::shift_w_by(2) + cost::shift_w_by(3) + cost::move_w_rd + cost::alu_w_rr +
         cost::rts);
  // A place equal to the table's size means the score is too low. Then moves wraps below zero, so
  // not_placed must be checked before it is used.
  return RankingPlace{.place = place,
                      .place_x8 = place * 8u,
                      .moves = static_cast<u16>(4 - place),
                      .not_placed = place >= ranking_scores.count};
}

// Opens a gap at the new place in each ranking column and fills it from the record, except the
// name, which the player's letters fill in later. A score that does not place leaves the table
// unchanged.
RankingInsert insert_ranking_entry(u32 score, u32 record) {
  charge(cost::bsr);
  const RankingPlace at = find_ranking_place(score, record);
  if (at.not_placed) {
    charge(cost::bcc_taken + cost::rts);
    return RankingInsert{.not_placed = true, .place_x8 = at.place_x8};
  }
  const u32 p = at.place;
  charge(cost::bcc_not_taken);
  // The entries p to 3, one dbra pass each, from entry 3 down.
  const u32 moved = 4 - p;
  // From the bottom up, so that each entry is copied before it is overwritten; the old entry 4
  // drops out. For place 3 one entry moves, and for place 4 none.
  for (u32 k = 4; k > p; k--) {
    wr(ranking_scores[k], rd(ranking_scores[k - 1]));
    charge(cost::move_l_dr + cost::dbra(4 - k, moved));
  }
  wr(ranking_scores[p], score);
  charge(cost::move_l_ri);
  for (u32 k = 4; k > p; k--) {
    for (u32 w = 0; w < 3; w++) wr(ranking_names[3 * k + w], rd(ranking_names[3 * (k - 1) + w]));
    charge(cost::move_w_dr * 3 + cost::dbra(4 - k, moved));
  }
  // Three words a name, so place 2 starts at word 6. store_letter writes the letters here
  // directly.
  wr(name_address, record, ranking_names[3 * p].address);
  charge(cost::lea_d + cost::move_l_rd);
  static constexpr RamArray<u16, 5> columns[4] = {ranking_loop_marks, ranking_stages, ranking_ship_types,
                                                  ranking_best_chains};
  // In the same order as columns, since one index picks both the column and its source field.
  static constexpr Field<u16> results[4] = {result_loop_mark, result_stage, result_ship_type,
                                            result_best_chain};
  for (u32 c = 0; c < 4; c++) {
    for (u32 k = 4; k > p; k--) {
      wr(columns[c][k], rd(columns[c][k - 1]));
      charge(cost::move_w_dr + cost::dbra(4 - k, moved));
    }
    wr(columns[c][p], rd(results[c], record));
    charge(cost::move_w_dp + cost::lea_d + cost::dbra(c, 4));
  }
  charge(cost::tst_w_a);
  // Comes after the columns are filled, because it replaces the loop mark just copied from the
  // record: 0xFE becomes 0xFF and other values become 3.
  if (rd(started_in_loop_2) != 0) {
    const RamWord mark = ranking_loop_marks[p];
    wr(mark, rd(mark) == 0xFE ? u16{0xFF} : u16{3});
    charge(cost::bcc_not_taken + cost::alu_w_dr + cost::bcc_taken + cost::move_w_rd);
  }
  charge(cost::rts);
  return RankingInsert{.not_placed = false, .place_x8 = at.place_x8};
}

template <int V>
void p1_name_entry() {
  player_name_entry<V>(entry_sides[0]);
}
KV_US(p1_name_entry);
KV_JP(p1_name_entry);

template <int V>
void p2_name_entry() {
  player_name_entry<V>(entry_sides[1]);
}
KV_US(p2_name_entry);
KV_JP(p2_name_entry);

template <int V>
void begin_name_entry_screen(u32 record, RamWord controls) {
  wr(name_entry_screen_drawn, u16{1});
  charge(cost::move_w_ma);
  for (u32 row = 0; row < 4; row++) {
    for (u32 column = 0; column < 7; column++) {
      const u16 tile = program_tables<V>().rom_0065EE.word(row * 7 + column);
      charge(cost::move_w_ir + cost::alu_l_rr);
      // The cells lie 0x400 apart along a row, and each lower row starts 0x10 earlier. The order
      // row x 7 + column must match the index made in run_name_entry.
      put_large_character(preview_cell | tile, 0x40035C + 0x400 * column - 0x10 * row);
      charge(cost::lea_d + cost::dbra(column, 7));
    }
    charge(cost::lea_d + cost::dbra(row, 4));
  }
  // The title: a word with its top bit set is a gap of one cell.
  u32 place = 0x400188;
  u32 word = rom_address<V>(title_words);
  charge(cost::lea_a * 2 + cost::moveq);
  // Counts drawn characters, not words read: a gap moves the place by 0x100 and leaves the count
  // alone, so the list must hold 13 words without the top bit.
  for (u32 drawn = 0; drawn < 13;) {
    const u16 w = rom_read16(word);
    word += 2;
    charge(cost::move_w_ir + cost::bcc_taken);
    if ((w & 0x8000) != 0) {
      place += 0x100;
      charge(cost::lea_d + cost::bra);
      continue;
    }
    charge(cost::moveq * 2 + cost::bsr);
    put_tile_block(0xC0000000u | w, 1, 1, place);
    place += 0x200;
    charge(cost::lea_d + cost::dbra(drawn, 13));
    drawn++;
  }
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x8009);
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block_16x16(0x0C00057A, 19, 14, 0x20004C);
  charge(cost::bsr);
  start_palette_fade_18<V>();
  charge(cost::bra);
  run_name_entry<V>(record, controls);
}
KV_US(begin_name_entry_screen);
KV_JP(begin_name_entry_screen);

// One frame of a player's entry, in one of four phases: the end countdown, the wait before
// choosing, time up, or choosing. While choosing, the cursor moves first, then the cell under it
// is found and previewed, and last the buttons act on that cell.
template <int V>
void run_name_entry(u32 record, RamWord controls) {
  const u16 countdown = rd(end_countdown, record);
  charge(cost::tst_w_d);
  if (countdown != 0) {
    charge(cost::bcc_not_taken + cost::alu_w_dr);
    // Handled apart from the plain decrement so that the fade starts once; storing 0x7F keeps the
    // count going. From 0xC0 the whole countdown takes 192 calls.
    if (countdown == 0x80) {
      wr(end_countdown, record, u16{0x7F});
      charge(cost::bcc_not_taken + cost::move_w_md + cost::bsr);
      start_palette_fade_1c_fixed<V>();
      charge(cost::rts);
      return;
    }
    const u16 left = static_cast<u16>(countdown - 1);
    wr(end_countdown, record, left);
    charge(cost::bcc_taken + cost::addq_w_d + cost::bcc_taken);
    if (left == 0) {
      charge(cost::bra);
      end_name_entry<V>(record);
      return;
    }
    charge(cost::alu_w_dr + cost::bcc_taken);
    // Reached on the 32nd call of the countdown, before the fade begins.
    if (left == 0xA0) {
      charge(cost::bsr);
      reset_sound_requests();
      charge(cost::move_w_mr + cost::jsr_a);
      sound_request<V>(0x466C);
    }
    charge(cost::rts);
    return;
  }
  // Counts the wait and the choosing time together. It stands still during the end countdown,
  // which returned above.
  const u16 frames = static_cast<u16>(rd(entry_frames, record) + 1);
  wr(entry_frames, record, frames);
  charge(cost::bcc_taken + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  // The first 127 calls return here, with no cursor drawn and no button read.
  if (frames < first_choosing_frame) {
    charge(cost::rts);
    return;
  }
  const SidePlaces places = side_places(record);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (frames >= time_up_frame) {
    // Time is up: the letter under the cursor and spaces, at once.
    store_letter_under_cursor(record);
    // After the cursor's letter, so that the spaces fill only what is left of the three.
    fill_with_spaces(record);
    finish_entry(record);
    charge(cost::rts);
    return;
  }
  // The high byte holds the buttons held, which move the cursor; the low byte holds those newly
  // pressed, so one press acts once.
  const u8 held = rd(high_byte(controls));
  const u8 pressed = rd(low_byte(controls));
  charge(cost::move_w_ir * 2 + cost::bsr);
  move_cursor(record, held);
  if (sprite_frame(record)) {
    // The fraction is dropped, then the sprite is shifted 8 pixels in x and 4 pixels in y from the
    // cursor's position.
    const u16 x = static_cast<u16>((rd(cursor_x, record) & 0xFFC0) + 0x200);
    const u16 y = static_cast<u16>((rd(cursor_y, record) & 0xFFC0) - 0x100);
    charge(cost::move_w_dr * 3 + cost::alu_w_rr * 4 + cost::move_w_mr * 2 + cost::bsr);
    emit_sprite_words(rd(cursor_attribute, record), cursor_code, x, y, 0x0101);
  }
  // The nearest grid cell, also between grid points.
  const u16 row = static_cast<u16>(((0x2E00 - rd(cursor_x, record)) & 0x7800) >> 11);
  // At the lower right corner, x = 0x1200 gives 0x1C00 & 0x7800 = 0x1800, row 3, and y = 0x3600
  // gives 0x3400 & 0x7800 = 0x3000, column 6. The cursor's limits keep the index within 0 to 27.
  const u16 column = static_cast<u16>(((rd(cursor_y, record) - 0x200) & 0x7800) >> 11);
  const u16 index = static_cast<u16>(row * 7 + column);
  wr(grid_index, record, index);
  charge(cost::move_w_mr + cost::alu_w_dr + cost::alu_w_rr * 2 + cost::move_w_dr + cost::alu_w_rr * 2 +
         cost::mulu + cost::alu_w_rr + cost::move_w_rd);
  charge_variable(cost::shift_w, 22, 2);  // lsr.w by 11, its count in a register
  charge_variable(cost::shift_w, 22, 2);  // lsr.w by 11, its count in a register
  const u16 n = rd(letters_entered, record);
  // the letters x 0x200: a shift by 9, its count in a register
  charge(cost::move_w_dr + cost::shift_w_by(9) + cost::move_w_ir);
  // The letter under the cursor is shown in the next free slot. Storing a letter needs no drawing
  // of its own: the count rises and the slot keeps what was last drawn there.
  put_large_character(preview_cell | program_tables<V>().rom_0065EE.word(index), places.preview + 0x200u * n);
  if (sprite_frame(record)) {
    // A second cursor sprite marks that slot; 0x400 a letter is 16 pixels.
    const u16 y = static_cast<u16>(((n * 0x400 + places.mark_y) & 0xFFC0) - 0x200);
    // the letters x 0x400: a shift by 10, its count in a register
    charge(cost::move_w_dr + cost::shift_w_by(10) + cost::alu_w_rr * 3 + cost::move_w_mr * 2 + cost::bsr);
    emit_sprite_words(rd(cursor_attribute, record), cursor_code, 0x3600, y, 0x0101);
  }
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(debug_flags) & places.start_bit) != 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(choose_sound);
    charge(cost::tst_w_d + cost::bcc_taken);
    // With no letter chosen yet, three fixed codes are written straight to the name and
    // letters_entered stays 0. Otherwise the letter under the cursor is added and spaces complete
    // the name.
    if (n == 0) {
      const u32 name = rd(name_address, record);
      static constexpr u16 developer_letters[3] = {0x394, 0x396, 0x3BC};
      for (u32 k = 0; k < 3; k++) mem_write16(name + 2 * k, developer_letters[k]);
      charge(cost::move_l_dr + cost::move_w_mr * 3 + cost::move_w_ri * 3);
    } else {
      store_letter_under_cursor(record);
      fill_with_spaces(record);
    }
    finish_entry(record);
    charge(cost::rts);
    return;
  }
  charge(cost::btst_mr + cost::bcc_taken);  // btst #5
  // Takes back the last letter. This test comes before the choosing buttons and returns, so it
  // wins when both are pressed.
  if ((pressed & 0x20) != 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (n != 0) {
      wr(letters_entered, record, static_cast<u16>(n - 1));
      charge(cost::addq_w_d + cost::moveq * 3 + cost::bsr);
      // Clears slot n, which held the preview; from the next frame the preview is drawn over the
      // removed letter in slot n - 1.
      fill_tile_block(0, 1, 0, places.preview + 0x200u * n);
      mem_write16(rd(name_address, record) + 2u * (n - 1), 0);
      charge(cost::move_l_dr + cost::alu_w_rr + cost::clr_w_i);
    }
    charge(cost::rts);
    return;
  }
  charge(cost::alu_w_rr + cost::bcc_taken);
  // Either of two buttons, bit 4 or bit 6, chooses.
  if ((pressed & 0x50) != 0) {
    charge(cost::move_w_mr + cost::jsr_a);
    sound_request<V>(choose_sound);
    charge(cost::bsr);
    // Moves the cursor only; index and grid_index keep the cell found above, and that cell's
    // letter is stored.
    snap_to_grid_32(record);
    charge(cost::alu_w_dr + cost::bcc_taken);
    // The end mark stores no letter of its own. Chosen first, it leaves a name of three spaces.
    if (index == end_mark) {
      fill_with_spaces(record);
      finish_entry(record);
    } else {
      store_letter_under_cursor(record);
      charge(cost::alu_w_dr + cost::bcc_taken);
      // The third letter ends the entry without the end mark.
      if (rd(letters_entered, record) >= 3) finish_entry(record);
    }
  }
  charge(cost::rts);
}
KV_US(run_name_entry);
KV_JP(run_name_entry);

// Called when a score does not place or when the countdown runs out. It clears the player's bit,
// and the last player out also leaves the screen.
template <int V>
void end_name_entry(u32 record) {
  const u16 flags = static_cast<u16>(rd(player_flags) & ~player_bit_of(record));
  wr(player_flags, flags);
  charge(cost::move_w_dr + cost::alu_w_ra + cost::alu_w_rr + cost::bcc_taken);
  // The other player is still entering, so the screen, sound and game mode must stay as they are.
  if ((flags & 0x0006) != 0) {
    charge(cost::rts);
    return;
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  // In loop 2 the return to the attract cycle is left to end_game_to_attract, and the clean-up
  // below is not run.
  if (rd(loop) == 2) {
    charge(cost::bsr);
    clear_screen();
    charge(cost::bsr);
    load_base_palettes();
    charge(cost::bsr);
    wait_for_vblank<V>();
    charge(cost::jmp_a);
    end_game_to_attract<V>();
    return;
  }
  charge(cost::bsr);
  reset_sound_requests();
  charge(cost::bsr);
  clear_screen();
  // Replaces the whole word, so the other player flags are dropped as well.
  wr(player_flags, u16{0x0008});
  charge(cost::move_w_ma + cost::bsr);
  clear_play_objects();
  wr(objects_frozen, u16{0});
  // Game mode 0 with the attract flag: the game-mode task starts the attract cycle.
  wr(as<u32>(game_mode_flags), u32{0x00800000});
  charge(cost::clr_w_a + cost::move_l_ma + cost::moveq + cost::bsr);
  start_task_without_params(60);
  charge(cost::rts);
}
KV_US(end_name_entry);
KV_JP(end_name_entry);

// Snaps both axes to the 32-pixel grid, when no direction is held and when a letter is chosen.
void snap_to_grid_32(u32 record) {
  wr(cursor_x, record, snap_x(rd(cursor_x, record)));
  charge(cost::move_w_rd);
  wr(cursor_y, record, snap_y(rd(cursor_y, record)));
  charge(cost::move_w_rd + cost::rts);
}
