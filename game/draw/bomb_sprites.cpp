// The bomb's sprites: its entries moved with the scroll and drawn up to its
// reach. Where an enemy body stops the bomb, sparks fly from the cut-off point
// through the particle pool and a flash of the bomber's ship type is drawn there.
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 spark_kind = 3;
constexpr u32 stop_blocker_came = 0x00BB5E;  // a blocker after the walk but none before it
constexpr u32 stop_blocker_went = 0x00BC80;  // a blocker before the walk but none after it

// The scratch record that carries the sparks' place, direction and colour.
constexpr Field<u16> scratch_x{6};
constexpr Field<u16> scratch_y{8};
constexpr Field<u16> scratch_heading{26};
constexpr Field<u8> scratch_direction{27};
constexpr Field<u16> scratch_colour_word{30};
constexpr Field<u8> scratch_colour{30};

struct FlashForm {
  u16 attribute;
  u32 frames;  // {code, x offset, y offset, size} a frame
  u16 end;     // the step that starts the frames over
  bool placed_from_ship;
  u16 near;  // ship types 1 and 2: the flash's nearest place ahead of the bomber
  u16 band;
  u16 far;
};

constexpr FlashForm flash_forms[3] = {
    {0x0B30, 0x00BC82, 0x20, false, 0, 0, 0},
    {0x0D30, 0x00BCA2, 0x18, true, 0x680, 0xFC0, 0x1640},
    {0x0A30, 0x00BCBA, 0x18, true, 0x780, 0xBC0, 0x1340},
};

// The sparks' base direction: player 1's ship's while bit 7 of its flags is
// set, else player 2's; 0x20 for a ship that holds none; less 8.
u8 spark_direction() {
  charge(cost::btst_a + cost::bcc_not_taken + cost::move_w_ar + cost::bcc_not_taken);
  const u32 ship = (rd(ship_flags_low, p1_ship) & 0x80) != 0 ? p1_ship : p2_ship;
  u8 d = rd(ship_direction, ship);
  if ((d & 0x80) != 0) d = 0x20;
  charge(cost::alu_w_rr + cost::rts);
  return static_cast<u8>(d - 8);
}

// Eight sparks at most, in three base directions 8 steps of 64 apart.
template <int V>
void throw_sparks(u32 scratch, u8 direction, bool plain_writes) {
  if (plain_writes) {
    write_word_full(scratch + scratch_x.offset, rd(bomb_stop_x));
    write_word_full(scratch + scratch_y.offset, rd(bomb_y));
  } else {
    wr(scratch_x, scratch, rd(bomb_stop_x));
    wr(scratch_y, scratch, rd(bomb_y));
    charge(cost::move_w_ar * 2);
  }
  wr(scratch_colour, scratch, program_tables<V>().rom_00BB98.byte(rd(bomb_ship_type) >> 2));
  wr(scratch_direction, scratch, static_cast<u8>(direction & 0x38));
  // the ship type / 4: lsr.w #2
  charge(cost::move_w_ar + cost::shift_w_by(2) + cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd);
  const u16 counts[3] = {1, 2, 2};
  for (u32 k = 0; k < 3; k++) {
    if (k != 0) {
      wr(scratch_direction, scratch, static_cast<u8>((rd(scratch_direction, scratch) + 8) & 0x38));
      charge(cost::move_w_dr + cost::alu_w_rr * 2 + cost::move_w_rd);
    }
    charge(cost::moveq * 2 + cost::bsr);
    spawn_particles<V>(spark_kind, counts[k], scratch);
  }
}

}  // namespace

void write_word_full(u32 address, u16 word) {
  bus_write16(address, word, lane_word);
  charge(cost::move_w_ri + cost::rts);
}

template <int V>
void draw_bomb_sprites() {
  // Later sprites cover earlier ones: ship type 2's later states walk downwards.
  charge(cost::tst_w_a + cost::alu_w_ar + cost::bcc_not_taken);
  const bool downwards = rd(low_byte(bomb_flags)) != 0 && rd(bomb_ship_type) == 8;
  const bool blocked = rd(high_word(bomb_stop_body)) != 0;
  const u16 reach = rd(bomb_stop_x);
  const u16 step = rd(scroll_base_step);
  charge(cost::tst_w_a + cost::move_w_ar * 2 + cost::lea_a + cost::moveq);
  bool direction_taken = false;
  u8 direction = 0;
  for (u32 k = 0; k < bomb_pool.count; k++) {
    const u32 entry = bomb_pool.at(downwards ? bomb_pool.count - 1 - k : k);
    charge(cost::tst_w_i);
    if ((ram_read16(entry) & 0x8000) == 0 || rd(draw_code, entry) == 0) {
      charge(cost::bcc_taken + cost::tst_w_d + cost::lea_d + cost::dbra(k, bomb_pool.count));  // tst.w 4(a0)
      continue;
    }
    wr(draw_y, entry, static_cast<u16>(rd(draw_y, entry) - step));
    charge(cost::bcc_not_taken * 2 + cost::alu_w_rd + cost::bsr);
    direction = spark_direction();
    direction_taken = true;
    charge(cost::alu_w_dr + cost::bcc_not_taken);
    if (rd(draw_x, entry) <= reach) {
      charge(cost::bsr);
      emit_sprite(entry);
    }
    charge(cost::lea_d + cost::dbra(k, bomb_pool.count));
  }
  // Nothing changes the blocker while the draw task runs; should it, the
  // program stops as the game's own stack check would.
  const bool blocked_after = rd(high_word(bomb_stop_body)) != 0;
  charge(cost::tst_w_a);
  if (!blocked_after) {
    if (blocked) m68k_stack_error(rom_address<V>(stop_blocker_went));
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  // With no entry walked the direction still comes from the ships, as the walk takes it.
  if (!direction_taken) direction = spark_direction();
  const u32 scratch = downwards ? bomb_pool.address - bomb_pool.size : bomb_pool.end();
  if (!blocked) {
    throw_sparks<V>(scratch, direction, true);
    m68k_stack_error(rom_address<V>(stop_blocker_came));
  }
  const u16 saved_x = rd(scratch_x, scratch);
  const u16 saved_y = rd(scratch_y, scratch);
  const u16 saved_heading = rd(scratch_heading, scratch);
  const u16 saved_colour = rd(scratch_colour_word, scratch);
  charge(cost::bcc_not_taken + cost::movem_base + cost::move_w_ir * 4);
  throw_sparks<V>(scratch, direction, false);
  wr(scratch_colour_word, scratch, saved_colour);
  wr(scratch_heading, scratch, saved_heading);
  wr(scratch_x, scratch, saved_x);
  wr(scratch_y, scratch, saved_y);
  charge(cost::movem_base + cost::move_w_ri * 4);

  const u16 type = rd(bomb_ship_type);
  charge(cost::move_w_ar + cost::alu_w_rr * 3 + cost::bcc_not_taken);
  if (type != 0 && type != 4 && type != 8) {
    charge(cost::rts);
    return;
  }
  const FlashForm& form = flash_forms[type / 4];
  const u16 j = rd(bomb_flash_step);
  const u32 frame = rom_address<V>(form.frames) + signed_word(j);
  u16 x0 = reach;
  charge(cost::move_w_ar + cost::lea_a + cost::move_w_ar);
  if (form.placed_from_ship) {
    const u32 bomber = (rd(bomb_flags) & bomb_flag_laser_p2) != 0 ? p2_ship : p1_ship;
    const u16 near = static_cast<u16>(rd(ship_x, bomber) + form.near);
    const u16 e = static_cast<u16>(reach - near);
    if ((e & 0x8000) != 0)
      x0 = near;
    else if (e < form.band)
      x0 = static_cast<u16>(rd(ship_x, bomber) + form.far);
    charge(cost::btst_a + cost::move_w_ar + cost::alu_w_rr * 4 + cost::bcc_not_taken * 2);
  }
  const u16 next = static_cast<u16>(j + 8);
  wr(bomb_flash_step, next == form.end ? u16{0} : next);
  charge(cost::addq_w_r + cost::alu_w_rr + cost::bcc_not_taken + cost::move_w_ra);
  const u16 code = rom_read16(frame);
  const u16 x = static_cast<u16>(x0 + rom_read16(frame + 2));
  const u16 y = static_cast<u16>(rd(bomb_y) + rom_read16(frame + 4));
  charge(cost::move_w_ir + cost::alu_w_dr * 2 + cost::move_w_dr + cost::jmp_a);
  emit_sprite_words(form.attribute, code, x, y, rom_read16(frame + 6));
}
KV_US(draw_bomb_sprites);
KV_JP(draw_bomb_sprites);
