// Game mode 14: the intro. Eight steps over 477 frames: a pause; the backdrop
// script over a burst of particles; a scene of 30 scripted objects over a
// scrolling strip with pulsing fades and flicker sprites; a flashing logo;
// a picture; then the title. It borrows task slots 7-36, the first 30 entries
// of body_pool_a and the pools' memory, and relies on the attract cycle's RAM
// clears for the zeros of its state words.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 intro_objects = 30;
constexpr u32 first_intro_slot = 7;

// ROM data of the steps.
constexpr u32 setup_fill_block = 0x0410CE;
constexpr u32 setup_copy_block = 0x0410D4;
constexpr u32 sprite_sets = 0x0410D8;       // a long an IntroSpriteSet
constexpr u32 placement_offsets = 0x041BBE;  // a long a stage: the signed word offsets
constexpr u32 placement_entries = 0x041BD6;  // a long a stage: the entries' base
constexpr u32 backdrop_script_start = 0x04159E;
constexpr u32 scene_fade_in = 0x041704;
constexpr u32 strip_codes = 0x04170E;        // 10 first tile codes
constexpr u32 scene_pulse_fade = 0x0417EC;
constexpr u32 flash_first_set[4] = {0x041912, 0x041926, 0x041934, 0x041942};   // fill, copy, copy, copy
constexpr u32 flash_second_set[4] = {0x041920, 0x041918, 0x04192E, 0x04193C};  // fill, copy, fill, fill
constexpr u32 hold_fade = 0x041972;
constexpr u32 dim_fill_block = 0x04197A;
constexpr u32 picture_copy_blocks[2] = {0x041A02, 0x041A0A};

constexpr u16 picture_sounds[4] = {0x5415, 0x4442, 0xA759, 0x3B86};

constexpr u8 placement_scroll_relative = 0x83;
constexpr u8 placement_hittable = 0x82;
constexpr u8 hittable_high = body_hittable >> 8;  // in body_flags_high

u32 intro_record(u32 k) { return task_slot_address(first_intro_slot + k); }
u32 intro_body(u32 k) { return body_pool_a + 32 * k; }

// The step's frame counter after this frame.
u16 count_step_frame() {
  const u16 n = static_cast<u16>(rd(intro_step_counter) + 1);
  wr(intro_step_counter, n);
  charge(cost::addq_w_a + cost::move_w_ar);
  return n;
}

// A step's end: its counter cleared for the next step.
void next_intro_step() {
  wr(intro_step_counter, u16{0});
  wr(intro_state, static_cast<u16>(rd(intro_state) + 4));
  charge(cost::clr_w_a + cost::addq_w_a);
}

template <int V>
void set_up_intro_object(u32 k) {
  const u32 r = intro_record(k);
  const u32 b = intro_body(k);
  wr(body_flags, b, u16{0});
  wr(intro_body_count, r, u16{0});
  wr(intro_row_offset, r, u16{5});
  wr(intro_index, r, static_cast<u16>(k));
  charge(cost::clr_w_i + cost::clr_w_d + cost::move_w_md + cost::move_w_rd + cost::bsr);
  // The sprite code steps every second or third frame, by chance.
  wr(intro_anim_interval, r, static_cast<u16>((random_byte_3c98().value & 1) + 1));
  wr(intro_anim_count, r, u16{0});
  wr(intro_stop_at_first, r, u16{0});
  wr(intro_stopped, r, u16{0});
  wr(intro_signal, r, u16{0});
  wr(intro_object_state, r, u16{0});
  wr(intro_word_40, r, u16{0});
  charge(cost::alu_w_mr + cost::addq_w_r + cost::move_w_rd + cost::clr_w_d * 6 + cost::bsr);
  place_intro_object<V>(r, b);
  const u32 p = rd(intro_script, r);
  wr(intro_script, r, p + 2);
  const u32 set = rom_read32(rom_address<V>(sprite_sets) + 4u * (mem_read16(p) & 0x1F));
  // the script's word; andi.w #$1F, lsl.w #2 to the set's long
  charge(cost::move_l_dr + cost::addq_l_r + cost::move_l_rd + cost::move_w_ir + cost::alu_w_mr + cost::shift_w_by(2) +
         cost::lea_a + cost::move_l_xr);
  wr(body_attributes, b, mem_read16(set + 0));
  wr(body_sprite_code, b, mem_read16(set + 2));
  wr(body_sprite_size, b, mem_read16(set + 4));
  wr(body_x_offset, b, mem_read16(set + 6));
  wr(body_y_offset, b, mem_read16(set + 8));
  wr(intro_anim_step, r, mem_read16(set + 10));
  wr(intro_last_code, r, mem_read16(set + 12));
  wr(intro_first_code, r, rd(body_sprite_code, b));
  wr(intro_final_x, r, mem_read16(set + 14));
  wr(intro_final_y, r, mem_read16(set + 16));
  wr(intro_final_code, r, mem_read16(set + 18));
  // ten words copied with move.w (a1)+; the first code copied from the entry
  charge(cost::move_w_id * 10 + cost::move_w_dd);
}

template <int V>
void set_up_intro() {
  load_base_palettes();
  charge(cost::lea_a + cost::bsr);
  copy_palette_rows(rom_address<V>(setup_copy_block));
  charge(cost::lea_a + cost::bsr);
  fill_palette_rows(rom_address<V>(setup_fill_block));
  wr(intro_setup_done, static_cast<u16>(rd(intro_setup_done) | 0xFF00));
  wr(stage, u16{5});
  charge(cost::alu_w_ra + cost::move_w_ma + cost::lea_a * 2 + cost::moveq);
  for (u32 k = 0; k < intro_objects; k++) {
    set_up_intro_object<V>(k);
    charge(cost::lea_d * 2 + cost::addq_w_r + cost::dbra(k, intro_objects));
  }
  // The long before the title glow's word (the target markers' first).
  ram_write32(target_marker_pool.address, 0);
  charge(cost::clr_l_a + cost::move_w_mr + cost::moveq + cost::bsr);
  add_to_scroll_step(0xFE00, 2);
  charge(cost::bsr);
  setup_intro_particles<V>();
  charge(cost::bsr);
  setup_intro_flicker_sprites<V>();
}

// State 0: the pause; at its end the backdrop script is armed.
template <int V>
void intro_step_wait() {
  const u16 n = count_step_frame();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 116) {
    charge(cost::move_w_mr);
    sound_request<V>(0x413F);
    wr(intro_backdrop_timer, u16{0});
    wr(intro_backdrop_script, rom_address<V>(backdrop_script_start));
    charge(cost::clr_w_a + cost::move_l_ma);
    next_intro_step();
  }
}

// States 4 and 8: one backdrop command on the first frame, particles on both.
template <int V>
u16 intro_backdrop_frames() {
  const u16 n = count_step_frame();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 1) {
    charge(cost::bsr);
    intro_backdrop_step();
  }
  charge(cost::bsr);
  run_intro_particles<V>();
  return n;
}

template <int V>
void intro_step_backdrop_1() {
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (intro_backdrop_frames<V>() == 2) next_intro_step();
}

template <int V>
void intro_step_backdrop_2() {
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (intro_backdrop_frames<V>() == 2) {
    wr(as<u32>(intro_strip_frame), u32{0});
    charge(cost::clr_l_a + cost::lea_a + cost::bsr);
    start_palette_fade_in(rom_address<V>(scene_fade_in));
    next_intro_step();
  }
}

// State 12: the strip, the particles, the backdrop script, the 30 objects,
// the pulsing fades, the voice chip and the flicker sprites.
template <int V>
void intro_step_scene() {
  const u16 c = rd(intro_step_counter);
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (c >= 12) {
    charge(cost::move_w_mr + cost::moveq + cost::bsr);
    add_to_scroll_step(0xFC00, 0);
    const u16 j = rd(intro_strip_frame);
    const u16 next = static_cast<u16>(j + 1);
    wr(intro_strip_frame, next == 10 ? u16{0} : next);
    const u16 column = static_cast<u16>((rd(intro_strip_column) - 4) & 0x7C);
    wr(intro_strip_column, column);
    const u32 cell = u32{0x4C00} << 16 | rom_read16(rom_address<V>(strip_codes) + 2u * j);
    charge(cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::bcc_taken + cost::move_w_ra +
           cost::move_w_ar + cost::addq_w_r + cost::alu_w_mr + cost::move_w_ra + cost::lea_a + cost::move_w_ar +
           cost::moveq * 2 + cost::lea_d + cost::bsr);
    put_tile_block_16x16(cell, 0, 14, 0x300000 + column);
  }
  charge(cost::bsr);
  run_intro_particles<V>();
  charge(cost::bsr);
  intro_backdrop_step();
  charge(cost::lea_a * 2 + cost::moveq);
  for (u32 k = 0; k < intro_objects; k++) {
    charge(cost::bsr + cost::lea_d * 2 + cost::dbra(k, intro_objects));
    intro_object_step<V>(intro_record(k), intro_body(k));
  }
  const u16 n = count_step_frame();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n >= 208) {
    next_intro_step();
    charge(cost::move_w_mr);
    sound_request<V>(0x4031);
    return;
  }
  charge(cost::tst_w_a + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken);
  if (rd(fade_state) == 0 && n < 144) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_0c(rom_address<V>(scene_pulse_fade));
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 64) {
    charge(cost::bsr);
    prepare_voice_chip();
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n >= 32) {
    charge(cost::bsr);
    intro_animate_sprites();
  }
}

// State 16: the logo flashes every fourth frame between two palette sets,
// seven times, and the eighth turn ends the state.
template <int V>
void intro_step_logo_flash() {
  charge(cost::bsr * 3);
  run_intro_particles<V>();
  intro_animate_sprites();
  draw_intro_logo();
  const u16 t = rd(intro_flash_timer);
  wr(intro_flash_timer, static_cast<u16>(t + 1));
  charge(cost::move_w_ar + cost::addq_w_a + cost::alu_w_mr + cost::bcc_taken);
  if ((t & 3) != 0) return;
  const u16 count = static_cast<u16>(rd(intro_flash_count) + 1);
  wr(intro_flash_count, count);
  charge(cost::addq_w_a + cost::alu_w_ar + cost::bcc_taken);
  if (count >= 8) {
    wr(as<u32>(intro_step_counter), u32{0});  // and intro_flash_phase
    wr(as<u32>(intro_flash_timer), u32{0});   // and intro_flash_count
    wr(intro_state, u16{20});
    charge(cost::clr_l_a * 2 + cost::move_w_ma + (cost::lea_a + cost::bsr) * 2);
    copy_palette_rows(rom_address<V>(flash_first_set[1]));
    copy_palette_rows(rom_address<V>(flash_second_set[1]));
    return;
  }
  const u16 p = rd(intro_flash_phase);
  wr(intro_flash_phase, static_cast<u16>(p ^ 0xFFFF));
  charge(cost::move_w_ar + cost::alu_w_ra + cost::bcc_taken + (cost::lea_a + cost::bsr) * 4);
  if (p == 0) {
    fill_palette_rows(rom_address<V>(flash_first_set[0]));
    copy_palette_rows(rom_address<V>(flash_first_set[1]));
    copy_palette_rows(rom_address<V>(flash_first_set[2]));
    copy_palette_rows(rom_address<V>(flash_first_set[3]));
  } else {
    fill_palette_rows(rom_address<V>(flash_second_set[0]));
    copy_palette_rows(rom_address<V>(flash_second_set[1]));
    fill_palette_rows(rom_address<V>(flash_second_set[2]));
    fill_palette_rows(rom_address<V>(flash_second_set[3]));
  }
}

template <int V>
void intro_step_logo_hold() {
  charge(cost::bsr * 2);
  run_intro_particles<V>();
  draw_intro_logo();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (count_step_frame() == 58) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_0c(rom_address<V>(hold_fade));
    next_intro_step();
  }
}

template <int V>
void intro_step_logo_dim() {
  charge(cost::bsr * 2);
  run_intro_particles<V>();
  draw_intro_logo();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (count_step_frame() == 52) {
    charge(cost::lea_a + cost::bsr);
    fill_palette_rows(rom_address<V>(dim_fill_block));
    next_intro_step();
  }
}

// State 28: the picture; at its end the title's palettes and sounds.
template <int V>
void intro_step_picture() {
  charge(cost::bsr);
  draw_intro_picture();
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (count_step_frame() != 8) return;
  for (u32 block : picture_copy_blocks) {
    charge(cost::lea_a + cost::bsr);
    copy_palette_rows(rom_address<V>(block));
  }
  for (u16 code : picture_sounds) {
    charge(cost::move_w_mr);
    sound_request<V>(code);
  }
  wr(high_byte(intro_done), u8{0xFF});
  charge(cost::move_w_ma);
  next_intro_step();
}

}  // namespace

void draw_intro_logo() {
  charge(cost::move_w_mr * 5 + cost::bsr);
  emit_sprite_words(0x1330, 0x1F94, 0x33C0, 0x0240, 0x0605);
  charge(cost::move_w_mr * 5 + cost::bsr);
  emit_sprite_words(0x1330, 0x1FB2, 0x33C0, 0x10C0, 0x0606);
  charge(cost::move_w_mr * 5 + cost::bsr);
  emit_sprite_words(0x1330, 0x1FD6, 0x3200, 0x21C0, 0x0706);
  charge(cost::rts);
}

void draw_intro_picture() {
  charge(cost::move_w_mr * 5 + cost::bsr);
  emit_sprite_words(0x1400, 0x3937, 0x2E00, 0x0200, 0x070E);
  charge(cost::move_w_mr * 5 + cost::bsr);
  emit_sprite_words(0x1100, 0x3CBE, 0x3000, 0x0400, 0x060D);
  charge(cost::rts);
}

template <int V>
void place_intro_object(u32 record, u32 body) {
  const u16 s = rd(stage);
  u32 offsets = rom_read32(rom_address<V>(placement_offsets) + 4u * s);
  u32 entries = rom_read32(rom_address<V>(placement_entries) + 4u * s);
  // move.w; lsl.w #2 of the stage; the two tables' longs; the override's tst
  charge(cost::move_w_ar + cost::shift_w_by(2) + cost::lea_a * 2 + cost::move_l_ar * 2 + cost::tst_w_a + cost::bcc_taken);
  if (rd(placement_override) != 0) {
    offsets = rom_address<V>(override_offset_table);
    entries = rom_address<V>(override_base);
    charge(cost::move_l_mr * 2);
  }
  const u32 e = entries + signed_word(mem_read16(offsets + 2u * (rd(intro_index, record) & 0x3FF)));
  wr(body_x, body, mem_read16(e));
  wr(body_y, body, mem_read16(e + 2));
  charge(cost::move_w_dr + cost::alu_w_mr + cost::alu_w_rr + cost::move_w_xr + cost::lea_d + cost::move_w_id * 2);
  const u8 f = mem_read8(e + 4);
  u32 p = e + 4;
  charge(cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (f == placement_scroll_relative) {
    p = e + 6;
    wr(body_y, body, static_cast<u16>(rd(body_y, body) - rd(scroll_base)));
    charge(cost::lea_d + cost::alu_w_ar + cost::alu_w_rd);
  } else if (f == placement_hittable) {
    p = e + 6;
    const u8 flags = rd(body_flags_high, body);
    wr(body_flags_high, body, mem_read8(e + 5) == 1 ? static_cast<u8>(flags & ~hittable_high) : static_cast<u8>(flags | hittable_high));
    charge(cost::lea_d + cost::alu_w_dr + cost::bcc_taken + cost::bset_d);
  }
  wr(intro_script, record, p);
  wr(body_y, body, static_cast<u16>(rd(body_y, body) + ((rd(intro_row_offset, record) & 0x7F) << 9)));
  wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0xA00));
  wr(intro_step_word, record, u16{0});
  // the script pointer's store; the row: andi.w #$7F, asl.w by 9; add.w Dn and
  // addi.w #$F600 to d16(An); clr.w
  charge(cost::move_l_rd + cost::move_w_dr + cost::alu_w_mr + cost::shift_w_by(9) + cost::alu_w_rd + cost::alu_w_md +
         cost::clr_w_d);
  const u8 n = rd(high_byte(intro_body_count.of(record)));
  u32 next = body;
  charge(cost::move_w_dr + cost::bcc_taken);
  for (u32 k = 0; k < n; k++) {
    next += 32;
    wr(body_x, next, rd(body_x, body));
    wr(body_y, next, rd(body_y, body));
    charge(cost::lea_d + cost::move_w_dd * 2 + cost::dbra(k, n));
  }
  wr(intro_new_step, record, u8{1});
  charge(cost::move_w_md + cost::rts);
}
KV_US(place_intro_object);
KV_JP(place_intro_object);  // place_intro_sprite_jp

template <int V>
void run_intro() {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(intro_setup_done) & 0x8000) == 0) {
    set_up_intro<V>();
    charge(cost::rts);
    return;
  }
  const u16 state = rd(intro_state);
  // move.w; cmpi.w #28; bhi; andi #3; bne; jmp through the table
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::alu_w_mr + cost::bcc_taken + cost::jmp_a);
  if (state > 28 || (state & 3) != 0) {
    charge(cost::rts);
    return;
  }
  switch (state) {
    case 0: intro_step_wait<V>(); break;
    case 4: intro_step_backdrop_1<V>(); break;
    case 8: intro_step_backdrop_2<V>(); break;
    case 12: intro_step_scene<V>(); break;
    case 16: intro_step_logo_flash<V>(); break;
    case 20: intro_step_logo_hold<V>(); break;
    case 24: intro_step_logo_dim<V>(); break;
    default: intro_step_picture<V>(); break;
  }
  charge(cost::rts);
}
KV_US(run_intro);
KV_JP(run_intro);  // run_intro_sequence_jp

template <int V>
void intro_screen(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    clear_screen();
    wr(game_mode_flags_2, static_cast<u8>(rd(game_mode_flags_2) | attract_play));
    wr(screen_frames, slot, static_cast<u16>(rd(screen_frames, slot) + 1));
    wr(intro_setup_done, u16{0});
    wr(high_byte(screen_frames.of(slot)), u8{0xFF});
    charge(cost::bsr + cost::bset_a + cost::addq_w_d + cost::clr_w_a + cost::move_w_md + cost::rts);
    return;
  }
  charge(cost::bsr);
  run_intro<V>();
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(intro_done) != 0) {
    wr(screen_frames, slot, u16{0});
    wr(game_mode, u16{mode_title});
    charge(cost::clr_w_d + cost::move_w_ma);
  }
  charge(cost::rts);
}
KV_US(intro_screen);
KV_JP(intro_screen);  // mode_intro_jp
