// Game program (US): the enemy bullet kinds' starts, their sprite cycles and
// the random scatter, and the small steps that every kind shares. A kind
// routine runs after the pass has drawn the bullet, so what it writes shows
// and moves from the next pass on.
#include "game/objects/bullet_steps.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 kind18_frames = 0x00C9C0;  // six codes
constexpr u16 animated_attribute = 0x3930;
constexpr u16 animated_size = 0x0101;
// Positions and offsets count 64 units to the pixel, so -512 is -8 pixels; the one value serves
// both x and y.
constexpr u16 animated_offset = 0xFE00;  // -8 pixels
constexpr u16 three_frame_step = 9;
// Three steps of 9. The end code is one step past the last picture and is never shown.
constexpr u16 three_frame_span = 27;

// The velocity scattered by scale (2 or 8) x a random signed byte, x then y.
void scatter_bullet(u32 bullet, u16 scale) {
  constexpr Field<u16> words[] = {bullet_velocity_x, bullet_velocity_y};
  // The scale must be a power of two: 2 gives a shift of 1 and 8 a shift of 3. The shift only sets
  // the cost; the product below does the scaling.
  const u32 bits = static_cast<u32>(__builtin_ctz(scale));
  for (const Field<u16> word : words) {
    // Two random numbers are drawn per bullet, x first, so swapping the order would change the
    // outcome. Read as signed, each is -128 to 127: scale 2 adds -256 to 254, scale 8 adds -1024
    // to 1016.
    const i8 r = static_cast<i8>(random_byte_3c98().value);
    wr(word, bullet, static_cast<u16>(rd(word, bullet) + scale * static_cast<i16>(r)));
    // jsr, ext.w, asl.w by the scale's power of two (#1 or #3), add.w to d16(An)
    charge(cost::jsr_a + cost::alu_w_rr + cost::shift_w_by(bits) + cost::alu_w_rd);
  }
}

}  // namespace

u16 set_bullet_velocity_words(u32 bullet, u16 speed, u8 direction) {
  u32 d = direction;
  const Velocity v = velocity_from_direction(speed, d);
  wr(bullet_velocity_x, bullet, v.x);
  wr(bullet_velocity_y, bullet, v.y);
  charge(cost::jsr_a + cost::move_w_rd * 2);
  // The direction register as the velocity lookup leaves it, not the argument; the spawner hands
  // it back to its caller for pattern 26.
  return static_cast<u16>(d);
}

// The speed and direction bytes stay, so set_bullet_velocity can work the velocity out again
// later.
void stop_bullet(u32 bullet) {
  wr(bullet_velocity_x, bullet, u16{0});
  wr(bullet_velocity_y, bullet, u16{0});
  charge(cost::clr_w_d * 2);
}

// True on the call that takes the counter from 1 to 0. A counter already at 0 wraps to 255 and
// gives false, so it needs 256 calls. Nothing is reloaded here; that is left to the caller.
bool count_down_bullet_byte(u32 bullet, Field<u8> counter) {
  const u8 old = rd(counter, bullet);
  wr(counter, bullet, static_cast<u8>(old - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  return old == 1;
}

// The end code is exclusive and tested for equality only, so the steps must land on it exactly. A
// step of 0xFFFF counts down: with end 0x3FF and restart 0x402 the codes run 0x402, 0x401, 0x400,
// then 0x402 again.
void cycle_bullet_code(u32 bullet, u16 step, u16 end, u16 restart) {
  u16 code = static_cast<u16>(rd(bullet_sprite_code, bullet) + step);
  charge(cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken);
  if (code == end) {
    code = restart;
    charge(cost::move_w_rd);
  }
  wr(bullet_sprite_code, bullet, code);
}

bool toggle_bullet_alternate(u32 bullet) {
  const u16 control = rd(bullet_control, bullet);
  wr(bullet_control, bullet, static_cast<u16>(control ^ bullet_alternate));
  charge(cost::bset_d + cost::bcc_taken);
  // The state before the flip, so successive calls alternate between false and true.
  return (control & bullet_alternate) != 0;
}

void place_bullet_on_parent(u32 bullet) {
  const u32 parent = rd(bullet_parent, bullet);
  // x is the high word and y the low word, added as one long. A parent at 0x10000800 with offset
  // 0x0000FE00 gives 0x10010600: y drops 8 pixels and the carry adds one unit to x.
  wr(bullet_position, bullet, mem_read32(parent + body_x.offset) + rd(bullet_parent_offset, bullet));
  charge(cost::move_l_dr + cost::move_l_dr + cost::alu_l_rr + cost::move_l_rd);
}

template <int V>
void bullet_start_plain(u32 bullet) {
  // Setting the started bit makes the pass run the kind's step routine from the next frame instead
  // of this start.
  const u16 control = static_cast<u16>(rd(bullet_control, bullet) | bullet_started);
  wr(bullet_control, bullet, control);
  const u32 k = control & bullet_kind_mask;
  charge(cost::bset_d + cost::move_w_dr + cost::alu_w_ir + cost::btst_d + cost::bcc_taken);
  const ProgramTables& t = program_tables<V>();
  if ((control & bullet_alternate) != 0) {
    wr(bullet_attributes_high, bullet, t.rom_00C26A.byte(k));
    charge(cost::move_w_dr + cost::move_w_rd);
  }
  // One long per kind holds both offsets, x in the high word and y in the low word; they replace
  // those copied from the pattern.
  const u32 offsets = t.rom_00C2EE.lng(k);
  wr(bullet_sprite_code, bullet, t.rom_00C286.word(k));
  wr(bullet_size, bullet, t.rom_00C2B8.word(k));
  wr(bullet_x_offset, bullet, static_cast<u16>(offsets >> 16));
  wr(bullet_y_offset, bullet, static_cast<u16>(offsets));
  // add.w d0,d0 twice; three indexed word copies and one long copy
  charge(cost::alu_w_rr * 2 + cost::move_w_dr * 3 + cost::move_w_rd * 2 + cost::move_l_dr + cost::move_l_rd +
         cost::rts);
}
KV_US(bullet_start_plain);
KV_JP(bullet_start_plain);

template <int V>
void bullet_start_animated(u32 table, u32 bullet) {
  wr(bullet_control, bullet, static_cast<u16>(rd(bullet_control, bullet) | bullet_started));
  wr(bullet_size, bullet, animated_size);
  wr(bullet_x_offset, bullet, animated_offset);
  wr(bullet_y_offset, bullet, animated_offset);
  charge(cost::bset_d + cost::move_w_rd * 3 + cost::move_w_dr);
  set_bullet_sprite_by_direction<V>(animated_attribute, table, bullet, rd(bullet_direction, bullet));
  charge(cost::bsr + cost::rts);
}
KV_US(bullet_start_animated);
KV_JP(bullet_start_animated);

template <int V>
void set_bullet_sprite_by_direction(u16 attribute, u32 table, u32 bullet, u8 direction) {
  const DirectionSprite s = sprite_for_direction32<V>(static_cast<u8>(attribute), direction);
  charge(cost::jsr_a);
  wr(bullet_attributes, bullet, static_cast<u16>((attribute & 0xFF00) | s.attribute));
  // The sector's word is a signed byte offset into the frame table.
  const u16 code = rom_read16(table + signed_word(s.code));
  wr(bullet_sprite_code, bullet, code);
  // The end depends on the direction's first code, so it is stored per bullet for
  // bullet_kind3_step to compare with.
  wr(bullet_end_code, bullet, static_cast<u16>(code + three_frame_span));
  charge(cost::move_w_rd + cost::move_w_dr + cost::move_w_rd + cost::alu_w_mr + cost::move_w_rd + cost::rts);
}
KV_US(set_bullet_sprite_by_direction);
KV_JP(set_bullet_sprite_by_direction);

void bullet_kind0_step(u32 bullet) {
  cycle_bullet_code(bullet, 1, 0x403, 0x400);
  charge(cost::rts);
}

void bullet_kind1_step(u32 bullet) {
  cycle_bullet_code(bullet, 1, 0x406, 0x403);
  charge(cost::rts);
}

void bullet_kind3_step(u32 bullet) {
  const u16 code = static_cast<u16>(rd(bullet_sprite_code, bullet) + three_frame_step);
  charge(cost::move_w_dr + cost::addq_w_r + cost::alu_w_dr + cost::bcc_taken);
  // From a first code of 0x500 the pictures are 0x500, 0x509 and 0x512; the next sum, 0x51B,
  // equals the stored end and goes back to 0x500.
  wr(bullet_sprite_code, bullet, code == rd(bullet_end_code, bullet) ? static_cast<u16>(code - three_frame_span) : code);
  charge(cost::move_w_rd + cost::rts);
}

template <int V>
void bullet_kind10_step(u32 bullet) {
  if (toggle_bullet_alternate(bullet)) {
    // The picture follows the global frame count, not the bullet's age, so bullets changing on the
    // same frame match. Frame 6 gives index 3, frame 8 index 0.
    const u32 index = (rd(low_byte(frame_count)) >> 1) & 3;
    wr(bullet_sprite_code, bullet, program_tables<V>().rom_00C768.word(index));
    // Clears bits 2 and 3, the two flips, and keeps the rest of the attribute word.
    wr(bullet_attributes, bullet, static_cast<u16>(rd(bullet_attributes, bullet) & 0xFFF3));
    charge(cost::move_w_ar + cost::shift_w_by(1) + cost::alu_w_ir + cost::move_w_dr + cost::move_w_rd + cost::alu_w_md);
  }
  charge(cost::rts);
}
KV_US(bullet_kind10_step);
KV_JP(bullet_kind10_step);

void bullet_kind12_step(u32 bullet) {
  wr(bullet_sprite_code, bullet, toggle_bullet_alternate(bullet) ? u16{0x4C9} : u16{0x4C7});
  charge(cost::move_w_rd + cost::rts);
}

void bullet_kind18_step(u32 bullet) {
  // The old value is tested, so a timer of 0 changes the picture at once. The reload of 1 then
  // lets one pass go by, giving a new picture every second pass.
  const u16 timer = rd(bullet_word_48, bullet);
  wr(bullet_word_48, bullet, static_cast<u16>(timer - 1));
  charge(cost::tst_w_d + cost::addq_w_d + cost::bcc_taken);
  if (timer != 0) {
    charge(cost::rts);
    return;
  }
  wr(bullet_word_48, bullet, u16{1});
  // Stepped before use: with the word cleared at the start, the first picture taken is entry 1,
  // and entry 0 comes after entry 5.
  u16 frame = static_cast<u16>(rd(bullet_word_50, bullet) + 1);
  if (frame == 6) frame = 0;
  wr(bullet_word_50, bullet, frame);
  wr(bullet_sprite_code, bullet, rom_read16(kind18_frames + 2u * frame));
  charge(cost::move_w_md + cost::addq_w_d + cost::alu_w_dr + cost::bcc_taken + cost::move_w_dr * 2 +
         cost::move_w_rd + cost::rts);
}

template <int V>
void bullet_kind19_start(u32 bullet) {
  bullet_start_plain<V>(bullet);
  charge(cost::bsr);
  // The scatter adds to the velocity words. For a straight bullet the pass has set them from speed
  // and direction just before this start, so the aim is kept and only disturbed.
  scatter_bullet(bullet, 2);
  charge(cost::rts);
}
KV_US(bullet_kind19_start);
KV_JP(bullet_kind19_start);

template <int V>
void bullet_kind22_start(u32 bullet) {
  bullet_start_plain<V>(bullet);
  charge(cost::bsr);
  // The same scatter as kind 19 but four times as wide.
  scatter_bullet(bullet, 8);
  charge(cost::rts);
}
KV_US(bullet_kind22_start);
KV_JP(bullet_kind22_start);
