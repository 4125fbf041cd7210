// Debris pieces: they fly out, then ride the ground, drift toward heading 32
// and slow down, and flicker out in their last frames.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> debris_flags{0};
constexpr Field<u16> debris_code{4};
constexpr Field<u16> debris_x{6};
constexpr Field<u16> debris_y{8};
constexpr Field<u16> debris_size{10};
constexpr Field<u16> debris_offset_x{12};
constexpr Field<u16> debris_offset_y{14};
constexpr Field<u8> debris_speed{26};
constexpr Field<u8> debris_heading{27};
// Both state bits are only ever added while a piece lives; they go away together when its flags
// word is zeroed.
constexpr u16 debris_started = 0x0100;
constexpr u16 debris_settled = 0x0400;

// Every kind marks the piece on its first call and only then animates.
bool started_before(u32 entry) {
  // The old flags are kept for the return value, so the first call answers false and the piece
  // shows its starting picture for one pass before it animates.
  const u16 flags = rd(debris_flags, entry);
  wr(debris_flags, entry, static_cast<u16>(flags | debris_started));
  charge(cost::bset_i + cost::bcc_not_taken);
  return (flags & debris_started) != 0;
}

// Read as signed. run_debris lowers the life only after the kind's update, so the update sees the
// count from before this pass.
i16 life_of(u32 entry) {
  charge(cost::move_w_dr);
  return static_cast<i16>(rd(debris_life, entry));
}

// Fast while young, every second frame, then every fourth.
bool steps_now(i16 life, bool every_frame_when_young) {
  // Life counts down, so a high value means young. With the flag set, 40 and up steps on every
  // pass, 39 to 13 on even values, and below that on 12, 8 and 4.
  charge(cost::alu_w_mr * 2 + cost::bcc_not_taken * 2 + cost::btst_mr);
  if (life >= 40 && every_frame_when_young) return true;
  if (life >= 13) return (life & 1) == 0;
  return (life & 3) == 0;
}

// The end code is exclusive and tested by equality: for kind 0, 0x5C2 + 1 gives 0x5C3, which
// becomes 0x5BE. A code already past the end would keep counting up.
void step_code(u32 entry, u16 end, u16 first) {
  u16 code = static_cast<u16>(rd(debris_code, entry) + 1);
  if (code == end) code = first;
  wr(debris_code, entry, code);
  charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_not_taken + cost::move_w_md);
}

}  // namespace

void debris_kind0_update(u32 entry) {
  // Charged up front so that it covers both the early return and the full path.
  charge(cost::rts);
  if (!started_before(entry)) return;
  if (steps_now(life_of(entry), true)) step_code(entry, 0x5C3, 0x5BE);
}

void debris_kind1_update(u32 entry) {
  charge(cost::rts);
  if (!started_before(entry)) return;
  if (steps_now(life_of(entry), true)) step_code(entry, 0x5C7, 0x5C3);
}

void debris_kind2_update(u32 entry) {
  charge(cost::rts);
  if (!started_before(entry)) return;
  if (steps_now(life_of(entry), false)) step_code(entry, 0x5CB, 0x5C7);
}

// Two codes at a time, its shape turned at 0x5CF and back at the cycle's end.
void debris_kind3_update(u32 entry) {
  charge(cost::rts);
  if (!started_before(entry)) return;
  charge(cost::btst_mr + cost::bcc_not_taken);
  if ((life_of(entry) & 3) != 0) return;
  const u16 code = static_cast<u16>(rd(debris_code, entry) + 2);
  charge(cost::addq_w_d + cost::cmpi_w_d * 2 + cost::bcc_not_taken * 2);
  // The codes run 0x5CB, 0x5CD, 0x5CF, 0x5D1 and back. Size and offsets are written only at the
  // two turns, so code and shape must change together; 0x5CD and 0x5D1 keep the shape set before
  // them.
  if (code == 0x5CF) {
    wr(debris_code, entry, code);
    wr(debris_size, entry, u16{0x0201});
    wr(debris_offset_x, entry, u16{0xFC00});
    wr(debris_offset_y, entry, u16{0xFE00});
    charge(cost::move_w_md * 4);
  } else if (code == 0x5D3) {
    wr(debris_code, entry, u16{0x5CB});
    wr(debris_size, entry, u16{0x0102});
    wr(debris_offset_x, entry, u16{0xFE00});
    wr(debris_offset_y, entry, u16{0xFC00});
    charge(cost::move_w_md * 4);
  } else {
    wr(debris_code, entry, code);
    charge(cost::move_w_md);
  }
}

// One pass over the pool: each used entry is steered, animated, moved, then aged and drawn or
// released. The version parameter only picks the random source.
template <int V>
void run_debris() {
  charge(cost::lea_a + cost::moveq);
  for (u32 i = 0; i < debris_pool.count; i++) {
    const u32 entry = debris_pool.at(i);
    const u16 flags = rd(debris_flags, entry);
    charge(cost::tst_w_i + cost::bcc_not_taken);
    if (flags == 0) {
      charge(cost::lea_d + cost::dbra(i, debris_pool.count));
      continue;
    }
    charge(cost::btst_d + cost::bcc_not_taken);
    // A new piece skips scroll and steering on its first pass. The bit is set by the kind updates
    // below, so a kind without one doesn't set it here.
    if ((flags & debris_started) != 0) {
      wr(debris_y, entry, static_cast<u16>(rd(debris_y, entry) - rd(scroll_base_step)));
      charge(cost::move_w_ar + cost::alu_w_rd + cost::btst_d + cost::bcc_not_taken);
      if ((flags & debris_settled) == 0) {
        charge(cost::bsr + cost::alu_w_mr + cost::bcc_not_taken);
        // Drawn again on each pass until a value of 4 or more settles the piece; from then on its
        // speed and heading stay as they are.
        if (random_byte_3ebe<V>() >= 4) {
          wr(debris_flags, entry, static_cast<u16>(rd(debris_flags, entry) | debris_settled));
          charge(cost::bset_i);
        } else {
          // Slower by 3 on the frames that the speed's band picks.
          const u8 speed = rd(debris_speed, entry);
          charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_not_taken);
          // Speed 24 gives mask 3, so it drops to 21 when the frame's low two bits are clear; 9 to
          // 15 slows on even frames. The floor test keeps the subtraction from wrapping: 9 ends at
          // 6.
          if (speed > 8 && (static_cast<u8>(rd(frame_count)) & 0x0F & (speed >> 3)) == 0) {
            wr(debris_speed, entry, static_cast<u8>(speed - 3));
            charge(cost::move_w_ar + cost::alu_w_rr * 2 + cost::shift_w_by(3) + cost::bcc_not_taken + cost::move_w_rd);
          }
          const u8 heading = rd(debris_heading, entry);
          const u8 step = (heading & 0x3F) == 0x3F ? 2 : 4;
          const bool below = static_cast<i8>(heading - 32) < 0;
          // The signed byte difference picks the side. Heading 20 goes to 24 and 63 to 61, but 32
          // itself counts as not below and goes to 28, so an unsettled piece swings about 32
          // rather than stopping there.
          wr(debris_heading, entry, static_cast<u8>(below ? heading + step : heading - step));
          charge(cost::move_w_dr + cost::moveq + cost::alu_w_mr * 2 + cost::bcc_not_taken * 2 + cost::alu_w_rr +
                 cost::move_w_rd);
        }
      }
    }
    charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_not_taken + cost::jsr_a);
    switch (rd(debris_kind, entry)) {
      case 0:
      case 8:
        debris_kind0_update(entry);
        break;
      case 1:
      case 9:
        debris_kind1_update(entry);
        break;
      case 2:
      case 10:
        debris_kind2_update(entry);
        break;
      case 3:
      case 11:
        debris_kind3_update(entry);
        break;
      default:
        break;  // flies straight
    }
    charge(cost::bsr);
    move_record_by_heading(entry);
    const u16 life = rd(debris_life, entry);
    charge(cost::alu_w_dr * 2 + cost::bcc_not_taken * 2 + cost::tst_w_d + cost::bcc_not_taken);
    // Tested after the move. The compares are unsigned, so a coordinate that wrapped below zero
    // fails too. Life is tested before it is lowered: a piece at 1 survives this pass with 0 and
    // is released on the next.
    if (rd(debris_x, entry) < 0x5000 && rd(debris_y, entry) < 0x3C00 && life != 0) {
      const u16 left = static_cast<u16>(life - 1);
      wr(debris_life, entry, left);
      charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_not_taken);
      // It flickers out in its last frames.
      if (static_cast<i16>(left) >= 13 || (left & 1) != 0) {
        // Below 13 only odd counts are drawn: 12 is hidden, 11 shown, and the final 0 hidden.
        charge(cost::bsr);
        emit_sprite(entry);
      }
    } else {
      // Zero marks the entry free and also clears the started and settled bits.
      wr(debris_flags, entry, u16{0});
      charge(cost::clr_w_i);
    }
    charge(cost::lea_d + cost::dbra(i, debris_pool.count));
  }
  charge(cost::rts);
}
KV_US(run_debris);
KV_JP(run_debris);
