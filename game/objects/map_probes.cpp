// Game program (US): the overlay of a ground object, queued only where the
// stage map's colour under it passes the stage's rule, and the release of a
// claim in map_cell_flags.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 stage_map_rules = 0x007850;  // a long a stage: the address of its test
constexpr u16 first_claim_identifier = 2800;
constexpr u16 last_claim_identifier = 3584;

// Each stage test by its address, with the colour groups it draws on.
struct MapRule {
  u32 address;
  u32 count;
  u8 groups[4];
};
constexpr MapRule map_rules[] = {
    {0x007868, 3, {0x22, 0x06, 0x0B}},
    {0x007886, 1, {0x26}},
    {0x007894, 4, {0x38, 0x39, 0x3A, 0x3B}},
};

// Whether the test at the address draws on the colour group; an address that
// is no test draws nothing.
bool rule_passes(u32 address, u8 group) {
  charge(cost::jmp_a);
  if (address == rule_list_a) return true;
  for (const MapRule& rule : map_rules) {
    if (rule.address != address) continue;
    for (u32 k = 0; k < rule.count; k++) {
      charge(cost::alu_w_mr + cost::bcc_taken);
      if (rule.groups[k] == group) return true;
    }
    charge(cost::rts);
    return false;
  }
  return false;
}

}  // namespace

MapPoint stage_map_point(u16 x, u16 y, u16 size) {
  const u16 column = static_cast<u16>((x & 0xFFC0) - ((size & 0xFF00) << 3) - 0x1000);
  const u16 lowered = static_cast<u16>((y & 0xFFC0) - ((size & 0x00FF) << 9));
  const u16 offset = rd(stage_map_offset);
  // Three quarters of the distance from the reference row (arithmetic shifts).
  const i16 t = static_cast<i16>(static_cast<i16>(lowered - offset) >> 1);
  const u16 row = static_cast<u16>(offset + t + (t >> 1));
  charge(cost::alu_w_mr * 4 + cost::alu_w_rr * 4 + cost::move_w_ar + cost::alu_w_rr * 4);
  charge_variable(cost::shift_w, 6, 2);
  charge_variable(cost::shift_w, 18, 2);
  charge_variable(cost::shift_w, 2, 2);
  charge_variable(cost::shift_w, 2, 2);
  return MapPoint{.column = column, .row = row};
}

template <int V>
MapPoint probe_stage_map(u16 x, u16 y, u16 attribute, u16 code, u16 size) {
  const MapPoint point = stage_map_point(x, y, size);
  charge(cost::bsr);
  check_map_cell_and_draw<V>(point.column, point.row, attribute, code, size);
  charge(cost::rts);
  return point;
}
KV_US(probe_stage_map);
KV_JP(probe_stage_map);

template <int V>
void check_map_cell_and_draw(u16 column, u16 row, u16 attribute, u16 code, u16 size) {
  // The stage is an index added to itself (twice for the long): a value outside
  // the table, such as the debug stage skip's 0xFFFF, reads where it points.
  const u16 index = static_cast<u16>(rd(stage) * 2);
  charge(cost::move_w_ar + cost::alu_w_rr + cost::move_w_dr + cost::bcc_taken);
  if (rom_read16(rom_address<V>(stage_hides_shadows) + signed_word(index)) != 0) {
    charge(cost::moveq + cost::bsr);
    const BackgroundCell cell = read_background_cell<V>(1, column, row);
    const u8 group = static_cast<u8>((cell.cell >> 24) & 0x3F);
    const u32 rule = rom_read32(rom_address<V>(stage_map_rules) + signed_word(static_cast<u16>(index * 2)));
    // swap and lsr.w #8 of the cell; andi.w #$3F; the test's address by the index
    charge_variable(cost::shift_w, 16, 2);
    charge(cost::move_rr + cost::alu_w_mr + cost::alu_w_rr + cost::move_l_dr);
    if (!rule_passes(rule, group)) return;
  }
  charge(cost::jmp_a);
  queue_draw_words_a(attribute, code, column, row, size);
}
KV_US(check_map_cell_and_draw);
KV_JP(check_map_cell_and_draw);

Flags take_map_cell_flag(u16 identifier) {
  charge(cost::alu_w_mr * 3 + cost::bcc_taken * 3);
  if (identifier == 0xFFFF || identifier < first_claim_identifier || identifier > last_claim_identifier) {
    charge(cost::rts);
    return Flags{};
  }
  // Eight identifiers a byte: 2800 + 16k names bit 7 of word k's high byte.
  const u32 byte = map_cell_flags.address + ((identifier - first_claim_identifier) >> 3);
  const u8 value = ram_read8(byte);
  ram_write8(byte, static_cast<u8>(value & 0x7F));
  charge(cost::alu_w_rr + cost::shift_w_by(3) + cost::lea_a + cost::bset_d + cost::rts);
  return Flags{.z = (value & 0x80) == 0};
}
