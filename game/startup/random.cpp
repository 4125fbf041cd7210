/*
 * Steps the shared random_state counter to pick table bytes, and does the 64-step direction
 * arithmetic for movement and aiming. The byte functions advance the state before they read, so
 * the order of their callers decides who gets which value; wait_for_vblank counts up the same low
 * byte while it waits. direction_between_points gives a direction that velocity_from_direction can
 * split into x and y, and that turn_toward_direction can approach one step a call. Results keep a
 * register layout, high words included, and charge() books the cost along the way.
 */
#include "game/startup/random.h"

#include "game/objects/objects.h"
#include "game/startup/startup.h"

u16 step_random_state(bool& carry) {
  u16 word = rd(random_state);
  u8 low = static_cast<u8>(word);
  carry = low == 0xFF;
  // The sum is cut to a byte before it is merged, so 0x00FF becomes 0x0000 and no carry reaches
  // the high byte.
  word = static_cast<u16>((word & 0xFF00) | static_cast<u8>(low + 1));
  wr(random_state, word);
  charge(cost::addq_w_a);
  return word;
}

namespace {

// A byte of a 256-byte table read through the bus, indexed by the signed word.
RandomByte random_table_byte(u32 table) {
  bool carry = false;
  u16 word = step_random_state(carry);
  charge(cost::move_w_ar);
  // The whole word is the index, so it stays within 0 to 255 only while the high byte of
  // random_state is 0.
  u32 address = table + static_cast<u32>(static_cast<i32>(static_cast<i16>(word)));
  u8 byte = bus_read8(address);
  charge(cost::move_w_dr);
  charge(cost::rts);
  u16 value = static_cast<u16>((word & 0xFF00) | byte);
  return RandomByte{.value = value,
                    .flags = Flags{.z = byte == 0, .n = (byte & 0x80) != 0, .x = carry}};
}

// (speed x factor) >> 3, arithmetic, kept to 16 bits.
u16 scaled(u16 speed, u16 factor) {
  // Both factors are taken as signed, and the shift rounds towards minus infinity. A factor of 64
  // gives eight times the speed, the same as the axis case of velocity_from_direction.
  i32 product = i32{static_cast<i16>(speed)} * i32{static_cast<i16>(factor)};
  charge(cost::muls);
  charge(cost::shift_w_by(3));  // asr.w #3
  return static_cast<u16>(product >> 3);
}

}  // namespace

RandomByte random_byte_3c98() { return random_table_byte(0x003C98); }

RandomByte random_byte_3daa() { return random_table_byte(0x003DAA); }

// Unlike the two functions above, this drops the step's carry and returns no flags. States 0x05
// and 0x85 both pick entry 5.
template <int V>
u32 random_byte_3ebe() {
  bool carry = false;
  step_random_state(carry);
  // move.l of the long over vblank_count and random_state; the state's low 7 bits
  const u32 index = rd(as<u32>(vblank_count)) & 0x7F;
  const u32 byte = program_tables<V>().rom_003EBE.byte(index);
  charge(cost::move_l_ar + cost::alu_l_rr + cost::move_w_dr + cost::rts);
  return byte;
}
KV_US(random_byte_3ebe);
KV_JP(random_byte_3ebe);

Flags negate_one_velocity(u16& word) {
  word = static_cast<u16>(-word);
  charge(cost::alu_w_rr);
  charge(cost::rts);
  return Flags{.x = word != 0};
}

Flags negate_both_velocities(u16& first, u16& second) {
  first = static_cast<u16>(-first);
  second = static_cast<u16>(-second);
  charge(cost::alu_w_rr * 2);
  charge(cost::rts);
  return Flags{.x = second != 0};
}

Velocity velocity_from_direction(u16 speed, u32& direction) {
  u32 d = direction & 63;
  u32 octant = d >> 3;
  // This equals twice the octant: direction 42 gives 10, for octant 5.
  direction = (direction & 0xFFFF0000u) | ((direction & 0xFFFFu) >> 2 & 0x0E);
  charge(cost::alu_w_rr * 2);
  charge(cost::shift_w_by(3));  // lsr.w #3: the octant
  Velocity v{};
  if ((d & 15) == 0) {
    // Along an axis: eight times the speed, without the table.
    u16 along = static_cast<u16>(speed << 3);
    charge(cost::shift_w_by(3));  // lsl.w #3
    switch (d) {
      case 0:
        v = {along, 0};
        bullet_setup_none();
        break;
      case 16:
        v = {0, along};
        break;
      case 32:
        v = {along, 0};
        negate_one_velocity(v.x);
        break;
      default:
        v = {0, along};
        negate_one_velocity(v.y);
        break;
    }
    charge(cost::rts);
    return v;
  }
  u32 j = d & 7;
  // The table covers one octant and odd octants read it backwards. Direction 10 is octant 1 with j
  // = 2, so k = 6 and the pair is at 0x007460; the diagonals use k = 8.
  u32 k = (octant & 1) == 0 ? j : 8 - j;
  u32 pair = 0x007448 + 4 * k;
  u16 a = bus_read16(pair, lane_word);
  u16 b = bus_read16(pair + 2, lane_word);
  charge(cost::move_w_dr * 2);
  u16 A = scaled(speed, a);
  u16 B = scaled(speed, b);
  // Even and odd octants differ in which axis takes A. Signs are applied after scaling, so
  // mirrored directions keep equal magnitudes.
  switch (octant) {
    case 0:
      v = {A, B};
      bullet_setup_none();
      break;
    case 1:
      v = {B, A};
      break;
    case 2:
      v = {B, A};
      negate_one_velocity(v.x);
      break;
    case 3:
      v = {A, B};
      negate_one_velocity(v.x);
      break;
    case 4:
      v = {A, B};
      negate_both_velocities(v.x, v.y);
      break;
    case 5:
      v = {B, A};
      negate_both_velocities(v.x, v.y);
      break;
    case 6:
      v = {B, A};
      negate_one_velocity(v.y);
      break;
    default:
      v = {A, B};
      negate_one_velocity(v.y);
      break;
  }
  charge(cost::jmp_a);
  charge(cost::rts);
  return v;
}

template <int V>
Aim direction_between_points(u32 x1, u32 y1, u32 x2, u32 y2) {
  // Shifted by 0x1800 so that positions down to -0x1800 compare in order.
  u16 X1 = static_cast<u16>(x1 + 0x1800);
  u16 Y1 = static_cast<u16>(y1 + 0x1800);
  u16 X2 = static_cast<u16>(x2 + 0x1800);
  u16 Y2 = static_cast<u16>(y2 + 0x1800);
  charge(cost::alu_w_mr * 4);
  // c gathers the octant code: 8 when the target's y is not greater, 4 when its x is greater, 2
  // when x is the longer distance.
  u32 c = 8;
  u16 dy = static_cast<u16>(Y1 - Y2);
  charge(cost::alu_w_rr);
  if (Y1 < Y2) {
    dy = static_cast<u16>(Y2 - Y1);
    c = 0;
    charge(cost::alu_w_rr * 2);
  }
  u16 dx = static_cast<u16>(X1 - X2);
  charge(cost::alu_w_rr);
  if (X1 < X2) {
    dx = static_cast<u16>(X2 - X1);
    c += 4;
    charge(cost::alu_w_rr * 2);
  }
  u16 major = dy, minor = dx;
  charge(cost::alu_w_rr);
  if (dy < dx) {
    c += 2;
    major = dx;
    minor = dy;
    charge(cost::alu_w_rr * 2);
  }
  Aim aim{};
  aim.octant2 = c;
  aim.y2 = (y2 & 0xFFFF0000u) | Y2;
  charge(cost::tst_w_r);
  // The longer distance is 0 only when the points coincide. Leaving here avoids a division by zero
  // and gives direction 0 with octant2 = 8.
  if (major == 0) {
    aim.y1 = y1 & 0xFFFF0000u;
    aim.x1 = x1 & 0xFFFF0000u;
    aim.x2 = (x2 & 0xFFFF0000u) | X2;
    charge(cost::rts);
    return aim;
  }
  u32 scaled_minor = u32{minor} << 3;
  u32 q = scaled_minor / major;
  u32 r = scaled_minor % major;
  charge(cost::divu);
  // Stored before rounding, so x2 keeps the plain quotient while x1 gets the rounded one.
  aim.x2 = q << 16 | r;
  // Rounded: one more when the remainder is above half the major distance.
  u16 half = static_cast<u16>(static_cast<i16>(major) >> 1);
  charge(cost::shift_w_by(1));  // asr.w #1
  // With distances 100 and 35, 280 / 100 is 2 remainder 80; 80 exceeds 50, so q becomes 3. An
  // exact half stays down.
  if (half < r) q++;
  charge(cost::alu_w_rr);
  aim.x1 = r << 16 | q;
  u32 k = c / 2;
  u16 base = program_tables<V>().rom_00753C.word(k);
  charge(cost::move_w_dr);
  // In these octants the direction falls as the shorter distance grows, so q is subtracted from
  // the octant's base.
  bool down = k == 1 || k == 2 || k == 4 || k == 7;
  u16 direction = static_cast<u16>((down ? base - q : base + q) & 63);
  charge(cost::alu_w_rr * 2);
  aim.y1 = (y1 & 0xFFFF0000u) | direction;
  charge(cost::rts);
  return aim;
}
KV_US(direction_between_points);
KV_JP(direction_between_points);

// Two records at the same position take the coinciding-points path and get direction 0.
template <int V>
Aim direction_to_entry(u32 from_record, u32 to_record) {
  u32 x2 = rd(body_x, to_record);
  u32 y2 = rd(body_y, to_record);
  u32 x1 = rd(body_x, from_record);
  u32 y1 = rd(body_y, from_record);
  charge(cost::move_w_dr * 4);
  return direction_between_points<V>(x1, y1, x2, y2);
}
KV_US(direction_to_entry);
KV_JP(direction_to_entry);

void turn_toward_direction(u32& direction, u32& target) {
  u32 cur = direction & 63;
  u32 tgt = target & 63;
  // The distance is taken modulo 64 so the turn goes the short way: from 62 to 3 it is 5, and the
  // result is 63. A distance of exactly 32 turns downwards.
  u32 diff = (tgt - cur) & 63;
  charge(cost::alu_w_rr * 3);
  u32 turned = cur;
  if (diff >= 1 && diff <= 31)
    turned = (cur + 1) & 63;
  else if (diff >= 32)
    turned = (cur - 1) & 63;
  charge(cost::bcc_taken);
  direction = (direction & 0xFFFF0000u) | turned;
  // The goal is overwritten too, so a caller must load it again before the next turn.
  target = (target & 0xFFFF0000u) | turned;
  charge(cost::rts);
}
