// The ship select screen: the set-up of its 32 sprite entries, frames and
// background; each player's side opening its shutters, moving the cursor by
// the ship routine's requests, confirming by a held button or the time limit
// and closing; the join prompt of a side not in the game; the leave; the
// hidden second-loop command.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// ROM tables of the screen (US addresses).
constexpr u32 select_records = 0x03292E;       // 14 bytes an entry: words +2..+14
constexpr u32 marker_codes = 0x03222A;         // a word by cursor
constexpr u32 chosen_picture_codes = 0x032230; // a word by cursor
constexpr u32 select_palette_rows_a = 0x03287E;
constexpr u32 select_palette_rows_b = 0x0328C6;
constexpr u32 select_fade_range = 0x031700;

// The x falls by 0x800 for each cursor step, so cursors 0, 1 and 2 stand at 0x3000, 0x2800 and
// 0x2000. choosing_step tests these x values, not the cursor, to stop at either end.
constexpr u16 frame_x_first = 0x3000;  // cursor 0
constexpr u16 frame_x_last = 0x2000;   // cursor 2
// Y offsets of a side's shutter entry +12; entry +13 moves by the opposite amounts. The 0x1000
// between the two values takes 32 frames at the opening step of 0x80 and 64 frames at the closing
// step of 0x40.
constexpr u16 shutter_open = 0xE800;   // -0x1800
constexpr u16 shutter_closed = 0xF800; // -0x800

// One put_tile_block call as data. Both counts are stored less one, so {10, 16} is 11 runs of 17
// cells and a 0 still draws one.
struct Block {
  u32 cell;
  u16 runs;   // less one
  u16 cells;  // less one
  u32 address;
};

// The frames of the two pictures at set-up.
constexpr Block picture_frames[] = {
    {0xCC0008C6, 10, 0, 0x400098}, {0xCC0008D1, 10, 0, 0x401298}, {0xCC0008B3, 0, 18, 0x40009C},
    {0xCC0008DC, 0, 18, 0x40006C}, {0x8C0008EF, 10, 16, 0x400198}, {0xCC0008C6, 10, 0, 0x400B2C},
    {0xCC0008D1, 10, 0, 0x401D2C}, {0xCC0008B3, 0, 18, 0x400B30}, {0xCC0008DC, 0, 18, 0x400B00},
    {0x8C0008EF, 10, 16, 0x400C2C}, {0xCC0007D0, 0, 7, 0x400B68},  {0xCC0007D8, 0, 7, 0x400B34},
};
// The leave: the frames at priority 2 and the two large blocks.
constexpr Block leave_blocks[] = {
    {0x8C0008C6, 10, 0, 0x400098}, {0x8C0008D1, 10, 0, 0x401298}, {0x8C0008B3, 0, 18, 0x40009C},
    {0x8C0008DC, 0, 18, 0x40006C}, {0x8C0008C6, 10, 0, 0x400B2C}, {0x8C0008D1, 10, 0, 0x401D2C},
    {0x8C0008B3, 0, 18, 0x400B30}, {0x8C0008DC, 0, 18, 0x400B00}, {0x8C0007D0, 0, 7, 0x400B68},
    {0x8C0007D8, 0, 7, 0x400B34},  {0x91000BFF, 26, 10, 0x400068}, {0x91000BFF, 26, 10, 0x40139C},
};

void put_blocks(const Block* blocks, u32 count) {
  for (u32 k = 0; k < count; k++) {
    const Block& b = blocks[k];
    // move.l, two move.w and lea of the block, then the call
    charge(cost::move_l_ir + cost::move_w_ir * 2 + cost::lea_a + cost::bsr);
    put_tile_block(b.cell, b.runs, b.cells, b.address);
  }
}

struct Panel {
  u16 a_frame_x, a_frame_y;  // form A: entry +1
  u16 a_light_x, a_light_y;  // form A: entry +0
  u16 b_frame_x, b_frame_y;  // form B: entry +0
  u16 b_light_x, b_light_y;  // form B: entry +1
};

// All that differs between the players, so that one set of step functions serves both. From base,
// a side owns 14 entries: +0 to +2 the coloured picture sprites, +3 the frame, +4 the marker, +5
// the time digit, +6 to +11 the panel, +12 and +13 the shutters. With two animation entries a
// side, 2 * 14 + 2 * 2 gives the 32 entries.
struct Side {
  u32 base;            // the first picture's entry
  u32 anim;            // the first after-choice animation entry
  u16 out_bit;         // of player_flags
  // The timer counts frames down to the forced confirm. The launch delay holds the phase after the
  // choice: 0 while the shutters close, 30 down to 1 while waiting, 0xFFFF when the side is done.
  RamWord cursor, timer, launch_delay, prompt, digit;
  RamWord other_cursor;
  // Bit 0 of the moves byte asks for up and bit 1 for down; choosing_step reads it but does not
  // clear it.
  RamByte chosen, moves;
  RamWord ship_type;
  u32 ship;            // the ship record
  RamWord live_inputs;
  u32 out_block;       // the not-in-game block
  u32 colour_table;    // ROM: three colour bytes by cursor
  u8 first_colour;     // of the first picture at set-up
  u16 move_sound, confirm_sound_a, confirm_sound_b;
  u32 picture;         // the chosen ship's picture
  // The first sprite change comes after the count, the later ones after the reload. For player 1's
  // second entry that is 5 frames, then every 7.
  u16 count_a, count_b;    // the animation's countdowns at the confirm
  u16 reload_a, reload_b;  // and its reloads
  bool marker_rule;    // player 1's marker shows both cursors on one ship
  u32 pictures[6];     // the ship pictures' addresses at set-up
  Panel panel;
};

// The values are matched to the fields by position alone, so a field added to or moved in Side
// needs the same change here and in p2_side.
constexpr Side p1_side{0,
                       28,
                       0x0010,
                       p1_select_cursor,
                       p1_select_timer,
                       p1_launch_delay,
                       p1_join_prompt,
                       p1_credit_digit,
                       p2_select_cursor,
                       p1_ship_chosen,
                       p1_select_moves,
                       p1_ship_type,
                       p1_ship,
                       p1_inputs,
                       0x40057C,
                       0x032216,
                       0,
                       0x401C,
                       0x401D,
                       0x0098,
                       0x400198,
                       7,
                       5,
                       5,
                       7,
                       true,
                       {0x400198, 0x40017C, 0x400498, 0x40047C, 0x400B98, 0x400B7C},
                       {0x3E40, 0x1600, 0x4700, 0x0E00, 0x4C00, 0x1600, 0x3B00, 0x0E00}};
constexpr Side p2_side{14,
                       30,
                       0x0020,
                       p2_select_cursor,
                       p2_select_timer,
                       p2_launch_delay,
                       p2_join_prompt,
                       p2_credit_digit,
                       p1_select_cursor,
                       p2_ship_chosen,
                       p2_select_moves,
                       p2_ship_type,
                       p2_ship,
                       p2_inputs,
                       0x401010,
                       0x032220,
                       3,
                       0x501E,
                       0x501F,
                       0x1099,
                       0x400C2C,
                       5,
                       7,
                       3,
                       4,
                       false,
                       {0x400C2C, 0x400C10, 0x400F2C, 0x400F10, 0x40162C, 0x401610},
                       {0x0840, 0x2C00, 0x1100, 0x2400, 0x1600, 0x2C00, 0x0500, 0x2400}};

// The sprite codes and tile longs that differ between the programs (values,
// not addresses): the panel's eight codes, the Japanese ones the US codes +
// 0x1412, and the first cells of the four larger ship pictures.
struct SelectArt {
  u16 codes[8];
  u32 picture_cells[4];
};
// V picks the row directly, so the US program must be version 0 and the Japanese one version 1.
// The picture cells differ by a fixed amount too: each Japanese one is the US one + 0x56D.
constexpr SelectArt select_art[2] = {
    {{0x2766, 0x276C, 0x2772, 0x2778, 0x277E, 0x2788, 0x2792, 0x279A},
     {0xBE0002AC, 0xBE0002DD, 0xBF0002F9, 0xBF00032A}},
    {{0x3B78, 0x3B7E, 0x3B84, 0x3B8A, 0x3B90, 0x3B9A, 0x3BA4, 0x3BAC},
     {0xBE000819, 0xBE00084A, 0xBF000866, 0xBF000897}},
};
// The codes by their use (US values): the light of form A lit (0x2766) and
// dim (0x276C), of form B dim (0x2772) and lit (0x2778), the blinks of forms
// A (0x277E, 0x2788) and B (0x2792, 0x279A).
enum PanelCode : u32 { light_a_lit, light_a_dim, light_b_dim, light_b_lit, blink_a_on, blink_a_off, blink_b_on, blink_b_off };
template <int V>
u16 panel_code(PanelCode k) {
  return select_art[V].codes[k];
}

// The ship pictures' cells, the two small ones the same in both programs.
template <int V>
u32 picture_cell(u32 k) {
  constexpr u32 small[2] = {0xBD0007F8, 0xBD00080D};
  // Pictures 2 to 5 take elements 0 to 3 of the version's row.
  return k < 2 ? small[k] : select_art[V].picture_cells[k - 2];
}
// Indexed together with picture_cell and Side::pictures, and less one as in Block: picture 0 is 7
// runs of 3 cells, picture 3 is 4 runs of 7.
constexpr u16 picture_runs[6] = {6, 3, 6, 3, 6, 3};
constexpr u16 picture_cells_per_run[6] = {2, 2, 6, 6, 6, 6};

u32 entry(u32 k) { return select_entries.at(k); }
u16 code(u32 k) { return rd(draw_code, entry(k)); }
void set_code(u32 k, u16 c) {
  wr(draw_code, entry(k), c);
  charge(cost::move_w_rd);
}
// A code of 0 hides an entry, since draw_screen skips it. This brings back the code that
// set_up_screen saved from the ROM record, so hiding loses nothing.
void restore_code(u32 k) {
  wr(draw_code, entry(k), rd(select_saved_code, entry(k)));
  charge(cost::move_w_dd);
}
// The sum wraps at 16 bits, so an amount such as 0xFF80 moves the offset down by 0x80.
void add_y_offset(u32 k, u16 amount) {
  wr(draw_offset_y, entry(k), static_cast<u16>(rd(draw_offset_y, entry(k)) + amount));
  charge(cost::alu_w_ri);
}
// Player 2's flags are kept at entry 4, not at its sprite base of 14. Bit 0 means the shutters are
// open and the side set up, bit 1 that its set-up has begun, bit 2 that the not-in-game block is
// drawn.
RamByte side_flags(const Side& s) { return select_side_flags.of(entry(s.base == 0 ? 0 : 4)); }

// Codes of the frame, marker, digit and panel (entries +3 to +11) and of the
// animation cleared.
void hide_side_sprites(const Side& s) {
  for (u32 k = 3; k <= 11; k++) set_code(s.base + k, 0);
  set_code(s.anim, 0);
  set_code(s.anim + 1, 0);
}

// Run every frame of the choosing and after-choice steps, because the other player's cursor can
// move while this one rests. A side not yet set up holds cursor 3, which matches none of the ships
// 0 to 2.
void set_marker_size(const Side& s) {
  if (!s.marker_rule) return;
  const bool same = rd(s.other_cursor) == rd(s.cursor);
  charge(cost::move_w_ar + cost::alu_w_ar + cost::bcc_taken + cost::move_w_rd);
  wr(draw_size, entry(s.base + 4), same ? u16{0x0201} : u16{0x0202});
}

// Writes all seven draw words, because entries +0 and +1 of the panel swap roles between the forms
// and nothing of the former role may remain.
void panel_words(u32 k, u16 attribute, u16 code_word, u16 x, u16 y, u16 size, u16 dx, u16 dy) {
  const u32 e = entry(k);
  wr(draw_attribute, e, attribute);
  wr(draw_code, e, code_word);
  wr(draw_x, e, x);
  wr(draw_y, e, y);
  wr(draw_size, e, size);
  wr(draw_offset_x, e, dx);
  wr(draw_offset_y, e, dy);
  charge(cost::move_w_rd * 7);
}
// For entries whose attribute and position stay as they are in both forms; only the picture, its
// size and its centring change.
void panel_code_size(u32 k, u16 code_word, u16 size, u16 dx, u16 dy) {
  const u32 e = entry(k);
  wr(draw_code, e, code_word);
  wr(draw_size, e, size);
  wr(draw_offset_x, e, dx);
  wr(draw_offset_y, e, dy);
  charge(cost::move_w_rd * 4);
}

// The panel of entries +6 to +11: form A while the ship's laser is off, B while on.
template <int V>
void update_select_panel(u32 base, u32 ship, const Panel& p) {
  const u32 e = base + 6;
  const u16 frames = rd(frame_count);
  // Bit 0 changes every frame, bit 2 every 4 frames and bit 5 every 32, which gives the panel its
  // three rates of blinking.
  const bool bit0 = (frames & 0x01) != 0;
  const bool bit2 = (frames & 0x04) != 0;
  const bool bit5 = (frames & 0x20) != 0;
  charge(cost::tst_w_a + cost::move_w_ar + cost::bcc_taken);
  if (rd(ship_laser_on, ship) == 0) {
    // The forms use different blink entries, +4 for A and +5 for B. The other one is zeroed each
    // time, so a laser switched in mid-selection leaves no stale sprite.
    set_code(e + 4, panel_code<V>(blink_a_on));
    set_code(e + 5, 0);
    panel_words(e + 1, 0x3230, 0x381F, p.a_frame_x, p.a_frame_y, 0x0107, 0xFE00, 0xF200);
    panel_words(e, 0x1B30, bit2 ? panel_code<V>(light_a_lit) : panel_code<V>(light_a_dim), p.a_light_x, p.a_light_y, 0x0203, 0xFC00, 0xFA00);
    if (bit2) {
      panel_code_size(e + 2, 0x3812, 0x0202, 0xFC00, 0xFC00);
    } else {
      panel_code_size(e + 2, 0x3809, 0x0303, 0xFA00, 0xFA00);
    }
    charge(cost::btst_mr * 2 + cost::bcc_taken * 2);
  } else {
    set_code(e + 4, 0);
    set_code(e + 5, panel_code<V>(blink_b_on));
    panel_words(e, 0x3230, 0x3818, p.b_frame_x, p.b_frame_y, 0x0107, 0xFE00, 0xF200);
    // The light of form B changes every frame, that of form A every 4 frames.
    panel_words(e + 1, 0x1B30, bit0 ? panel_code<V>(light_b_lit) : panel_code<V>(light_b_dim), p.b_light_x, p.b_light_y, 0x0203, 0xFC00, 0xFA00);
    panel_code_size(e + 2, 0x3816, 0x0102, 0xFC80, 0xFC00);
    charge(cost::btst_mr + cost::bcc_taken);
  }
  charge(cost::btst_mr + cost::bcc_taken);
  // For 32 frames the blink entry keeps the "on" code set above; for the next 32 it alternates
  // with the "off" code each frame.
  if (bit5) {
    panel_code_size(e + 3, 0x3812, 0x0202, 0xFC00, 0xFC00);
  } else {
    panel_code_size(e + 3, 0x3816, 0x0102, 0xFC80, 0xFC00);
    // The blink.
    charge(cost::btst_mr + cost::bcc_taken);
    if (rd(ship_laser_on, ship) == 0) {
      set_code(e + 4, bit0 ? panel_code<V>(blink_a_on) : panel_code<V>(blink_a_off));
    } else {
      set_code(e + 5, bit0 ? panel_code<V>(blink_b_on) : panel_code<V>(blink_b_off));
    }
  }
  charge(cost::rts);
}

template <int V>
void sound(u16 code_word) {
  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(code_word);
}

// Ends the choice, by button or by time. Setting chosen makes run_side take after_choice_step from
// the next frame on. The shutter codes, zeroed when the side opened, come back with their offsets
// still at the open position, ready to close.
template <int V>
void confirm(const Side& s) {
  wr(s.chosen, u8{1});
  charge(cost::move_w_ma);
  sound<V>(s.confirm_sound_a);
  sound<V>(s.confirm_sound_b);
  set_code(s.base + 3, 0);
  // Starts at 5 to pass over the marker at +4, which stays on screen and is still sized after the
  // choice.
  for (u32 k = 5; k <= 11; k++) set_code(s.base + k, 0);
  restore_code(s.base + 12);
  restore_code(s.base + 13);
  const u16 cursor = rd(s.cursor);
  // Two bytes a cursor: cursor 2 reads the word 4 bytes into the table. The word is the tile
  // number, added to the fixed upper part of the cell below.
  const u16 tile = rom_read16(rom_address<V>(chosen_picture_codes) + 2u * cursor);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::bsr);
  put_tile_block(0xA1000000u + tile, 10, 16, s.picture);
  wr(select_countdown, entry(s.anim), s.count_a);
  wr(select_countdown, entry(s.anim + 1), s.count_b);
  charge(cost::move_w_rd * 2);
  restore_code(s.anim);
  restore_code(s.anim + 1);
}

// Opens the shutters a step each frame and returns false until they are open. On the frame it
// returns true, run_side goes straight on to choosing_step.
template <int V>
bool setup_step(const Side& s) {
  const RamByte flags = side_flags(s);
  const u8 f = rd(flags);
  wr(flags, static_cast<u8>(f | 0x02));
  charge(cost::bset_a + cost::bcc_taken);
  if ((f & 0x02) == 0) {
    // Counted once a side, guarded by bit 1, and taken back once in after_choice_step. The screen
    // leaves when the count is 0, so the two must stay paired.
    wr(players_choosing, static_cast<u16>(rd(players_choosing) + 1));
    charge(cost::addq_w_a);
    hide_side_sprites(s);
    // A long write: it clears the prompt and the word after it, for a side that was out and has
    // just joined.
    wr(as<u32>(s.prompt), u32{0});
    charge(cost::clr_l_a);
  }
  add_y_offset(s.base + 12, 0xFF80);
  add_y_offset(s.base + 13, 0x0080);
  charge(cost::alu_w_dr + cost::bcc_taken);
  // The test is for equality, so the starting offset in the ROM record must lie a whole number of
  // 0x80 steps from 0xE800; otherwise the shutters would never count as open.
  if (rd(draw_offset_y, entry(s.base + 12)) != shutter_open) return false;
  set_code(s.base + 12, 0);
  set_code(s.base + 13, 0);
  // The flags are read again because bit 1 was written after f was taken.
  wr(flags, static_cast<u8>(rd(flags) | 0x01));
  // Replaces the 3 that set_up_screen left, making the cursor a valid table index; it fits the
  // frame's first place.
  wr(s.cursor, u16{0});
  charge(cost::bset_a + cost::clr_w_a);
  for (u32 k = 0; k < 6; k++) {
    charge(cost::move_l_ir + cost::move_w_ir * 2 + cost::lea_a + cost::bsr);
    put_tile_block(picture_cell<V>(k), picture_runs[k], picture_cells_per_run[k], s.pictures[k]);
  }
  wr(draw_colour, entry(s.base), s.first_colour);
  charge(cost::move_w_rd);
  // Undoes hide_side_sprites except for the two animation entries, which stay hidden until
  // confirm.
  for (u32 k = 3; k <= 11; k++) restore_code(s.base + k);
  return true;
}

template <int V>
void choosing_step(const Side& s) {
  const u32 frame = entry(s.base + 3);
  // Flipping the same two bits each frame makes the selection frame flash between two colours.
  wr(draw_colour, frame, static_cast<u8>(rd(draw_colour, frame) ^ 0x0C));
  charge(cost::alu_w_md);
  const u16 time = rd(s.timer);
  wr(s.timer, static_cast<u16>(time - 1));
  charge(cost::move_w_ar + cost::addq_w_a + cost::bcc_taken);
  // The old value is tested, so the confirm comes on the frame the timer reaches 0.
  if (time == 1) {
    confirm<V>(s);
    return;
  }
  const u16 left = static_cast<u16>(time - 1);
  // moveq; move.w; divu #132; add.w; move.w
  charge(cost::moveq + cost::move_w_ar);
  // The time of a divide depends on its operands, so it is charged from the real values and not as
  // a fixed cost.
  m68k_add_variable(divu_cycles(left, 132));
  charge(cost::alu_w_mr + cost::move_w_rd);
  // Each digit lasts 132 frames: 1319 left gives 9 and code 0x331A, and anything below 132 gives
  // 0x3311.
  set_code(s.base + 5, static_cast<u16>(0x3311 + left / 132));
  charge(cost::bsr);
  if (s.base == 0) {
    update_p1_select_panel<V>();
  } else {
    update_p2_select_panel<V>();
  }
  const u8 request = rd(s.moves);
  const u16 x = rd(draw_x, frame);
  charge(cost::move_w_ar + cost::move_w_dr + cost::btst_mr + cost::bcc_taken);
  bool moved = false;
  // An up request at the first place: the US program goes on to test down,
  // the Japanese one stops there (so up and down together never move down).
  const bool up = (request & 0x01) != 0;
  if (up && x != frame_x_first) {
    wr(draw_x, frame, static_cast<u16>(x + 0x800));
    // The x and the cursor must change together: the end tests use the x, the tables use the
    // cursor. A down from the first place gives x 0x2800 and cursor 1.
    wr(s.cursor, static_cast<u16>(rd(s.cursor) - 1));
    moved = true;
  } else if ((V == version_us || !up) && (request & 0x02) != 0 && x != frame_x_last) {
    wr(draw_x, frame, static_cast<u16>(x - 0x800));
    wr(s.cursor, static_cast<u16>(rd(s.cursor) + 1));
    moved = true;
  }
  charge(cost::alu_w_rr + cost::bcc_taken + cost::alu_w_md + cost::addq_w_a);
  if (moved) {
    const u16 cursor = rd(s.cursor);
    // Three bytes a cursor, one for each picture sprite: cursor 2 uses bytes 6 to 8.
    const u32 colours = rom_address<V>(s.colour_table) + 3u * cursor;
    for (u32 k = 0; k < 3; k++) {
      wr(draw_colour, entry(s.base + k), rom_read8(colours + k));
      charge(cost::move_w_dr + cost::move_w_rd);
    }
    const u32 marker = entry(s.base + 4);
    wr(draw_code, marker, rom_read16(rom_address<V>(marker_codes) + 2u * cursor));
    // The marker takes its colour from the player's ship record and its x from the frame just
    // moved.
    wr(draw_colour, marker, rd(draw_colour, s.ship));
    wr(draw_x, marker, rd(draw_x, frame));
    charge(cost::move_w_dr + cost::move_w_rd * 3);
    set_marker_size(s);
    sound<V>(s.move_sound);
    wr(s.ship_type, cursor);
    charge(cost::move_w_ra);
    // A frame that moves the cursor never confirms, even with a button held.
    return;
  }
  set_marker_size(s);
  charge(cost::btst_mr * 2 + cost::bcc_taken);
  // Any up or down request also blocks the confirm, even one that could not move because the
  // cursor was at its end.
  if ((request & 0x03) == 0 && (rd(s.live_inputs) & 0x0070) != 0) confirm<V>(s);
}

// Runs in three phases told apart by launch_delay: at 0 the animation plays and the shutters
// close, then 30 frames pass, then the side rests for good at 0xFFFF.
template <int V>
void after_choice_step(const Side& s) {
  set_marker_size(s);
  const u16 delay = rd(s.launch_delay);
  charge(cost::tst_w_a + cost::bcc_taken);
  if ((delay & 0x8000) != 0) return;
  if (delay != 0) {
    wr(s.launch_delay, static_cast<u16>(delay - 1));
    charge(cost::addq_w_a + cost::bcc_taken);
    if (delay == 1) {
      // The top bit marks the side as finished, so the test above returns early and
      // players_choosing is not taken down a second time.
      wr(s.launch_delay, u16{0xFFFF});
      wr(players_choosing, static_cast<u16>(rd(players_choosing) - 1));
      charge(cost::move_w_ma + cost::addq_w_a);
    }
    return;
  }
  const u32 a = entry(s.anim);
  const u32 b = entry(s.anim + 1);
  charge(cost::alu_w_dr + cost::bcc_taken);
  // 0x3483 is the last code of the first entry. Once it is reached both animations stop, while the
  // shutters go on closing.
  if (rd(draw_code, a) != 0x3483) {
    const u16 cb = rd(select_countdown, b);
    wr(select_countdown, b, static_cast<u16>(cb - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (cb == 1) {
      wr(select_countdown, b, s.reload_b);
      u16 c = static_cast<u16>(rd(draw_code, b) + 8);
      // The second entry loops through five codes, 0x348F to 0x34AF in steps of 8; 0x34B7 is the
      // first past the end.
      if (c == 0x34B7) c = 0x348F;
      wr(draw_code, b, c);
      charge(cost::move_w_rd + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
    }
    const u16 ca = rd(select_countdown, a);
    wr(select_countdown, a, static_cast<u16>(ca - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (ca == 1) {
      wr(select_countdown, a, s.reload_a);
      wr(draw_code, a, static_cast<u16>(rd(draw_code, a) + 4));
      charge(cost::move_w_rd + cost::addq_w_d);
    }
  }
  add_y_offset(s.base + 12, 0x0040);
  add_y_offset(s.base + 13, 0xFFC0);
  charge(cost::alu_w_dr + cost::bcc_taken);
  // Setting the delay stops this phase, so the offsets stay exactly at the closed position.
  // Equality works because 0x40 divides the 0x1000 travelled.
  if (rd(draw_offset_y, entry(s.base + 12)) == shutter_closed) {
    wr(s.launch_delay, u16{30});
    wr(ship_x, s.ship, u16{0x7800});
    charge(cost::move_w_ma * 2);
    sound<V>(0x544E);
  }
}

// One player's side a frame (select_player_step).
template <int V>
void run_side(const Side& s) {
  const RamByte flags = side_flags(s);
  charge(cost::move_w_ar + cost::btst_mr + cost::bcc_taken);
  // Tested every frame, since a join during the selection clears the bit; the side then starts at
  // setup_step as if the screen had just opened.
  if ((rd(player_flags) & s.out_bit) != 0) {
    const u8 f = rd(flags);
    wr(flags, static_cast<u8>(f | 0x04));
    charge(cost::bset_a + cost::bcc_taken);
    // The block is drawn and the sprites hidden once only; the prompt and digit below follow the
    // credits every frame.
    if ((f & 0x04) == 0) {
      hide_side_sprites(s);
      charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
      put_tile_block(0x8C000346, 1, 5, s.out_block);
    }
    const u16 price = start_cost();
    const u16 have = rd(credits);
    charge(cost::alu_w_ar + cost::bcc_taken + cost::move_w_ma * 2 + cost::move_w_ar + cost::alu_w_mr);
    wr(s.prompt, have < price ? u16{0x385B} : u16{0x386B});
    // The digit codes run on from 0x3851, so 3 credits show 0x3854.
    wr(s.digit, static_cast<u16>(0x3851 + have));
    return;
  }
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(s.chosen) != 0) {
    after_choice_step<V>(s);
    return;
  }
  charge(cost::btst_a + cost::bcc_taken);
  // A side already open skips the set-up by the short circuit; one that opens on this frame gets
  // its first choosing step at once.
  if ((rd(flags) & 0x01) == 0 && !setup_step<V>(s)) return;
  choosing_step<V>(s);
}

template <int V>
void set_up_screen() {
  charge(cost::bsr);
  reset_sound_requests();
  sound<V>(0x8001);
  wr(stage_start_hold, u16{1});
  wr(score_display_enabled, u16{0});
  charge(cost::move_w_ma + cost::clr_w_a + cost::lea_a * 2);
  const u32 records = rom_address<V>(select_records);
  for (u32 k = 0; k < select_entries.count; k++) {
    const u32 e = entry(k);
    wr(select_mark, e, u16{0x8000});
    // Copies a 14-byte record over seven words in a row from the attribute, so the draw fields
    // must stay adjacent and in the record's order. Record k starts at 14 * k.
    for (u32 w = 0; w < 7; w++) ram_write16(draw_attribute.of(e).address + 2 * w, rom_read16(records + 14 * k + 2 * w));
    // Must follow the copy, as it keeps the code just loaded for restore_code.
    wr(select_saved_code, e, rd(draw_code, e));
    // move.w #; seven move.w (a0)+; the code copied d16 to d16; lea; dbra
    charge(cost::move_w_mr + cost::move_w_dp * 7 + cost::move_w_dd + cost::lea_d + cost::dbra(k, select_entries.count));
  }
  wr(as<u32>(p1_ship_chosen), u32{0});
  wr(as<u32>(p2_launch_delay), u32{0});
  // One long sets two words: the cursor to 3, which is no ship, and the word after it to 0x0528,
  // or 1320, ten digits of 132 frames.
  wr(as<u32>(p1_select_cursor), u32{0x00030528});
  if constexpr (V == version_jp) {
    // The Japanese set-up also clears these two longs.
    wr(select_long_1062cc, u32{0});
    wr(select_long_1062e4, u32{0});
    charge(cost::clr_l_a * 2);
  }
  wr(as<u32>(p2_select_cursor), u32{0x00030528});
  wr(as<u32>(select_word_1062e8), u32{0});
  charge(cost::clr_l_a * 3 + cost::move_l_ma * 2);
  charge(cost::bsr);
  load_base_palettes();
  charge(cost::move_l_mr + cost::moveq + cost::lea_a + cost::bsr);
  clear_palette_rows(0x00010B60, 0, palette_image.at(0xB60));
  charge(cost::lea_a + cost::bsr);
  copy_palette_rows(rom_address<V>(select_palette_rows_a));
  charge(cost::lea_a + cost::bsr);
  copy_palette_rows(rom_address<V>(select_palette_rows_b));
  wr(colour_cycle, u32{0x000F0622});
  charge(cost::move_l_ma);
  sound<V>(0xB911);
  // The count is written by hand here and in start_leave; it must match the array's length.
  put_blocks(picture_frames, 12);
  for (u32 j = 0; j < 4; j++) {
    for (u32 i = 0; i < 4; i++) {
      charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr);
      // Sixteen blocks of 8 by 8 tiles make a 32 by 32 background, from address 0x20001C for the
      // first block to 0x200C7C for the last.
      put_tile_block_16x16(0x1B00040E, 7, 7, 0x20001C + 0x20 * j + 0x400 * i);
      charge(cost::lea_d + cost::dbra(i, 4));
    }
    charge(cost::dbra(j, 4));
  }
  charge(cost::lea_a + cost::bsr);
  start_palette_fade_04(rom_address<V>(select_fade_range));
}

template <int V>
void start_leave() {
  charge(cost::bsr);
  reset_sound_requests();
  sound<V>(0x6812);
  sound<V>(0x7A6D);
  wr(curtain_control, curtain_start);
  // From the next frame ship_select_screen only counts this down and draws; the sides no longer
  // run. The screen reports its end on the 184th frame after this one.
  wr(select_leave_count, u16{184});
  charge(cost::move_w_ma * 2);
  put_blocks(leave_blocks, 12);
}

void emit_if_shown(u32 k) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (code(k) == 0) return;
  charge(cost::bsr);
  emit_sprite(entry(k));
}
// The first entry's code decides for both, so the two codes of a pair have to be cleared and
// restored together.
void emit_pair_if_shown(u32 k) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (code(k) == 0) return;
  charge(cost::bsr * 2);
  emit_sprite(entry(k));
  emit_sprite(entry(k + 1));
}

// The join prompt at x, y and the credit digit with its two extra sprites
// when a start costs 2 credits.
void draw_join(RamWord prompt, u16 px, u16 py) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(prompt) == 0) return;
  charge(cost::move_w_mr * 4 + cost::bsr);
  emit_sprite_words(0x3130, rd(prompt), px, py, 0x0208);
}
void draw_credit_digit(RamWord digit, u16 x, u16 y) {
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(digit) == 0) return;
  charge(cost::move_w_mr * 4 + cost::bsr);
  emit_sprite_words(0x3130, rd(digit), x, y, 0x0101);
  // At a price of 2 the digit is followed by two more sprites, 0x0500 and 0x0800 further in y: for
  // player 2 at 0x3100 and 0x3400.
  if (start_cost() != 2) return;
  charge(cost::move_w_mr * 4 + cost::bsr);
  emit_sprite_words(0x3130, 0x2735, x, static_cast<u16>(y + 0x0500), 0x0101);
  charge(cost::move_w_mr * 4 + cost::bsr);
  emit_sprite_words(0x3130, 0x3853, x, static_cast<u16>(y + 0x0800), 0x0101);
}

void draw_screen() {
  charge(cost::tst_w_a + cost::bcc_taken);
  // The shutters are sent first, ahead of the other sprites, and no longer once every side has
  // finished.
  if (rd(players_choosing) != 0) {
    emit_pair_if_shown(12);
    emit_pair_if_shown(26);
  }
  for (u32 k = 0; k <= 11; k++) emit_if_shown(k);
  for (u32 k = 14; k <= 25; k++) emit_if_shown(k);
  // The markers of player 2 (14 + 4) and player 1 (4) go out a second time, after all the panel
  // and picture sprites.
  emit_if_shown(18);
  emit_if_shown(4);
  charge(cost::btst_a + cost::bcc_taken);
  // The after-choice animations are sent on even frames only, so they flicker.
  if ((rd(frame_count) & 0x01) == 0) {
    emit_pair_if_shown(28);
    emit_pair_if_shown(30);
  }
  draw_join(p2_join_prompt, 0x0A00, 0x1900);
  draw_join(p1_join_prompt, 0x4000, 0x0300);
  draw_credit_digit(p2_credit_digit, 0x0700, 0x2C00);
  draw_credit_digit(p1_credit_digit, 0x3D00, 0x1600);
}

}  // namespace

// Runs the shared panel code on entries 6 to 11 with player 1's ship record and positions.
template <int V>
void update_p1_select_panel() {
  update_select_panel<V>(p1_side.base, p1_side.ship, p1_side.panel);
}
KV_US(update_p1_select_panel);
KV_JP(update_p1_select_panel);  // animate_p1_select_sprites_jp

// The same for player 2, whose panel is entries 20 to 25.
template <int V>
void update_p2_select_panel() {
  update_select_panel<V>(p2_side.base, p2_side.ship, p2_side.panel);
}
KV_US(update_p2_select_panel);
KV_JP(update_p2_select_panel);  // animate_p2_select_sprites_jp

// Called once a frame from ship_select_screen after its first frame. The ports read 0 for a
// pressed input, so they are inverted before the whole low byte is compared: an extra button
// spoils the match. Player 2's port is read only if player 1's inputs match.
template <int V>
void check_second_loop_command() {
  const u16 p1 = static_cast<u16>(~bus_read16(in0_port, lane_word)) & 0x00FF;
  charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::bcc_taken);
  bool seen = p1 == second_loop_p1_inputs;
  if (seen) {
    const u16 p2 = static_cast<u16>(~bus_read16(in1_port, lane_word)) & 0x00FF;
    charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::bcc_taken);
    seen = p2 == second_loop_p2_inputs;
  }
  if (!seen) {
    // Any frame without the full combination starts the count over; the addition below still runs,
    // so such a frame leaves 1.
    wr(second_loop_command_count, u16{0});
    charge(cost::clr_w_a);
  }
  const u16 count = static_cast<u16>(rd(second_loop_command_count) + 1);
  wr(second_loop_command_count, count);
  charge(cost::addq_w_a + cost::alu_w_ar + cost::bcc_taken);
  if (count == second_loop_calls) {
    // Cleared on success, so holding the inputs on must build up the whole count again before this
    // repeats.
    wr(second_loop_command_count, u16{0});
    wr(loop, u16{1});
    wr(started_in_loop_2, u16{1});
    charge(cost::clr_w_a + cost::move_w_ma * 2);
    sound<V>(0xA235);
  }
  charge(cost::rts);
}
KV_US(check_second_loop_command);
KV_JP(check_second_loop_command);

// Returns true on one frame only, when the leave countdown ends, and ship_select_mode then starts
// play. The first frame does nothing but the set-up; later ones run the sides or the countdown and
// then draw.
template <int V>
bool ship_select_screen(u32 slot) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(select_setup_flags, slot) & 0x01) == 0) {
    wr(select_setup_flags, slot, static_cast<u8>(rd(select_setup_flags, slot) | 0x01));
    charge(cost::bset_d);
    set_up_screen<V>();
    charge(cost::moveq + cost::rts);
    return false;
  }
  charge(cost::bsr);
  check_second_loop_command<V>();
  const u16 leave = rd(select_leave_count);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (leave != 0) {
    wr(select_leave_count, static_cast<u16>(leave - 1));
    charge(cost::addq_w_a + cost::bcc_taken);
    if (leave == 1) {
      // The US program clears the screen's state, the 28 longs from the first
      // entry; the Japanese program the flags words of entries 0 to 27 (its
      // loop charged as the US one: the two programs keep one timing).
      for (u32 k = 0; k < 28; k++) {
        if constexpr (V == version_us) ram_write32(ship_select_state.address + 4 * k, 0);
        else wr(select_mark, select_entries.at(k), u16{0});
        charge(cost::move_l_ri + cost::dbra(k, 28));
      }
      wr(select_setup, slot, u16{0});
      charge(cost::clr_w_d + cost::moveq + cost::rts);
      return true;
    }
  } else {
    charge(cost::move_w_mr * 2 + cost::moveq * 2 + cost::bsr * 2);
    add_to_scroll_step(0x20, 4);
    add_to_scroll_step(0x20, 6);
    // Player 2 goes first so that player 1's marker is sized against the cursor player 2 has on
    // this same frame.
    run_side<V>(p2_side);
    run_side<V>(p1_side);
    charge(cost::tst_w_a + cost::bcc_taken);
    // Must come after both sides: on their first frame the count is still 0 until setup_step adds
    // each player in the game.
    if (rd(players_choosing) == 0) start_leave<V>();
  }
  draw_screen();
  charge(cost::moveq + cost::rts);
  return false;
}
KV_US(ship_select_screen);
KV_JP(ship_select_screen);
