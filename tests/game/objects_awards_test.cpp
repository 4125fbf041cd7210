// Score awards: the BCD addition, hits with and without their sound, and
// kills frame by frame with the players' hit chains, bombs and a beaten boss.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace objects_awards_test {

// Runs add_bcd_score, award_hit and award_kill on the program fiber and compares what they leave
// in memory with tables of expected values. A test writes the counters, chain records and flags it
// needs, makes the award inside on_fiber::run, then reads the same fields back. The fixture zeroes
// both players' state before a test, but within a test the kills build on one another, so the rows
// of a kill case depend on their order. No chain timer is ticked between kills: the tests poke the
// timers to stand for elapsed frames.
constexpr u32 body = body_pool_a + 4 * body_entry_size;
constexpr u8 both = hit_bits_p1 | hit_bits_p2;

// A HitChainRecord's fields, all as words or BCD longs.
struct Chain {
  // The field order matters: read_chain and some expected records fill this struct by position,
  // and designated initializers must follow the same order.
  u32 last = 0, shown = 0;
  u16 timer = 0, display = 0;
  u32 bonus = 0, points = 0;
  u16 count = 0, shown_count = 0, count_display = 0, best = 0, animation = 0;
  // Compares all the fields at once, so a kill that changes a field it should leave alone fails
  // the test too.
  bool operator==(const Chain&) const = default;
};

// The test framework prints a failed comparison through this operator, which it finds because it
// sits in Chain's namespace. BCD values go out in hex so that their digits read as the decimal
// score, and the stream is left in decimal.
std::ostream& operator<<(std::ostream& os, const Chain& c) {
  return os << std::hex << "{last " << c.last << " shown " << c.shown << " timer " << std::dec << c.timer
            << " display " << c.display << std::hex << " bonus " << c.bonus << " points " << c.points << std::dec
            << " count " << c.count << " shown_count " << c.shown_count << " count_display " << c.count_display
            << " best " << c.best << " animation " << c.animation << "}";
}

Chain read_chain(u32 r) {
  return Chain{rd(last_kill_points, r), rd(shown_kill_points, r), rd(chain_timer, r),         rd(display_timer, r),
               rd(chain_bonus, r),      rd(chain_points, r),      rd(chain_count, r),         rd(shown_count, r),
               rd(count_display_timer, r), rd(best_chain, r),    rd(count_animation, r)};
}

void write_chain(u32 r, const Chain& c) {
  wr(last_kill_points, r, c.last);
  wr(shown_kill_points, r, c.shown);
  wr(chain_timer, r, c.timer);
  wr(display_timer, r, c.display);
  wr(chain_bonus, r, c.bonus);
  wr(chain_points, r, c.points);
  wr(chain_count, r, c.count);
  wr(shown_count, r, c.shown_count);
  wr(count_display_timer, r, c.count_display);
  wr(best_chain, r, c.best);
  wr(count_animation, r, c.animation);
}

class Awards : public testing::Test {
 protected:
  // A zero chain timer means that no chain is open, so the first kill of a test starts one. The
  // bomb and boss flags are cleared because bit 15 of the first breaks chains and 0x02 in the
  // second stops the points.
  void SetUp() override {
    on_fiber::start(TestRom{});
    write_chain(p1_chain, {});
    write_chain(p2_chain, {});
    wr(p1_point_counter, u32{0});
    wr(p2_point_counter, u32{0});
    wr(bomb_flags, u16{0});
    wr(boss_flags, u8{0});
  }
};

// ---- BCD addition ----------------------------------------------------------------

struct BcdCase {
  u32 counter;
  u32 addend;
  u32 sum;
  // True when the sum passes 99999999 and the digits above it are lost.
  bool carry;
};

// Worked from the lowest byte up: in 45454545 + 55555555 the first byte gives 100, so 00 is kept
// and 1 carried; each later byte gives 101, so 01 is kept and 1 carried. The result is 01010100
// with the carry left set.
const BcdCase bcd_cases[] = {
    {0x00000009, 0x00000001, 0x00000010, false}, {0x00000099, 0x00000001, 0x00000100, false},
    {0x00009999, 0x00000001, 0x00010000, false}, {0x00999999, 0x00000001, 0x01000000, false},
    {0x99999999, 0x00000001, 0x00000000, true},  {0x12345678, 0x87654321, 0x99999999, false},
    {0x00000050, 0x00000050, 0x00000100, false}, {0x45454545, 0x55555555, 0x01010100, true},
    {0x00000000, 0x00000000, 0x00000000, false}, {0x98765432, 0x12345678, 0x11111110, true},
};

TEST_F(Awards, BcdSumsCarryThroughEachByteAndWrapAtAHundredMillion) {
  for (const BcdCase& c : bcd_cases) {
    wr(p2_point_counter, c.counter);
    wr(score_addend, c.addend);
    // The source pointer handed in is not the source: score_addend always is.
    ram_write32(0x101800 - 4, 0x11111111);
    // The upper half is filled to show that the addition counts in the low word alone: that word
    // ends at 0 and 0x1234 stays.
    u32 count = 0x12345678;
    BcdAddition r{};
    // The destination is passed as the address just past the four-byte counter. The addition works
    // down from there, and so the returned pointer is the counter's own address.
    on_fiber::run([&] { r = add_bcd_score(0x101800, p2_point_counter.address + 4, count); });
    EXPECT_EQ(rd(p2_point_counter), c.sum) << std::hex << c.counter << " + " << c.addend;
    EXPECT_EQ(r.flags.x, c.carry) << std::hex << c.counter;
    EXPECT_EQ(r.source, score_addend.address);
    EXPECT_EQ(r.destination, p2_point_counter.address);
    EXPECT_EQ(count, 0x12340000u);
    EXPECT_EQ(rd(score_addend), c.addend);
    // The other player's counter was zeroed in SetUp and must not be touched by a carry out of
    // this one.
    EXPECT_EQ(rd(p1_point_counter), 0u);
  }
}

// ---- Hits -----------------------------------------------------------------------

TEST_F(Awards, AHitPaysTenPointsWithItsSoundUnlessTheEntryIsSilent) {
  struct Case {
    u16 flags;
    u8 bits;
    u8 boss;
    bool sound;
    // Expected counters in BCD: 0x10 is ten points, paid in full to each player whose hit bit is
    // set.
    u32 p1, p2;
  };
  const Case cases[] = {
      {body_in_use, hit_bits_p1, 0, true, 0x10, 0},
      {body_in_use, both, 0, true, 0x10, 0x10},
      {body_in_use | body_silent_hit, hit_bits_p2, 0, false, 0, 0x10},
      // The boss beaten: the sound, no points.
      {body_in_use, both, 0x02, true, 0, 0},
  };
  for (const Case& c : cases) {
    wr(p1_point_counter, u32{0});
    wr(p2_point_counter, u32{0});
    // Drops the requests of the case before, so that the list read below belongs to this hit.
    on_fiber::run([] { sound_requests::clear(); });
    wr(body_flags, body, c.flags);
    wr(boss_flags, c.boss);
    on_fiber::run([&] { award_hit<version_us>(c.bits, body); });
    // The whole list is compared: with both hit bits set there is still just one sound request.
    EXPECT_EQ(sound_requests::codes(), c.sound ? std::vector<u16>{0x225D} : std::vector<u16>{}) << std::hex << c.flags;
    EXPECT_EQ(rd(p1_point_counter), c.p1);
    EXPECT_EQ(rd(p2_point_counter), c.p2);
  }
}

// ---- Kills frame by frame -----------------------------------------------------------

// One kill, after a stand-in chain display has left each player's chain timer
// at the given value (kStay: as the last kill left it), with the counters and
// records expected after it.
constexpr u16 kStay = 0xFFFF;
// The rows fill this by position and may stop early. Whatever is left out expects zero, so a kill
// credited to one player also checks that the other player's counter and record stay empty.
struct Kill {
  u32 points;
  u8 bits;
  u16 p1_timer = kStay;
  u16 p2_timer = kStay;
  u16 bomb = 0;
  u8 boss = 0;
  u32 p1_counter = 0;
  Chain p1{};
  u32 p2_counter = 0;
  Chain p2{};
};

struct KillCase {
  const char* name;
  std::vector<Kill> kills;
};

// The record a paid kill leaves: the points are both kept and shown, and the two timers restart at
// 30 and 80. The count display fields stay 0, as these cases end below ten kills. best is given
// apart from count because it outlives the chain.
Chain open(u32 last, u32 bonus, u32 points, u16 count, u16 best) {
  return Chain{.last = last, .shown = last, .timer = 30, .display = 80, .bonus = bonus, .points = points,
               .count = count, .best = best};
}

// A kill with the chain timer above 0 adds the previous kill's points to the bonus and pays its
// own points plus that bonus. In the worked example, 0x200 after 0x100 has bonus 0x100 and pays
// 0x300, for a counter of 0x400; then 0x300 has bonus 0x100 + 0x200 and pays 0x600, for 0x1000 in
// BCD. The expected count goes up by 2 while the bonus before the kill is 0, and by 1 afterwards,
// so a second kill gives 2 and the zero-point kills give 2, 4, 6, 8.
const KillCase kill_cases[] = {
    {"worked_example",
     {{0x100, hit_bits_p1, kStay, kStay, 0, 0, 0x100, open(0x100, 0, 0, 0, 0)},
      {0x200, hit_bits_p1, 25, kStay, 0, 0, 0x400, open(0x200, 0x100, 0x400, 2, 2)},
      {0x300, hit_bits_p1, 1, kStay, 0, 0, 0x1000, open(0x300, 0x300, 0x1000, 3, 3)}}},
    // Both players paid in full; each chain goes its own way.
    {"both_hit_bits",
     {{0x150, both, kStay, kStay, 0, 0, 0x150, open(0x150, 0, 0, 0, 0), 0x150, open(0x150, 0, 0, 0, 0)},
      {0x250, both, 0, 12, 0, 0, 0x400, open(0x250, 0, 0, 0, 0), 0x550, open(0x250, 0x150, 0x550, 2, 2)}}},
    // A bomb of either player breaks both chains; the best chain stays.
    {"a_bomb_restarts_both_chains",
     {{0x100, both, kStay, kStay, 0, 0, 0x100, open(0x100, 0, 0, 0, 0), 0x100, open(0x100, 0, 0, 0, 0)},
      {0x100, both, 20, 20, 0, 0, 0x300, open(0x100, 0x100, 0x300, 2, 2), 0x300, open(0x100, 0x100, 0x300, 2, 2)},
      {0x200, both, 20, 20, 0x8000, 0, 0x500, open(0x200, 0, 0, 0, 2), 0x500, open(0x200, 0, 0, 0, 2)}}},
    // Only bit 15 is a bomb going off.
    {"a_bombs_other_bits_keep_the_chain",
     {{0x100, hit_bits_p2, kStay, kStay, 0, 0, 0, {}, 0x100, open(0x100, 0, 0, 0, 0)},
      {0x100, hit_bits_p2, kStay, 20, 0x0103, 0, 0, {}, 0x300, open(0x100, 0x100, 0x300, 2, 2)}}},
    // Nothing at all while the boss is beaten.
    {"a_beaten_boss",
     {{0x100, both, kStay, kStay, 0, 0, 0x100, open(0x100, 0, 0, 0, 0), 0x100, open(0x100, 0, 0, 0, 0)},
      {0x900, both, 20, 20, 0, 0x02, 0x100, Chain{0x100, 0x100, 20, 80, 0, 0, 0, 0, 0, 0, 0}, 0x100,
       Chain{0x100, 0x100, 20, 80, 0, 0, 0, 0, 0, 0, 0}}}},
    // While the earlier kills were worth nothing the second-kill rule repeats.
    {"zero_point_kills",
     {{0, hit_bits_p1, kStay, kStay, 0, 0, 0, open(0, 0, 0, 0, 0)},
      {0, hit_bits_p1, 30, kStay, 0, 0, 0, open(0, 0, 0, 2, 2)},
      {0, hit_bits_p1, 30, kStay, 0, 0, 0, open(0, 0, 0, 4, 4)},
      {0x500, hit_bits_p1, 30, kStay, 0, 0, 0x500, open(0x500, 0, 0x500, 6, 6)},
      {0x100, hit_bits_p1, 30, kStay, 0, 0, 0x1100, open(0x100, 0x500, 0x1100, 8, 8)}}},
    // A kill after the chain's time starts a new chain; the count shown stays.
    {"after_the_chain_time",
     {{0x100, hit_bits_p1, kStay, kStay, 0, 0, 0x100, open(0x100, 0, 0, 0, 0)},
      {0x100, hit_bits_p1, 3, kStay, 0, 0, 0x300, open(0x100, 0x100, 0x300, 2, 2)},
      {0x700, hit_bits_p1, 0, kStay, 0, 0, 0x1000, open(0x700, 0, 0, 0, 2)}}},
};

class Kills : public Awards, public testing::WithParamInterface<KillCase> {};

// Counters and records are not reset between the kills of a case, so each row expects running
// totals.
TEST_P(Kills, CountersAndChainsAfterEachKill) {
  const KillCase& c = GetParam();
  u32 n = 0;
  for (const Kill& k : c.kills) {
    n++;
    // The poke comes before the award because the timer's value at the kill decides whether the
    // chain goes on: 1 is still enough, 0 starts a new one.
    if (k.p1_timer != kStay) wr(chain_timer, p1_chain, k.p1_timer);
    if (k.p2_timer != kStay) wr(chain_timer, p2_chain, k.p2_timer);
    wr(bomb_flags, k.bomb);
    wr(boss_flags, k.boss);
    on_fiber::run([&] { award_kill(k.bits, k.points); });
    EXPECT_EQ(rd(p1_point_counter), k.p1_counter) << "kill " << n;
    EXPECT_EQ(read_chain(p1_chain), k.p1) << "kill " << n;
    EXPECT_EQ(rd(p2_point_counter), k.p2_counter) << "kill " << n;
    EXPECT_EQ(read_chain(p2_chain), k.p2) << "kill " << n;
  }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Awards, Kills, testing::ValuesIn(kill_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Awards, TheTenthKillOfAChainShowsItsCountFor280Frames) {
  std::vector<u16> counts, shown, timers, animations;
  for (u32 k = 1; k <= 12; k++) {
    // Any value above 0 keeps the chain open. The first kill is left at the timer of 0 from SetUp,
    // which makes it the start of the chain.
    if (k > 1) wr(chain_timer, p1_chain, u16{5});
    // A stand-in chain display counting the shown count down.
    if (rd(count_display_timer, p1_chain) != 0) wr(count_display_timer, p1_chain, u16{100});
    on_fiber::run([] { award_kill(hit_bits_p1, 0x10); });
    counts.push_back(rd(chain_count, p1_chain));
    shown.push_back(rd(shown_count, p1_chain));
    // From the eleventh kill on, the display timer was set to 100 just before the award, so
    // reading 280 shows that the kill restarts it.
    timers.push_back(rd(count_display_timer, p1_chain));
    animations.push_back(rd(count_animation, p1_chain));
  }
  // The first kill leaves the count at 0 and the second makes it 2, so 1 does not appear.
  EXPECT_EQ(counts, (std::vector<u16>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(shown, (std::vector<u16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 12}));
  EXPECT_EQ(timers, (std::vector<u16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 280, 280, 280}));
  EXPECT_EQ(animations, (std::vector<u16>{0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 30, 30}));
  EXPECT_EQ(rd(best_chain, p1_chain), 12);
}

TEST_F(Awards, TheBestChainIsKeptAcrossChains) {
  write_chain(p1_chain, Chain{.best = 9});
  for (u32 k = 0; k < 4; k++) {
    // Timer 0 on the first pass starts a new chain and 10 keeps it open for three more kills,
    // giving counts 0, 2, 3, 4. None of them passes the stored 9, so the best chain must stay.
    wr(chain_timer, p1_chain, static_cast<u16>(k == 0 ? 0 : 10));
    on_fiber::run([] { award_kill(hit_bits_p1, 0x100); });
  }
  EXPECT_EQ(rd(chain_count, p1_chain), 4);
  EXPECT_EQ(rd(best_chain, p1_chain), 9);
}

}  // namespace objects_awards_test
