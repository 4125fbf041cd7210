// The ships' shots: a press or a burst step puts at most one shot a frame into
// the player's 33-entry block, from the template of the ship's type and power.
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/players/players.h"
#include "game/startup/startup.h"

namespace {

// What the three shot routines differ in.
struct ShotKind {
  u32 descriptors;     // five descriptor pointers, by power
  u32 first_entry;     // the search's first entry in the player's block
  i32 entry_step;      // entries from one looked at to the next
  u16 two_players_limit;  // the count's bound while both players are in the game
  u16 kind;            // the shot's kind, word +0's low bits
  u16 p1_sound;
  u16 p2_sound;
  bool marks_failure;  // ship type 2 notes a failed search in +0x28
  u16 burst_shots_jp;  // the shots that follow a press in the Japanese program
};

constexpr ShotKind type0_shot{type0_shot_descriptors, 11, 1, 6, 0, 0x0020, 0x1027, false, 2};
constexpr ShotKind type1_shot{type1_shot_descriptors, 0, 1, 5, 1, 0x0021, 0x1028, false, 3};
constexpr ShotKind type2_shot{type2_shot_descriptors, 32, -3, 4, 2, 0x0022, 0x1029, true, 3};

constexpr u16 cycle_limit = 4;
constexpr u16 burst_shots = 3;  // the US program's, every type
constexpr u16 burst_frames = 4;

// The first free entry of count + 1 looked at from the kind's first entry, 0
// for none. The search ends at the block's first or last entry, so that an
// oversized count word never reaches the other player's block or the pools
// beside them.
u32 find_free_shot(u32 block, const ShotKind& kind, u16 count) {
  i32 entry = static_cast<i32>(kind.first_entry);
  for (u32 n = 0; n <= count; n++) {
    if (entry < 0 || entry >= static_cast<i32>(shots_per_player)) {
      charge(cost::dbra_exit);
      return 0;
    }
    const u32 shot = block + static_cast<u32>(entry) * player_shot_pool.size;
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((rd(shot_status, shot) & 0x8000) == 0) {
      charge(cost::bcc_taken);
      return shot;
    }
    entry += kind.entry_step;
    charge(cost::lea_d + cost::dbra(n, count + 1u));
  }
  return 0;
}

template <int V>
void fire_ship_shot(u32 controls, u32 slot, u32 ship, const ShotKind& kind) {
  charge(cost::btst_d);
  if ((rd(low_byte(RamWord{controls})) & controls_shot) == 0) {
    wr(ship_flags_low, ship, static_cast<u8>(rd(ship_flags_low, ship) & ~ship_shot_pressed));
    charge(cost::bcc_not_taken + cost::bset_d + cost::tst_w_d);
    if (rd(ship_burst_count, ship) == 0) {
      charge(cost::bcc_taken + cost::jsr_a);
      update_ship_bank_sprite<V>(ship);
      return;
    }
    const u16 timer = static_cast<u16>(rd(ship_burst_timer, ship) - 1);
    wr(ship_burst_timer, ship, timer);
    charge(cost::bcc_not_taken + cost::addq_w_d + cost::bcc_taken);
    if (timer != 0) {
      charge(cost::jsr_a);
      update_ship_bank_sprite<V>(ship);
      return;
    }
    wr(ship_burst_count, ship, static_cast<u16>(rd(ship_burst_count, ship) - 1));
    charge(cost::addq_w_d);
  } else {
    // A press fires at once and (re)starts the burst.
    wr(ship_flags_low, ship, static_cast<u8>(rd(ship_flags_low, ship) | ship_shot_pressed));
    if constexpr (V == version_jp) {
      wr(ship_burst_count, ship, kind.burst_shots_jp);
    } else {
      wr(ship_burst_count, ship, burst_shots);
    }
    charge(cost::bcc_taken + cost::bset_d + cost::move_w_rd);
  }
  wr(ship_burst_timer, ship, burst_frames);
  charge(cost::move_w_rd);
  if (kind.marks_failure) {
    wr(ship_search_failed, ship, u8{0});
    charge(cost::clr_w_d);
  }
  const bool player2 = rd(ship_task_player, slot) != 0;
  const u32 block = player2 ? player_shot_pool.at(shots_per_player) : player_shot_pool.at(0);
  const RamLong level = player2 ? p2_shot_level_pointer : p1_shot_level_pointer;
  charge(cost::tst_w_d + cost::bcc_taken + cost::lea_a * 2);
  const u32 offset = signed_word(static_cast<u16>(4 * rd(ship_power, ship)));
  const u32 descriptor = rom_read32(rom_address<V>(kind.descriptors) + offset);
  charge(cost::move_w_dr + cost::shift_w_by(2) + cost::lea_a + cost::move_l_mr);
  u16 count = mem_read16(rd(level));
  charge(cost::move_l_ar + cost::move_w_ir + cost::tst_w_a);
  if (rd(players_out) == 0 && count > kind.two_players_limit) {
    count = kind.two_players_limit;
    charge(cost::bcc_not_taken + cost::alu_w_rr + cost::moveq);
  }
  const u32 entry = find_free_shot(block, kind, count);
  if (entry == 0) {
    // None free: no shot, no sound, and the burst ends.
    wr(ship_burst_count, ship, u16{0});
    charge(cost::clr_w_d);
    if (kind.marks_failure) {
      wr(ship_search_failed, ship, u8{1});
      charge(cost::move_w_md);
    }
    charge(cost::jsr_a);
    update_ship_bank_sprite<V>(ship);
    return;
  }
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(player2 ? kind.p2_sound : kind.p1_sound);
  wr(shot_status, entry, static_cast<u16>(0x8000 | kind.kind));
  wr(draw_attribute, entry, mem_read16(descriptor + 4));
  charge(cost::move_w_ri + cost::move_w_dr + cost::move_l_ir + cost::lea_d + cost::moveq + cost::jsr_a);
  fill_player_shot<V>(entry, mem_read32(descriptor), ship, descriptor + 6, cycle_limit);
}

}  // namespace

template <int V>
void ship_type0_shot(u32 controls, u32 slot, u32 ship) {
  fire_ship_shot<V>(controls, slot, ship, type0_shot);
  charge(cost::rts);
}
KV_US(ship_type0_shot);
KV_JP(ship_type0_shot);

template <int V>
void ship_type1_shot(u32 controls, u32 slot, u32 ship) {
  fire_ship_shot<V>(controls, slot, ship, type1_shot);
  charge(cost::rts);
}
KV_US(ship_type1_shot);
KV_JP(ship_type1_shot);

template <int V>
void ship_type2_shot(u32 controls, u32 slot, u32 ship) {
  fire_ship_shot<V>(controls, slot, ship, type2_shot);
  charge(cost::rts);
}
KV_US(ship_type2_shot);
KV_JP(ship_type2_shot);

template <int V>
void fill_player_shot(u32 entry, u32 codes, u32 ship, u32 shot_template, u16 limit) {
  const u16 c = rd(ship_shot_cycle, ship);
  wr(draw_code, entry, mem_read16(codes + c));
  wr(ship_shot_cycle, ship, c == limit ? u16{0} : static_cast<u16>(c + 2));
  charge(cost::move_w_dr + cost::move_w_rd + cost::alu_w_rr + cost::bcc_taken + cost::addq_w_r + cost::move_w_rd);
  wr(draw_x, entry, static_cast<u16>(mem_read16(shot_template) + rd(ship_x, ship)));
  wr(draw_y, entry, static_cast<u16>(mem_read16(shot_template + 2) + rd(ship_y, ship)));
  charge((cost::move_w_ir + cost::alu_w_dr + cost::move_w_rd) * 2);
  const u32 words = draw_size.of(entry).address;  // +10 to +25
  for (u32 k = 0; k < 16; k += 4) ram_write32(words + k, mem_read32(shot_template + 4 + k));
  wr(shot_speed_x, entry, mem_read16(shot_template + 20));
  charge(cost::move_l_ar * 4 + cost::move_w_dd);
  wr(shot_level, entry, static_cast<u8>(2 * rd(ship_power, ship)));
  const u8 side = static_cast<u8>(rd(ship_shot_side, ship) ^ 2);
  wr(ship_shot_side, ship, side);
  wr(shot_colour, entry, rd(ship_colour, ship));
  wr(shot_variant, entry, side);
  charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_rd + cost::bset_d + cost::move_w_dd * 2 + cost::tst_w_d);
  if (rd(ship_half_power, ship) != 0) {
    wr(shot_state, entry, static_cast<u8>(rd(shot_state, entry) | state_alternate));
    charge(cost::bcc_not_taken + cost::bset_d);
  } else {
    charge(cost::bcc_taken);
  }
  charge(cost::jsr_a);
  update_ship_bank_sprite<V>(ship);
  charge(cost::rts);
}
KV_US(fill_player_shot);
KV_JP(fill_player_shot);
