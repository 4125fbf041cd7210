// The ships' own sprites' company: each ship's shadow and its laser parts'
// shadows, 16 x 16 halfway towards a fixed point of the screen on odd frames,
// and the trail of afterimages that follows the ship while its laser is on.
#include "game/draw/draw.h"
#include "game/draw/table_reads.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 ship_shadow_codes = 0x004C18;    // a word a bank step, signed
constexpr u16 shadow_size = 0x0101;

struct ShadowPlace {
  u16 x;
  u16 y;
};

// Halfway between the point and (80, 120) pixels, a whole pixel, less 8 pixels.
u16 shadow_coordinate(u16 v, u16 centre) {
  const i16 d = static_cast<i16>(v - centre);
  return static_cast<u16>((((d >> 1) + centre) & 0xFFC0) - 0x200);
}

ShadowPlace shadow_place(u16 x, u16 y) {
  charge((cost::alu_w_rr + cost::shift_w_by(1) + cost::alu_w_rr * 3) * 2);  // asr.w #1 of each
  return ShadowPlace{shadow_coordinate(x, 0x1400), shadow_coordinate(y, 0x1E00)};
}

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(frame_count) & 1) != 0;
}

// In the stages whose table says so, no shadow over a layer-1 tile 0.
template <int V>
bool hidden_by_ground(ShadowPlace p) {
  charge(cost::move_w_ar + cost::alu_w_rr + cost::tst_w_a);
  if (rom_read16(rom_address<V>(stage_hides_shadows) + 2u * rd(stage)) == 0) {
    charge(cost::bcc_taken);
    return false;
  }
  charge(cost::bcc_not_taken + cost::moveq + cost::bsr);
  const BackgroundCell cell = read_background_cell<V>(1, p.x, p.y);
  charge(cost::tst_w_r + cost::bcc_not_taken);
  return static_cast<u16>(cell.cell) == 0;
}

u16 laser_code(u16 code, u16 base, u16 first) {
  charge(cost::alu_w_rr * 2);
  charge(cost::shift_w_by(2));  // lsr.w #2
  return static_cast<u16>((static_cast<u16>(code - base) >> 2) + first);
}

// The trail's histories of one player: 19 places and 19 codes.
struct Trail {
  RamArray<u32, 19> positions;
  RamArray<u16, 19> codes;
};

}  // namespace

u16 flip_bit_from_byte(u8 byte, u16 attribute) {
  charge(cost::alu_w_rr + cost::bcc_not_taken + cost::bset_a + cost::rts);
  return byte <= 32 ? static_cast<u16>(attribute | 4) : static_cast<u16>(attribute & ~4);
}

template <int V>
void draw_ship_shadow(u32 ship) {
  if (!odd_frame()) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::alu_w_ar);
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken + cost::tst_w_a);
  if (rd(ships_entry_pending) != 0 && (rd(low_byte(ships_entry_pending)) & 0x02) == 0) {
    charge(cost::bcc_taken + cost::btst_a + cost::rts);
    return;
  }
  const ShadowPlace p = shadow_place(rd(ship_x, ship), rd(ship_y, ship));
  if (hidden_by_ground<V>(p)) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  // The bank, -8 to +8, picks a word of the table on both sides of it.
  const i16 bank = static_cast<i16>(rd(ship_bank, ship));
  u16 code = rom_read16(rom_address<V>(ship_shadow_codes) + static_cast<u32>(2 * (bank >> 2)));
  const u16 type = rd(ship_type, ship);
  // asr.w #2 of the bank, add.w doubling it
  charge(cost::move_w_rd + cost::shift_w_by(2) + cost::alu_w_rr + cost::move_w_dr + cost::move_w_rd);
  if (type == 1 && (rd(frame_count) & 2) != 0) code = static_cast<u16>(code + 10);
  code = static_cast<u16>(code + 5 * type);
  charge(cost::alu_w_rr + cost::btst_a + cost::bcc_not_taken + cost::mulu + cost::alu_w_rr + cost::jmp_a);
  emit_sprite_words(0x0030, code, p.x, p.y, shadow_size);
}
KV_US(draw_ship_shadow);
KV_JP(draw_ship_shadow);

template <int V>
void draw_laser_shadows(u32 laser) {
  charge(cost::alu_w_ar + cost::btst_d);
  if (!odd_frame() || rd(game_mode) == mode_ship_select || (rd(laser_state, laser) & 1) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const u16 kind = rd(laser_kind, laser);
  u16 attribute = 0x0034;
  charge(cost::bcc_not_taken + cost::move_w_rd + cost::move_w_mr);
  for (u32 half = laser; half <= laser + laser_unit2; half += laser_unit2) {
    const ShadowPlace p = shadow_place(rd(draw_x, half), rd(draw_y, half));
    // A hidden first shadow also leaves the second undrawn.
    if (hidden_by_ground<V>(p)) {
      charge(cost::bcc_taken + cost::rts);
      return;
    }
    const u16 q = rd(draw_code, half);
    const u8 form = rd(unit_direction, half);
    charge(cost::move_w_rd + cost::tst_w_r * 2 + cost::bcc_not_taken);
    u16 code;
    if (kind == 0) {
      if (form == 0) {
        // A byte offset into the table, read as two bytes.
        code = table_word_at(program_tables<V>().rom_00480C, 2, static_cast<u16>(q - 0x2CC0) >> 1);
        charge(cost::alu_w_rr + cost::shift_w_by(1) + cost::move_w_dr * 2);  // lsr.w #1
      } else {
        charge(cost::bsr);
        attribute = flip_bit_from_byte(rd(unit_angle, half), attribute);
        code = 0x2F7D;
        charge(cost::moveq);
      }
    } else if (kind == 1) {
      charge(cost::btst_a + cost::bsr);
      emit_sprite_words(attribute, (rd(frame_count) & 2) != 0 ? 0x2FC2 : 0x2FC1, p.x, p.y, shadow_size);
      code = form == 0 ? laser_code(q, 0x2CE4, 0x2FA5) : laser_code(q, 0x2C6C, 0x2F86);
    } else {
      code = form == 0 ? laser_code(q, 0x2D10, 0x2FB0) : laser_code(q, 0x2C90, 0x2F8F);
    }
    charge(cost::bsr);
    emit_sprite_words(attribute, code, p.x, p.y, shadow_size);
    attribute = 0x0030;
    charge(cost::move_w_mr + cost::lea_d);
  }
  charge(cost::rts);
}
KV_US(draw_laser_shadows);
KV_JP(draw_laser_shadows);

template <int V>
void draw_player_shadows() {
  charge(cost::btst_a * 2);
  if ((rd(game_mode_flags) & (stage_clear_request | stage_change_running)) != 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const u32 ships[2] = {p1_ship, p2_ship};
  const u32 lasers[2] = {p1_laser, p2_laser};
  for (u32 k = 0; k < 2; k++) {
    charge(cost::tst_w_a);
    if ((rd(ship_flags, ships[k]) & ship_in_play) == 0) {
      charge(cost::bcc_taken);
      continue;
    }
    charge(cost::bcc_not_taken + cost::lea_a + cost::bsr);
    draw_ship_shadow<V>(ships[k]);
    charge(cost::lea_a + cost::bsr);
    draw_laser_shadows<V>(lasers[k]);
  }
  charge(cost::rts);
}
KV_US(draw_player_shadows);
KV_JP(draw_player_shadows);

void draw_ship_trail(u32 slot, u32 ship) {
  charge(cost::tst_w_a);
  if (rd(ship_laser_on, ship) == 0) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const bool p1 = rd(ship_task_player, slot) == 0;
  const Trail trail = p1 ? Trail{p1_trail_positions, p1_trail_codes} : Trail{p2_trail_positions, p2_trail_codes};
  const u32 last = p1_trail_positions.count - 1;
  charge(cost::bcc_not_taken + cost::tst_w_a + cost::lea_a * 2);
  // Working down from entry 18: entry k takes entry k - 1, one step in the first
  // pass and three in each later one. The last step reads the long and the
  // word before the histories; entry 0 then takes the ship.
  i32 to = static_cast<i32>(last);
  for (u32 pass = 0; pass < 7; pass++) {
    const u32 steps = pass == 0 ? 1 : 3;
    for (u32 s = 0; s < steps; s++, to--) {
      const u32 k = static_cast<u32>(to);
      // Element k - 1 of 0: the one just before the array (the index wraps).
      wr(trail.positions[k], rd(trail.positions[k - 1]));
      wr(trail.codes[k], rd(trail.codes[k - 1]));
      charge(cost::move_l_ir + cost::move_w_ir + cost::dbra(s, steps));
    }
    if (pass == 6) {
      wr(high_word(trail.positions[0]), rd(ship_x, ship));
      wr(low_word(trail.positions[0]), rd(ship_y, ship));
      wr(trail.codes[0], rd(ship_code, ship));
      charge(cost::move_l_dr + cost::move_w_dr);
    }
    const u32 shown = last - 3 * pass;
    charge(cost::btst_a);
    if ((rd(frame_count) & 1) != 0) {
      const u32 place = rd(trail.positions[shown]);
      charge(cost::bcc_not_taken + cost::move_w_dr * 3 + cost::alu_w_rr * 2 + cost::bsr);
      emit_sprite_words(0x0E30, rd(trail.codes[shown]), static_cast<u16>((place >> 16) - 0x400),
                        static_cast<u16>(place - 0x400), 0x0202);
    } else {
      charge(cost::bcc_taken);
    }
    charge(cost::dbra(pass, 7));
  }
  charge(cost::rts);
}
