// Game program (US): the BCD addition, the award of a hit and of a kill, and
// the players' hit chains. Points go into the point counters only; the score
// task adds them into the scores.
#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr u16 display_timer_start = 80;
constexpr u16 count_display_start = 280;
constexpr u16 count_animation_start = 30;
constexpr u32 hit_points = 0x10;  // 10 in BCD

bool boss_beaten() {
  charge(cost::btst_a + cost::bcc_taken);
  return (rd(boss_flags) & boss_flag_beaten) != 0;
}

// One BCD sum into a long of work RAM: score_addend = the number, then add_bcd_score.
void add_bcd(u32 number, u32 destination) {
  u32 d0 = number;
  add_bcd_points(d0, destination + 4);
}

// A kill within the chain's time: the count, the best chain, the bonus of the
// earlier kills and what the chain has paid; gives the bonus to pay.
u32 continue_chain(u32 record, u32 points) {
  u16 count = static_cast<u16>(rd(chain_count, record) + 1);
  wr(chain_count, record, count);
  charge(cost::addq_w_d + cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (count > chain_display_threshold) {
    wr(count_display_timer, record, count_display_start);
    wr(count_animation, record, count_animation_start);
    wr(shown_count, record, count);
    charge(cost::move_w_rd * 3);
  }
  charge(cost::alu_w_dr + cost::bcc_taken);
  if (rd(best_chain, record) < count) {
    wr(best_chain, record, count);
    charge(cost::move_w_rd);
  }
  charge(cost::tst_l_d + cost::bcc_taken);
  if (rd(chain_bonus, record) == 0) {
    // The chain's second kill: it starts from the first kill's points, and
    // counts both. While every earlier kill was worth 0 this repeats.
    wr(chain_points, record, rd(last_kill_points, record));
    count = static_cast<u16>(count + 1);
    wr(chain_count, record, count);
    charge(cost::move_l_dd + cost::addq_w_d + cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken);
    if (rd(best_chain, record) < count) {
      wr(best_chain, record, count);
      charge(cost::move_w_rd);
    }
  }
  charge(cost::move_l_dr + cost::bsr);
  add_bcd(rd(last_kill_points, record), chain_bonus.of(record).address);
  const u32 bonus = rd(chain_bonus, record);
  charge(cost::move_l_dr + cost::bsr);
  add_bcd(bonus, chain_points.of(record).address);
  charge(cost::bsr);
  add_bcd(points, chain_points.of(record).address);
  return bonus;
}

// The kill's award for one player: the points, and the chain started afresh
// or continued with its bonus.
void award_kill_to(u32 record, u32 counter, u32 points) {
  charge(cost::bsr);
  add_bcd(points, counter);
  charge(cost::btst_a + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken);
  if ((rd(bomb_flags) & 0x8000) != 0 || rd(chain_timer, record) == 0) {
    // A bomb breaks every chain; after the chain's time a kill starts a new one.
    wr(last_kill_points, record, points);
    wr(shown_kill_points, record, points);
    wr(chain_timer, record, chain_timer_start);
    wr(display_timer, record, display_timer_start);
    wr(chain_bonus, record, u32{0});
    wr(chain_points, record, u32{0});
    wr(chain_count, record, u16{0});
    charge(cost::move_l_rd * 2 + cost::move_w_rd * 2 + cost::clr_w_d * 5 + cost::rts);
    return;
  }
  const u32 bonus = continue_chain(record, points);
  wr(chain_timer, record, chain_timer_start);
  wr(display_timer, record, display_timer_start);
  wr(last_kill_points, record, points);
  wr(shown_kill_points, record, points);
  charge(cost::move_w_rd * 2 + cost::move_l_rd * 2 + cost::bsr);
  add_bcd(bonus, counter);
  charge(cost::rts);
}

}  // namespace

BcdAddition add_bcd_score(u32, u32 destination_end, u32& count) {
  // The source is always score_addend, whatever its pointer was given.
  u32 source = score_addend.address + 4;
  u32 destination = destination_end;
  bool carry = false;
  for (u32 k = 0; k < 4; k++) {
    source--;
    destination--;
    ram_write8(destination, abcd(ram_read8(destination), ram_read8(source), carry));
    charge(cost::abcd_m);  // abcd -(a0),-(a1)
    charge(cost::dbra(k, 4));
  }
  count &= 0xFFFF0000u;
  charge(cost::rts);
  return BcdAddition{.source = source, .destination = destination, .flags = Flags{.x = carry}};
}

template <int V>
void award_hit(u8 hit_bits, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((mem_read8(body) & (body_silent_hit >> 8)) == 0) {
    sound_request<V>(hit_sound);
    charge(cost::move_w_mr + cost::bsr);
  }
  u32 d0 = hit_points;
  charge(cost::moveq + cost::bra);
  award_points_to_hitters(d0, hit_bits);
}
KV_US(award_hit);
KV_JP(award_hit);

void award_kill(u8 hit_bits, u32 points) {
  if (boss_beaten()) {
    charge(cost::rts);
    return;
  }
  charge(cost::btst_mr + cost::bcc_taken);
  if ((hit_bits & hit_bits_p1) != 0) award_kill_to(p1_chain, p1_point_counter.address, points);
  charge(cost::btst_mr + cost::bcc_taken);
  if ((hit_bits & hit_bits_p2) != 0) award_kill_to(p2_chain, p2_point_counter.address, points);
  charge(cost::rts);
}
