// The stage clear task (task 59): from a boss's end to the next stage. The
// clear caption with the area number, the clear music and the caption fade;
// the end of the stage's tasks and object memory; the result screen with its
// sliding sprites, the stage bonus lines and their count into the players'
// points; the cash-in of the bombs left (and of the spare ships after the
// second loop's last stage); the bombs given back; then the next stage, or
// after the fifth the loop's end and the stage change task.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// The task's own words in its slot (StageClearSlot).
constexpr Field<u16> caption_timer{4};
constexpr Field<u16> restore_timer{6};
constexpr Field<u16> results_timer{8};
constexpr Field<u16> group_b_x{10};
constexpr Field<u16> group_a_x{12};
constexpr Field<u32> group_x{10};          // both x words, group B's high
constexpr Field<u32> slide_steps{14};      // four counters: 0 once the slide-in is over
constexpr Field<u8> group_b_fast_run{14};
constexpr Field<u8> group_b_back_run{15};
constexpr Field<u8> group_a_fast_run{16};
constexpr Field<u8> group_a_back_run{17};
constexpr Field<u32> bonus_totals{18};     // both totals: 0 once both are paid
constexpr Field<u16> p1_bonus_total{18};   // in units of 100 points
constexpr Field<u16> p2_bonus_total{20};
constexpr Field<u8> p1_tally_done{22};     // p1_tally_state's first byte
constexpr Field<u8> p1_tally_pause{23};    // and its second
constexpr Field<u8> p2_tally_done{24};     // p2_tally_state
constexpr Field<u8> p2_tally_pause{25};
constexpr Field<u16> slide_out_timer{26};
constexpr Field<u16> refill_wait{28};
constexpr Field<u16> loop_end_timer{32};   // 0x80 until the fifth stage is cleared
constexpr Field<u16> tally_sound_made{34};
constexpr Field<u16> caption_clear_timer{36};
constexpr Field<u8> p1_cash_timer{38};     // cash_timers
constexpr Field<u8> p2_cash_timer{39};
constexpr Field<u8> p1_refill_timer{40};   // refill_timers
constexpr Field<u8> p2_refill_timer{41};
constexpr Field<u16> p1_refill_left{42};
constexpr Field<u16> p2_refill_left{44};
constexpr u16 loop_end_idle = 0x80;

// The slide-in's counters in the order they run: byte, step, sound on its last frame.
struct SlideRun {
  Field<u8> counter;
  Field<u16> x;
  i16 step;
  u16 sound;
};
constexpr SlideRun slide_runs[4] = {
    {group_a_fast_run, group_a_x, -0x300, 0},
    {group_a_back_run, group_a_x, 0x20, 0x1583},
    {group_b_fast_run, group_b_x, -0x300, 0x444C},
    {group_b_back_run, group_b_x, 0x20, 0},
};

// Each player's words, places and sounds.
struct Side {
  u32 ship;
  u32 ship_slot;             // the ship task's slot, for the bomb stock
  RamByte bomb_slots;
  RamWord miss_flag;
  RamLong next_extend;
  RamWord pickup_count;
  RamByte buttons;           // low byte of the player's inputs
  RamLong counter;           // the point counter
  RamWord new_credit;
  RamWord lives;
  RamWord bees;
  RamWord bee_value;
  Field<u16> total;
  Field<u8> tally_done;      // bit 0: the bonus is set up
  Field<u8> tally_pause;     // frames before the count starts
  Field<u8> cash_timer;
  Field<u8> refill_timer;
  Field<u16> refill_left;
  u32 places;                // 0 for player 1's lines, 0xE00 for player 2's
  u16 count_sound;
  u16 first_sprite_y;        // the first caption sprite; the second 0x1700 on, the third 0x100 on
};
constexpr Side sides[2] = {
    {p1_ship, task_slots.at(2), p1_bomb_slots, p1_ship_lost, p1_next_extend, p1_pickup_count,
     low_byte(p1_inputs), p1_point_counter, p1_was_out, p1_lives_word,
     p1_bees, p1_bee_value, p1_bonus_total, p1_tally_done, p1_tally_pause, p1_cash_timer, p1_refill_timer,
     p1_refill_left, 0, 0x3D, 0x0300},
    {p2_ship, task_slots.at(3), p2_bomb_slots, p2_ship_lost, p2_next_extend, p2_pickup_count,
     low_byte(p2_inputs), p2_point_counter, p2_was_out, p2_lives_word,
     p2_bees, p2_bee_value, p2_bonus_total, p2_tally_done, p2_tally_pause, p2_cash_timer, p2_refill_timer,
     p2_refill_left, 0xE00, 0x103E, 0x1F00},
};

// Player 1's result lines (player 2's lie sides[1].places further): the units
// places of the three numbers and the "0" glyphs after them.
constexpr u32 base_line = 0x400968;
constexpr u32 pickup_line = 0x40095C;
constexpr u32 total_line = 0x400948;
constexpr u32 after_units = 0x100;  // the "0" one row after the units, another one further

// The ROM tables, by the stage (and loop).
constexpr u32 caption_fades = 0x035236;   // a range table address a stage
constexpr u32 loop2_fade_from = 0x028BD4;  // replaced in loop 2 by
constexpr u32 loop2_fade_to = 0x028BE4;
constexpr u32 clear_music = 0x03524A;     // a SoundCode a stage, the sixth for loop 2's last
constexpr u32 stage_bonus = 0x035D5A;     // units of 100 points by the bomb maximum - 3
constexpr u32 area_pictures = 0x035D64;   // first tile code a loop and stage

// Everything the stage's objects use, cleared once the caption has been shown.
constexpr RamArea object_memory{p1_controls.address, palette_image.address - p1_controls.address};

constexpr u16 cash_sound = 0x1685;
constexpr u32 zero_glyph = 0xC000023A;

bool in_play(u32 ship) {
  charge(cost::tst_w_a);
  return (rd(ship_flags, ship) & ship_in_play) != 0;
}

// A word counter stepped down; true on the step from 1 to 0.
template <typename T>
bool count_down(Field<T> f, u32 slot) {
  const T v = rd(f, slot);
  wr(f, slot, static_cast<T>(v - 1));
  charge(cost::alu_w_ri + cost::bcc_not_taken);
  return v == 1;
}

// The stage as the tables' index: a stage outside 0-4 (the developers' stage
// skip starts the sequence with 0xFFFF) reads stage 0's entries, so that no
// table is read past its end and no fade is handed a stray range table.
u16 table_stage() {
  const u16 s = rd(stage);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_not_taken);
  return s <= 4 ? s : 0;
}

void put_zero(u32 place) {
  charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr);
  put_tile_block(zero_glyph, 1, 0, place);
}

// A 16-bit number of hundreds printed in the tall font at the place.
template <int V>
void print_hundreds(u32 place, u16 value) {
  charge(cost::bsr);
  const u32 bcd = binary_to_bcd(value).bcd;
  charge(cost::bsr);
  print_bcd_tall<V>(place, bcd);
}

// The caption blocks and the area number with their attribute words.
template <int V>
void draw_caption(u32 block_attribute, u32 area_attribute) {
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(block_attribute | 0x788, 3, 7, 0x400478);
  charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(block_attribute | 0x7A8, 3, 9, 0x401078);
  const u32 index = 5u * rd(loop) + table_stage();
  const u16 code = rom_read16(rom_address<V>(area_pictures) + 2 * index);
  charge(cost::move_w_ar + cost::mulu + cost::alu_w_rr * 2 + cost::move_w_dr);
  charge(cost::alu_l_rr + cost::moveq * 2 + cost::lea_a + cost::bsr);
  put_tile_block(area_attribute | code, 3, 3, 0x400C78);
}

template <int V>
void first_run(u32 slot) {
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) | stage_clear_active));
  wr(scroll_base, u16{0});
  wr(scroll_base_step, u16{0});
  charge(cost::bset_a + cost::clr_w_a * 2 + cost::moveq + cost::bsr);
  end_task(4);
  if (!in_play(p1_ship)) {
    charge(cost::moveq * 3 + cost::lea_a + cost::bsr);
    fill_tile_block(0, 1, 9, 0x400088);
  }
  if (!in_play(p2_ship)) {
    // Thirty rows for player 2's side, not ten.
    charge(cost::moveq * 3 + cost::lea_a + cost::bsr);
    fill_tile_block(0, 1, 29, 0x401188);
  }

  charge(cost::move_w_mr + cost::bsr);
  sound_request<V>(0x800A);
  u16 music = table_stage();
  charge(cost::tst_w_a + cost::alu_w_mr);
  if (rd(loop) != 0 && rd(stage) == 4) music = 5;
  charge(cost::alu_w_rr + cost::move_w_dr + cost::bsr);
  sound_request<V>(rom_read16(rom_address<V>(clear_music) + 2u * music));

  wr(bomb_stop_x, u16{0});
  wr(bomb_stop_body, u32{0});
  charge(cost::clr_w_a + cost::clr_l_a);

  u32 fade = rom_read32(rom_address<V>(caption_fades) + 4u * table_stage());
  charge(cost::alu_w_rr * 2 + cost::move_l_dr + cost::cmp_l_rr + cost::tst_w_a);  // cmp.l with loop 2's
  if (fade == rom_address<V>(loop2_fade_from) && rd(loop) != 0) fade = rom_address<V>(loop2_fade_to);
  charge(cost::bsr);
  start_palette_fade_1c(fade);

  wr(caption_timer, slot, u16{0x90});
  wr(restore_timer, slot, u16{0x80});
  wr(results_timer, slot, u16{0x28});
  wr(group_x, slot, u32{0x6A006F00});
  wr(slide_steps, slot, u32{0x13081308});
  wr(bonus_totals, slot, u32{0});
  wr(as<u32>(sides[0].tally_done.of(slot)), u32{0});  // both players' tally bytes
  wr(slide_out_timer, slot, u16{0});
  wr(refill_wait, slot, u16{0});
  wr(loop_end_timer, slot, loop_end_idle);
  wr(tally_sound_made, slot, u16{0});
  wr(caption_clear_timer, slot, u16{0x44});
  wr(as<u16>(sides[0].cash_timer.of(slot)), u16{0x2020});
  wr(as<u16>(sides[0].refill_timer.of(slot)), u16{0x1010});
  wr(sides[0].refill_left, slot, u16{0});
  wr(sides[1].refill_left, slot, u16{0});
  charge(cost::move_w_rd * 9 + cost::move_l_rd * 4 + cost::clr_w_d * 4);

  draw_caption<V>(0xCC000000u, 0xC1000000u);
}

// The end of the caption phase: the stage's tasks and objects go, the
// curtain lays itself out and the caption drops behind the sprites.
template <int V>
void caption_over() {
  charge(cost::moveq + cost::bsr);
  end_task(1);
  wr(curtain_control, curtain_start);
  charge(cost::move_w_ma);
  draw_caption<V>(0x8C000000u, 0x81000000u);
  for (u16 i = 5; i <= 54; i++) {
    charge(cost::bsr + cost::addq_w_r + cost::alu_w_rr + cost::bcc_taken);
    end_task(i);
  }
  charge(cost::lea_a * 2);
  for (u32 a = object_memory.address; a < object_memory.end(); a += 2) {
    ram_write16(a, 0);
    charge(cost::clr_w_i + cost::cmp_l_rr + cost::bcc_taken);  // clr.w (a0)+, cmpa.l, bcs
  }
}

void restore_palette_row() {
  for (const Side& s : sides) {
    if (in_play(s.ship)) {
      wr(ship_shield, s.ship, u8{0});
      charge(cost::bcc_not_taken + cost::clr_w_a);
    }
  }
  // One 32-byte row; this also stops the caption's fade.
  charge(cost::move_l_mr + cost::moveq + cost::lea_a * 2 + cost::bsr);
  copy_palette_rows_now(0x00010320, 0, base_palette + 0x320, palette_image.at(0x320));
}

void draw_result_sprites(u32 slot) {
  const u16 ax = static_cast<u16>(rd(group_a_x, slot) - 0x1A00);
  const u16 bx = static_cast<u16>(rd(group_b_x, slot) - 0x1400);
  for (const Side& s : sides) {
    if (!in_play(s.ship)) {
      charge(cost::bcc_taken);
      continue;
    }
    charge(cost::bcc_not_taken + (cost::move_w_dr + cost::alu_w_rr + cost::bsr) * 3);
    emit_sprite_words(0x1930, 0x3B0F, ax, s.first_sprite_y, 0x0D01);
    emit_sprite_words(0x1930, 0x3B0F, ax, static_cast<u16>(s.first_sprite_y + 0x1700), 0x0D01);
    emit_sprite_words(0x0430, 0x3B1C, bx, static_cast<u16>(s.first_sprite_y + 0x100), 0x0A06);
  }
}

// One step of the slide-in; false once it is over.
template <int V>
bool slide_in(u32 slot) {
  charge(cost::tst_w_d);
  if (rd(slide_steps, slot) == 0) return false;
  for (const SlideRun& r : slide_runs) {
    charge(cost::tst_w_d);
    if (rd(r.counter, slot) == 0) {
      charge(cost::bcc_taken);
      continue;
    }
    wr(r.x, slot, static_cast<u16>(rd(r.x, slot) + r.step));
    charge(cost::alu_w_md);
    if (count_down(r.counter, slot) && r.sound != 0) {
      charge(cost::move_w_mr + cost::bsr);
      sound_request<V>(r.sound);
    }
    break;
  }
  charge(cost::rts);
  return true;
}

// The base bonus of a player, in units of 100 points.
template <int V>
u16 base_bonus(const Side& s) {
  const u32 index = static_cast<u8>(rd(s.bomb_slots) - 3);
  u16 base = rom_read16(rom_address<V>(stage_bonus) + 2 * index);
  charge(cost::move_w_mr + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_dr + cost::tst_w_r);
  if (base == 0) return 0;
  const u16 st = rd(stage);
  charge(cost::alu_w_mr * 3 + cost::tst_w_a * 2);
  if ((st != 0 || rd(loop) != 0) && rd(s.miss_flag) == 0 && base == 1000) {
    base = static_cast<u16>(shift_rotate(2, base, st & 63, false, 16));
    charge(cost::alu_w_mr);
    if (st == 4) base = 20000;
    charge(cost::tst_w_a);
    if (rd(loop) != 0) {
      base = 50000;
      wr(s.next_extend, no_further_extend);
      charge(cost::move_l_ma);
    }
  }
  return base;
}

// The total and the "0" glyph after it; the glyph goes once the total is paid.
template <int V>
void show_total(const Side& s, u32 slot) {
  const u16 total = rd(s.total, slot);
  charge(cost::tst_w_d);
  if (total == 0) {
    charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
    clear_tile_block(1, 0, total_line + after_units + s.places);
  }
  print_hundreds<V>(total_line + s.places, total);
}

template <int V>
void set_up_bonus(const Side& s, u32 slot) {
  wr(s.tally_done, slot, static_cast<u8>(rd(s.tally_done, slot) | 1));
  wr(s.tally_pause, slot, u8{60});
  if constexpr (V == version_jp) {
    // The Japanese refill hands out up to the bombs held now + the stage + 1
    // (the bomb maximum still bounds it).
    wr(s.refill_left, slot, rd(ship_bombs, s.ship));
    charge(cost::bset_d + cost::move_w_mr + cost::move_w_dd);
    wr(s.refill_left, slot, static_cast<u16>(rd(s.refill_left, slot) + rd(stage) + 1));
    charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_rd);  // move.w stage, addq #1, add.w into the slot
  } else {
    wr(s.refill_left, slot, rd(ship_bomb_limit, s.ship));
    charge(cost::bset_d + cost::move_w_mr + cost::move_w_dd);
  }
  const u16 base = base_bonus<V>(s);
  if (base != 0) {
    wr(s.total, slot, base);
    charge(cost::move_w_rd);
    print_hundreds<V>(base_line + s.places, base);
    put_zero(base_line + after_units + s.places);
  }
  const u16 pickups = rd(s.pickup_count);
  charge(cost::move_w_ar + cost::bcc_not_taken);
  if (pickups != 0) {
    const u16 worth = static_cast<u16>(10 * pickups);
    wr(s.total, slot, static_cast<u16>(rd(s.total, slot) + worth));
    charge(cost::mulu + cost::alu_w_rd);
    print_hundreds<V>(pickup_line + s.places, worth);
    put_zero(pickup_line + after_units + s.places);
  }
  const u32 lines[3] = {base_line, pickup_line, total_line};
  for (u32 line : lines) put_zero(line + 2 * after_units + s.places);
  charge(cost::tst_w_d);
  if (rd(s.total, slot) == 0) {
    wr(results_timer, slot, u16{120});
    charge(cost::move_w_md);
  } else {
    put_zero(total_line + after_units + s.places);
  }
  show_total<V>(s, slot);
}

// One step of the count: 1,000 points a frame, or everything at once while
// shot, bomb or C is held. Under 10 units left, what is left is paid, so that
// a total of any size comes to 0.
template <int V>
void count_step(const Side& s, u32 slot, u32 player) {
  const u16 total = rd(s.total, slot);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_not_taken);
  u32 points;
  if ((rd(s.buttons) & 0x70) == 0 && total >= 10) {
    wr(s.total, slot, static_cast<u16>(total - 10));
    points = 0x1000;
    charge(cost::alu_w_ri + cost::move_l_mr);
  } else {
    charge(cost::bsr);
    points = binary_to_bcd(total).bcd << 8;
    wr(s.total, slot, u16{0});
    charge(cost::shift_l_by(8) + cost::clr_w_d);  // lsl.l #8
  }
  charge(cost::lea_a + cost::bsr);
  add_bcd_points(points, s.counter.address + 4);
  charge(cost::tst_w_d);
  if (player == 0 || rd(tally_sound_made, slot) == 0) {
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(s.count_sound);
  }
  wr(tally_sound_made, slot, u16{1});
  charge(cost::move_w_md);
  show_total<V>(s, slot);
}

template <int V>
void run_bonus(const Side& s, u32 slot, u32 player) {
  charge(cost::btst_d);
  if ((rd(s.tally_done, slot) & 1) == 0) {
    set_up_bonus<V>(s, slot);
    return;
  }
  charge(cost::tst_w_d);
  if (rd(s.tally_pause, slot) != 0) {
    wr(s.tally_pause, slot, static_cast<u8>(rd(s.tally_pause, slot) - 1));
    charge(cost::addq_w_d);
    return;
  }
  charge(cost::tst_w_d);
  if (rd(s.total, slot) != 0) count_step<V>(s, slot, player);
}

void pay(const Side& s, u32 bcd) {
  u32 points = bcd;
  charge(cost::move_l_mr + cost::lea_a + cost::bsr);
  add_bcd_points(points, s.counter.address + 4);
}

bool last_stage_of_loop_2() {
  charge(cost::tst_w_a + cost::alu_w_mr);
  return rd(loop) != 0 && rd(stage) == 4;
}

// A bomb cashed in, or after the second loop's last stage a spare ship; true
// while one is pending.
template <int V>
bool cash_in(const Side& s, u32 slot) {
  const u16 bombs = rd(ship_bombs, s.ship);
  charge(cost::tst_w_d);
  if (bombs != 0) {
    if (count_down(s.cash_timer, slot)) {
      wr(s.cash_timer, slot, u8{32});
      wr(ship_bombs, s.ship, static_cast<u16>(bombs - 1));
      charge(cost::move_w_md + cost::addq_w_d);
      pay(s, 0x10000);
      charge(cost::lea_a * 2 + cost::bsr);
      draw_bomb_stock(s.ship_slot, s.ship);
      charge(cost::move_w_mr + cost::bsr);
      sound_request<V>(cash_sound);
    }
    return true;
  }
  charge(cost::tst_w_a + cost::alu_w_mr);
  if (!last_stage_of_loop_2() || rd(s.new_credit) != 0 || rd(s.lives) == 1) return false;
  if (count_down(s.cash_timer, slot)) {
    wr(s.cash_timer, slot, u8{32});
    wr(s.lives, static_cast<u16>(rd(s.lives) - 1));
    charge(cost::move_w_md + cost::alu_w_ra);
    pay(s, 0x1000000);
    charge(cost::bsr);
    draw_lives();
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(cash_sound);
  }
  return true;
}

// The player's counters of the stage start afresh.
void reset_stage_counters(const Side& s) {
  wr(ship_flags, s.ship, static_cast<u16>(rd(ship_flags, s.ship) & ~ship_exit_begun));
  wr(s.bees, u16{0});
  wr(s.bee_value, u16{1});
  wr(s.pickup_count, u16{0});
  charge(cost::bset_d + cost::clr_w_a * 2 + cost::move_w_ma);
}

// A bomb given back; true while one is pending.
template <int V>
bool refill(const Side& s, u32 slot, u32 player) {
  if (last_stage_of_loop_2()) {
    reset_stage_counters(s);
    return false;
  }
  const u16 bombs = rd(ship_bombs, s.ship);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::tst_w_d);
  if ((bombs & 0xFF) == rd(s.bomb_slots) || rd(s.refill_left, slot) == 0) {
    reset_stage_counters(s);
    return false;
  }
  if (count_down(s.refill_timer, slot)) {
    wr(s.refill_timer, slot, u8{4});
    wr(s.refill_left, slot, static_cast<u16>(rd(s.refill_left, slot) - 1));
    wr(ship_bombs, s.ship, static_cast<u16>(bombs + 1));
    charge(cost::move_w_md + cost::addq_w_d * 2);
    charge(cost::lea_a * 2 + cost::bsr);
    draw_bomb_stock(s.ship_slot, s.ship);
    charge(cost::move_w_mr + cost::bsr);
    sound_request<V>(player == 0 ? u16{0x3D} : u16{0x103E});
  }
  return true;
}

void clear_stage_clear_flags() {
  wr(game_mode_flags, static_cast<u8>(rd(game_mode_flags) & ~(stage_clear_active | stage_clear_request)));
  charge(cost::bset_a * 2);
}

template <int V>
void loop_end(u32 slot) {
  if (!count_down(loop_end_timer, slot)) return;
  clear_stage_clear_flags();
  wr(task_status, slot, u16{0});
  charge(cost::clr_w_i + cost::moveq + cost::bsr);
  end_task(60);
  charge(cost::moveq + cost::bsr);
  start_task_without_params(58);
}

// The next stage: the task ends and the stage's own tasks start.
void next_stage(u32 slot) {
  clear_stage_clear_flags();
  charge(cost::bsr * 3);
  clear_layer0_map16();
  clear_layer1_map16();
  clear_scroll_values();
  charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
  clear_tile_block(9, 29, 0x400070);
  charge(cost::bsr);
  load_base_palettes();
  wr(task_status, slot, u16{0});
  wr(bullets_off, u16{0x80});
  wr(large_enemy_count, u16{0});
  charge(cost::clr_w_i + cost::move_w_ma + cost::clr_w_a);
  const u16 tasks[3] = {55, 57, 1};  // draw task, items and bullets, stage task
  for (u16 task : tasks) {
    charge(cost::moveq + cost::bsr);
    start_task_without_params(task);
  }
}

// The result screen's frame, from the end of the restore phase on.
template <int V>
void result_frame(u32 slot) {
  charge(cost::tst_w_d);
  if (rd(caption_clear_timer, slot) != 0 && count_down(caption_clear_timer, slot)) {
    charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
    clear_tile_block(3, 29, 0x400078);
  }
  draw_result_sprites(slot);
  if (slide_in<V>(slot)) return;

  for (u32 p = 0; p < 2; p++) {
    if (in_play(sides[p].ship)) run_bonus<V>(sides[p], slot, p);
  }
  charge(cost::tst_w_d);
  if (rd(bonus_totals, slot) != 0) return;

  charge(cost::tst_w_d);
  if (rd(results_timer, slot) != 0) {
    bool pending = false;
    for (const Side& s : sides) {
      if (in_play(s.ship) && cash_in<V>(s, slot)) pending = true;
    }
    if (!pending && count_down(results_timer, slot)) {
      wr(slide_out_timer, slot, u16{26});
      charge(cost::move_w_rd + cost::moveq * 2 + cost::lea_a + cost::bsr);
      clear_tile_block(9, 29, 0x400068);
    }
    return;
  }

  charge(cost::tst_w_d);
  if (rd(slide_out_timer, slot) != 0) {
    wr(group_x, slot, rd(group_x, slot) + 0x02000200);
    charge(cost::alu_l_rr + cost::move_l_rd);
    if (!count_down(slide_out_timer, slot)) return;
    wr(refill_wait, slot, u16{30});
    charge(cost::move_w_md);
  }

  charge(cost::tst_w_d);
  if (rd(refill_wait, slot) != 0) {
    count_down(refill_wait, slot);
    return;
  }
  bool pending = false;
  for (u32 p = 0; p < 2; p++) {
    if (in_play(sides[p].ship) && refill<V>(sides[p], slot, p)) pending = true;
  }
  if (pending) return;

  wr(stage_screen_count, u16{0});
  wr(stage, static_cast<u16>(rd(stage) + 1));
  charge(cost::clr_w_a + cost::addq_w_a + cost::alu_w_mr);
  if (rd(stage) != 5) {
    next_stage(slot);
    return;
  }
  wr(loop, static_cast<u16>(rd(loop) + 1));
  charge(cost::addq_w_a + cost::bsr);
  start_palette_fade_1c_fixed<V>();
  loop_end<V>(slot);
}

}  // namespace

template <int V>
void stage_clear_task(u32 slot) {
  charge(cost::btst_d);
  if ((rd(task_run_flags, slot) & 1) == 0) {
    wr(task_run_flags, slot, static_cast<u8>(rd(task_run_flags, slot) | 1));
    charge(cost::bset_d);
    first_run<V>(slot);
  }
  wr(tally_sound_made, slot, u16{0});
  charge(cost::clr_w_d + cost::alu_w_dr);
  if (rd(loop_end_timer, slot) != loop_end_idle) {
    loop_end<V>(slot);
    return;
  }
  charge(cost::tst_w_d);
  if (rd(caption_timer, slot) != 0) {
    if (count_down(caption_timer, slot)) caption_over<V>();
    return;
  }
  charge(cost::tst_w_d);
  if (rd(restore_timer, slot) != 0) {
    if (count_down(restore_timer, slot)) {
      restore_palette_row();
      wr(results_timer, slot, u16{60});
      charge(cost::move_w_md);
    }
    return;
  }
  result_frame<V>(slot);
  charge(cost::rts);
}
KV_US(stage_clear_task);
KV_JP(stage_clear_task);

template <int V>
void print_bcd_tall(u32 place, u32 bcd) {
  u32 value = bcd;
  u32 upper = place;
  for (u32 k = 0; k < 8; k++) {
    u16 code = 0x21A;  // the space glyph once the value is spent
    charge(cost::tst_w_r + cost::bcc_not_taken);
    if (value != 0) {
      const u8 g = program_tables<V>().rom_003B26.byte(value & 0xF);
      code = static_cast<u16>(0x1DA + 2 * g);
      charge(cost::alu_w_rr + cost::move_w_dr);  // and.w #15, the glyph byte
    }
    const u32 lower = (upper & ~0xFFu) | ((upper - 4) & 0xFF);
    put_tile(0xC0000000u | code, upper);
    put_tile(0xC0000000u | static_cast<u16>(code + 1), lower);
    value >>= 4;
    upper = (upper & ~0x3FFFu) | ((upper - 0x100) & 0x3FFF);
    charge(cost::shift_l_by(4));  // lsr.l #4
    charge(cost::alu_l_rr * 2 + cost::dbra(k, 8));
  }
  charge(cost::rts);
}
KV_US(print_bcd_tall);
KV_JP(print_bcd_tall);

ShiftResult shift_rotate_with_flags(u16 kind, u32 operand, u16 count, bool x, u16 width) {
  const u32 top = u32{1} << (width - 1);
  const u32 mask = width >= 32 ? 0xFFFFFFFFu : (u32{1} << width) - 1;
  const bool through_x = kind == 6 || kind == 7;
  const bool left = kind == 0 || kind == 2 || kind == 4 || kind == 6;
  u32 v = operand;
  bool carry = through_x && x;
  bool overflow = false;
  for (u32 k = 0; k < count; k++) {
    if (left) {
      const bool out = (v & top) != 0;
      u32 in = 0;
      if (kind == 4) in = out ? 1 : 0;
      if (kind == 6) in = x ? 1 : 0;
      v = ((v << 1) | in) & mask;
      if (kind == 0 && ((v & top) != 0) != out) overflow = true;
      carry = out;
    } else {
      const bool out = (v & 1) != 0;
      u32 in = 0;
      if (kind == 1) in = v & top;
      if (kind == 5) in = out ? top : 0;
      if (kind == 7) in = x ? top : 0;
      v = (v >> 1) | in;
      carry = out;
    }
    if (through_x) x = carry;
  }
  // A long operand takes the long form's time.
  if (width == 32)
    charge_variable(cost::shift_l, 2 * count, 4);
  else
    charge_variable(cost::shift_w, 2 * count, 2);
  return ShiftResult{v, Flags{.c = carry, .v = overflow}};
}

u32 shift_rotate(u16 kind, u32 operand, u16 count, bool x, u16 width) {
  return shift_rotate_with_flags(kind, operand, count, x, width).value;
}
