// Game program (US): the blast groups that cover a beaten boss: the cluster
// (20 entries that blast one after another around the spawn point), the two
// fans (10 entries on nine-step paths, then flying apart; one follows the
// ground scroll) and the placed group (17 entries, each placed at its blast).
// None can be hit or scores. Each ends on the first frame on which none of its
// blasts animates, even with entries still waiting.
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// An entry's countdown to its blast: a word for the cluster, the low byte for
// the fan and the placed group (the fan keeps its path step in the high byte).
constexpr Field<u16> cluster_wait{30};
constexpr Field<u16> group_word_30{30};  // the countdown's word as the inits write it
constexpr Field<u8> fan_path_step{30};
constexpr Field<u8> group_wait{31};

// The option longs of start_blast_script: 0 lets the script's first pass set
// byte +3; -2 keeps the byte +3 the entry has.
constexpr u32 blast_as_scripted = 0;
constexpr u32 blast_keep_byte3 = 0xFFFFFFFE;

constexpr u32 cluster_offsets = 0x22FFA;  // 19 x:y longs from entry 0
constexpr u32 fan_velocities = 0x2364E;   // 10 x:y longs
constexpr u32 fan_paths = 0x23676;        // 10 paths of 9 x:y longs
constexpr u32 group_offsets = 0x23CE4;    // 17 pairs of words {dx, dy}

constexpr u16 cluster_flags[20] = {0x80C6, 0x80D6, 0x80D6, 0x80DC, 0x80DC, 0x80DC, 0x80DC,
                                   0x80DC, 0x80DA, 0x80DA, 0x80DA, 0x80DB, 0x80DB, 0x80DB,
                                   0x80DA, 0x80DA, 0x80DA, 0x80DB, 0x80DB, 0x80DA};
constexpr u8 cluster_waits[20] = {1, 3, 5, 2, 8, 44, 55, 48, 47, 42, 44, 41, 51, 56, 10, 15, 21, 4, 8, 13};

// The ground-following fan's flags; the fixed fan's lack bit 6.
constexpr u16 fan_flags[10] = {0x80CB, 0x80D7, 0x80D8, 0x80D8, 0x80DA, 0x80DB, 0x80D7, 0x80D7, 0x80D7, 0x80D7};
constexpr u8 fan_waits[10] = {1, 5, 9, 9, 5, 5, 5, 5, 5, 5};
constexpr u8 fan_byte3[10] = {0x20, 0x30, 0x30, 0x30, 0x30, 0x30, 0x20, 0x20, 0x20, 0x20};
constexpr u32 fan_path_steps = 9;

constexpr u16 group_flags[17] = {0x80CC, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80D3, 0x80D3, 0x80D3,
                                 0x80D3, 0x80D3, 0x80D3, 0x80D3, 0x80D3, 0x80DD, 0x80DD, 0x80DD};
constexpr u8 group_waits[17] = {1, 9, 13, 13, 41, 49, 9, 13, 17, 21, 25, 29, 33, 37, 9, 17, 25};
constexpr u8 group_byte3[17] = {0x20, 0x20, 0x24, 0x20, 0x24, 0x20, 0x20, 0x20, 0x20,
                                0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
constexpr u16 small_blast_sound = 0x6233;

u32 entry(u32 body, u32 k) { return entry_at(body, k); }

// The entries cleared long by long before the init writes its own words.
void clear_entries(u32 body, u32 count) {
  charge(cost::lea_d + cost::move_w_ri);
  for (u32 a = 0; a < count * body_entry_size; a += 4) {
    ram_write32(body_flags.of(body).address + a, 0);
    charge(cost::move_l_ri + cost::dbra(a / 4, count * body_entry_size / 4));
  }
}

// The init's entries: cleared, then byte +3 (when the kind sets it), the flags
// word and the countdown as word +30.
void init_entries(u32 body, u32 count, const u16* flags, u16 flag_mask, const u8* waits, const u8* byte3) {
  clear_entries(body, count);
  for (u32 k = 0; k < count; k++) {
    const u32 e = entry(body, k);
    if (byte3 != nullptr) {
      wr(body_attributes_low, e, byte3[k]);
      charge(cost::move_w_md);
    }
    wr(body_flags, e, static_cast<u16>(flags[k] & flag_mask));
    wr(group_word_30, e, u16{waits[k]});
    charge(cost::move_w_md * 2);
  }
}

// Slot byte +63 = 1 and entry 0 at the spawn point.
void place_first_entry(u32 slot, u32 body) {
  wr(object_motion_flags, slot, u8{1});
  wr(body_x, body, rd(attachment_x, slot));
  wr(body_y, body, rd(attachment_y, slot));
  charge(cost::move_w_md + cost::move_w_dd * 2);
}

// A waiting entry's countdown less one; true when it has just reached 0.
template <typename T>
bool wait_runs_out(u32 e, Field<T> wait) {
  const T count = static_cast<T>(rd(wait, e) - 1);
  wr(wait, e, count);
  charge(cost::addq_w_d + cost::bcc_taken);  // subq #1,d16(An)
  return count == 0;
}

// The blast starts: no layer-scroll offset, then the entry's blast script,
// with the US wreck's option for the entry; the Japanese wrecks start every
// piece with option 0.
template <int V>
void start_entry_blast(u32 slot, u32 e, u32 option) {
  if constexpr (V == version_jp) option = blast_as_scripted;
  wr(body_scroll_step_offset, e, u16{0});
  charge(cost::clr_w_d + cost::move_l_ri + cost::jsr_a);
  start_blast_script<V>(option, e, slot);
}

// An entry whose blast animates: flags bit 8 set and its attribute word not 0.
bool animating(u32 e) {
  charge(cost::btst_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  return (rd(body_flags, e) & body_script_running) != 0 && rd(body_attributes, e) != 0;
}

template <int V>
void run_script(u32 slot, u32 e) {
  charge(cost::jsr_a);
  run_body_script<V>(slot, e, object_lock_word(slot));
}

// The body-script pass over entries 0 to count - 1; the object ends when none
// animated.
template <int V>
void run_blasts_or_end(u32 slot, u32 body, u32 count) {
  bool alive = false;
  for (u32 k = 0; k < count; k++) {
    const u32 e = entry(body, k);
    if (!animating(e)) continue;
    run_script<V>(slot, e);
    alive = true;
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  if (alive) return;
  charge(cost::jmp_a);
  end_object(slot);
}

// The spawn point drifts with the scroll: slot word +34 less scroll_base_step.
void drift_spawn_point(u32 slot) {
  wr(attachment_y, slot, static_cast<u16>(rd(attachment_y, slot) - rd(scroll_base_step)));
  charge(cost::move_w_ar + cost::alu_w_rd);  // move.w abs,Dn; sub.w Dn,d16(An)
}

void add_to_y(u32 e, u16 step) {
  wr(body_y, e, static_cast<u16>(rd(body_y, e) + step));
  charge(cost::alu_w_rd);  // add.w Dn,d16(An)
}

// The fans' init, by their flags.
void init_fan(u32 slot, u32 body, u16 flag_mask) {
  init_entries(body, 10, fan_flags, flag_mask, fan_waits, fan_byte3);
  charge(cost::jsr_a);
  sync_body_positions(slot, body);
  charge(cost::rts);
}

}  // namespace

// ---- The blast cluster --------------------------------------------------------------

template <int V>
void boss_part_init_22ed2(u32 slot, u32 body) {
  init_entries(body, 20, cluster_flags, 0xFFFF, cluster_waits, nullptr);
  place_first_entry(slot, body);
  const u32 origin = rd(body_position, body);
  const u32 offsets = rom_address<V>(cluster_offsets);
  charge(cost::move_l_dr + cost::lea_a + cost::moveq);
  for (u32 k = 1; k < 20; k++) {
    wr(body_position, entry(body, k), origin + rom_read32(offsets + 4 * (k - 1)));
    // move.l (a2)+,d1; add.l d0,d1; move.l d1,6(a1); lea 32(a1),a1; dbra
    charge(cost::move_l_ir + cost::alu_l_rr + cost::move_l_rd + cost::lea_d + cost::dbra(k - 1, 19));
  }
  charge(cost::rts);
}
KV_US(boss_part_init_22ed2);
KV_JP(boss_part_init_22ed2);

template <int V>
void boss_part_update_23046(u32 slot, u32 body) {
  for (u32 k = 0; k < 20; k++) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(cluster_wait, e) == 0) continue;
    charge(cost::tst_w_r + cost::bcc_taken + cost::btst_d + cost::bcc_taken);
    if (k != 0 && (rd(body_flags, e) & body_script_running) == 0) {
      wr(body_y, e, static_cast<u16>(rd(body_y, e) - rd(scroll_base_step)));
      // move.w abs,Dn; sub.w Dn,d16(An); cmpi.w #4,stage (abs.l)
      charge(cost::move_w_ar + cost::alu_w_rd + cost::cmpi_w_a + cost::bcc_taken + cost::jsr_a);
      if (rd(stage) == 4) {
        u32 step = 0;
        follow_second_scroll(e, step);
      } else {
        follow_ground_scroll(e);
      }
    }
    if (!wait_runs_out(e, cluster_wait)) continue;
    charge(cost::alu_w_mr + cost::bcc_taken);  // cmpi.w #n,Dn: the entry's index
    if (k == 3 || k == 5) {
      wr(body_attributes_low, e, u8{0x24});
      charge(cost::move_w_md);
      start_entry_blast<V>(slot, e, blast_keep_byte3);
    } else {
      start_entry_blast<V>(slot, e, blast_as_scripted);
    }
  }
  run_blasts_or_end<V>(slot, body, 20);
}
KV_US(boss_part_update_23046);
KV_JP(boss_part_update_23046);

// ---- The blast fans -----------------------------------------------------------------

void boss_part_init_2341e(u32 slot, u32 body) { init_fan(slot, body, 0xFFFF); }

void boss_part_init_23358(u32 slot, u32 body) {
  init_fan(slot, body, static_cast<u16>(~body_follow_layer_scroll));
}

template <int V>
void boss_part_update_23556(u32 slot, u32 body) {
  drift_spawn_point(slot);
  for (u32 k = 0; k < 10; k++) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(group_wait, e) == 0) continue;
    if (wait_runs_out(e, group_wait)) start_entry_blast<V>(slot, e, blast_keep_byte3);
  }
  bool alive = false;
  const u32 paths = rom_address<V>(fan_paths);
  const u32 velocities = rom_address<V>(fan_velocities);
  for (u32 k = 10; k-- > 0;) {
    const u32 e = entry(body, k);
    if (!animating(e)) continue;
    alive = true;
    const u8 n = rd(fan_path_step, e);
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);  // move.b d16(An),Dn; cmpi.b #9,Dn
    if (n < fan_path_steps) {
      const u32 origin = static_cast<u32>(rd(attachment_x, slot)) << 16 | rd(attachment_y, slot);
      wr(body_position, e, origin + rom_read32(paths + 36 * k + 4 * n));
      charge(cost::move_l_dr + cost::lea_a + cost::mulu + cost::alu_l_rr * 2 + cost::move_l_rd);
      run_script<V>(slot, e);
      run_script<V>(slot, e);
      add_to_y(e, rd(scroll_base_step));
      wr(fan_path_step, e, static_cast<u8>(n + 1));
      charge(cost::addq_w_d);
      continue;
    }
    wr(body_position, e, rd(body_position, e) + rom_read32(velocities + 4 * k));
    charge(cost::lea_a + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
    run_script<V>(slot, e);
    run_script<V>(slot, e);
    add_to_y(e, rd(scroll_base_step));
    charge(cost::alu_w_mr * 3 + cost::bcc_taken);  // cmpi.w #n,Dn: the entry's index
    if (k == 0 || k == 4 || k == 5) {
      run_script<V>(slot, e);
      add_to_y(e, rd(scroll_base_step));
    }
  }
  charge(cost::tst_w_r + cost::bcc_taken);
  if (alive) return;
  charge(cost::jmp_a);
  end_object(slot);
}
KV_US(boss_part_update_23556);
KV_JP(boss_part_update_23556);

// ---- The placed blast group -----------------------------------------------------------

void boss_part_init_23ad0(u32 slot, u32 body) {
  init_entries(body, 17, group_flags, 0xFFFF, group_waits, group_byte3);
  place_first_entry(slot, body);
  wr(attachment_word_30, slot, u16{0});
  charge(cost::clr_w_d);
  const u32 position = rd(body_position, body);
  for (u32 k = 1; k < 17; k++) {
    wr(body_position, entry(body, k), position);
    // move.l d0,6(a0); lea 32(a0),a0; dbra
    charge(cost::move_l_rd + cost::lea_d + cost::dbra(k - 1, 16));
  }
  charge(cost::rts);
}

template <int V>
void boss_part_update_23c32(u32 slot, u32 body) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);  // move.w abs,Dn; andi.w #$F,Dn
  if ((rd(frame_count) & 0xF) == 0) {
    charge(cost::move_w_mr + cost::jsr_a);  // move.w #code,d0
    sound_request<V>(small_blast_sound);
  }
  drift_spawn_point(slot);
  const u32 offsets = rom_address<V>(group_offsets);
  for (u32 k = 0; k < 17; k++) {
    const u32 e = entry(body, k);
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(group_wait, e) == 0) continue;
    if (!wait_runs_out(e, group_wait)) continue;
    wr(body_x, e, static_cast<u16>(rd(attachment_x, slot) + rom_read16(offsets + 4 * k)));
    wr(body_y, e, static_cast<u16>(rd(attachment_y, slot) + rom_read16(offsets + 4 * k + 2)));
    charge((cost::move_w_dr + cost::alu_w_ir + cost::move_w_rd) * 2 + cost::btst_d + cost::bcc_taken);
    const bool keep = (rd(body_attributes_low, e) & attribute_vertical_flip) != 0;
    start_entry_blast<V>(slot, e, keep ? blast_keep_byte3 : blast_as_scripted);
  }
  run_blasts_or_end<V>(slot, body, 17);
}
KV_US(boss_part_update_23c32);
KV_JP(boss_part_update_23c32);
