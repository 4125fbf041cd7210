// Game mode 12: the attract animation. A figure drops in from above the
// screen, bounces with shrinking hops and rests while a sound plays and the
// picture fades; two companion sprites travel with it. Its state lives in
// task 60's slot (the AttractFigure words).
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 figure_script = 0x03D64E;   // a frame offset a byte; bit 7 ends it
constexpr u32 frame_tables = 0x03D48E;    // seven tables of 32 words, 64 bytes apart
constexpr u32 frame_table_bytes = 64;
constexpr u16 screen_start_x = 0x2A00;    // given by the screen, replaced by the scripted one
constexpr u16 scripted_start_x = 0x5E00;
constexpr u16 screen_start_y = 0x1E00;
constexpr u16 rest_sound = 0x415B;

// The field each frame table feeds, in table order.
constexpr Field<u16> table_fields[7] = {figure_a_code,      figure_b_code,      figure_b_x_offset,
                                        figure_b_y_offset,  figure_b_x_offset2, figure_b_y_offset2,
                                        figure_b_size};

// Each phase's frames and starting speed, by the phase count's low four bits.
struct Phase {
  u16 frames;
  u8 speed;
};
constexpr Phase phases[16] = {
    {40, 0}, {28, 0x1C}, {28, 0}, {20, 0x14}, {20, 0}, {8, 8},   {8, 0},  {4, 4},
    {4, 0},  {2, 2},     {2, 0},  {96, 0x30}, {96, 0x0C}, {8, 8}, {8, 0}, {56, 0x38},
};

// The motion's first phase, from the scripted start x.
void start_figure_motion(u32 slot) {
  wr(figure_phase, slot, u16{0});
  wr(figure_phase_timer, slot, u16{40});
  wr(figure_direction, slot, u8{0x20});
  wr(figure_speed, slot, u8{0});
  wr(figure_start_x, slot, scripted_start_x);
}

}  // namespace

template <int V>
void attract_animation_setup(u32 slot, u16 start_x, u16 start_y, u16 mode_flag) {
  wr(figure_cleared, slot, u16{0});
  wr(figure_frame, slot, u16{0});
  wr(figure_script_pointer, slot, rom_address<V>(figure_script));
  if constexpr (V == version_jp) {
    // The Japanese set-up takes the start place and the mode flag, and sets
    // the motion's first phase only for the flag 0.
    wr(figure_start_x, slot, start_x);
    wr(figure_start_y, slot, start_y);
    wr(figure_mode_flag, slot, mode_flag);
    // clr.w x2, move.l # and the arguments' three move.w to d16(a0); tst.w d16
    charge(cost::clr_w_d * 2 + cost::move_l_md + cost::move_w_rd * 3 + cost::tst_w_d);
    if (mode_flag == 0) {
      start_figure_motion(slot);
      // bcc; clr.w, then move.w # of the timer, of the direction and speed bytes and of the x
      charge(cost::bcc_not_taken + cost::clr_w_d + cost::move_w_md * 3);
    } else {
      charge(cost::bcc_taken);
    }
  } else {
    // The US set-up is handed the start y alone: the flag word is 0 and the
    // motion always starts, from the scripted x.
    wr(figure_start_y, slot, start_y);
    wr(figure_mode_flag, slot, u16{0});
    start_figure_motion(slot);
    // clr.w x2, move.l #, the y's move.w to d16(a0), clr.w of the flag; clr.w,
    // then move.w # of the timer, of the direction and speed bytes and of the x
    charge(cost::clr_w_d * 2 + cost::move_l_md + cost::move_w_rd + cost::clr_w_d * 2 + cost::move_w_md * 3);
  }
  const u16 x = rd(figure_start_x, slot);
  const u16 y = rd(figure_start_y, slot);
  wr(figure_a_attribute, slot, u16{0x1D30});
  wr(figure_a_code, slot, u16{0x15C2});
  wr(figure_x, slot, x);
  wr(figure_y, slot, y);
  wr(figure_a_x_offset, slot, u16{0xF600});
  wr(figure_a_y_offset, slot, u16{0xF600});
  wr(figure_a_size, slot, u16{0x0505});
  wr(figure_b_attribute, slot, u16{0x1830});
  wr(figure_b_code, slot, u16{0x3604});
  wr(figure_b_x, slot, x);
  wr(figure_b_y, slot, y);
  wr(figure_b_x_offset2, slot, u16{0xFC00});
  wr(figure_b_y_offset2, slot, u16{0xFE00});
  wr(figure_b_size, slot, u16{0x0201});
  // the start place's two move.w to registers; ten move.w # and four move.w
  // of the place into d16(a0)
  charge(cost::move_w_dr * 2 + cost::move_w_md * 10 + cost::move_w_rd * 4 + cost::rts);
}
KV_US(attract_animation_setup);
KV_JP(attract_animation_setup);  // setup_attract_sprites_jp

namespace {

// The seven frame tables' words at the frame offset, each into its field.
template <int V>
void copy_frame_tables(u32 slot, u16 offset) {
  charge(cost::lea_a);
  const u32 tables = rom_address<V>(frame_tables);
  for (u32 k = 0; k < 7; k++) {
    wr(table_fields[k], slot, rom_read16(tables + k * frame_table_bytes + offset));
    // the word read through the tables' register at the offset (no absolute
    // address can take it), moved to d16(a0)
    charge(cost::move_w_dr + cost::move_w_rd);
  }
}

}  // namespace

template <int V>
void attract_animation_step(u32 slot) {
  // The mode flag is the Japanese program's: the US step always runs the
  // frame script and the motion.
  const bool scripted = V == version_us || rd(figure_mode_flag, slot) == 0;
  if constexpr (V == version_jp) charge(cost::tst_w_d + (scripted ? cost::bcc_not_taken : cost::bcc_taken));
  if (scripted) {
    // The frame script: the frame offset of this frame and the tables' words.
    const u32 pointer = rd(figure_script_pointer, slot);
    const u8 b = mem_read8(pointer);
    charge(cost::move_l_dr + cost::move_w_ir + cost::bcc_taken);
    if (b < 0x80) {
      wr(figure_frame, slot, u16{b});
      wr(figure_script_pointer, slot, pointer + 1);
      charge(cost::move_w_rd + cost::addq_l_r + cost::move_l_rd);
      copy_frame_tables<V>(slot, b);
    }
  } else {
    // The frame offset steps by itself through 0, 2, ... 62.
    const u16 offset = static_cast<u16>((rd(figure_frame, slot) + 2) & 0x3E);
    wr(figure_frame, slot, offset);
    // move.w d16; addq; andi.w #; move.w to d16
    charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_rd);
    copy_frame_tables<V>(slot, offset);
  }
  if constexpr (V == version_jp) charge(cost::tst_w_d + (scripted ? cost::bcc_not_taken : cost::bcc_taken));
  if (scripted) {
    // The phase: a new one each time its timer runs out, turned half a circle.
    const u16 t = rd(figure_phase_timer, slot);
    wr(figure_phase_timer, slot, static_cast<u16>(t - 1));
    // move.w d16; subq.w #1,d16(a0); cmpi.w #1; bhi
    charge(cost::move_w_dr + cost::addq_w_d + cost::alu_w_mr + cost::bcc_taken);
    if (t <= 1) {
      const u16 phase = static_cast<u16>(rd(figure_phase, slot) + 1);
      wr(figure_phase, slot, phase);
      wr(figure_direction, slot, static_cast<u8>(rd(figure_direction, slot) + 0x20));
      const Phase& p = phases[phase & 15];
      wr(figure_phase_timer, slot, p.frames);
      wr(figure_speed, slot, p.speed);
      // addq.w #1,d16(a0); the direction's add; the phase & 15, lsl.w #2 to the
      // table's four-byte entries; lea; the timer's and the speed's moves
      charge(cost::addq_w_d + cost::alu_w_md + cost::move_w_dr + cost::alu_w_mr + cost::shift_w_by(2) + cost::lea_a +
             cost::move_w_rd + cost::move_w_ar + cost::move_w_rd);
    }
    // Direction 32 speeds up, direction 0 brakes.
    const u8 direction = rd(figure_direction, slot);
    wr(figure_speed, slot, static_cast<u8>(rd(figure_speed, slot) + ((direction >> 4) & 3) - 1));
    // move.b d16; lsr.b #4; andi; subq; add.b to d16(a0)
    charge(cost::move_w_dr + cost::shift_w_by(4) + cost::alu_w_mr + cost::addq_w_r + cost::alu_w_rd);
    const u16 phase = rd(figure_phase, slot);
    i16 s = static_cast<i8>(rd(figure_speed, slot));
    charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
    if (phase == 11 || phase == 12) s = 0;
    u32 d1 = direction & 0x3F;
    charge(cost::move_w_dr + cost::alu_w_rr + cost::alu_w_mr + cost::bsr);
    const Velocity v = velocity_from_direction(static_cast<u16>(2 * s), d1);
    wr(figure_vx, slot, v.x);
    wr(figure_vy, slot, v.y);
    charge(cost::move_w_rd * 2);
  } else {
    // The velocity as it stands, not worked out again.
    charge(cost::move_w_dr * 2);
  }
  const u16 vx = rd(figure_vx, slot);
  const u16 vy = rd(figure_vy, slot);
  wr(figure_x, slot, static_cast<u16>(rd(figure_x, slot) + vx));
  wr(figure_b_x, slot, static_cast<u16>(rd(figure_b_x, slot) + vx));
  wr(figure_y, slot, static_cast<u16>(rd(figure_y, slot) + vy));
  wr(figure_b_y, slot, static_cast<u16>(rd(figure_b_y, slot) + vy));
  charge(cost::alu_w_rd * 4);

  // The fixed sprite, sprite A and, but for three frames, sprite B.
  const u16 x = rd(figure_x, slot);
  const u16 y = rd(figure_y, slot);
  charge(cost::move_w_dr * 3 + cost::alu_w_mr * 2 + cost::move_w_mr * 2 + cost::bsr);
  emit_sprite_words(rd(figure_b_attribute, slot), 0x3E26, static_cast<u16>(x - 0x540), static_cast<u16>(y - 0x1C0),
                    0x0302);
  charge(cost::move_w_dr * 5 + cost::alu_w_dr * 2 + cost::bsr);
  emit_sprite_words(rd(figure_a_attribute, slot), rd(figure_a_code, slot),
                    static_cast<u16>(x + rd(figure_a_x_offset, slot)),
                    static_cast<u16>(y + rd(figure_a_y_offset, slot)), rd(figure_a_size, slot));
  const u16 frame = rd(figure_frame, slot);
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (frame < 32 || frame >= 38) {
    charge(cost::move_w_dr * 7 + cost::alu_w_dr * 4 + cost::bsr);
    emit_sprite_words(
        rd(figure_b_attribute, slot), rd(figure_b_code, slot),
        static_cast<u16>(rd(figure_b_x, slot) + rd(figure_b_x_offset, slot) + rd(figure_b_x_offset2, slot)),
        static_cast<u16>(rd(figure_b_y, slot) + rd(figure_b_y_offset, slot) + rd(figure_b_y_offset2, slot)),
        rd(figure_b_size, slot));
  }
  charge(cost::rts);
}
KV_US(attract_animation_step);
KV_JP(attract_animation_step);  // step_attract_sprites_jp

template <int V>
void attract_animation_screen(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    clear_picture_layers();
    show_credits_left();
    load_base_palettes();
    if constexpr (V == version_jp) {
      // move.w # of the start place x2, moveq of the mode flag
      charge(cost::move_w_mr * 2 + cost::moveq + cost::bsr);
    } else {
      // move.w # of the start y
      charge(cost::move_w_mr + cost::bsr);
    }
    attract_animation_setup<V>(slot, screen_start_x, screen_start_y, 0);
  }
  charge(cost::bsr);
  attract_animation_step<V>(slot);
  const u16 n = static_cast<u16>(rd(screen_frames, slot) + 1);
  wr(screen_frames, slot, n);
  // addq.w #1,d16(a0); move.w d16; cmpi.w #128; bne
  charge(cost::addq_w_d + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (n == 128) {
    charge(cost::move_w_mr);
    sound_request<V>(rest_sound);
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 208) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_out(rom_address<V>(stage_range_table));
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 336) {
    wr(screen_frames, slot, u16{0});
    wr(game_mode, u16{mode_intro});
    wr(credits_shown, u16{0});
    charge(cost::clr_w_d + cost::move_w_ma + cost::clr_w_a);
  }
  charge(cost::rts);
}
KV_US(attract_animation_screen);
KV_JP(attract_animation_screen);  // mode_attract_animation_jp
