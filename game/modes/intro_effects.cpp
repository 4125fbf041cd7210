// The intro's backdrop script on layer 0, its starburst of 200 particles and
// its 20 flicker sprites. They borrow the play objects' pool memory, free
// while the attract cycle runs, and rely on its RAM clears for their zeros.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

// ---- Backdrop script ----

constexpr u16 backdrop_end = 0x00FF;
// These two values are tested before the wait comparison, so no timed command can use 0x00F1 or
// 0x00FF as its wait.
constexpr u16 backdrop_fixed_fill = 0x00F1;
// A timed command is a wait word, the destination and cell longs, two block size words and two
// pairs of scroll words: 2 + 4 + 4 + 4 + 8 = 22 bytes.
constexpr u32 backdrop_command_bytes = 22;
constexpr u32 fixed_fill_cell = 0x0C000B39;

// The fixed picture: three bands of 15 rows, four blocks from column 31 down.
struct FillBlock {
  // Holds the block's width less one. At four bytes a cell, 0x7C is column 31 and 0x74 is column
  // 29, so the first block spans two columns with runs = 1.
  u16 runs;
  u32 band_start;  // the first cell in the first band
};
// Blocks run right to left without gaps: widths 2 + 10 + 10 + 10 fill all 32 columns of a
// 0x80-byte row. Changing one width means moving the start of the blocks after it.
constexpr FillBlock fill_blocks[4] = {{1, 0x30007C}, {9, 0x300074}, {9, 0x30004C}, {9, 0x300024}};
constexpr u32 band_bytes = 15 * 0x80;

void lay_fixed_picture() {
  charge(cost::move_l_mr + cost::moveq);
  for (u32 band = 0; band < 3; band++) {
    for (const FillBlock& b : fill_blocks) {
      // moveq; lea; bsr
      charge(cost::moveq * 2 + cost::lea_a + cost::bsr);
      // The 14 is the band's 15 rows less one, in the same manner as runs. It must change together
      // with band_bytes, or the bands overlap or leave gaps.
      put_tile_block_16x16(fixed_fill_cell, b.runs, 14, b.band_start + band * band_bytes);
    }
  }
}

// ---- Particles ----

constexpr u16 particle_centre_x = 0x2800;
// The centre is half of each limit tested in intro_particle_step: 0x5000 / 2 = 0x2800 and 0x3C00 /
// 2 = 0x1E00.
constexpr u16 particle_centre_y = 0x1E00;
constexpr u16 particle_flicker_code = 0x7084;  // the count-down's last code
constexpr u16 particle_skipped_code = 0x7124;
constexpr u16 particle_skip_to = 0x709B;
constexpr u8 particle_flickers = 0x01;         // byte +0 bit 0

u8 random_low() {
  charge(cost::bsr);
  return static_cast<u8>(random_byte_3daa().value & 0xFF);
}

// A particle's velocity from its speed and direction bytes.
void aim_particle(u32 p) {
  u32 direction = rd(particle_direction, p);
  charge(cost::moveq * 2 + cost::move_w_dr * 2 + cost::bsr);
  const Velocity v = velocity_from_direction(rd(particle_speed, p), direction);
  wr(particle_vx, p, v.x);
  wr(particle_vy, p, v.y);
  charge(cost::move_w_rd * 2);
}

// ---- Flicker sprites ----

constexpr u32 flicker_frames = 0x042182;  // IntroFrameEntry list
constexpr u16 flicker_list_end = 0x00FF;

// 0, +1, +2, +3 or -0, -1, -2, -3 steps of the unit by a random byte's low three bits.
u16 grid_offset(u8 r, u16 unit) {
  // The low three bits give eight cases. With r = 6 and unit 0xA00 the result is -2 * 0xA00,
  // stored as 0xEC00, which the caller's 16-bit addition turns into a subtraction. Both 0 and 4
  // give no offset, so the centre line comes up twice as often as any other.
  const u16 v = r & 7;
  charge(cost::alu_w_mr + cost::alu_w_mr + cost::bcc_taken + cost::mulu);
  if (v < 4) return static_cast<u16>(v * unit);
  return static_cast<u16>(-(static_cast<i32>(v - 4) * unit));
}

}  // namespace

// Handles at most one script entry per call. The timer's old value is compared, so a command with
// wait w runs on call w + 1 after the last reset, and a wait of 0 runs on the very next call.
void intro_backdrop_step() {
  const u16 t = rd(intro_backdrop_timer);
  wr(intro_backdrop_timer, static_cast<u16>(t + 1));
  const u32 p = rd(intro_backdrop_script);
  const u16 w = mem_read16(p);
  // move.w; addq.w; movea.l; move.w (a0); cmpi.w x2
  charge(cost::move_w_ar + cost::addq_w_a + cost::move_l_ar + cost::move_w_ir + cost::alu_w_mr * 2 +
         cost::bcc_taken * 2);
  if (w == backdrop_end) {
    // Each exit charges its own rts, so a new early return needs one as well. The pointer stays on
    // the end word, and every later call stops here again.
    charge(cost::rts);
    return;
  }
  if (w == backdrop_fixed_fill) {
    charge(cost::bsr);
    clear_scroll_values();
    lay_fixed_picture();
    // This entry is a single word, so the pointer moves by 2 and not by 22. The timer is not reset
    // either: the wait of the next command also counts this call.
    wr(intro_backdrop_script, p + 2);
    charge(cost::addq_l_r + cost::move_l_ra + cost::rts);
    return;
  }
  charge(cost::alu_w_rr + cost::bcc_taken);
  if (t != w) {
    charge(cost::rts);
    return;
  }
  // The test is for equality, so the count has to restart here for the next command's wait to be
  // measured from this one.
  wr(intro_backdrop_timer, u16{0});
  charge(cost::clr_w_a + cost::move_l_dr * 2 + cost::move_w_dr * 2 + cost::bsr);
  put_tile_block_16x16(mem_read32(p + 6), mem_read16(p + 10), mem_read16(p + 12), mem_read32(p + 2));
  const u16 first = mem_read16(p + 14);
  charge(cost::move_w_dr + cost::bcc_taken);
  // A zero first word means that this pair has no scroll step; its second word is then not read.
  // The second pair works the same way.
  if (first != 0) {
    charge(cost::move_w_dr + cost::bsr);
    add_to_scroll_step(first, mem_read16(p + 16));
  }
  const u16 second = mem_read16(p + 18);
  charge(cost::move_w_dr + cost::bcc_taken);
  if (second != 0) {
    charge(cost::move_w_dr + cost::bsr);
    add_to_scroll_step(second, mem_read16(p + 20));
  }
  wr(intro_backdrop_script, p + backdrop_command_bytes);
  charge(cost::lea_d + cost::move_l_ra + cost::rts);
}

template <int V>
void setup_intro_particles() {
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 k = 0; k < intro_particles.count; k++) {
    const u32 p = intro_particles.at(k);
    wr(particle_flags, p, u16{0x0004});
    wr(particle_attribute, p, u16{0x0820});
    wr(particle_x, p, particle_centre_x);
    wr(particle_y, p, particle_centre_y);
    wr(particle_size, p, u16{0x0101});
    wr(particle_x_offset, p, u16{0xFE00});
    wr(particle_y_offset, p, u16{0xFE00});
    charge(cost::move_w_md * 7);
    u8 r = random_low();
    // Clearing bits 2 and 3 first lets the addition set them without a carry. From 0x0820 the
    // results are 0x0820, 0x0824, 0x0828 or 0x082C.
    wr(particle_attribute, p, static_cast<u16>((rd(particle_attribute, p) & 0xFFF3) + ((r & 3) << 2)));
    // andi.w #$FFF3 and #3; lsl.w #2; add to d16(a0)
    charge(cost::alu_w_mr * 2 + cost::shift_w_by(2) + cost::alu_w_rd);
    r = random_low();
    wr(particle_code, p, program_tables<V>().rom_041F7A.word(r & 15));
    charge(cost::alu_w_mr + cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::move_w_rd);
    wr(particle_timers, p, u16{0});
    charge(cost::clr_w_d);
    r = random_low();
    // Gives 4 to 128 in steps of 4. The added 4 keeps the speed from being zero, which could leave
    // a particle standing at the centre for good.
    wr(particle_speed, p, static_cast<u8>((r & 0x7C) + 4));
    charge(cost::alu_w_mr + cost::addq_w_r + cost::move_w_rd);
    r = random_low();
    wr(particle_direction, p, static_cast<u8>(r & 0x3F));
    charge(cost::alu_w_mr + cost::move_w_rd);
    wr(particle_spare, p, u16{0});
    wr(particle_respawns, p, u16{0});
    charge(cost::clr_w_d * 2);
    // Must follow the speed and direction writes above, since it reads both back from the record.
    aim_particle(p);
    // Kept so that a respawn can restart the code's count-down from the same picture.
    wr(particle_base_code, p, rd(particle_code, p));
    wr(particle_colours, p, u16{0x1B08});
    charge(cost::move_w_dd + cost::move_w_md + cost::lea_d + cost::dbra(k, intro_particles.count));
  }
  charge(cost::rts);
}
KV_US(setup_intro_particles);
KV_JP(setup_intro_particles);  // init_intro_stars_jp

template <int V>
void intro_particle_step(u32 p) {
  // Off the picture (negative values read as large): back to the centre with
  // a new speed, drawn from a range that widens over five respawns.
  charge(cost::alu_w_dr * 2 + cost::bcc_taken * 2);
  // Tests the position left by the previous call. Movement comes later in the step, so a particle
  // that has just crossed the edge is still emitted once before it returns.
  if (rd(particle_y, p) >= 0x3C00 || rd(particle_x, p) >= 0x5000) {
    wr(particle_x, p, particle_centre_x);
    wr(particle_y, p, particle_centre_y);
    wr(particle_code, p, rd(particle_base_code, p));
    // Without this the restored base code would be replaced by a flicker code at the next
    // interval.
    wr(particle_state, p, static_cast<u8>(rd(particle_state, p) & ~particle_flickers));
    wr(particle_timers, p, u16{0});
    wr(particle_respawn_count, p, u8{0});
    charge(cost::move_w_md * 2 + cost::move_w_dd + cost::bset_d + cost::clr_w_d * 2);
    const u8 level = rd(particle_level, p);
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
    // The level is read before it is raised, so successive respawns use table words 0, 1, 2, 3 and
    // 4, then word 5 from there on. The table therefore needs six words.
    if (level < 5) {
      wr(particle_level, p, static_cast<u8>(level + 1));
      charge(cost::addq_w_d);
    }
    const u8 mask = static_cast<u8>(program_tables<V>().rom_041F6E.word(level) & 0xFF);
    const u8 r = random_low();
    wr(particle_speed, p, static_cast<u8>((r & mask) + 4));
    charge(cost::alu_w_rr + cost::lea_a + cost::move_w_xr + cost::alu_w_rr + cost::addq_w_r + cost::move_w_rd);
    // Only the speed was redrawn; the direction byte is unchanged, so the particle flies out along
    // the same line as before.
    aim_particle(p);
  }
  // Its two colours in turn.
  const u16 colours = static_cast<u16>(rd(particle_colours, p) << 8 | rd(particle_colours, p) >> 8);
  // The swapped word is stored back so that the next call swaps it again: 0x1B08 becomes 0x081B
  // and gives 0x1B, then 0x1B08 again and gives 0x08.
  wr(particle_colours, p, colours);
  wr(particle_colour_byte, p, static_cast<u8>(colours & 0xFF));
  // move.w d16; rol.w #8; two moves to d16
  charge(cost::move_w_dr + cost::shift_w_by(8) + cost::move_w_rd * 2);
  wr(particle_x, p, static_cast<u16>(rd(particle_x, p) + rd(particle_vx, p)));
  wr(particle_y, p, static_cast<u16>(rd(particle_y, p) + rd(particle_vy, p)));
  charge(cost::move_w_dr * 2 + cost::alu_w_rd * 2);
  // The code counts down once every T + 1 frames, faster the faster it flies,
  // and ends in a flicker by the frame counter.
  const u16 interval = static_cast<u16>((0x100 - rd(particle_speed, p)) >> 4);
  // With speed 0x40 the interval is (0x100 - 0x40) >> 4 = 12, so the code changes on every 13th
  // call. The starting speeds 4 to 128 give intervals of 15 down to 8.
  const u8 c = rd(particle_code_count, p);
  wr(particle_code_count, p, static_cast<u8>(c + 1));
  // move.w #$100; sub.w d16; lsr.w #4; move.b d16; addq.b #1,d16(a0); cmp; bcs
  charge(cost::move_w_mr + cost::alu_w_dr + cost::shift_w_by(4) + cost::move_w_dr + cost::addq_w_d + cost::alu_w_rr +
         cost::bcc_taken);
  if (c >= interval) {
    wr(particle_code_count, p, u8{0});
    charge(cost::clr_w_d + cost::btst_d + cost::bcc_taken);
    if ((rd(particle_state, p) & particle_flickers) != 0) {
      // Picks one of the codes 0x7084 to 0x7093. It runs only when the interval has passed, so the
      // picture holds between changes.
      wr(particle_code, p, static_cast<u16>(particle_flicker_code + (rd(low_byte(frame_count)) & 15)));
      charge(cost::move_w_ar + cost::alu_w_mr * 2 + cost::move_w_rd);
    } else if (rd(particle_code, p) == particle_flicker_code) {
      // Reaching the last code only sets the bit. The sprite shows 0x7084 for one more interval
      // before the flicker branch takes over.
      wr(particle_state, p, static_cast<u8>(rd(particle_state, p) | particle_flickers));
      charge(cost::alu_w_mr + cost::bset_d);
    } else {
      const u16 code = static_cast<u16>(rd(particle_code, p) - 1);
      // Counting down from 0x7125 lands on 0x7124 and jumps to 0x709B, so the codes between are
      // passed over and the count goes on to 0x7084.
      wr(particle_code, p, code == particle_skipped_code ? particle_skip_to : code);
      charge(cost::alu_w_mr + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    }
  }
  charge(cost::bsr);
  emit_sprite(p);
  charge(cost::rts);
}
KV_US(intro_particle_step);
KV_JP(intro_particle_step);  // update_intro_star_jp

// Setup has to come first: the step computes a velocity only at a respawn, and a particle at rest
// inside the picture would never reach one.
template <int V>
void run_intro_particles() {
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 k = 0; k < intro_particles.count; k++) {
    charge(cost::bsr + cost::lea_d + cost::dbra(k, intro_particles.count));
    intro_particle_step<V>(intro_particles.at(k));
  }
  charge(cost::rts);
}
KV_US(run_intro_particles);
KV_JP(run_intro_particles);  // run_intro_stars_jp

template <int V>
void setup_intro_flicker_sprites() {
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 k = 0; k < intro_flicker_sprites.count; k++) {
    const u32 s = intro_flicker_sprites.at(k);
    wr(particle_flags, s, u16{0x0050});
    wr(particle_attribute, s, u16{0x0A20});
    wr(particle_x, s, particle_centre_x);
    wr(particle_y, s, particle_centre_y);
    charge(cost::move_w_md * 4);
    // Three steps either way give x from 0x0A00 to 0x4600, and the y line below gives 0x0C00 to
    // 0x3000.
    wr(particle_x, s, static_cast<u16>(rd(particle_x, s) + grid_offset(random_low(), 0xA00)));
    charge(cost::alu_w_rd);
    wr(particle_y, s, static_cast<u16>(rd(particle_y, s) + grid_offset(random_low(), 0x600)));
    charge(cost::alu_w_rd);
    // No code, size or offsets are set here. The step loads them from this list when an entry
    // falls due.
    wr(flicker_frame_pointer, s, rom_address<V>(flicker_frames));
    wr(flicker_hold, s, u16{0});
    charge(cost::move_l_md + cost::clr_w_d);
    const u8 r = random_low();
    // Gives 0 to 120 in steps of 8, so the sprites start at staggered times.
    wr(flicker_delay, s, static_cast<u16>((r & 0x3C) * 2));
    charge(cost::alu_w_mr + cost::alu_w_rr + cost::move_w_rd + cost::lea_d +
           cost::dbra(k, intro_flicker_sprites.count));
  }
  charge(cost::rts);
}
KV_US(setup_intro_flicker_sprites);
KV_JP(setup_intro_flicker_sprites);  // init_intro_anim_sprites_jp

void intro_flicker_sprite_step(u32 s) {
  const u16 delay = rd(flicker_delay, s);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (delay != 0) {
    wr(flicker_delay, s, static_cast<u16>(delay - 1));
    charge(cost::addq_w_d + cost::rts);
    return;
  }
  // Drawn on odd frames only, so it flickers.
  charge(cost::btst_a + cost::bcc_taken);
  // Returning before the hold count is touched means that holds are measured in odd frames, and so
  // last twice as many frames as their number suggests.
  if ((rd(low_byte(frame_count)) & 1) == 0) {
    charge(cost::rts);
    return;
  }
  const u32 entry = rd(flicker_frame_pointer, s);
  const u16 t = rd(flicker_hold, s);
  wr(flicker_hold, s, static_cast<u16>(t + 1));
  const u16 h = mem_read16(entry);
  charge(cost::move_l_dr + cost::move_w_dr + cost::addq_w_d + cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  // The pointer is left on the end word, so the sprite is no longer drawn until setup runs again.
  if (h == flicker_list_end) {
    charge(cost::rts);
    return;
  }
  charge(cost::alu_w_rr + cost::bcc_taken);
  // The hold comes before its own picture: with h = 3 the old one is drawn for t = 0, 1 and 2, and
  // the new one is loaded at t = 3. An entry is five words, hence the step of 10 bytes.
  if (t == h) {
    wr(flicker_hold, s, u16{0});
    wr(particle_code, s, mem_read16(entry + 2));
    wr(particle_size, s, mem_read16(entry + 4));
    wr(particle_x_offset, s, mem_read16(entry + 6));
    wr(particle_y_offset, s, mem_read16(entry + 8));
    wr(flicker_frame_pointer, s, entry + 10);
    charge(cost::clr_w_d + cost::move_w_id * 4 + cost::lea_d + cost::move_l_rd);
  }
  charge(cost::bsr);
  emit_sprite(s);
  charge(cost::rts);
}

// Call it once per frame: the start delay counts calls, while the odd-frame test reads the frame
// counter.
void intro_animate_sprites() {
  charge(cost::lea_a + cost::move_w_mr);
  for (u32 k = 0; k < intro_flicker_sprites.count; k++) {
    charge(cost::bsr + cost::lea_d + cost::dbra(k, intro_flicker_sprites.count));
    intro_flicker_sprite_step(intro_flicker_sprites.at(k));
  }
  charge(cost::rts);
}
