// The aim step of a turning gun: one turn toward the target, both directions
// rounded to sixteen headings, the sprite by the rounded direction the type
// shows, and the match that lets it fire.
#include <gtest/gtest.h>

#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "support/on_fiber.h"

namespace objects_gun_aim_step_test {

constexpr u32 gun = body_pool_a;
constexpr u16 base = 0x3080;

TEST(GunAimStep, TurnsOnceRoundsBothAndShowsTheChosenDirection) {
  on_fiber::start(TestRom{});
  struct Case {
    u8 direction, target;
    GunShows shows;
    u8 turned;
    u16 code;
    bool aligned;
  };
  for (const Case c : {
           // 32 apart: the turn goes down; the target's heading shows, not the gun's.
           Case{10, 42, GunShows::target, 9, base + 44, false},
           Case{10, 42, GunShows::heading, 9, base + 8, false},
           // Still turning but within the same sixteenth: aligned.
           Case{18, 20, GunShows::heading, 19, base + 20, true},
           // 63 rounds to 0 with 1: aligned across the wrap.
           Case{62, 1, GunShows::heading, 63, base + 0, true},
           Case{5, 30, GunShows::target, 6, base + 32, false},
           Case{16, 16, GunShows::target, 16, base + 16, true},
       }) {
    wr(body_direction, gun, c.direction);
    wr(body_sprite_code, gun, u16{0});
    GunAim aim{};
    on_fiber::run([&] { aim = gun_aim_step(gun, c.target, base, c.shows); });
    EXPECT_EQ(rd(body_direction, gun), c.turned) << int(c.direction) << " " << int(c.target);
    EXPECT_EQ(rd(body_sprite_code, gun), c.code) << int(c.direction) << " " << int(c.target);
    EXPECT_EQ(aim.aligned, c.aligned) << int(c.direction) << " " << int(c.target);
    EXPECT_EQ(aim.target, (c.target + 2) & 0x3C);
    EXPECT_EQ(aim.heading, (c.turned + 2) & 0x3C);
  }
}

}  // namespace objects_gun_aim_step_test
