// The ship's sprite and the sprites over it that tell its state: the push-back
// of a laser bomb, the flickering shield, the blast while dying, and the
// overlay of its type.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 shield_attributes_p1 = 0x004BD2;   // a word a type
constexpr u32 shield_attributes_p2 = 0x004BD8;
constexpr u32 shield_codes = 0x004BDE;           // a word a step
constexpr u32 push_attributes_p1 = 0x004BE6;     // a word a type
constexpr u32 push_attributes_p2 = 0x004BEC;
constexpr u32 push_codes = 0x004BF2;             // a word a step
constexpr u32 push_offsets = 0x004BFA;           // added to x and y, a word a step
constexpr u32 push_sizes = 0x004C02;             // a word a step
constexpr u32 type1_overlay_y = 0x004AA2;        // by the bank's word offset
constexpr u32 type1_overlay_lists = 0x004AB0;    // a long by the bank's long offset
constexpr u32 plain_overlay_codes = 0x004B60;    // by the bank's word offset, 18 bytes a type
constexpr u32 down_overlay_codes = 0x004C0E;     // by the bank's word offset, 24 bytes a type
constexpr u32 plain_overlay_words = 0x004C1E;    // attribute and x offset, 4 bytes a type
constexpr u32 down_overlay_words = 0x004C2A;
constexpr Field<u16> ship_type1_step{0x1E};
constexpr Field<u16> ship_blast_x{0x2A};
constexpr Field<u16> ship_blast_y{0x2C};
constexpr Field<u8> ship_shield_count{0x3E};

u16 rom_word(u32 table, u32 offset) { return rom_read16(table + offset); }

// The step word counts 6, 4, 2, 0, 6, ...
void step_down(u32 ship, Field<u16> step) {
  const i16 s = static_cast<i16>(rd(step, ship) - 2);
  wr(step, ship, s < 0 ? u16{6} : static_cast<u16>(s));
  charge(cost::addq_w_d + cost::bcc_not_taken + cost::move_w_md);
}

u16 whole_pixels(u16 position) { return static_cast<u16>(position & 0xFFC0); }

}  // namespace

void ship_overlay_update(u32 controls, u32 slot, u32 ship) {
  charge(cost::tst_w_a + cost::bcc_not_taken);
  if (rd(ships_entry_pending) != 0) {
    charge(cost::rts);
    return;
  }
  u32 selector = controls;
  const u16 flags = rd(ship_flags, ship);
  const u32 by_type = 2u * rd(ship_type, ship);
  const bool player2 = rd(ship_task_player, slot) != 0;
  const bool dying = (flags & ship_down) != 0;
  charge(cost::btst_d + cost::bcc_not_taken);
  if (!dying) {
    charge(cost::btst_d + cost::bcc_not_taken);
    if ((flags & ship_pushed_back) != 0) {
      const u32 s = signed_word(rd(ship_overlay_step, ship));
      const u16 offset = rom_word(push_offsets, s);
      charge(cost::move_w_dr * 2 + cost::alu_w_rr * 4 + cost::move_w_ir * 5 + cost::bsr);
      emit_sprite_words(rom_word(player2 ? push_attributes_p2 : push_attributes_p1, by_type),
                        rom_word(push_codes, s), static_cast<u16>(whole_pixels(rd(ship_x, ship)) + offset),
                        static_cast<u16>(whole_pixels(rd(ship_y, ship)) + offset), rom_word(push_sizes, s));
      step_down(ship, ship_overlay_step);
      selector = push_sizes;
    } else if (rd(ship_shield_count, ship) != 0 || (flags & ship_unhurtable) != 0) {
      charge(cost::tst_w_d + cost::btst_d + cost::btst_a + cost::bcc_not_taken * 3);
      if ((rd(frame_count) & 1) != 0) {
        const u32 s = signed_word(rd(ship_overlay_step, ship));
        charge(cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_ir * 2 + cost::bsr);
        emit_sprite_words(rom_word(player2 ? shield_attributes_p2 : shield_attributes_p1, by_type),
                          rom_word(shield_codes, s), static_cast<u16>(whole_pixels(rd(ship_x, ship)) - 0xA80),
                          static_cast<u16>(whole_pixels(rd(ship_y, ship)) - 0x600), 0x403);
        step_down(ship, ship_overlay_step);
        selector = shield_codes;
      }
    }
  } else {
    const u16 s = rd(ship_blast_code, ship);
    charge(cost::move_w_dr + cost::bcc_not_taken);
    if (static_cast<i16>(s) < 0) {
      charge(cost::bcc_taken);
      goto type_overlay;
    }
    charge(cost::move_w_dr * 3 + cost::alu_w_dr * 2 + cost::bsr);
    emit_sprite_words(0x3C30, s, static_cast<u16>(rd(ship_x, ship) + rd(ship_blast_x, ship)),
                      static_cast<u16>(rd(ship_y, ship) + rd(ship_blast_y, ship)), rd(ship_blast_size, ship));
  }
  charge(cost::tst_w_d + cost::bcc_not_taken);
  if (rd(ship_code, ship) != 0) {
    charge(cost::bsr);
    emit_sprite(ship);
  }
type_overlay:
  charge(cost::btst_d + cost::bcc_not_taken);
  if (dying && rd(ship_size, ship) != 0x202) {
    charge(cost::alu_w_dr + cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bsr + cost::rts);
  draw_ship_overlay(selector, slot, ship);
}

void draw_ship_overlay(u32 selector, u32 record, u32 ship) {
  const u16 t = rd(ship_type, ship);
  const i16 bank = static_cast<i16>(rd(ship_bank, ship));
  const bool player2 = rd(ship_task_player, record) != 0;
  u16 attribute, code, x, y, size;
  charge(cost::move_w_dr * 2 + cost::alu_w_rr + cost::bcc_not_taken);
  if (t == 1) {
    // The bank's five steps as a word offset from the middle.
    i16 u = static_cast<i16>(bank >> 1);
    if (u < 0) u = static_cast<i16>(u + 1);
    u = static_cast<i16>(u & ~1);
    attribute = player2 ? 0x0830 : 0x0B30;
    // While dying the bank word is a countdown, and the list's long may name
    // any address: it is read as the board reads its bus.
    const u32 list = bus_read32(type1_overlay_lists + signed_word(static_cast<u16>(2 * u)));
    code = bus_read16(list + signed_word(rd(ship_type1_step, ship)), lane_word);
    x = static_cast<u16>(whole_pixels(rd(ship_x, ship)) - 0x2C0);
    y = static_cast<u16>(
        whole_pixels(static_cast<u16>(rd(ship_y, ship) + rom_word(type1_overlay_y, signed_word(static_cast<u16>(u))))) -
        0x400);
    size = 0x202;
    charge(cost::shift_w_by(1) + cost::bcc_taken + cost::alu_w_mr + cost::move_w_ri + cost::alu_w_rr * 2 +
           cost::move_l_ir * 2 + cost::move_w_ir * 2 + cost::alu_w_mr * 3 + cost::bsr);
    if (rd(ships_entry_pending) != 0) {
      queue_draw_words_a(attribute, code, x, y, size);
    } else {
      emit_sprite_words(attribute, code, x, y, size);
    }
    step_down(ship, ship_type1_step);
    charge(cost::rts);
    return;
  }
  const u32 v = signed_word(static_cast<u16>(static_cast<i16>(bank >> 1) & ~1));
  const bool plain = (mem_read8(selector) & 0x02) == 0;
  const u32 words = (plain ? plain_overlay_words : down_overlay_words) + 4u * t;
  attribute = rom_word(words, 0);
  if (bank >= 0) attribute = static_cast<u16>(attribute + 4);
  code = plain ? rom_word(plain_overlay_codes, v + 18u * t) : rom_word(down_overlay_codes, v + 24u * t);
  charge(cost::shift_w_by(1) + cost::alu_w_mr + cost::btst_a + cost::bcc_not_taken + cost::move_w_ir * 2 +
         cost::bcc_not_taken + cost::addq_w_r + cost::mulu);
  charge(cost::btst_a + cost::bcc_not_taken);
  if ((rd(frame_count) & 1) == 0) {
    attribute = static_cast<u16>(attribute + (t == 0 ? 0x100 : 0x600));
    code = static_cast<u16>(code + (plain ? 2 : 4));
    charge(cost::alu_w_mr + cost::addq_w_r);
  }
  x = static_cast<u16>(whole_pixels(static_cast<u16>(rd(ship_x, ship) + rom_word(words, 2))) - (plain ? 0x200 : 0x400));
  y = static_cast<u16>(whole_pixels(rd(ship_y, ship)) - 0x400);
  size = plain ? 0x102 : 0x202;
  charge(cost::move_w_dr * 2 + cost::alu_w_ir + cost::alu_w_mr * 3 + cost::bsr);
  if (rd(ships_entry_pending) != 0) {
    queue_draw_words_a(attribute, code, x, y, size);
  } else {
    emit_sprite_words(attribute, code, x, y, size);
  }
  charge(cost::rts);
}
