// Game program (US): the large enemy 0x42CC0, a hull and six parts around it
// on the second scroll. Once no ship is near it lets its parts work, each
// after its own delay: it opens, fires eight single shots, each at the other
// player from the last, closes and is done; when all six are done it waits
// again. Shot down it pays 1000 points, drops an item and leaves eight pieces
// of debris and five blast objects. It leaves large_enemy_count alone.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u32> part_offsets{26};  // the table of the six parts' offset pairs
constexpr Field<u32> kept_long_42{42};  // longs +42 to +50 and words +42 to +52: nothing reads them
constexpr Field<u32> kept_long_46{46};
constexpr Field<u32> kept_long_50{50};
constexpr Field<u16> first_part_word{30};  // slot words +30 to +40, one a part
constexpr u32 parts = 6;
// A part's states after 0, its delay.
constexpr u8 state_opening = 4;
constexpr u8 state_firing = 8;
constexpr u8 state_closing = 12;
constexpr u8 state_done = 0xFF;
constexpr u16 part_closed = 214;
constexpr u16 part_opening_ends = 218;  // a code above it is open
constexpr u8 shots = 8;
constexpr u16 part_bullet_rank = 0xFFF2;

constexpr FlashPart colours[7] = {{0, 0x32, 0x2D}, {1, 0x26, 0x39}, {2, 0x26, 0x39}, {3, 0x26, 0x39},
                                  {4, 0x26, 0x39}, {5, 0x26, 0x39}, {6, 0x26, 0x39}};
constexpr u8 debris_kinds[8] = {2, 1, 2, 2, 0, 1, 2, 2};
constexpr BlastObject blasts[5] = {{0x18016502, 0x0C0A, 0xF6000780},
                                   {0x18016805, 0x0B09, 0x02800A00},
                                   {0x1801670C, 0x0709, 0x02800280},
                                   {0x18016712, 0x0E06, 0x03BFFD80},
                                   {0x18016720, 0x0A03, 0x027FF9C0}};

u32 part_word_address(u32 slot, u32 k) { return first_part_word.of(slot).address + 2 * k; }
u8 part_state(u32 part_word) { return static_cast<u8>(ram_read16(part_word) >> 8); }
u8 part_counter(u32 part_word) { return static_cast<u8>(ram_read16(part_word)); }
void set_part(u32 part_word, u8 state, u8 counter) {
  ram_write16(part_word, static_cast<u16>(u16{state} << 8 | counter));
}
void set_state(u32 part_word, u8 state) {
  set_part(part_word, state, part_counter(part_word));
  charge(cost::move_w_mi);
}
bool every_nth_frame(u16 mask) {
  charge(cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken);
  return (rd(frame_count) & mask) == 0;
}

// The set-up both inits start with: the seven records, the offsets' table,
// the placement and the wait phase.
template <int V>
void set_up_hull(u32 slot, u32 body, u32 offsets) {
  load_type_template(slot, body, rom_address<V>(0x42BFC));
  wr(part_offsets, slot, rom_address<V>(offsets));
  charge(cost::move_l_md);
  place_object(slot, body);
  charge(cost::jsr_a);
  clear_slot_word_22(slot);
}

void parts_at_hull(u32 body) {
  const u32 position = rd(body_position, body);
  charge(cost::move_l_dr + cost::moveq);
  for (u32 k = 1; k <= parts; k++) {
    wr(body_position, entry_at(body, k), position);
    charge(cost::move_l_rd + cost::lea_d + cost::dbra(k - 1, parts));
  }
}

template <int V>
void shot_down_42cc0(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1000);
  drop_item_of_kind<V>(0, body);
  wr(body_attributes_high, body, colours[0].colour);
  charge(cost::move_w_md);
  for (const u8 kind : debris_kinds) {
    charge(cost::moveq + cost::jsr_a);
    spawn_debris<V>(kind, body);
  }
  blast_sound<V>(0x6234);
  start_blast_table(body, {blasts, 5});
  for (u32 k = 0; k <= parts; k++) blast_in_place<V>(slot, entry_at(body, k));
}

}  // namespace

template <int V>
void large_enemy_init_42baa(u32 slot, u32 body) {
  set_up_hull<V>(slot, body, 0x4313E);
  const ProgramTables& t = program_tables<V>();
  wr(kept_long_42, slot, t.rom_043078.lng(0));
  wr(kept_long_46, slot, t.rom_04307C.lng(0));
  wr(kept_long_50, slot, t.rom_043080.lng(0));
  charge(cost::move_l_ar * 3);
  parts_at_hull(body);
}
KV_US(large_enemy_init_42baa);
KV_JP(large_enemy_init_42baa);

template <int V>
void large_enemy_init_42b24(u32 slot, u32 body) {
  set_up_hull<V>(slot, body, 0x43156);
  trade_words_20_22(body);
  // The low bytes of the three longs' words, negated to 0-63.
  const ProgramTables& t = program_tables<V>();
  const u32 longs[3] = {t.rom_043078.lng(0), t.rom_04307C.lng(0), t.rom_043080.lng(0)};
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < 6; i++) {
    const u32 l = longs[i / 2];
    const u8 b = static_cast<u8>((i & 1) == 0 ? l >> 16 : l);
    wr(RamWord{kept_long_42.of(slot).address + 2 * i}, static_cast<u16>((0 - b) & 0x3F));
    // moveq #0; sub.b (a1); andi.w #$3F; move.w to the slot
    charge(cost::moveq + cost::alu_w_ir + cost::alu_w_mr + cost::move_w_ri + cost::dbra(i, 6));
  }
  flip_entries(body, parts + 1);
  parts_at_hull(body);
}
KV_US(large_enemy_init_42b24);
KV_JP(large_enemy_init_42b24);

void large_enemy_42cc0_wait_phase(u32 slot, u32 body) {
  if (!wait_then_advance(slot, body, WaitTests::stage_range)) return;
  for (u32 k = 0; k < parts; k++) {
    ram_write16(part_word_address(slot, k), 0);
    charge(cost::clr_w_i);
  }
}

template <int V>
void large_enemy_42cc0_parts_phase(u32 slot, u32 body) {
  const u32 delays = rom_address<V>(0x43084);
  charge(cost::lea_a * 2 + cost::moveq);
  for (u32 k = 0; k < parts; k++) {
    const u32 word = part_word_address(slot, k);
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((ram_read16(word) & 0x8000) == 0) {
      charge(cost::lea_d + cost::jsr_a);
      large_enemy_42cc0_run_part<V>(slot, delays + 2 * k, entry_at(body, k + 1), word);
    }
    charge(cost::addq_l_r * 2 + cost::lea_d + cost::dbra(k, parts));
  }
  // The six words ANDed: negative only when every part is done.
  u16 all = 0xFFFF;
  for (u32 k = 0; k < parts; k++) all &= ram_read16(part_word_address(slot, k));
  charge(cost::move_w_dr + cost::alu_w_dr * (parts - 1) + cost::bcc_taken);
  if ((all & 0x8000) == 0) return;
  wr(ground_phase, slot, u16{0});
  charge(cost::clr_w_d);
}
KV_US(large_enemy_42cc0_parts_phase);
KV_JP(large_enemy_42cc0_parts_phase);

template <int V>
void large_enemy_42cc0_run_part(u32 slot, u32 delay, u32 part, u32 part_word) {
  static constexpr void (*const states[4])(u32, u32, u32, u32) = {
      &large_enemy_42cc0_step_a, &large_enemy_42cc0_step_b, &large_enemy_42cc0_part_fire<V>,
      &large_enemy_42cc0_step_c};
  run_by_phase_word(part_state(part_word), states, slot, delay, part, part_word);
  charge(cost::rts);
}
KV_US(large_enemy_42cc0_run_part);
KV_JP(large_enemy_42cc0_run_part);

void large_enemy_42cc0_step_a(u32, u32 delay, u32, u32 part_word) {
  const u8 counter = static_cast<u8>(part_counter(part_word) + 1);
  set_part(part_word, part_state(part_word), counter);
  // addq.b #1 to the counter; cmp.w with the delay word
  charge(cost::addq_w_d + cost::moveq + cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken);
  if (counter != rom_read16(delay)) return;
  set_state(part_word, state_opening);
}

void large_enemy_42cc0_step_b(u32, u32, u32 part, u32 part_word) {
  if (!every_nth_frame(3)) return;
  const u16 code = static_cast<u16>(rd(body_sprite_code, part) + 1);
  wr(body_sprite_code, part, code);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (code <= part_opening_ends) return;
  set_part(part_word, state_firing, shots);
  charge(cost::move_w_mi);
}

template <int V>
void large_enemy_42cc0_part_fire(u32 slot, u32, u32 part, u32 part_word) {
  if (!every_nth_frame(7)) return;
  charge(cost::jsr_a);
  const TargetShips ships = get_target_ship(slot);
  charge(cost::move_w_dr * 4 + cost::jsr_a);
  // The US part aims at the record handed back, targetable or not; the
  // Japanese part keeps its direction with no ship to target.
  bool aims = true;
  if constexpr (V == version_jp) aims = !ships.flags.c;
  if (aims) {
    const Aim aim = direction_between_points<V>(rd(body_x, part), rd(body_y, part), rd(ship_x, ships.target),
                                             rd(ship_y, ships.target));
    wr(body_direction, part, static_cast<u8>(aim.y1));
  }
  charge(cost::move_w_rd + cost::jsr_a);
  const u8 first = static_cast<u8>(random_byte_3daa().value);
  charge(cost::jsr_a);
  const u8 second = static_cast<u8>(random_byte_3daa().value);
  u16 spread = (first & 2) != 0 ? 4 : 0;
  if ((second & 1) != 0) spread = static_cast<u16>(0 - spread);
  // btst #1; the spread; btst #0; neg
  charge(cost::btst_mr * 2 + cost::bcc_taken * 2 + cost::moveq + cost::alu_w_rr);
  const u16 kept = rd(bullet_rank);
  wr(bullet_rank, part_bullet_rank);
  const u8 direction = static_cast<u8>((rd(body_direction, part) + spread) & 0x3F);
  // the rank kept, the shot's rank; the direction; the position long
  charge(cost::move_w_ar + cost::move_w_ma + cost::move_w_dr + cost::alu_w_rr + cost::alu_w_mr + cost::move_l_dr +
         cost::moveq + cost::jsr_a);
  spawn_enemy_bullet<V>(0, direction, rd(body_position, part), 0, 0, slot);
  wr(bullet_rank, kept);
  wr(object_target, slot, static_cast<u8>(rd(object_target, slot) ^ 1));
  charge(cost::move_w_ra + cost::bset_d);
  const u8 counter = part_counter(part_word);
  set_part(part_word, part_state(part_word), static_cast<u8>(counter - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (counter != 1) return;
  set_state(part_word, state_closing);
}
KV_US(large_enemy_42cc0_part_fire);
KV_JP(large_enemy_42cc0_part_fire);

void large_enemy_42cc0_step_c(u32, u32, u32 part, u32 part_word) {
  if (!every_nth_frame(3)) return;
  const u16 code = rd(body_sprite_code, part);
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (code != part_closed) {
    wr(body_sprite_code, part, static_cast<u16>(code - 1));
    charge(cost::addq_w_d);
    return;
  }
  set_state(part_word, state_done);
}

template <int V>
void large_enemy_update_42cc0(u32 slot, u32 body) {
  if (live_blasts_play<V>(slot, body, parts + 1)) return;
  if (follow_and_leave(slot, body, false)) return;
  const u8 hits = flash_parts<V>(body, {colours, 7}, 0);
  if (hits != 0 && shot_down(body)) return shot_down_42cc0<V>(slot, body, hits);
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(objects_frozen) == 0) {
    static constexpr void (*const phases[2])(u32, u32) = {&large_enemy_42cc0_wait_phase,
                                                          &large_enemy_42cc0_parts_phase<V>};
    run_by_phase_word(rd(ground_phase, slot), phases, slot, body);
  }
  charge(cost::move_l_dr);
  place_entries_by_table(body, parts, rd(part_offsets, slot));
  emit_entries(entry_at(body, 1), parts);
  charge(cost::jsr_a);
  emit_sprite(body);
}
KV_US(large_enemy_update_42cc0);
KV_JP(large_enemy_update_42cc0);
