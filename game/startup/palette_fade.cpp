// The palette fade machine: one fade at a time, a state and its step routine
// run once a frame over the fade block, rewriting colours in the palette image
// and marking their rows. Also the colour cycle and the enemy-bullet pause.
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 stage_palettes = 0x029296;  // longs indexed by a byte index S
// Longs by quarter: the attract play's (table 1, rom_029336), and the ones of
// the two flagged stage screens (table 2 rom_029356, table 3 rom_029346). Read
// whatever the quarter: past a table's four longs lie the next ones, as in ROM.

u16 read_word(u32 address) {
  const u16 v = mem_read16(address);
  charge(cost::move_w_ir);
  return v;
}

void write_word(u32 address, u16 value) {
  mem_write16(address, value);
  charge(cost::move_w_ri);
}

u32 read_long(u32 address) {
  const u32 v = mem_read32(address);
  charge(cost::move_l_ir);
  return v;
}

// The level that a ramp word gives: its high byte.
u8 ramp_level(u32 ramp, u32 c) {
  const u8 level = mem_read8(ramp + 2 * c);
  charge(cost::move_w_dr);
  return level;
}

u32 image_at(u16 offset) { return palette_image.address + signed_word(offset); }

// Only the state is cleared. The step, the ramp and the colour cycle keep their values.
void end_fade() {
  wr(fade_state, u16{0});
  charge(cost::clr_w_a);
}

// Adds n to fade_step; true when the byte carried out (the fade has ended).
bool advance_step(u8 n) {
  // The step is a byte, and its overflow is the end signal. From 0, adding 8 gives 31 drawing
  // steps, 8 to 0xF8, and the 32nd call carries; adding 2 gives 127 drawing steps.
  const u8 step = rd(fade_step);
  wr(fade_step, static_cast<u8>(step + n));
  charge(cost::addq_w_a);
  const bool carried = step + n > 0xFF;
  charge(carried ? cost::bcc_taken : cost::bcc_not_taken);
  return carried;
}

// The slot of the range table that this step draws: its mark word.
u32 range_slot_mark() {
  // In the states that call this, fade_source is the address of four mark longs, not of a record.
  // Steps 2, 4, 6 and 8 pick slots 1, 2, 3 and 0, so each range has its turn once in four steps.
  const u32 slot = (rd(fade_step) >> 1) & 3;
  charge(cost::move_w_ar);
  charge(cost::alu_w_rr * 2);
  return read_long(rd(fade_source) + 4 * slot);
}

// The source of a stage palette range of quarter q for states 0x18 and 0x20.
template <int V>
u32 stage_palette_entry(u16 index) {
  const u32 v = rom_read32(rom_address<V>(stage_palettes) + signed_word(index));
  charge(cost::move_l_dr);
  return v;
}

// The source base is laid out like the image: the range's own offset is added to both, so offset
// 0x400 reads from base + 0x400. In place, the image is its own source and the ramp's effect
// builds up from one drawing to the next.
void draw_range(u32 ramp, u32 mark, u32 source_base, bool in_place) {
  const u16 rows = static_cast<u16>(mark >> 16);
  const u16 offset = static_cast<u16>(mark);
  charge(cost::tst_w_r);
  if (rows == 0) return;
  const u32 destination = image_at(offset);
  const u32 source = in_place ? destination : source_base + signed_word(offset);
  fade_colours_by_ramp(static_cast<u16>(rows * 16 - 1), ramp, source, destination);
}

// States 8, 0x10 and 0x14 after their gate: the record's rows through the ramp.
void draw_record(u32 ramp, u32 rows_address, bool from_source) {
  const u16 rows = read_word(rows_address);
  const u16 offset = read_word(rows_address + 2);
  const u32 destination = image_at(offset);
  const u32 source = from_source ? read_long(rows_address + 4) : destination;
  if (rows != 0) fade_colours_by_ramp(static_cast<u16>(rows * 16 - 1), ramp, source, destination);
  mark_palette_blocks_dirty(u32{rows} << 16 | offset);
}

// The image itself holds the progress: each step reads the current colours and writes them back
// nearer to the target. The record's last field is either one target colour or the address of a
// list of colours, which starts at the range's first colour and not at the image's.
void approach_step(u32 ramp, bool one_colour) {
  const FadeGate gate = step_fade_level(ramp);
  if (!gate.draw) {
    charge(cost::rts);
    return;
  }
  build_approach_ramp(ramp);
  const u16 rows = read_word(gate.rows_address);
  const u16 offset = read_word(gate.rows_address + 2);
  const u32 target_address = one_colour ? gate.rows_address + 4 : read_long(gate.rows_address + 4);
  const u16 one_target = one_colour ? read_word(target_address) : 0;
  const u32 image = image_at(offset);
  const u32 colours = u32{rows} * 16;
  for (u32 i = 0; i < colours; i++) {
    const u16 current = read_word(image + 2 * i);
    const u16 target = one_colour ? one_target : read_word(target_address + 2 * i);
    // Target and current colour travel in one long, target in the high word, as approach_colour
    // expects.
    write_word(image + 2 * i, approach_colour(u32{target} << 16 | current, ramp));
    charge(cost::dbra(i, colours));
  }
  mark_palette_blocks_dirty(u32{rows} << 16 | offset);
  charge(cost::rts);
}

// The cycle long holds a signed colour count in its high word and the image offset in its low
// word. It turns by one place on every fourth frame, and counts of -1, 0 and 1 move nothing.
void turn_colour_cycle() {
  const u32 cycle = rd(colour_cycle);
  charge(cost::move_l_ar);
  if (cycle == 0 || (rd(frame_count) & 3) != 0) {
    charge(cost::bcc_taken);
    return;
  }
  charge(cost::alu_w_mr * 2);
  const i16 n = static_cast<i16>(cycle >> 16);
  const u16 offset = static_cast<u16>(cycle);
  const u32 base = image_at(offset);
  charge(cost::lea_d);
  // A positive count turns towards the start: with 3, colours A B C become B C A. The first colour
  // is saved because the loop overwrites it at once.
  if (n >= 2) {
    const u16 first = read_word(base);
    for (i32 i = 0; i < n - 1; i++) {
      write_word(base + 2 * static_cast<u32>(i), read_word(base + 2 * static_cast<u32>(i + 1)));
      charge(cost::dbra(static_cast<u32>(i), static_cast<u32>(n - 1)));
    }
    write_word(base + 2 * static_cast<u32>(n - 1), first);
    mark_colour_range_dirty(u32{static_cast<u16>(n)} << 16 | offset);
  } else if (n <= -2) {
    // A negative count turns the other way: with -3, A B C become C A B. The loop runs from the
    // top down so that each colour is read before its place is overwritten.
    const i32 m = -n;
    const u16 last = read_word(base + 2 * static_cast<u32>(m - 1));
    for (i32 i = m - 2; i >= 0; i--) {
      write_word(base + 2 * static_cast<u32>(i + 1), read_word(base + 2 * static_cast<u32>(i)));
      charge(cost::dbra(static_cast<u32>(m - 2 - i), static_cast<u32>(m - 1)));
    }
    write_word(base, last);
    mark_colour_range_dirty(u32{static_cast<u16>(m)} << 16 | offset);
  }
}

}  // namespace

template <int V>
void run_palette_fade() {
  const u16 pause = rd(bullets_off);
  charge(cost::tst_w_a);
  // The pause counts down one a frame and stays at 0, whether or not a fade is running.
  if (pause != 0) {
    wr(bullets_off, static_cast<u16>(pause - 1));
    charge(cost::addq_w_a);
  }
  // The mask leaves a multiple of 4 up to 0x3C, and the result is stored back, so a state of 0x1B
  // would go on as 0x18.
  const u16 state = static_cast<u16>(rd(fade_state) & 0x3C);
  wr(fade_state, state);
  charge(cost::alu_w_ra);
  charge(cost::jsr_a);
  switch (state) {
    case 0x00: no_action(); break;
    case 0x04: palette_fade_step_04(fade_ramp.address); break;
    case 0x08: palette_fade_step_08(fade_ramp.address); break;
    case 0x0C: palette_fade_step_0c(fade_ramp.address); break;
    case 0x10: palette_fade_step_10(fade_ramp.address); break;
    case 0x14: palette_fade_step_14(fade_ramp.address); break;
    case 0x18: palette_fade_step_18<V>(fade_ramp.address); break;
    case 0x1C: palette_fade_step_1c(fade_ramp.address); break;
    case 0x20: palette_fade_step_20<V>(fade_ramp.address); break;
    case 0x24: palette_fade_step_24(fade_ramp.address); break;
    default: break;  // 0x28-0x3C: nothing
  }
  // The cycle turns after the fade step and also in state 0, so it works without a fade.
  turn_colour_cycle();
  charge(cost::rts);
}
KV_US(run_palette_fade);
KV_JP(run_palette_fade);

// A fade already running wins, and the request is dropped. The record is kept by address and read
// again at each step, so it must stay unchanged until the fade ends.
void start_palette_fade(u32 record) {
  charge(cost::tst_w_a);
  if (rd(fade_state) != 0) {
    charge(cost::rts);
    return;
  }
  wr(as<u32>(fade_state), u32{0x00080000});  // state 8, fade_step 0
  charge(cost::move_l_ma);  // move.l #,abs
  // Each ramp word holds the level one lower than its index: 31 gives 30, and 1 gives 0. State 8
  // draws in place, so its 31 drawings take a full channel to 0. Word 0 is not written here and
  // must already hold level 0.
  for (u32 c = 1; c < 32; c++) wr(fade_ramp[c], static_cast<u16>((c - 1) << 8));
  charge(cost::move_w_ri * 31);
  wr(fade_source, record);
  charge(cost::move_l_ra);
  wr(fade_delay_count, u16{0});
  charge(cost::clr_w_a);
  charge(cost::rts);
}

// The record's first word is the number of frames a step takes; 0 steps at every frame. With 3,
// two calls only count and the third resets the count and advances. The result has draw false both
// while waiting and at the end, so callers need not tell them apart.
FadeGate step_fade_level(u32 /*ramp*/) {
  const u32 record = rd(fade_source);
  charge(cost::move_l_ar);
  const u16 frames = read_word(record);
  if (frames != 0) {
    const u16 count = static_cast<u16>(rd(fade_delay_count) + 1);
    wr(fade_delay_count, count);
    charge(cost::addq_w_a);
    charge(cost::alu_w_ar);
    // The test is for equality, so the count must start below the frame number; start_palette_fade
    // clears it for that reason.
    if (count != frames) {
      charge(cost::bcc_taken);
      return FadeGate{false, record + 2};
    }
    wr(fade_delay_count, u16{0});
    charge(cost::clr_w_a);
  }
  if (advance_step(8)) {
    end_fade();
    return FadeGate{false, record + 2};
  }
  charge(cost::rts);
  return FadeGate{true, record + 2};
}

void palette_fade_step_04(u32 ramp) { approach_step(ramp, false); }
void palette_fade_step_0c(u32 ramp) { approach_step(ramp, true); }

// The ramp is left as it is; the change comes from passing the image through it again at each
// drawing.
void palette_fade_step_08(u32 ramp) {
  const FadeGate gate = step_fade_level(ramp);
  if (gate.draw) draw_record(ramp, gate.rows_address, false);
  charge(cost::rts);
}

void palette_fade_step_10(u32 ramp) {
  const FadeGate gate = step_fade_level(ramp);
  if (gate.draw) {
    // The ramp grows and the colours come fresh from the source, so nothing builds up in the
    // image. Word c is raised c times over the fade: a ramp that starts at 0 ends with each level
    // mapped to itself.
    add_to_fade_ramp(0x100, ramp);
    draw_record(ramp, gate.rows_address, true);
  }
  charge(cost::rts);
}

void palette_fade_step_14(u32 ramp) {
  const FadeGate gate = step_fade_level(ramp);
  if (gate.draw) {
    // Word c is lowered 31 - c times over the fade, so a ramp that starts with all levels at 31
    // also ends with each level mapped to itself.
    lower_fade_ramp_bottom(ramp);
    draw_record(ramp, gate.rows_address, true);
  }
  charge(cost::rts);
}

template <int V>
void palette_fade_step_18(u32 ramp) {
  if (advance_step(2)) {
    end_fade();
    charge(cost::rts);
    return;
  }
  // A quarter level is added at each step, and the number of words raised changes only every
  // fourth step, so four steps make one whole level.
  add_to_fade_ramp(0x40, ramp);
  const u32 mark = range_slot_mark();
  // The quarter of the image, 0x400 bytes each, comes from the mark's offset: 0x800 gives 2. A
  // stage has four longs, so stage 2 with quarter 2 gives index 2 * 16 + 8 = 40.
  const u32 q = (mark & 0xFFFF) >> 10;
  charge_variable(cost::shift_w, 20, 2);  // lsr.w by 10, its count in a register
  u16 s = static_cast<u16>(rd(stage) * 16 + 4 * q);
  charge(cost::alu_w_rr * 3);
  const u16 mode = rd(game_mode);
  charge(cost::alu_w_mr * 2);
  if (mode == 2) {
    // 0x90 bytes skip nine groups of four longs.
    s = static_cast<u16>(s + 0x90);
  } else if (mode == 5) {
    s = static_cast<u16>(s + rd(demo_palette_index));
    charge(cost::alu_w_ar);
  }
  const u8 flags = rd(game_mode_flags);
  const u8 choice = rd(stage_palette_choice);
  charge(cost::btst_a * 3);
  u32 base;
  // The order of the tests matters: fixed_fade_palettes overrules everything, and bit 0 of the
  // choice is tested before bit 1. The fixed tables are indexed by quarter alone, the stage table
  // by the full index.
  if ((flags & fixed_fade_palettes) != 0) base = program_tables<V>().rom_029336.lng(q);
  else if ((flags & stage_change_running) == 0) base = stage_palette_entry<V>(s);
  else if ((choice & 0x01) != 0) base = program_tables<V>().rom_029356.lng(q);
  else if ((choice & 0x02) != 0) base = stage_palette_entry<V>(s);
  else base = program_tables<V>().rom_029346.lng(q);
  charge(cost::move_l_dr);
  draw_range(ramp, mark, base, false);
  // This reads fade_step again to find the range, so the step must not change between drawing and
  // marking.
  mark_fade_range_dirty();
  charge(cost::rts);
}
KV_US(palette_fade_step_18);
KV_JP(palette_fade_step_18);

void palette_fade_step_1c(u32 ramp) {
  if (advance_step(2)) {
    end_fade();
    charge(cost::rts);
    return;
  }
  // No ramp update here: the ramp must be set up beforehand, and each range is passed through it
  // again every fourth step.
  draw_range(ramp, range_slot_mark(), 0, true);
  mark_fade_range_dirty();
  charge(cost::rts);
}

template <int V>
void palette_fade_step_20(u32 ramp) {
  if (advance_step(2)) {
    end_fade();
    charge(cost::rts);
    return;
  }
  const u8 step = rd(fade_step);
  charge(cost::btst_a);
  // Word 0 falls by a whole level on every fourth step, at 8, 16 and so on, which keeps pace with
  // the four quarter levels that lower_fade_ramp takes from the other words.
  if ((step & 6) == 0) {
    mem_write8(ramp, static_cast<u8>(mem_read8(ramp) - 1));  // the level of ramp word 0
    charge(cost::alu_w_ri);
  }
  // At step 16 the count in lower_fade_ramp reaches 2, the first value that leaves a word above
  // word 0 to lower.
  if (step >= 16) lower_fade_ramp(ramp);
  const u32 mark = range_slot_mark();
  const u32 q = (mark & 0xFFFF) >> 10;
  charge_variable(cost::shift_w, 20, 2);  // lsr.w by 10, its count in a register
  u16 s = static_cast<u16>(rd(stage) * 16 + 4 * q);
  charge(cost::alu_w_rr * 3);
  if (rd(game_mode) == 5) {
    s = static_cast<u16>(s + rd(demo_palette_index));
    charge(cost::alu_w_ar);
  }
  charge(cost::btst_a);
  const u32 base = (rd(game_mode_flags) & stage_clear_active) != 0 ? program_tables<V>().rom_029336.lng(q)
                                                      : stage_palette_entry<V>(s);
  draw_range(ramp, mark, base, false);
  mark_fade_range_dirty();
  charge(cost::rts);
}
KV_US(palette_fade_step_20);
KV_JP(palette_fade_step_20);

void palette_fade_step_24(u32 ramp) {
  charge(cost::btst_a);
  // This state steps only on every fourth frame and ends at step 64 rather than at the byte's
  // overflow. From 0 it draws at steps 2 to 62, 31 drawings in all.
  if ((rd(frame_count) & 3) != 0) {
    charge(cost::rts);
    return;
  }
  const u8 step = static_cast<u8>(rd(fade_step) + 2);
  wr(fade_step, step);
  charge(cost::addq_w_a);
  charge(cost::alu_w_mr);
  if (step >= 64) {
    end_fade();
    charge(cost::rts);
    return;
  }
  draw_range(ramp, range_slot_mark(), 0, true);
  mark_fade_range_dirty();
  charge(cost::rts);
}

// Ramp word k gives the distance to the target that a channel now k levels away shall have left.
// The approach_ramp words hold these distances with fractions in the low byte and shrink at each
// drawing.
void build_approach_ramp(u32 ramp) {
  u16 step = 0x100;
  charge(cost::move_w_mr);
  for (u32 j = 31; j >= 2; j--) {
    const u32 at = approach_ramp[j].address;
    u16 t = read_word(at);
    const u32 k = (t >> 8) & 31;
    charge(cost::shift_w_by(8));  // lsr.w #8
    charge(cost::alu_w_rr);
    if (k != 0) {
      // The ramp is indexed by the level before lowering. Word 31 at 0x1F00 becomes 0x1E00 and is
      // stored at ramp word 31, so distance 31 becomes 30. Each word lowered makes the next
      // decrease 8 smaller; words already at level 0 are skipped and leave it alone.
      t = static_cast<u16>(t - step);
      step = static_cast<u16>(step - 8);
      charge(cost::alu_w_rr * 2);
      write_word(at, t);
      write_word(ramp + 2 * k, t);
    }
    charge(cost::dbra(31 - j, 30));
  }
  // Written last, so it overrides what the loop stored for distance 1. A channel one level away
  // stays there in the first half of the fade and reaches its target in the second.
  write_word(ramp + 2, rd(fade_step) < 128 ? u16{0x0100} : u16{0});
  charge(cost::rts);
}

u16 approach_colour(u32 target_and_current, u32 ramp) {
  const u16 target = static_cast<u16>(target_and_current >> 16);
  const u16 current = static_cast<u16>(target_and_current);
  u16 result = 0;
  for (u32 shift = 0; shift <= 10; shift += 5) {
    const i32 t = (target >> shift) & 31;
    const i32 l = (current >> shift) & 31;
    const i32 d = t - l;
    charge(cost::alu_w_rr * 3);
    i32 c = l;
    // The new level is the target less the distance left. With target 20, current 10 and ramp
    // level 9 for distance 10, the channel moves to 11; from above the target the distance is
    // added instead.
    if (d > 0) c = (t - ramp_level(ramp, static_cast<u32>(d))) & 31;
    else if (d < 0) c = (t + ramp_level(ramp, static_cast<u32>(-d))) & 31;
    result = static_cast<u16>(result | c << shift);
    charge(cost::alu_w_rr * 2);
  }
  charge(cost::rts);
  return result;
}

// Source and destination may be the same, as each colour is read before it is written. Bit 15 is
// dropped.
void fade_colours_by_ramp(u16 count_minus_one, u32 ramp, u32 source, u32 destination) {
  for (u32 k = 0; k <= count_minus_one; k++) {
    const u16 c = read_word(source);
    const u32 g = ramp_level(ramp, (c >> 10) & 31);
    const u32 r = ramp_level(ramp, (c >> 5) & 31);
    const u32 b = ramp_level(ramp, c & 31);
    charge(cost::alu_w_rr * 6);
    // Levels are joined without a mask, so the ramp must hold 0 to 31 or a channel spills into its
    // neighbour. With level 31 mapped to 30, 0x7FFF becomes 0x7BDE.
    write_word(destination, static_cast<u16>(g << 10 | r << 5 | b));
    source += 2;
    destination += 2;
    charge(cost::dbra(k, count_minus_one + 1u));
  }
  charge(cost::rts);
}

// The step divided by 8 is the number of words raised, from word 31 downwards: step 0x18 raises
// words 31, 30 and 29. Below step 8 nothing changes.
void add_to_fade_ramp(u16 amount, u32 ramp) {
  const u32 s = (rd(fade_step) & 0xF8u) >> 3;
  charge(cost::alu_w_rr * 2);
  for (u32 k = 0; k < s; k++) {
    const u32 at = ramp + 2 * (31 - k);
    write_word(at, static_cast<u16>(read_word(at) + amount));
    charge(cost::dbra(k, s));
  }
  charge(cost::rts);
}

void lower_fade_ramp(u32 ramp) {
  const u32 s = (rd(fade_step) & 0xF8u) >> 3;
  charge(cost::alu_w_rr * 2);
  // Starts at word 1, since state 0x20 lowers word 0 itself; step 0x18 lowers words 1 and 2.
  for (u32 c = 1; c < s; c++) {
    write_word(ramp + 2 * c, static_cast<u16>(read_word(ramp + 2 * c) - 0x40));
    charge(cost::dbra(c - 1, s - 1));
  }
  charge(cost::rts);
}

void lower_fade_ramp_bottom(u32 ramp) {
  const u32 s = (rd(fade_step) & 0xF8u) >> 3;
  charge(cost::alu_w_rr * 2);
  // Unlike lower_fade_ramp, this includes word 0 and takes a whole level: step 0x18 lowers words
  // 0, 1 and 2.
  for (u32 c = 0; c < s; c++) {
    write_word(ramp + 2 * c, static_cast<u16>(read_word(ramp + 2 * c) - 0x100));
    charge(cost::dbra(c, s));
  }
  charge(cost::rts);
}

u32 mark_fade_range_dirty() {
  const u32 mark = range_slot_mark();
  mark_palette_blocks_dirty(mark);
  charge(cost::rts);
  return mark;
}
