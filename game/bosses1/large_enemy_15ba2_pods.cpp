// Game program (US): the pods of the large enemy 0x15BA2 and the offset aim of
// its turrets. A pod is no task of its own: two consecutive entries of
// body_pool_a (the pod and its launch flash) that the owner takes, starts with
// one of the two side inits and runs every frame; it reports itself finished
// with the pod entry's attribute word 0, and the owner then frees both.
#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

// The flash entry's counters (the pod's second entry).
constexpr Field<u16> rise_counter{16};
// These counters live in the flash entry. The pod entry uses the same offset 24 for its health, so
// writing a counter through the pod's address would change the health instead.
constexpr Field<u16> launch_steps{24};
constexpr Field<u16> flash_steps{26};
constexpr Field<u8> flash_steps_high{26};
constexpr Field<u8> after_phase{28};  // 0 burst, 1 loop, 2 end
constexpr Field<u8> phase_frame{29};
constexpr Field<u8> loop_delay{30};
constexpr Field<u8> pod_health_high{24};

constexpr u32 pod_records = 0x163A4;
// This table has room for exactly 15 records: 0x165D0 + 15 * 8 = 0x16648, where launch_flash
// begins. More launch steps than 15 would read flash records as pod steps.
constexpr u32 launch_path = 0x165D0;   // {code, x step, size, x offset} by the steps left
constexpr u32 launch_flash = 0x16648;  // the same, code 0 for no flash
constexpr u16 rise_end = 0xC00;
constexpr u16 life_end = 0x6400;
constexpr u8 flying_colour = 0x3B;
constexpr u8 burst_colour = 0x3A;

// Both sides share this setup. They differ only in attribute bit 2 and the start offset from the
// owner's body, whose address comes from the slot.
template <int V>
void pod_init(u32 slot, u32 pod, bool side_b) {
  const u32 flash = entry_at(pod, 1);
  // The records go in first, because the side bit below is ORed into the attribute word and the
  // counters and positions are written on top.
  load_parts(1, rom_address<V>(pod_records), pod);
  // Both counts fall together, one per launch or rise frame. The launch ends after 15, so the
  // flash runs on into the rise.
  wr(launch_steps, flash, u16{15});
  wr(flash_steps, flash, u16{27});
  charge(cost::move_w_md * 2);
  if (side_b) {
    wr(body_attributes, pod, static_cast<u16>(rd(body_attributes, pod) | 4));
    charge(cost::bset_d);
  }
  const u32 owner = rd(object_body, slot);
  // The offsets are signed words added with wraparound: 0xF600 is -0xA00, 0xF5FF is one less, and
  // 0xFE00 is -0x200.
  const u16 dx = side_b ? u16{0xF5FF} : u16{0xF600};
  const u16 dy = side_b ? u16{0xFE00} : u16{0x0200};
  const u16 x = static_cast<u16>(rd(body_x, owner) + dx);
  const u16 y = static_cast<u16>(rd(body_y, owner) + dy);
  wr(body_x, pod, x);
  wr(body_y, pod, y);
  // The flash starts on the same point but keeps its own position, since its path steps differ
  // from the pod's afterwards.
  wr(body_x, flash, x);
  wr(body_y, flash, y);
  // movea.l the owner; move.w x and y; add.w #imm twice; four stores
  charge(cost::move_l_dr + cost::move_w_dr * 2 + cost::alu_w_mr * 2 + cost::move_w_rd * 4);
  charge(cost::jsr_a);
  const u16 random = random_byte_3daa().value;
  // The random head start varies the length of the rise. At 0x280 a frame up to 0xC00, a value of
  // 0 gives 5 rise frames, while 255 starts at 0x7F8 and gives 2.
  wr(rise_counter, flash, static_cast<u16>(random * 8));
  charge(cost::shift_w_by(3) + cost::move_w_rd + cost::tst_w_a + cost::bcc_taken);  // asl.w #3: times 8
  if (rd(fire_off_timer) != 0) return;
  charge(cost::move_w_mr + cost::jsr_a);
  sound_request<V>(0x6761);
}

// An 8-byte record {code, x step, size, x offset} of a path table.
struct PathRecord {
  u16 code;
  // The sign depends on the table: the pod subtracts this step from its x, the flash adds it.
  u16 x_step;
  u16 size;
  u16 x_offset;
};
// Callers pass the steps left minus one, so a table plays from its last record to its first. The
// first launch frame has index 14, byte offset 112; the last has index 0.
PathRecord path_record(u32 table, u16 index) {
  const u32 at = table + 8u * index;
  charge(cost::lea_a + cost::shift_w_by(3) + cost::alu_l_rr);  // asl.w #3: records of 8 bytes
  return PathRecord{rom_read16(at), rom_read16(at + 2), rom_read16(at + 4), rom_read16(at + 6)};
}

// The flash tail of the launch and rise frames: a flash step while any are
// left (drawn unless its code is 0), then the pod.
template <int V>
void flash_tail(u32 pod) {
  const u32 flash = entry_at(pod, 1);
  const u16 left = rd(flash_steps, flash);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (left != 0) {
    wr(flash_steps, flash, static_cast<u16>(left - 1));
    charge(cost::addq_w_d);
    const PathRecord f = path_record(rom_address<V>(launch_flash), static_cast<u16>(left - 1));
    charge(cost::move_w_ir + cost::bcc_taken);
    // A record with code 0 still uses up its step, but the flash is neither drawn nor moved, so
    // its x step is not applied.
    if (f.code != 0) {
      wr(body_sprite_code, flash, f.code);
      wr(body_x, flash, static_cast<u16>(rd(body_x, flash) + f.x_step));
      wr(body_sprite_size, flash, f.size);
      wr(body_x_offset, flash, f.x_offset);
      charge(cost::move_w_rd + cost::alu_w_rd + cost::move_w_dd * 2 + cost::jsr_a);
      queue_draw_entry_b(flash);
    }
  }
  charge(cost::move_rr + cost::jsr_a);
  queue_draw_entry_b(pod);
}

// Only the high byte changes, so a health of 0x0010 becomes 0xFF10, negative as a signed word. It
// is written again with each new picture after the rise.
void force_dead_health(u32 pod) {
  wr(pod_health_high, pod, u8{0xFF});
  charge(cost::move_w_md);
}

void draw_pod(u32 pod) {
  charge(cost::jsr_a);
  queue_draw_entry_b(pod);
}

// The burst, loop and end frames (the rise is over).
template <int V>
void after_rise(u32 pod) {
  const u32 flash = entry_at(pod, 1);
  // The pod's x no longer changes here; the counter is now purely a clock, at 0x180 a frame. From
  // 0xC80 it passes 0x6400 on the 59th call, long after the eight burst frames are over.
  const u16 counter = static_cast<u16>(rd(rise_counter, flash) + 0x180);
  wr(rise_counter, flash, counter);
  charge(cost::alu_w_md + cost::cmpi_w_d + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if (counter < life_end && rd(after_phase, flash) == 0) {
    // This colour is also a state flag: the update skips all hit handling while it is set, and
    // nothing in the later phases changes it back.
    wr(body_attributes_high, pod, burst_colour);
    wr(body_sprite_code, pod, program_tables<V>().rom_016524.word(rd(phase_frame, flash)));
    wr(body_sprite_size, pod, u16{0x0505});
    wr(body_x_offset, pod, u16{0xF600});
    wr(body_y_offset, pod, u16{0xF600});
    // the colour; the code by the frame; the size and the offsets
    charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd +
           cost::move_w_md * 3);
    force_dead_health(pod);
    const u8 frame = static_cast<u8>(rd(phase_frame, flash) + 1);
    wr(phase_frame, flash, frame);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    // Pictures 0 to 7 last one frame each. The frame count must return to 0 because the loop phase
    // indexes its own table with the same byte.
    if (frame == 8) {
      wr(after_phase, flash, u8{1});
      wr(phase_frame, flash, u8{0});
      charge(cost::move_w_md + cost::clr_w_d);
    }
    return draw_pod(pod);
  }
  bool ending = false;
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (counter >= life_end) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (rd(after_phase, flash) == 2) {
      ending = true;
    } else {
      charge(cost::cmpi_w_d + cost::bcc_taken);
      // The end waits until the loop has shown its fourth picture, so the life can run a few
      // frames past life_end. This test comes before the delay test, so the fourth picture gives
      // way without its second frame.
      if (rd(phase_frame, flash) == 4) {
        wr(after_phase, flash, u8{2});
        wr(phase_frame, flash, u8{0});
        charge(cost::move_w_md + cost::clr_w_d);
        ending = true;
      }
    }
  }
  if (ending) {
    wr(body_sprite_code, pod, program_tables<V>().rom_0164CC.word(rd(phase_frame, flash)));
    charge(cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd);
    force_dead_health(pod);
    const u8 frame = static_cast<u8>(rd(phase_frame, flash) + 1);
    wr(phase_frame, flash, frame);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (frame == 8) {
      // Attribute word 0 tells the owner to free both entries. The return skips the draw, so of
      // the eight end pictures only 0 to 6 reach the screen.
      wr(body_attributes, pod, u16{0});
      charge(cost::clr_w_d + cost::rts);
      return;
    }
    return draw_pod(pod);
  }
  // The delay is tested before it is lowered. A reload of 1 gives one waiting frame, so each
  // picture stays for two frames and the loop of four takes eight. On 0 the stored byte wraps to
  // 0xFF, but the reload below replaces it.
  const u8 delay = rd(loop_delay, flash);
  wr(loop_delay, flash, static_cast<u8>(delay - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (delay != 0) return draw_pod(pod);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(phase_frame, flash) == 4) {
    wr(phase_frame, flash, u8{0});
    charge(cost::clr_w_d);
  }
  wr(loop_delay, flash, u8{1});
  wr(body_sprite_code, pod, program_tables<V>().rom_016534.word(rd(phase_frame, flash)));
  charge(cost::move_w_md + cost::move_w_dr + cost::alu_w_rr + cost::move_w_xr + cost::move_w_rd);
  force_dead_health(pod);
  wr(phase_frame, flash, static_cast<u8>(rd(phase_frame, flash) + 1));
  charge(cost::addq_w_d);
  draw_pod(pod);
}

}  // namespace

template <int V>
void large_enemy_15ba2_pod_init_16346(u32 slot, u32 pod) {
  pod_init<V>(slot, pod, false);
  charge(cost::rts);
}
KV_US(large_enemy_15ba2_pod_init_16346);
KV_JP(large_enemy_15ba2_pod_init_16346);

template <int V>
void large_enemy_15ba2_pod_init_162e2(u32 slot, u32 pod) {
  pod_init<V>(slot, pod, true);
  charge(cost::rts);
}
KV_US(large_enemy_15ba2_pod_init_162e2);
KV_JP(large_enemy_15ba2_pod_init_162e2);

// Picks the side init from a code address. Both constants go through rom_address, so the label
// must be an address of the same program version V; any other goes to m68k_no_code.
template <int V>
void large_enemy_15ba2_pod_init_at(u32 label, u32 slot, u32 pod) {
  if (label == rom_address<V>(0x16346)) return large_enemy_15ba2_pod_init_16346<V>(slot, pod);
  if (label == rom_address<V>(0x162E2)) return large_enemy_15ba2_pod_init_162e2<V>(slot, pod);
  m68k_no_code(label);
}
KV_US(large_enemy_15ba2_pod_init_at);
KV_JP(large_enemy_15ba2_pod_init_at);

// One pod frame runs in a fixed order: running script, scroll, view test, hits, then one movement
// phase chosen by the counters. Each earlier stage can end the frame, so a pod out of view takes
// no hits.
template <int V>
void large_enemy_15ba2_pod_update(u32 slot, u32 pod) {
  const u32 flash = entry_at(pod, 1);
  charge(cost::btst_d + cost::bcc_taken);
  // While the script bit is set, the script has the whole frame: no scrolling, hit test or counter
  // below runs.
  if ((rd(body_flags, pod) & body_script_running) != 0) {
    charge(cost::move_w_dr + cost::jsr_a);
    run_body_script<V>(slot, pod, object_lock_word(slot));
    return;
  }
  const u16 step = rd(scroll_base_step);
  // Both entries take the same scroll step, which keeps the flash level with the pod. Launch and
  // rise move them in x only.
  wr(body_y, pod, static_cast<u16>(rd(body_y, pod) - step));
  wr(body_y, flash, static_cast<u16>(rd(body_y, flash) - step));
  charge(cost::move_w_ar + cost::alu_w_rd * 2);
  // The Japanese pod leaves the view test out while the flash entry's byte +26
  // is not 0.
  bool view_test = true;
  if constexpr (V == version_jp) {
    charge(cost::tst_w_d + cost::bcc_taken);
    view_test = rd(flash_steps_high, flash) == 0;
  }
  u32 scratch1 = 0, scratch2 = 0;
  if (view_test) charge(cost::jsr_a + cost::bcc_taken);
  if (view_test && is_off_screen_scrolled(pod, scratch1, scratch2).c) {
    wr(body_attributes, pod, u16{0});
    charge(cost::clr_w_d + cost::rts);
    return;
  }
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_attributes_high, pod) != burst_colour) {
    const u8 hits = rd(body_flags_high, pod) & hit_bits_mask;
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
    if (hits == 0) {
      // Each frame without a hit restores the plain colour, which undoes the change a hit made
      // below.
      wr(body_attributes_high, pod, flying_colour);
      charge(cost::move_w_md);
    } else {
      charge(cost::jsr_a);
      award_hit<V>(hits, pod);
      wr(body_flags_high, pod, static_cast<u8>(rd(body_flags_high, pod) & ~hit_bits_mask));
      // The XOR toggles the colour, 0x3B to 0x1F and back, so hits on consecutive frames make the
      // pod flicker. The hit bits are cleared just before, so one hit is not counted again next
      // frame.
      wr(body_attributes_high, pod, static_cast<u8>(rd(body_attributes_high, pod) ^ 0x24));
      charge(cost::alu_w_md * 2 + cost::tst_w_d + cost::bcc_taken);
      if (shot_down(pod)) {
        award_kill_points(hits, 0x0390);
        charge(cost::jsr_a);
        stop_and_blast_quiet<V>(pod, slot);
        return;
      }
    }
  }
  // The launch must run out before the rise counter is looked at; until then the random start
  // value stays untouched.
  const u16 steps = rd(launch_steps, flash);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (steps != 0) {
    wr(launch_steps, flash, static_cast<u16>(steps - 1));
    charge(cost::addq_w_d);
    const PathRecord r = path_record(rom_address<V>(launch_path), static_cast<u16>(steps - 1));
    wr(body_sprite_code, pod, r.code);
    wr(body_x, pod, static_cast<u16>(rd(body_x, pod) - r.x_step));
    wr(body_sprite_size, pod, r.size);
    wr(body_x_offset, pod, r.x_offset);
    charge(cost::move_w_id + cost::alu_w_rd + cost::move_w_dd * 2);
    return flash_tail<V>(pod);
  }
  const u16 counter = rd(rise_counter, flash);
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (counter >= rise_end) return after_rise<V>(pod);
  wr(body_x, pod, static_cast<u16>(rd(body_x, pod) - 0x280));
  // The counter grows by the distance just moved, so a higher random start stops the pod sooner: 5
  // frames cover 0xC80, 2 frames only 0x500.
  wr(rise_counter, flash, static_cast<u16>(counter + 0x280));
  const bool odd = (rd(frame_count) & 1) != 0;
  wr(body_sprite_code, pod, odd ? u16{0x597} : u16{0x595});
  charge(cost::alu_w_md * 2 + cost::btst_a + cost::bcc_taken + cost::move_w_md);
  flash_tail<V>(pod);
}
KV_US(large_enemy_15ba2_pod_update);
KV_JP(large_enemy_15ba2_pod_update);

// Aims from the entry's own position at a point beside the target ship: the offsets move the aim
// point, not the muzzle, and are added as wrapping words, so 0xFF00 means -0x100. The ship is
// returned too, so the caller can go on with the same target.
template <int V>
OffsetAim large_enemy_15ba2_aim_from_offset(u16 dx, u16 dy, u32 slot, u32 body) {
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  const u16 x = static_cast<u16>(rd(ship_x, ships.target) + dx);
  const u16 y = static_cast<u16>(rd(ship_y, ships.target) + dy);
  // move.w the ship's x and y; add.w the offsets; the entry's x and y
  charge(cost::move_w_dr * 2 + cost::alu_w_rr * 2 + cost::move_w_dr * 2 + cost::jsr_a);
  const Aim aim = direction_between_points<V>(rd(body_x, body), rd(body_y, body), x, y);
  charge(cost::rts);
  return OffsetAim{.registers = aim, .ship = ships.target};
}
KV_US(large_enemy_15ba2_aim_from_offset);
KV_JP(large_enemy_15ba2_aim_from_offset);
