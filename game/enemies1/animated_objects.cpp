// Game program (US): the objects that only play pictures. Update 0x11ECC: the
// late boss's attached object, which keeps to its parent's y while it plays a
// frame list, then falls away; it can be shot but pays nothing. Update
// 0x12338: an object on its motion script looping six pictures.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

// The attached object's slot: the y offset from its parent (the low word of
// the offset long), whose bit 0 also marks the fall as set up, and the fall.
constexpr Field<u16> attached_y_offset{22};
constexpr Field<u8> fall_set_up{23};
constexpr Field<u8> falling{24};
// Its body: the next frame-list entry.
constexpr Field<u32> frame_list{28};
// A frame-list entry (in ROM or work RAM): the code, the size, the sprite
// offsets long and the long for words +16 and +18; a code word with bit 15 set
// ends the list.
constexpr Field<u16> frame_code{0};
constexpr Field<u16> frame_size{2};
constexpr Field<u32> frame_offsets{4};
constexpr Field<u32> frame_times{8};
constexpr u32 frame_entry_size = 12;
constexpr u8 attached_colour = 0x39;
constexpr u8 attached_flash = 0x26;
constexpr u16 fall_first_code = 0x7FA8;
constexpr u16 fall_end_code = 0x7FC0;  // one past the sixth picture

// One frame of the list onto the body; the list's end starts the fall from the
// next frame on, the pointer left on the last entry.
void play_frame_list(u32 slot, u32 body) {
  const u32 entry = rd(frame_list, body);
  wr(body_sprite_code, body, mem_read16(entry + frame_code.offset));
  wr(body_sprite_size, body, mem_read16(entry + frame_size.offset));
  wr(as<u32>(body_x_offset.of(body)), mem_read32(entry + frame_offsets.offset));
  wr(as<u32>(body_script_timer.of(body)), mem_read32(entry + frame_times.offset));
  // movea.l 28(a0),a1; move.w (a1)+,4(a0); move.w (a1)+,10(a0); move.l (a1)+ twice
  charge(cost::move_l_dr + cost::move_w_id * 2 + cost::move_l_id * 2);
  charge(cost::tst_w_i + cost::bcc_taken);
  const u32 next = entry + frame_entry_size;
  if ((mem_read16(next + frame_code.offset) & 0x8000) != 0) {
    wr(falling, slot, u8{1});
    charge(cost::move_w_md);
    return;
  }
  wr(frame_list, body, next);
  charge(cost::move_l_rd);
}

// The fall's frame: its set-up once (unless bit 0 of the y offset was set
// already), the next picture and the move left. True when it left the view and
// ended.
bool fall(u32 slot, u32 body) {
  const u8 mark = rd(fall_set_up, slot);
  wr(fall_set_up, slot, static_cast<u8>(mark | 1));
  charge(cost::bset_d + cost::bcc_taken);
  if ((mark & 1) == 0) {
    wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x600));
    wr(body_sprite_code, body, fall_first_code);
    wr(body_x_offset, body, u16{0xF800});
    wr(body_y_offset, body, u16{0xFE00});
    wr(body_script_timer, body, u16{0x0440});
    wr(body_scroll_step_offset, body, u16{0x06C0});
    charge(cost::alu_w_md + cost::move_w_md * 5);
  }
  u16 code = static_cast<u16>(rd(body_sprite_code, body) + 4);
  if (code == fall_end_code) code = fall_first_code;
  wr(body_sprite_code, body, code);
  wr(body_x, body, static_cast<u16>(rd(body_x, body) - 0x400));
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md + cost::alu_w_md);
  u32 scratch1 = 0, scratch2 = 0;
  charge(cost::jsr_a);
  if (!is_off_screen_scrolled(body, scratch1, scratch2).c) return false;
  charge(cost::jmp_a);
  end_object(slot);
  return true;
}

template <int V>
void blow_up(u32 slot, u32 body) {
  blast_sound<V>(0x6233);
  charge(cost::moveq + cost::jmp_a);
  destroy_object<V>(0, body, slot);
}

}  // namespace

template <int V>
void late_boss_object_update_11ecc(u32 slot, u32 body) {
  if (blast_script_plays<V>(slot, body)) return;
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(escort_blowup_signal) != 0) return blow_up<V>(slot, body);
  const u8 hits = hit_test<V>(body, HitAward::none, attached_flash, attached_colour);
  if (hits != 0 && shot_down(body)) return blow_up<V>(slot, body);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(falling, slot) == 0) {
    // The parent is read as it stands, whatever became of it.
    const u32 parent = rd(attached_parent, slot);
    wr(body_y, body, static_cast<u16>(mem_read16(parent + body_y.offset) + rd(attached_y_offset, slot)));
    charge(cost::move_l_dr + cost::move_w_dr + cost::alu_w_dr + cost::move_w_rd);
    play_frame_list(slot, body);
  } else if (fall(slot, body)) {
    return;
  }
  charge(cost::jmp_a);
  queue_draw_entry_b(body);
}
KV_US(late_boss_object_update_11ecc);
KV_JP(late_boss_object_update_11ecc);

void object_update_12338(u32 slot, u32 body) {
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  if (end_once_seen_out_of_view(slot, body, body_word_30, body)) return;
  // The health word is the picture's timer: 2 frames a picture, 0x06BB to 0x06C5.
  const u16 timer = rd(body_health, body);
  wr(body_health, body, static_cast<u16>(timer - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (timer == 1) {
    wr(body_health, body, u16{2});
    u16 code = static_cast<u16>(rd(body_sprite_code, body) + 2);
    if (code == 0x06C7) code = 0x06BB;
    wr(body_sprite_code, body, code);
    charge(cost::move_w_md + cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md);
  }
  charge(cost::jmp_a);
  queue_draw_entry_a(body);
}
