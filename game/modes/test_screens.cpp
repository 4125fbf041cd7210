// The test mode's three screens: the input test, the settings screen with its
// save to the EEPROM, and the sound test. Each runs its own frame loop (only
// the vblank interrupt runs beside it) and is left by releasing the service
// switch and holding it again, through a reset.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"

namespace {

// ROM tables (US addresses).
constexpr u32 input_mark_table = 0x037A78;  // {offset, bit}: 5 system, 7 + 7 players
constexpr u32 setting_items = 0x037828;     // ten item words
constexpr u32 setting_marks = 0x03783C;     // ten mark offsets from 0x404200

// The settings screen's words, in player 2's ship record, which nothing else
// uses while the test mode runs.
constexpr Field<u16> ship_settings_repeat{0x02};  // 0xFFFF: no direction held
constexpr Field<u16> ship_settings_start_word{0x04};  // set to 3 at the start: byte +4 0, the latches both set
constexpr Field<u8> ship_settings_latches{0x05};  // bit 0 shot, bit 1 bomb
constexpr Field<u16> ship_settings_edited{0x08};  // the SettingsWord edited
constexpr Field<u16> ship_settings_marked{0x0A};  // the item marked
constexpr RamWord settings_cursor = ship_flags.of(p2_ship);  // the item 0-9 edited
constexpr RamWord settings_repeat = ship_settings_repeat.of(p2_ship);
constexpr RamByte settings_latches = ship_settings_latches.of(p2_ship);
constexpr RamWord settings_start_word = ship_settings_start_word.of(p2_ship);
constexpr RamWord settings_edited = ship_settings_edited.of(p2_ship);
constexpr RamWord settings_marked = ship_settings_marked.of(p2_ship);
constexpr u32 mark_area = 0x404200;

constexpr RamByte p1_input_byte = low_byte(p1_inputs);
constexpr RamByte p2_input_byte = low_byte(p2_inputs);

// The way out once the service switch has been released and held again for
// the frames: 61 frames, a clear screen and the reset.
template <int V>
void leave_when_held(u16 frames) {
  charge(cost::bsr);
  if (service_switch_held()) return;
  charge(cost::alu_w_ar + cost::bcc_taken);
  if (rd(service_hold_count) < frames) return;
  charge(cost::moveq + cost::bsr);
  wait_frames<V>(60);
  charge(cost::bsr);
  clear_screen();
  m68k_jump(&reset_handler<V>);
}

template <int V>
void save_and_leave() {
  const u16 w = rd(settings_edited);
  wr(settings_word, w);
  wr(options_low, static_cast<u8>(w));
  wr(difficulty_setting_low, static_cast<u8>(w >> 8));
  // move.w; move.b; lsr.w #8; move.b; moveq #0; moveq #12; lea; bsr
  charge(cost::move_w_ar + cost::move_w_ra * 3 + cost::shift_w_by(8) + cost::moveq * 2 + cost::lea_a + cost::bsr);
  eeprom_driver<V>(0, settings_block_bytes, settings_block.address);
  charge(cost::moveq + cost::bsr);
  wait_frames<V>(60);
  charge(cost::bsr);
  clear_screen();
  m68k_jump(&reset_handler<V>);
}

u16 rotate_right(u16 w, u32 n) {
  n &= 15;
  return n == 0 ? w : static_cast<u16>(w >> n | w << (16 - n));
}
u16 rotate_left(u16 w, u32 n) {
  n &= 15;
  return n == 0 ? w : static_cast<u16>(w << n | w >> (16 - n));
}

// Sets the latch bit; true when it was clear (the press acts once).
bool latch(u8 bit) {
  const u8 l = rd(settings_latches);
  wr(settings_latches, static_cast<u8>(l | bit));
  charge(cost::bset_a + cost::bcc_taken);
  return (l & bit) == 0;
}

template <int V>
void settings_frame() {
  const u8 in = rd(p1_input_byte);
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  if ((in & 0x0F) == 0) {
    wr(settings_repeat, u16{0xFFFF});
    charge(cost::move_w_ma);
  } else {
    const u16 t = static_cast<u16>((rd(settings_repeat) + 1) & 0x000F);
    wr(settings_repeat, t);
    charge(cost::addq_w_a + cost::alu_w_ra + cost::bcc_taken);
    if (t == 0) {
      const u16 c = rd(settings_cursor);
      charge(cost::btst_mr + cost::bcc_taken);
      if ((in & 0x01) != 0) {
        wr(settings_cursor, c == 0 ? u16{9} : static_cast<u16>(c - 1));
        charge(cost::addq_w_a);
      } else if ((in & 0x02) != 0) {
        wr(settings_cursor, c == 9 ? u16{0} : static_cast<u16>(c + 1));
        charge(cost::btst_mr + cost::addq_w_a);
      }
    }
  }
  const bool shot = (in & 0x10) != 0;
  const bool bomb = (in & 0x20) != 0;
  charge(cost::btst_mr + cost::bcc_taken);
  if (bomb) {
    wr(settings_edited, u16{0});
    charge(cost::clr_w_a);
  }
  const u16 cursor = rd(settings_cursor);
  const u16 item = rom_read16(rom_address<V>(setting_items) + 2u * cursor);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken);
  if (cursor >= 4 && cursor <= 8) {
    // The two-bit field rotated into bits 0-1; both changes rotate it back.
    const u32 n = item & 0x3F;
    u16 w = rotate_right(rd(settings_edited), n);
    charge_variable(cost::shift_w, 2 * n, 2);
    charge(cost::btst_mr + cost::bcc_taken);
    if (shot) {
      if (latch(0x01)) {
        w = static_cast<u16>((w & ~3u) | ((w + 1) & 3));
        wr(settings_edited, rotate_left(w, n));
        charge(cost::alu_w_rr * 3 + cost::move_w_ra);
        charge_variable(cost::shift_w, 2 * n, 2);
      }
    } else if (bomb) {
      if (latch(0x02)) {
        w = static_cast<u16>((w & ~3u) | ((w - 1) & 3));
        wr(settings_edited, rotate_left(w, n));
        charge(cost::alu_w_rr * 3 + cost::move_w_ra);
        charge_variable(cost::shift_w, 2 * n, 2);
      }
    } else {
      wr(settings_latches, static_cast<u8>(rd(settings_latches) & ~0x03));
      charge(cost::alu_w_ra);
    }
  } else {
    charge(cost::btst_mr + cost::bcc_taken);
    if (shot) {
      if (latch(0x01)) {
        wr(settings_edited, static_cast<u16>(rd(settings_edited) ^ (1u << (item & 0x1F))));
        charge(cost::alu_w_ra);
      }
    } else {
      wr(settings_latches, static_cast<u8>(rd(settings_latches) & ~0x01));
      charge(cost::alu_w_ra);
    }
  }
  // The lines, from the edited word.
  const u32 w = rd(settings_edited);
  charge(cost::moveq + cost::bsr);
  print_message(0x47);
  u32 id = 0x48;
  for (u32 bit = 0; bit < 4; bit++) id = print_setting_choice2(id, w >> bit);
  id = print_setting_choice2(id, w >> 4);
  id = test_menu_print_option(id, w >> 4);
  id = print_setting_choice2(id, w >> 6);
  id = test_menu_print_option(id, w >> 6);
  for (u32 shift = 8; shift <= 12; shift += 2) {
    id = print_setting_choice2(id, w >> shift);
    id = print_setting_choice4(id, w >> shift);
  }
  print_setting_choice2(id + 2, w >> 15);  // 0x78: bit 14's pair is not printed
  charge(cost::move_rr * 4 + cost::bsr * 4);
  // The cursor mark.
  const u32 marks = rom_address<V>(setting_marks);
  charge(cost::lea_a + cost::move_w_ar * 2 + cost::bsr * 2);
  put_tile(0, mark_area + signed_word(rom_read16(marks + 2u * rd(settings_marked))));
  put_tile(0xC000001E, mark_area + signed_word(rom_read16(marks + 2u * cursor)));
  wr(settings_marked, cursor);
  charge(cost::move_w_ra);
}

}  // namespace

template <int V>
void input_test_screen() {
  charge(cost::bsr);
  clear_screen();
  for (u32 id = 0x3C; id <= 0x46; id++) {
    charge(cost::moveq + cost::bsr + cost::dbra(id - 0x3C, 0x46 - 0x3C + 1u));
    print_message(id);
  }
  for (;;) {
    const u32 table = rom_address<V>(input_mark_table);
    charge(cost::lea_a + cost::moveq + cost::move_w_ar + cost::bsr);
    u32 p = draw_input_test_marks(4, rd(debug_flags), table);
    charge(cost::moveq + cost::move_w_ar + cost::bsr);
    p = draw_input_test_marks(6, rd(p1_input_byte), p);
    charge(cost::moveq + cost::move_w_ar + cost::bsr);
    draw_input_test_marks(6, rd(p2_input_byte), p);
    charge(cost::bsr);
    wait_for_vblank<V>();
    leave_when_held<V>(60);
    charge(cost::bra);
  }
}
KV_US(input_test_screen);
KV_JP(input_test_screen);

template <int V>
void settings_screen() {
  charge(cost::bsr);
  clear_screen();
  for (u32 id = 0x7A; id <= 0x7E; id++) {
    charge(cost::moveq + cost::bsr + cost::dbra(id - 0x7A, 0x7E - 0x7A + 1u));
    print_message(id);
  }
  wr(settings_cursor, u16{0});
  wr(settings_repeat, u16{0xFFFF});
  wr(settings_start_word, u16{0x0003});  // byte +4 cleared with the latches set
  wr(settings_edited, rd(settings_word));
  wr(settings_marked, u16{0});
  charge(cost::clr_w_a * 2 + cost::move_w_ma * 2 + cost::move_w_ar + cost::move_w_ra);
  for (;;) {
    charge(cost::bsr);
    wait_for_vblank<V>();
    charge(cost::bsr);
    track_button_presses();
    settings_frame<V>();
    charge(cost::bsr);
    if (!service_switch_held()) {
      charge(cost::alu_w_ar + cost::bcc_taken);
      if (rd(service_hold_count) >= 60) save_and_leave<V>();
    }
    charge(cost::bra);
  }
}
KV_US(settings_screen);
KV_JP(settings_screen);

template <int V>
void sound_test_screen() {
  charge(cost::bsr);
  clear_screen();
  charge(cost::bsr);
  init_sound_hardware();
  for (;;) {
    charge(cost::bsr);
    wait_for_vblank<V>();
    charge(cost::bsr);
    track_button_presses();
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    charge(cost::addq_w_a);
    leave_when_held<V>(120);
    charge(cost::bsr);
    const u32 record = sound_test_show_status<V>();
    charge(cost::bsr);
    sound_test_auto_play<V>(record);
    charge(cost::tst_w_a + cost::bcc_taken);
    if ((rd(sound_test_auto_word) & 0x8000) == 0) {
      charge(cost::bsr);
      sound_test_step(record);
    }
    const u16 command = rd(sound_test_command);
    charge(cost::move_w_ar + cost::bcc_taken);
    if ((command & 0x8000) != 0) {
      charge(cost::bsr);
      init_sound_hardware();
    } else if (command != 0) {
      const u16 code = program_tables<V>().rom_0017B4.word(command & 0xFF);
      charge(cost::alu_w_mr + cost::alu_w_rr + cost::move_w_dr + cost::bsr);
      sound_request<V>(code);
    }
    wr(sound_test_command, u16{0});
    charge(cost::clr_w_a + cost::bsr);
    sound_test_show_labels<V>(record);
    charge(cost::bra);
  }
}
KV_US(sound_test_screen);
KV_JP(sound_test_screen);
