// The laser routine's small steps: the ship's speed steps, the sprite cycles,
// the point sprite, the join list's steps, the sprites after a joined release,
// the head parts and the second kind-0 unit's placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_rom.h"
#include "support/on_fiber.h"

namespace weapons_helpers_test {

using namespace laser_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

// Each test writes the few fields that a single helper reads and calls it directly on a fiber,
// without running the laser routine's frames around it.
class Helpers : public testing::Test {
 protected:
  void SetUp() override { start(rom); }
  Rom rom;
};

TEST_F(Helpers, SpeedSteps) {
  struct Case {
    u8 speed;
    u8 timer;
    // expected after one step down
    u8 speed_after;
    u8 timer_after;
  };
  // The drop below reloads the timer with 7 under this type, where the charge test for ship type 1
  // sees a drop every 6 frames.
  wr(ship_type, p1_ship, u16{2});
  wr(ship_type_mark, p1_ship, u8{10});  // the slow speed
  wr(ship_own_speed, p1_ship, u8{20});  // the normal speed
  // At the slow speed nothing changes, not even the timer. Above it a timer of 3 only counts to 2,
  // and 1 runs out, which takes a step and reloads. A timer of 0 wraps to 255 without a step,
  // since the count is taken before the test.
  for (const Case c : {Case{10, 3, 10, 3}, Case{15, 3, 15, 2}, Case{15, 1, 14, 7}, Case{15, 0, 15, 255}}) {
    SCOPED_TRACE(testing::Message() << int{c.speed} << " " << int{c.timer});
    wr(ship_speed, p1_ship, c.speed);
    wr(slow_timer, p1_laser, c.timer);
    on_fiber::run([] { laser_level_down(p1_ship, p1_laser); });
    EXPECT_EQ(rd(ship_speed, p1_ship), c.speed_after);
    EXPECT_EQ(rd(slow_timer, p1_laser), c.timer_after);
  }
  // 19 may still rise to the normal speed of 20, and 20 stays.
  for (u8 speed : {u8{10}, u8{19}, u8{20}}) {
    wr(ship_speed, p1_ship, speed);
    on_fiber::run([] { laser_level_up(p1_ship); });
    EXPECT_EQ(rd(ship_speed, p1_ship), speed == 20 ? 20 : speed + 1);
  }
}

TEST_F(Helpers, CycledCode) {
  // A counter of 1 runs out on the first call and is back at 1 after it, so each call steps the
  // code by 4, from 0x2C68 round to 0x2C5C.
  wr(cycle_counter, p1_laser_work, u16{1});
  wr(cycle_code, p1_laser_work, u16{0x2C5C});
  for (u16 code : {0x2C60, 0x2C64, 0x2C68, 0x2C5C, 0x2C60}) {
    on_fiber::run([] { laser_cycle_sprite(p1_laser_work); });
    EXPECT_EQ(rd(cycle_code, p1_laser_work), code);
  }
  // A counter of 0 runs the whole 16-bit count first.
  wr(cycle_counter, p1_laser_work, u16{0});
  on_fiber::run([] {
    // The first call wraps 0 to 0xFFFF and the other 0xFFFE bring it down to 1, so the code has
    // not moved yet.
    for (u32 k = 0; k < 0xFFFF; k++) laser_cycle_sprite(p1_laser_work);
  });
  EXPECT_EQ(rd(cycle_code, p1_laser_work), 0x2C60);
  EXPECT_EQ(rd(cycle_counter, p1_laser_work), 1);
  wr(cycle_counter, p1_laser_work, u16{0});
  on_fiber::run([] {
    // One call more than before: the last one brings the counter to 0 and steps the code once,
    // from 0x2C60 to 0x2C64.
    for (u32 k = 0; k < 0x10000; k++) laser_cycle_sprite(p1_laser_work);
  });
  EXPECT_EQ(rd(cycle_code, p1_laser_work), 0x2C64);
}

TEST_F(Helpers, PointSprite) {
  wr(cycle_code, p2_laser_work, u16{0x2C68});
  wr(draw_x, p2_laser, u16{0x1234});
  wr(draw_y, p2_laser, u16{0x0456});
  // Both passes use player 2's records and expect the same sprite, so the player argument must not
  // change what is drawn.
  for (u16 player : {u16{0}, u16{1}}) {
    draw_fixture::new_frame();
    on_fiber::run([=] { draw_laser_point_sprite(player, p2_laser_work, p2_laser); });
    // The low six bits of a position are dropped: x 0x1234 counts as 0x1200 and lands on 56, y
    // 0x0456 counts as 0x0440 and lands on 1.
    EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x0030, 0x2C68, (0x1200 - 0x400) >> 6, (0x0440 - 0x400) >> 6, 0x0202}}));
  }
}

TEST_F(Helpers, SecondSpriteCycle) {
  // A timer of 1 makes the first call step at once; after that the code steps on every second
  // call, and 0x2CBC is followed by 0x2C90.
  wr(second_sprite_timer, p1_laser, u8{1});
  wr(draw_code, p1_laser, u16{0x2CB8});
  const u16 codes[] = {0x2CBC, 0x2CBC, 0x2C90, 0x2C90, 0x2C94};
  for (u16 code : codes) {
    // Zeroed before each call to show that unit 2 gets the code on every call, also on those where
    // it does not step.
    wr(draw_code, p1_unit2, u16{0});
    on_fiber::run([] { laser_cycle_second_sprite(p1_laser); });
    EXPECT_EQ(rd(draw_code, p1_laser), code);
    EXPECT_EQ(rd(draw_code, p1_unit2), code);
  }
}

TEST_F(Helpers, JoinListSteps) {
  // Three steps, the last marked; and a list that is its own end.
  const u32 list = join_list_address(1);
  // A step is marked as the last by 0x8000 in its first word.
  for (bool marked_first : {false, true}) {
    SCOPED_TRACE(marked_first);
    // The list lies in the ROM, so each pass writes its own and starts again from it before
    // pointing the laser at it.
    Rom r;
    const u16 first = marked_first ? 0x8001 : 0x0001;
    const std::vector<u16> steps{first, 0x0100, 0x2D00, 0x0002, 0xFF80, 0x2D04, 0x8003, 0x0040, 0x2D08};
    for (u32 k = 0; k < steps.size(); k++) r.put16(list + 2 * k, steps[k]);
    start(r);
    wr(join_list, p1_laser, list);
    // Five calls on three steps: the last two repeat step 2, because a marked step is taken again
    // while the pointer stays put.
    for (u32 call = 0; call < 5; call++) {
      const u32 step = marked_first ? 0 : std::min<u32>(call, 2);
      bool end = false;
      on_fiber::run([&] { end = laser_animation_step(p1_laser_work, p1_laser).c; });
      EXPECT_EQ(end, marked_first || call >= 2) << call;
      // In bytes from the list's start the pointer reads 6, 12, 12, 12, 12, or 0 throughout when
      // the first step is marked.
      EXPECT_EQ(rd(join_list, p1_laser), list + 6 * std::min<u32>(step + (end ? 0 : 1), 2)) << call;
      EXPECT_EQ(rd(join_step, p1_laser), steps[3 * step]) << call;
      EXPECT_EQ(rd(join_offset_x, p1_laser_work), steps[3 * step + 1]) << call;
      EXPECT_EQ(rd(draw_code, p1_laser), steps[3 * step + 2]) << call;
    }
  }
}

TEST_F(Helpers, SpritesAfterAJoinedRelease) {
  for (u16 kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(kind);
    wr(laser_kind, p1_laser, kind);
    wr(draw_code, p1_laser, u16{0x1111});
    // Differs from unit 1's marker, so that for kind 0, where unit 2's code is left alone, the old
    // value can be told from a copy.
    wr(draw_code, p1_unit2, u16{0x2222});
    on_fiber::run([] { restore_laser_unit_sprites<version_us>(p1_laser); });
    EXPECT_EQ(words(p1_laser + 10, 3), (std::vector<u16>{released_size(kind), released_dx(kind), released_dy(kind)}));
    EXPECT_EQ(rd(draw_code, p1_laser), kind == 0 ? 0x2C50 : 0x2C90);
    EXPECT_EQ(rd(draw_code, p1_unit2), kind == 0 ? 0x2222 : 0x2C90);
  }
}

TEST_F(Helpers, HeadParts) {
  struct Case {
    u16 player;
    u16 kind;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 1}, Case{0, 2}}) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " kind " << c.kind);
    const u32 laser = c.player != 0 ? p1_laser : p2_laser;
    const u32 ship = c.player != 0 ? p1_ship : p2_ship;
    const u32 work = c.player != 0 ? p1_laser_work : p2_laser_work;
    const u32 first = laser_part_pool.at(c.player != 0 ? 21 : 46);
    const u32 task_words = c.player != 0 ? p1_head_part_words : p2_head_part_words;
    // Fills four whole records of 16 words with a marker, so both the entries past the count and
    // the words left alone inside a part can be recognised.
    for (u32 k = 0; k < 4; k++) draw_fixture::put_words(first + 32 * k, std::vector<u16>(16, 0x5A5A));
    wr(laser_kind, laser, c.kind);
    wr(ship_power, ship, u16{3});
    // The index takes 12 bytes for each power level and 4 for each kind, for example 40 for power
    // 3 and kind 1; it has to agree with the power written above.
    const u16 index = static_cast<u16>(12 * 3 + 4 * c.kind);
    wr(laser_rom_index, work, index);
    on_fiber::run([=] { spawn_laser_head_parts<version_us>(c.player, ship, work, laser); });
    // The table holds the count less one, hence the added 1.
    const u32 parts = head_parts_less_one(c.kind) + 1u;
    for (u32 k = 0; k < 4; k++) {
      SCOPED_TRACE(k);
      const u32 part = first + 32 * k;
      if (k >= parts) {
        EXPECT_EQ(ram_read16(part), 0x5A5A);
        continue;
      }
      // Kind 1's first part from its own template, every other from the
      // power list's first record; other kinds walk the list.
      auto t = [&](u32 j) {
        if (c.kind == 1) return k == 0 ? first_head_word(j) : head_word(index, 0, j);
        return head_word(index, k, j);
      };
      EXPECT_EQ(words(part, 3), (std::vector<u16>{t(0), t(1), t(2)}));
      EXPECT_EQ(ram_read16(part + 6), 0x5A5A);  // x and y are the parts' own
      // The template's fourth word goes to the player's separate word list, one entry for each
      // part, and not into the part itself.
      EXPECT_EQ(ram_read16(task_words + 2 * k), t(3));
      // Template word j lands at byte 2 + 2j from here on, so words 4 to 11 fill bytes 10 to 25.
      EXPECT_EQ(words(part + 10, 8), (std::vector<u16>{t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11)}));
      // The player's number and the 12 take the two bytes where word 12 would fall; word 13
      // follows at byte 28.
      EXPECT_EQ(ram_read8(part + 26), c.player);
      EXPECT_EQ(ram_read8(part + 27), 12);
      EXPECT_EQ(ram_read16(part + 28), t(13));
    }
  }
}

TEST_F(Helpers, SecondKind0UnitUnlessAligned) {
  for (bool aligned : {false, true}) {
    // Bit 0x04 is the aligned flag. It is kept in unit 1's record, although the call is only given
    // the ship and unit 2.
    wr(laser_flags, p1_laser, static_cast<u8>(aligned ? 0x84 : 0x80));
    wr(unit_angle, p1_unit2, u8{40});
    // A marker that survives only if the call leaves an aligned unit's sprite alone.
    wr(draw_code, p1_unit2, u16{0x1111});
    on_fiber::run([] { place_second_kind0_unit<version_us>(p1_ship, p1_unit2); });
    EXPECT_EQ(rd(draw_code, p1_unit2), aligned ? 0x1111 : orbit_code(24));
  }
}

}  // namespace weapons_helpers_test
