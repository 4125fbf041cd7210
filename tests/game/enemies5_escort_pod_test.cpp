// The escort pod 0x3CC62 through the object runner: the release by its
// group's word or late_boss_phase 2, hits kept while it waits, the cycle's
// frames (opening, four launches, closing, the long wait), the launch timer
// that the closing steps count down, boss_gun_open's freeze,
// late_boss_last_phase's stop, the one pair effect (also with a full queue),
// and the points and the item of its ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace enemies5_escort_pod_test {

namespace scene = object_scene;

constexpr u8 type = 0x7C;
constexpr u16 rom_cycle_wait = 0;
constexpr u16 start_x = 0x3000, start_y = 0x1000;

u32 e0() { return scene::entry(0); }
u16 cycle_wait() { return ram_read16(e0() + 28); }
u8 launch_timer() { return ram_read8(e0() + 30); }
u16 awaiting() { return scene::slot_word(22); }

// The x offsets (slot word +20) of the objects started from slot 7 on, in slot order.
std::vector<u16> launch_offsets() {
  std::vector<u16> out;
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if (s == scene::slot() || (rd(task_status, s) & task_in_use) == 0) continue;
    out.push_back(ram_read16(s + 20));
  }
  return out;
}

class EscortPod : public testing::Test {
 protected:
  void SetUp() override { start(rom_cycle_wait); }
  // The pod closed (0x7FFE, flags 0x80) with health 0x1000, the first
  // launch 16 frames after it opens; the slot's byte +36 = the group before
  // the first run, as a spawner leaves it.
  static void start(u16 wait, u8 group = 6) {
    TestRom rom;
    scene::put_type(rom, type, 0x3CC0A, 0x3CC62, 0x3CC34,
                    {{.flags = 0x8000, .attribute = 0x1930, .code = 0x7FFE, .health = 0x1000,
                      .bytes = {static_cast<u8>(wait >> 8), static_cast<u8>(wait), 0x10, 0}}});
    scene::start(rom, {.x = start_x, .y = start_y});
    for (const RamWord w : {late_boss_phase, late_boss_last_phase, escort_blowup_signal, boss_gun_open,
                            objects_frozen, escort_down_a, escort_down_b})
      wr(w, u16{0});
    std::vector<u8> bytes(21, 0);
    bytes[20] = group;
    scene::begin_spawned(type, bytes);
  }
  static void release() {
    wr(escort_down_b, u16{1});
    scene::frame();
  }
};

TEST_F(EscortPod, TheInitLeavesTheGroupByte) {
  EXPECT_EQ(awaiting(), 300);
  EXPECT_EQ(scene::slot_word(24), 5);
  EXPECT_EQ(scene::slot_word(26), 4);
  EXPECT_EQ(scene::slot_word(28), 0);
  for (const u8 group : {4, 9}) {
    start(0, group);
    EXPECT_EQ(scene::slot_byte(36), group);
  }
}

// Group byte 4 or 6 x the word set (none, escort_down_a, escort_down_b) x
// late_boss_phase 2. Released by phase 2, a group-4 pod keeps its cycle_wait
// and every other one takes 32; the frame then counts it down.
TEST_F(EscortPod, TheReleaseTable) {
  struct Case {
    u8 group;
    u16 down_a, down_b, phase;
    bool released;
    u16 wait_after;
  };
  const Case cases[] = {
      {4, 0, 0, 0, false, 7}, {4, 1, 0, 0, true, 6},  {4, 0, 1, 0, false, 7}, {4, 0, 0, 2, true, 6},
      {6, 0, 0, 0, false, 7}, {6, 1, 0, 0, false, 7}, {6, 0, 1, 0, true, 6},  {6, 0, 0, 2, true, 31},
      {6, 0, 0, 1, false, 7}, {4, 1, 1, 2, true, 6},
  };
  for (const Case& c : cases) {
    start(7, c.group);
    wr(escort_down_a, c.down_a);
    wr(escort_down_b, c.down_b);
    wr(late_boss_phase, c.phase);
    scene::frame();
    const std::string what = std::to_string(c.group) + " " + std::to_string(c.down_a) +
                             std::to_string(c.down_b) + std::to_string(c.phase);
    EXPECT_EQ(awaiting() == 0, c.released) << what;
    EXPECT_EQ(cycle_wait(), c.wait_after) << what;
    EXPECT_EQ(draw_fixture::emitted().size(), 1u) << what;
  }
}

// A waiting pod neither blows up nor takes its hits: the bits stay, and the
// frame of the release pays them: 10 for the hit, 800 for the kill.
TEST_F(EscortPod, HitsKeptWhileWaitingAndPaidAfterTheRelease) {
  wr(escort_blowup_signal, u16{1});
  scene::frames(2);
  EXPECT_FALSE(scene::blasting());
  wr(escort_blowup_signal, u16{0});
  scene::hit(0x10, 0x1100);
  scene::frames(3);
  EXPECT_EQ(rd(body_flags_high, e0()) & 0x18, 0x10);
  EXPECT_FALSE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), 0u);
  release();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(0), 0x810u);
  EXPECT_TRUE(scene::sounded(0x6234));
}

// The cycle from the release: three opening steps of 5 frames, the four
// launches 16 frames apart at 0x940, 0x580, 0x940, 0x580 with sound 0x6866,
// 16 frames open, three closing steps, 512 frames closed; the closing steps
// count the launch timer to 0x0E, so the next volley starts 14 frames after
// the next opening, and it too has four. The pair effect only at the first
// opening.
TEST_F(EscortPod, TheCycle) {
  struct Change {
    u32 frame;
    u16 code;
    u8 flags;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
  std::vector<u32> launch_frames;
  std::vector<u32> sound_frames;
  u16 code = rd(body_sprite_code, e0());
  u8 flags = rd(body_flags_high, e0());
  wr(escort_down_b, u16{1});
  for (u32 f = 1; f <= 719; f++) {
    const size_t before = launch_offsets().size();
    scene::frame();
    if (launch_offsets().size() != before) launch_frames.push_back(f);
    if (scene::sounded(0x6866)) sound_frames.push_back(f);
    if (rd(body_sprite_code, e0()) != code || rd(body_flags_high, e0()) != flags) {
      code = rd(body_sprite_code, e0());
      flags = rd(body_flags_high, e0());
      changes.push_back({f, code, flags});
    }
    if (f == 110) {
      EXPECT_EQ(launch_timer(), 0x0E);
    }
    if (f == 15) {
      EXPECT_EQ(ram_read32(pair_queue.at(0)), e0());
      EXPECT_EQ(scene::slot_word(28), 1);
    }
  }
  EXPECT_EQ(changes, (std::vector<Change>{{5, 0x7FFC, 0x80},
                                          {10, 0x7FFA, 0x80},
                                          {15, 0x7FF8, 0xA0},
                                          {100, 0x7FFA, 0xA0},
                                          {105, 0x7FFC, 0xA0},
                                          {110, 0x7FFE, 0x80},
                                          {627, 0x7FFC, 0x80},
                                          {632, 0x7FFA, 0x80},
                                          {637, 0x7FF8, 0xA0}}));
  EXPECT_EQ(launch_frames, (std::vector<u32>{31, 47, 63, 79, 651, 667, 683, 699}));
  EXPECT_EQ(sound_frames, launch_frames);
  EXPECT_EQ(launch_offsets(), (std::vector<u16>{0x940, 0x580, 0x940, 0x580, 0x940, 0x580, 0x940, 0x580}));
  // Every turret takes the pod as its parent and the type long 0x7B000000.
  for (const auto& s : scene::started()) {
    EXPECT_EQ(s.start_long, 0x7B000000u);
    EXPECT_EQ(s.parent, e0());
  }
  EXPECT_EQ(ram_read32(pair_queue.at(1)), 0u);
}

// boss_gun_open freezes the timers and the launches, not the hits nor the blow-up.
TEST_F(EscortPod, TheGunOpenFreeze) {
  release();
  scene::frames(20);  // open, the launch timer running
  const u8 timer = launch_timer();
  const u16 code = rd(body_sprite_code, e0());
  wr(boss_gun_open, u16{1});
  scene::frames(40);
  EXPECT_EQ(launch_timer(), timer);
  EXPECT_EQ(rd(body_sprite_code, e0()), code);
  EXPECT_TRUE(launch_offsets().empty());
  scene::hit(0x08, 0x10);
  scene::frame();
  EXPECT_EQ(rd(body_attributes_high, e0()), 0x19 ^ 0x06);
  EXPECT_EQ(enemy_rom::points(1), 0x10u);
  wr(escort_blowup_signal, u16{1});
  scene::frame();
  EXPECT_TRUE(scene::blasting());
  EXPECT_EQ(enemy_rom::points(1), 0x10u);
  ASSERT_EQ(scene::items().size(), 1u);
}

// late_boss_last_phase: an open pod ends its volley at its next launch step
// and then stays, cycle_wait no longer counted; a waiting pod goes past its
// wait, its awaiting word unchanged.
TEST_F(EscortPod, TheLastPhaseStopsTheCycle) {
  release();
  scene::frames(20);
  wr(late_boss_last_phase, u16{1});
  scene::frame();
  EXPECT_EQ(cycle_wait(), 0x10);
  EXPECT_EQ(ram_read8(e0() + 31), 0);
  EXPECT_EQ(scene::slot_byte(24), 1);
  scene::frames(100);
  EXPECT_EQ(cycle_wait(), 0x10);
  EXPECT_EQ(rd(body_sprite_code, e0()), 0x7FF8);

  SetUp();
  wr(late_boss_last_phase, u16{1});
  scene::hit(0x10, 0x10);
  scene::frame();
  EXPECT_EQ(awaiting(), 300);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
}

// With all 16 pair entries taken the opening writes none of them and counts
// the pair as queued; a later opening queues nothing either.
TEST_F(EscortPod, AFullPairQueue) {
  for (u32 i = 0; i < pair_queue.count; i++) {
    ram_write32(pair_queue.at(i), 0x100000 + i);
    ram_write32(pair_queue.at(i) + 4, 0x55);
  }
  release();
  scene::frames(14);
  EXPECT_EQ(rd(body_sprite_code, e0()), 0x7FF8);
  EXPECT_EQ(scene::slot_word(28), 1);
  for (u32 i = 0; i < pair_queue.count; i++) {
    EXPECT_EQ(ram_read32(pair_queue.at(i)), 0x100000 + i);
    EXPECT_EQ(ram_read32(pair_queue.at(i) + 4), 0x55u);
  }
}

// Every end: the sound 0x6234, an item of kind 0 at the pod, word +18 = 0
// and the blast with the attribute word kept; 800 points only when shot down.
TEST_F(EscortPod, EveryEndLeavesAnItem) {
  struct Case {
    const char* how;
    bool shot;
    u32 points;
  };
  for (const Case& c : {Case{"shot down", true, 0x810}, Case{"blown up", false, 0}}) {
    SetUp();
    release();
    wr(body_scroll_step_offset, e0(), u16{4});
    if (c.shot) {
      scene::hit(0x10, 0x1100);
    } else {
      wr(escort_blowup_signal, u16{1});
    }
    scene::frame();
    EXPECT_TRUE(scene::blasting()) << c.how;
    EXPECT_TRUE(scene::sounded(0x6234)) << c.how;
    EXPECT_EQ(enemy_rom::points(0), c.points) << c.how;
    EXPECT_EQ(rd(body_scroll_step_offset, e0()), 0) << c.how;
    EXPECT_NE(rd(body_attributes, e0()), 0) << c.how;
    const auto items = scene::items();
    ASSERT_EQ(items.size(), 1u) << c.how;
    EXPECT_EQ(items[0][0], 0x8000) << c.how;
    EXPECT_EQ(items[0][3], rd(body_x, e0())) << c.how;
  }
}

}  // namespace enemies5_escort_pod_test
