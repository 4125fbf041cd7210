// Ship type 1's bomb fired with the laser off: first a timed script of
// pictures over record 0 and its pieces, then 14 pieces placed from a table,
// each playing its own animation a number of times with the full damage on;
// the bomb ends when the last piece has played out.
#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u32 bomb = bomb_pool.address;
constexpr u32 pieces = 14;
// Record 0's words: the first phase's next script step and the frames until
// it; the pieces still playing (0xFFFF after the end sound) with the phase
// word (0 the first phase, else the second with the full damage).
constexpr Field<u32> script_step{18};
constexpr Field<u16> step_delay{26};
constexpr Field<u16> pieces_playing{28};
constexpr Field<u32> playing_and_phase{28};
constexpr u32 second_phase_start = 0x000E0001;  // 14 pieces playing, full damage
constexpr u16 second_phase_mark = 0x0200;        // in bomb_flags: the script's end was met

// A piece's words: its next animation entry, the entry's duration word (its
// low byte the frames left), the plays left and the script to play again.
constexpr Field<u32> piece_entry{16};
constexpr Field<u16> piece_duration{20};
constexpr Field<u8> piece_countdown{21};
constexpr Field<u16> piece_plays{22};
constexpr Field<u32> piece_script{24};
constexpr u16 replay_delay = 2;

constexpr u16 p1_second_phase_sound = 0x4140;
constexpr u16 p2_second_phase_sound = 0x5146;
// A piece's word +0 (0 once it has played out) and, as one long, its flags
// and attribute.
constexpr Field<u16> piece_flags{0};
constexpr Field<u32> piece_flags_and_attribute{0};
// The pieces' table of 12 bytes a piece: x, y, animation script, start delay,
// plays. Their flags and attribute (a long) and their first code are the
// program tables rom_00904C and rom_009050.
constexpr u32 piece_table = 0x009314;

u32 piece(u32 k) { return bomb_pool.at(k); }

// One step of the first phase's script: the next delay, and the pictures of
// records 0 to n; false at the end mark.
bool play_script_step() {
  u32 at = rd(script_step, bomb);
  const u16 delay = mem_read16(at);
  wr(step_delay, bomb, delay);
  charge(cost::move_l_dr + cost::move_w_ir + cost::move_w_rd + cost::bcc_taken);
  if ((delay & 0x8000) != 0) return false;
  const u16 n = mem_read16(at + 2);
  at += 4;
  charge(cost::move_w_ir + cost::lea_d);
  for (u32 k = 0; k <= n; k++) {
    const u32 record = bomb_pool.at(k);
    for (u32 o = 0; o < 12; o += 4) ram_write32(record + draw_code.offset + o, mem_read32(at + o));
    at += 12;
    charge(cost::lea_d + cost::move_l_ir * 3 + cost::lea_d + cost::dbra(k, n + 1u));
  }
  wr(script_step, bomb, at);
  charge(cost::move_l_rd);
  return true;
}

// The second phase's start: its sound, the pieces placed from their table with
// their scripts, delays and plays, each delay lengthened by twice a random byte.
template <int V>
void start_second_phase() {
  const u16 sound = (rd(bomb_flags) & bomb_flag_plain_p2) != 0 ? p2_second_phase_sound : p1_second_phase_sound;
  charge(cost::move_w_mr + cost::btst_a + cost::bcc_taken + cost::jsr_a);
  sound_request<V>(sound);
  wr(draw_code, bomb, u16{0});
  wr(playing_and_phase, bomb, second_phase_start);
  charge(cost::clr_w_d + cost::move_l_md + cost::lea_a * 2 + cost::moveq);
  u32 row = rom_address<V>(piece_table);
  for (u32 k = 1; k <= pieces; k++) {
    const u32 p = piece(k);
    wr(draw_code, p, u16{0});
    wr(draw_x, p, rom_read16(row));
    wr(draw_y, p, rom_read16(row + 2));
    const u32 script = rom_read32(row + 4);
    wr(piece_entry, p, script);
    wr(piece_script, p, script);
    wr(piece_duration, p, rom_read16(row + 8));
    wr(piece_plays, p, rom_read16(row + 10));
    row += 12;
    charge(cost::clr_w_d + cost::move_w_id * 2 + cost::move_l_ir + cost::move_l_rd * 2 + cost::move_w_id * 2 +
           cost::jsr_a);
    const u8 r = static_cast<u8>(random_byte_3c98().value);
    wr(piece_countdown, p, static_cast<u8>(rd(piece_countdown, p) + 2 * r));
    charge(cost::alu_w_rr + cost::alu_w_rd + cost::lea_d + cost::dbra(k - 1, pieces));
  }
}

// One frame of a playing piece: when its entry's frames run out, the next
// entry; at its script's end another play after two frames, or the piece is done.
void run_piece(u32 p) {
  const u8 before = rd(piece_countdown, p);
  wr(piece_countdown, p, static_cast<u8>(before - 1));
  charge(cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken);
  if (before != 1) return;
  const u32 frame = rd(piece_entry, p);
  const u16 duration = mem_read16(frame);
  wr(piece_duration, p, duration);
  charge(cost::move_l_dr + cost::move_w_ir + cost::move_w_rd + cost::bcc_taken);
  if ((duration & 0x8000) != 0) {
    const u16 plays = rd(piece_plays, p);
    wr(piece_plays, p, static_cast<u16>(plays - 1));
    charge(cost::addq_w_d + cost::alu_w_rr + cost::bcc_taken);
    if (plays == 1) {
      wr(piece_flags, p, u16{0});
      wr(pieces_playing, bomb, static_cast<u16>(rd(pieces_playing, bomb) - 1));
      charge(cost::clr_w_i + cost::alu_w_ri);
    } else {
      wr(piece_duration, p, replay_delay);
      wr(piece_entry, p, rd(piece_script, p));
      charge(cost::move_w_md + cost::move_l_dd);
    }
    return;
  }
  const u16 code = mem_read16(frame + 2);
  wr(draw_code, p, code);
  charge(cost::move_w_dd + cost::bcc_taken);
  if (code != 0) {
    wr(draw_size, p, mem_read16(frame + 4));
    wr(draw_offsets, p, mem_read32(frame + 6));
    wr(piece_entry, p, frame + 10);
    charge(cost::move_w_dd + cost::move_l_dd + cost::lea_d + cost::move_l_rd);
  } else {
    wr(piece_entry, p, frame + 4);
    charge(cost::lea_d + cost::move_l_rd);
  }
}

}  // namespace

template <int V>
void copy_bomb_block(const BombBlockTables& b) {
  const ProgramTables& t = program_tables<V>();
  wr(as<u32>(draw_attribute.of(bomb)), (t.*b.picture).lng(0));
  wr(draw_position, bomb, (t.*b.position).lng(0));
  wr(draw_size, bomb, (t.*b.size).word(0));
  wr(draw_offsets, bomb, (t.*b.offsets).lng(0));
  wr(bomb_block_long_18, bomb, (t.*b.words18).lng(0));
  wr(bomb_block_long_22, bomb, (t.*b.words22).lng(0));
  wr(bomb_block_long_26, bomb, (t.*b.words26).lng(0));
  wr(bomb_damage_switch, (t.*b.switch30).word(0));
  charge((cost::move_l_ar + cost::move_l_rd) * 6 + (cost::move_w_ar + cost::move_w_rd) * 2);
}
KV_US(copy_bomb_block);
KV_JP(copy_bomb_block);

template <int V>
void bomb_type1_update(u32 slot) {
  if (plain_bomb_first_frame()) {
    copy_bomb_block<V>(BombBlockTables{&ProgramTables::rom_009030, &ProgramTables::rom_009034, &ProgramTables::rom_009038,
                                       &ProgramTables::rom_00903A, &ProgramTables::rom_00903E,
                                       &ProgramTables::rom_009042, &ProgramTables::rom_009046,
                                       &ProgramTables::rom_00904A});
    const u32 set_up = program_tables<V>().rom_00904C.lng(0);
    const u16 code = program_tables<V>().rom_009050.word(0);
    charge(cost::lea_a + cost::move_l_ar + cost::move_w_ar + cost::moveq);
    for (u32 k = 1; k <= pieces; k++) {
      wr(piece_flags_and_attribute, piece(k), set_up);
      wr(draw_code, piece(k), code);
      charge(cost::move_l_ri + cost::move_w_rd + cost::lea_d + cost::dbra(k - 1, pieces));
    }
  }
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(bomb_damage_switch) == 0) {
    const u16 before = rd(step_delay, bomb);
    wr(step_delay, bomb, static_cast<u16>(before - 1));
    charge(cost::alu_w_ri + cost::alu_w_rr + cost::bcc_taken);
    if (before != 1) {
      charge(cost::rts);
      return;
    }
    if (play_script_step()) {
      charge(cost::rts);
      return;
    }
    // The script's end starts the second phase once; its pieces play at once.
    const u8 high = rd(high_byte(bomb_flags));
    wr(high_byte(bomb_flags), static_cast<u8>(high | (second_phase_mark >> 8)));
    charge(cost::bset_a + cost::bcc_taken);
    if ((high & (second_phase_mark >> 8)) == 0) start_second_phase<V>();
  }
  const u16 n = rd(pieces_playing, bomb);
  charge(cost::move_w_dr + cost::bcc_taken * 2);
  if (n == 0) {
    wr(pieces_playing, bomb, u16{0xFFFF});
    charge(cost::move_w_md);
    request_bomb_end_sound<V>();
    charge(cost::rts);
    return;
  }
  if ((n & 0x8000) != 0) {
    charge(cost::jsr_a);
    end_bomb<V>(slot, bomb);
    charge(cost::rts);
    return;
  }
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 1; k <= pieces; k++) {
    charge(cost::tst_w_i + cost::bcc_taken);
    if ((ram_read16(piece(k)) & 0x8000) != 0) run_piece(piece(k));
    charge(cost::lea_d + cost::dbra(k - 1, pieces));
  }
  charge(cost::rts);
}
KV_US(bomb_type1_update);
KV_JP(bomb_type1_update);
