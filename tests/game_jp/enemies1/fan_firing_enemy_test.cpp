// The Japanese program's five-part enemy 0x0F156: shot down, it goes on with
// its damage effects and its gun on the frame of the kill and while it sinks.
#include <gtest/gtest.h>

#include "first_block_scene.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "support/enemy_twins.h"

namespace jp_fan_firing_enemy_test {

using namespace first_block_scene;

u32 hull() { return rd(object_body, first_slot); }

// Killed in frame 4; in frame 4 (the kill's) or 6 (sinking) its shot timer is
// made to run out: the hull fires its pair (spread 6) and sinks on.
TEST(JapaneseFanFiringEnemy, TheHullFiresOnTheFrameOfTheKillAndWhileItSinks) {
  for (const u32 armed : {4u, 6u}) {
    SCOPED_TRACE(armed);
    u32 before = 0;
    const auto arm = [&before, armed](u32 f) {
      if (f != armed) return;
      before = enemy_bullets_in_use();
      wr(body_byte_30, hull(), u8{1});
    };
    twin(kind_of(0x0EFAE), Scene{.hit_frame = 4, .frames = armed + 1, .before_frame = arm}, version_jp);
    EXPECT_NE(rd(body_flags, hull()) & 0x0200, 0);  // sinking
    EXPECT_EQ(rd(body_byte_30, hull()), 4);         // the shot timer reloaded
    EXPECT_EQ(enemy_bullets_in_use(), before + 2);
  }
}

}  // namespace jp_fan_firing_enemy_test
