// The homing turret 0x3CEB0 through the object runner, launched on a pod
// entry: the unfolding on the parent's y, the drift out and the switch at
// board x 0x5800, the 128 frames away, the hits kept from then, the 240
// homing frames and the timed burst, the death burst against the timed one
// by loop and boss_gun_open, late_boss_last_phase, escort_blowup_signal in
// every state, and the second look at its edges.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies5_homing_turret_test {

namespace scene = object_scene;
using enemy_rom::Bullet;

constexpr u8 type = 0x7B;
constexpr u32 parent = body_pool_a + 60 * body_entry_size;
constexpr u16 parent_x = 0x4000, parent_y = 0x1800;
constexpr u16 offset = 0x0940;
constexpr u16 normal_attribute = 0x3930;
constexpr u16 health = 0x0100;
// Random bytes after random_state 0: the first draw meets a 0 and draws again.
constexpr u8 randoms[] = {0, 0, 5, 7, 9, 11};

u32 e0() { return scene::entry(0); }
u32 e1() { return scene::entry(1); }
u16 homing() { return scene::slot_word(24); }
u16 delay() { return scene::slot_word(28); }
u16 life() { return scene::slot_word(22); }
u16 anim_code() { return ram_read16(e0() + 30); }

std::vector<u16> codes_b() {
  std::vector<u16> out;
  for (const auto& s : draw_fixture::list_b()) out.push_back(s.code);
  return out;
}

// The turret's x:y long as its bullets started from it: the blast's first
// step may have toggled bit 0 of x since (the second loop's extra bullet).
u32 firing_position() { return ram_read32(e0() + 6) & ~u32{0x10000}; }
std::vector<Bullet> take_bullets(u16 kind) {
  std::vector<Bullet> out = enemy_rom::take_bullets(kind);
  for (Bullet& b : out) b.position &= ~u32{0x10000};
  return out;
}

u8 aim_from_turret() {
  u8 d = 0;
  on_fiber::run([&] {
    d = static_cast<u8>(
        direction_to_target_ship<version_us>(rd(body_x, e0()), rd(body_y, e0()), scene::slot()).direction);
  });
  return d;
}

constexpr Field<u16> overlay_timer{16};  // entry 1: frames to its next picture

class HomingTurret : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // Entry 0 unfolds in two steps of 2 frames from 0x7413; it drifts along +x.
    scene::put_type(rom, type, 0x3CE40, 0x3CEB0, 0x3CE78,
                    {{.flags = 0x8000, .attribute = normal_attribute, .code = 0x7413, .health = health,
                      .speed = 0x40, .direction = 0, .bytes = {2, 2, 0, 0}},
                     {.flags = 0x8000, .attribute = normal_attribute, .code = 0x7407, .timer = 2}});
    enemy_rom::put_bytes(rom, 0x3C98, std::vector<u8>(std::begin(randoms), std::end(randoms)));
    scene::start(rom, {});
    for (const RamWord w : {late_boss_last_phase, escort_blowup_signal, boss_gun_open, objects_frozen, loop,
                            random_state})
      wr(w, u16{0});
    wr(bullet_rank, u16{4});
    wr(body_flags, parent, u16{0x8000});
    wr(body_x, parent, parent_x);
    wr(body_y, parent, parent_y);
    scene::begin_spawned(type, {static_cast<u8>(parent >> 24), static_cast<u8>(parent >> 16),
                                static_cast<u8>(parent >> 8), static_cast<u8>(parent), offset >> 8, offset & 0xFF});
  }
  // Frames up to the end of the unfolding.
  static void unfold() { scene::frames(4); }
  // Frames up to and with the switch to homing; gives how many.
  static u32 drift_out() {
    u32 n = 0;
    while (homing() == 0 && n < 400) {
      scene::frame();
      n++;
    }
    return n;
  }
  static void to_homing() {
    unfold();
    drift_out();
    scene::frames(127);
  }
};

TEST_F(HomingTurret, TheInitAndTheUnfoldingOnTheParentsY) {
  EXPECT_EQ(rd(body_x, e0()), parent_x + offset);
  EXPECT_EQ(life(), 240);
  EXPECT_EQ(delay(), 128);
  // The parent moves down; entry 0 takes its y every frame, not its x.
  std::vector<std::vector<u16>> drawn;
  for (u16 f = 1; f <= 3; f++) {
    wr(body_y, parent, static_cast<u16>(parent_y + 0x100 * f));
    scene::frame();
    EXPECT_EQ(rd(body_y, e0()), parent_y + 0x100 * f);
    EXPECT_EQ(rd(body_x, e0()), parent_x + offset);
    drawn.push_back(codes_b());
  }
  EXPECT_EQ(drawn, (std::vector<std::vector<u16>>{{0x7413}, {0x7417}, {0x7417}}));
  // The fourth frame reaches 0x741B: the turret's own form, 0x800 on, and both entries drawn.
  scene::frame();
  EXPECT_EQ(ram_read8(e0() + 28), 0);
  EXPECT_EQ(anim_code(), 0x73FF);
  EXPECT_EQ(rd(body_sprite_size, e0()), 0x0101);
  EXPECT_EQ(ram_read32(e0() + 12), 0xFE00FE00u);
  EXPECT_GT(rd(body_x, e0()), parent_x + offset + 0x800);  // and the first move of the drift
  EXPECT_EQ(codes_b(), (std::vector<u16>{0x73FF, 0x7407}));
}

// Homing, the animation's pictures 0x73FF to 0x7402 come round.
TEST_F(HomingTurret, TheAnimationsFourPictures) {
  to_homing();
  std::set<u16> shown;
  for (u32 f = 0; f < 12; f++) {
    scene::frame();
    shown.insert(anim_code());
  }
  EXPECT_EQ(shown, (std::set<u16>{0x73FF, 0x7400, 0x7401, 0x7402}));
}

// Once unfolded, the overlay steps through 0x7407 to 0x740A and back.
TEST_F(HomingTurret, TheOverlaysPictureCycle) {
  unfold();
  const u32 overlay = scene::entry(1);
  wr(body_sprite_code, overlay, u16{0x740A});
  wr(overlay_timer, overlay, u16{1});
  scene::frame();
  EXPECT_EQ(rd(body_sprite_code, overlay), 0x7407);
}

// The drift ends in the frame that passes 0x5800: hittable, speed 8, heading
// 32 and the first of the 128 frames away, undrawn and unmoved.
TEST_F(HomingTurret, TheDriftEndsOnReachingX0x5800Exactly) {
  unfold();
  const u16 before = rd(body_x, e0());
  scene::frame();
  const u16 step = static_cast<u16>(rd(body_x, e0()) - before);
  ASSERT_NE(step, 0);
  wr(body_x, e0(), static_cast<u16>(0x5800 - step));
  scene::frame();
  EXPECT_EQ(rd(body_x, e0()), 0x5800);
  EXPECT_EQ(homing(), 1);
}

TEST_F(HomingTurret, TheDriftOutAndTheFramesAway) {
  unfold();
  u16 x_before = 0;
  while (homing() == 0) {
    x_before = rd(body_x, e0());
    ASSERT_EQ(rd(body_flags_high, e0()), 0x80);
    scene::frame();
    if (homing() == 0) {
      EXPECT_LT(rd(body_x, e0()), 0x5800);
      EXPECT_EQ(draw_fixture::list_b().size(), 2u);
    }
  }
  EXPECT_LT(x_before, 0x5800);
  EXPECT_GE(rd(body_x, e0()), 0x5800);
  EXPECT_EQ(rd(body_flags_high, e0()), 0xE0);
  EXPECT_EQ(ram_read16(e0() + 26), 0x0820);
  EXPECT_EQ(delay(), 127);
  EXPECT_TRUE(draw_fixture::list_b().empty());
  const u32 position = ram_read32(e0() + 6);
  for (int f = 0; f < 127; f++) {
    scene::frame();
    ASSERT_TRUE(draw_fixture::list_b().empty()) << f;
    ASSERT_EQ(ram_read32(e0() + 6), position) << f;
  }
  EXPECT_EQ(delay(), 0);
  EXPECT_EQ(life(), 240);
  scene::frame();
  EXPECT_EQ(life(), 239);
  EXPECT_NE(ram_read32(e0() + 6), position);
  EXPECT_EQ(draw_fixture::list_b().size(), 2u);
}

// Hit bits that land while the turret is away wait for its first homing
// frame: the flash and the second look, and never a point.
TEST_F(HomingTurret, HitsWhileAwayOnTheFirstHomingFrame) {
  unfold();
  drift_out();
  scene::frames(10);
  scene::hit(0x10, 0x10);
  scene::frames(117);
  EXPECT_EQ(rd(body_flags_high, e0()) & 0x18, 0x10);
  scene::frame();
  EXPECT_EQ(rd(body_flags_high, e0()) & 0x18, 0);
  EXPECT_EQ(rd(body_attributes_high, e0()), 0x39 ^ 0x26);
  EXPECT_EQ(rd(body_sprite_code, e0()), anim_code() + 4);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, e0()), 0x39);
}

// 239 homing frames drawn without a shot; the 240th is the timed burst of
// pattern 2 at the aim and at the aim plus non-zero random bytes, at the
// stage's bullet speed, also while boss_gun_open is set.
TEST_F(HomingTurret, TheTimedBurstAfter240Frames) {
  struct Case {
    u16 loop_value;
    u16 gun_open;
    std::vector<u8> spreads;
  };
  for (const Case& c : {Case{0, 0, {0, 5, 7}}, Case{1, 0, {0, 5, 7, 9, 11}}, Case{0, 1, {0, 5, 7}}}) {
    SetUp();
    wr(loop, c.loop_value);
    wr(boss_gun_open, c.gun_open);
    to_homing();
    for (int f = 0; f < 239; f++) {
      scene::frame();
      ASSERT_TRUE(enemy_rom::bullets().empty()) << f;
      ASSERT_EQ(draw_fixture::list_b().size(), 2u) << f;
    }
    EXPECT_EQ(life(), 1);
    scene::frame();
    EXPECT_TRUE(scene::blasting());
    EXPECT_TRUE(scene::sounded(0x6233));
    EXPECT_EQ(rd(body_attributes, e0()), 0);  // destroy_object with 0x6233 in d0
    const u8 aim = aim_from_turret();
    EXPECT_EQ(enemy_rom::bullet_speeds(), std::vector<u8>(c.spreads.size(), 0x12));
    std::vector<Bullet> want;
    for (const u8 s : c.spreads) want.push_back({2, static_cast<u8>((aim + s) & 63), firing_position()});
    EXPECT_EQ(take_bullets(2), want) << c.loop_value;
    EXPECT_EQ(rd(bullet_rank), 4);
  }
}

// Shot down: pattern 1 at aim - 3 and + 3 (+ 6 and - 6 in loop 2) at
// bullet_rank 0x20, put back after; none while boss_gun_open is set.
TEST_F(HomingTurret, TheDeathBurst) {
  struct Case {
    u16 loop_value;
    u16 gun_open;
    std::vector<int> spreads;
  };
  for (const Case& c : {Case{0, 0, {-3, 3}}, Case{1, 0, {-3, 3, 6, -6}}, Case{0, 1, {}}, Case{1, 1, {}}}) {
    SetUp();
    wr(loop, c.loop_value);
    wr(boss_gun_open, c.gun_open);
    to_homing();
    scene::frames(5);
    scene::hit(0x08, 0x200);
    scene::frame();
    EXPECT_TRUE(scene::blasting());
    EXPECT_TRUE(scene::sounded(0x6233));
    const u8 aim = aim_from_turret();
    EXPECT_EQ(enemy_rom::bullet_speeds(), std::vector<u8>(c.spreads.size(), 0x20));
    std::vector<Bullet> want;
    for (const int s : c.spreads) want.push_back({1, static_cast<u8>((aim + s) & 63), firing_position()});
    EXPECT_EQ(take_bullets(1), want) << c.loop_value << c.gun_open;
    EXPECT_EQ(rd(bullet_rank), 4);
    EXPECT_EQ(enemy_rom::points(1), 0u);
  }
}

// late_boss_last_phase: a homing turret bursts in its next frame; one away
// counts its delay out first and bursts in its first homing frame.
TEST_F(HomingTurret, TheLastPhase) {
  to_homing();
  scene::frames(3);
  wr(late_boss_last_phase, u16{1});
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::take_bullets(2).size(), 3u);

  SetUp();
  unfold();
  drift_out();
  scene::frames(20);
  wr(late_boss_last_phase, u16{1});
  for (int f = 0; f < 107; f++) {
    scene::frame();
    ASSERT_FALSE(scene::blasting()) << f;
  }
  EXPECT_EQ(delay(), 0);
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::take_bullets(2).size(), 3u);
}

// escort_blowup_signal ends the turret at once, without bullets, in each of
// its states; its blast then plays on.
TEST_F(HomingTurret, TheBlowUpSignalInEveryState) {
  struct Case {
    const char* state;
    void (*reach)();
  };
  const Case cases[] = {
      {"unfolding", [] { scene::frames(1); }},
      {"drifting", [] { unfold(); }},
      {"away", [] {
         unfold();
         drift_out();
         scene::frames(5);
       }},
      {"homing", [] {
         to_homing();
         scene::frames(5);
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.reach();
    ASSERT_FALSE(scene::blasting()) << c.state;
    wr(escort_blowup_signal, u16{1});
    scene::frame();
    EXPECT_TRUE(scene::blasting()) << c.state;
    EXPECT_TRUE(scene::sounded(0x6233)) << c.state;
    EXPECT_EQ(rd(body_attributes, e0()), 0) << c.state;
    EXPECT_TRUE(enemy_rom::bullets().empty()) << c.state;
    EXPECT_EQ(rd(body_flags, e1()), 0) << c.state;
    scene::frame();
    EXPECT_FALSE(scene::sounded(0x6233)) << c.state;
  }
}

// The second look (the animation's picture + 4) by health and life at their
// edges; the life is counted down before the test, the frame counter's low
// two bits set the quarter frames. None while objects are frozen.
TEST_F(HomingTurret, TheSecondLook) {
  struct Case {
    u16 health;
    u16 life;  // as the look test sees it
    bool fourth_frame;
    u16 frozen;
    bool look;
  };
  const Case cases[] = {
      {0x0065, 200, false, 0, true},  {0x0066, 200, false, 0, false}, {0x0066, 200, true, 0, true},
      {0x00CB, 200, true, 0, true},   {0x00CB, 10, false, 0, false},  {0x00CC, 200, true, 0, false},
      {0x00CC, 29, false, 0, true},   {0x00CC, 30, false, 0, false},  {0x00CC, 30, true, 0, true},
      {0x00CC, 89, true, 0, true},    {0x00CC, 90, true, 0, false},   {0x0010, 10, true, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    to_homing();
    wr(body_health, e0(), c.health);
    scene::set_slot_word(22, static_cast<u16>(c.life + 1));
    wr(frame_count, static_cast<u16>(c.fourth_frame ? 8 : 9));
    wr(objects_frozen, c.frozen);
    scene::frame();
    const u16 want = static_cast<u16>(anim_code() + (c.look ? 4 : 0));
    EXPECT_EQ(rd(body_sprite_code, e0()), want) << std::hex << c.health << " " << std::dec << c.life;
    EXPECT_EQ(codes_b().front(), want);
  }
}

}  // namespace enemies5_homing_turret_test
