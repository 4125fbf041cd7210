// The blast groups through the object runner: the cluster's end on the first
// frame without an animating blast, its waiting entries on the second scroll
// in stage 4, the runner's scroll_base on entry 0 alone for flags bit 0; the
// fan's nine path steps and then its velocity; the placed group's sound every
// 16 frames and its placement from the drifting spawn point; each init's flags,
// countdown and byte +3 of every entry.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/object_scene.h"

namespace bosses2_blast_groups_test {

namespace scene = object_scene;

constexpr u16 x0 = 0x2000, y0 = 0x1800;

u32 entry(u32 k) { return scene::entry(k); }
u16 x_of(u32 k) { return rd(body_x, entry(k)); }
u16 y_of(u32 k) { return rd(body_y, entry(k)); }
bool animating(u32 k) { return scene::blasting(k) && rd(body_attributes, entry(k)) != 0; }

u32 cluster_offset(u32 k) { return (0x0100u * k) << 16 | (0x0040u * k); }
u32 fan_path(u32 k, u32 n) { return (0x0100u * (k + 1) + 0x10u * n) << 16 | (0x20u * n + k); }
u32 fan_velocity(u32 k) { return (0x40u * (k + 1)) << 16 | 0x0008u; }
u16 group_dx(u32 k) { return static_cast<u16>(0x80 * k); }
u16 group_dy(u32 k) { return static_cast<u16>(0x10000 - 0x40 * k); }

// The spawner's words: the spawn point in slot words +32/+34.
std::vector<u8> spawn_point() {
  std::vector<u8> bytes(20, 0);
  bytes[16] = x0 >> 8;
  bytes[17] = x0 & 0xFF;
  bytes[18] = y0 >> 8;
  bytes[19] = y0 & 0xFF;
  return bytes;
}

// Every blast class lasts the frames given; its script's first pass sets the
// palette byte 0x25 and byte +3 = 0x10.
std::vector<scene::LongBlast> blasts_of(u16 frames) {
  std::vector<scene::LongBlast> out;
  for (u8 c = 0; c < 16; c++) out.push_back({c, frames, true});
  return out;
}

class BlastGroups : public testing::Test {
 protected:
  // The group's type entry (no ROM records) and its tables, the program on it.
  void start(u8 type, u32 init, u32 update, u8 count, std::vector<scene::LongBlast> blasts) {
    TestRom rom;
    scene::put_type(rom, type, init, update, 0x031800, std::vector<enemy_rom::TemplateRecord>(count));
    for (u32 k = 1; k < 20; k++) rom.put32(0x22FFA + 4 * (k - 1), cluster_offset(k));
    for (u32 k = 0; k < 10; k++) {
      rom.put32(0x2364E + 4 * k, fan_velocity(k));
      for (u32 n = 0; n < 9; n++) rom.put32(0x23676 + 36 * k + 4 * n, fan_path(k, n));
    }
    for (u32 k = 0; k < 17; k++) {
      rom.put16(0x23CE4 + 4 * k, group_dx(k));
      rom.put16(0x23CE6 + 4 * k, group_dy(k));
    }
    scene::start(rom, {.long_blasts = blasts});
  }
  void start_cluster(u16 frames = 8) { start(0x50, 0x22ED2, 0x23046, 20, blasts_of(frames)); }
};

TEST_F(BlastGroups, ClusterEndsOnTheFirstFrameWithoutABlastAndLeavesItsLateEntriesWaiting) {
  start_cluster();
  scene::begin_spawned(0x50, spawn_point());
  EXPECT_EQ(rd(body_position, entry(0)), u32{x0} << 16 | y0);
  for (u32 k = 1; k < 20; k++) EXPECT_EQ(rd(body_position, entry(k)), (u32{x0} << 16 | y0) + cluster_offset(k)) << k;

  // The last countdown below 41 is entry 16's 21: its blast starts on update 21.
  u32 updates = 0;
  bool any_before_end = false;
  while (!scene::ended() && updates < 60) {
    scene::frame();
    updates++;
    if (updates == 21) { EXPECT_TRUE(animating(16)); }
    if (!scene::ended()) any_before_end = animating(16) || any_before_end;
  }
  ASSERT_TRUE(scene::ended());
  EXPECT_TRUE(any_before_end);
  EXPECT_GT(updates, 21u);
  EXPECT_LT(updates, 41u);
  // Entry 11 (41 frames) and the others of 41 and more never started.
  EXPECT_EQ(rd(Field<u16>{30}, entry(11)), 41 - updates);
  EXPECT_EQ(rd(Field<u16>{30}, entry(13)), 56 - updates);
}

struct ScrollCase {
  u16 stage_number;
  u16 waiting_step;  // what a waiting entry's x loses a frame
};
class ClusterScroll : public BlastGroups, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ClusterScroll, WaitingEntriesFollowTheirStagesLayerAndBlastsTheGround) {
  start_cluster(20);
  wr(stage, GetParam().stage_number);
  scene::begin_spawned(0x50, spawn_point());
  wr(ground_scroll_step, u16{0x0100});
  wr(second_scroll_step, u16{0x0300});
  wr(scroll_base_step, u16{0x0040});
  const u16 wx = x_of(5), wy = y_of(5);
  scene::frames(2);  // entry 0 blasts from update 1
  const u16 bx = x_of(0);
  scene::frames(3);
  EXPECT_EQ(x_of(5), static_cast<u16>(wx - 5 * GetParam().waiting_step));
  EXPECT_EQ(y_of(5), static_cast<u16>(wy - 5 * 0x40));
  EXPECT_TRUE(animating(0));
  EXPECT_EQ(x_of(0), static_cast<u16>(bx - 3 * 0x0100));
}

INSTANTIATE_TEST_SUITE_P(Stages, ClusterScroll,
                         testing::Values(ScrollCase{4, 0x0300}, ScrollCase{1, 0x0100}, ScrollCase{3, 0x0100}));

TEST_F(BlastGroups, ScrollBaseMovesOnlyEntryZeroOfAGroupStartedWithFlagsBitZero) {
  start_cluster();
  wr(scroll_base, u16{0x0200});
  scene::begin_spawned(0x50, spawn_point(), 0x01);
  EXPECT_EQ(y_of(0), static_cast<u16>(y0 - 0x0200));
  EXPECT_EQ(rd(body_position, entry(1)), (u32{x0} << 16 | y0) + cluster_offset(1));
  EXPECT_EQ(rd(body_position, entry(19)), (u32{x0} << 16 | y0) + cluster_offset(19));
}

TEST_F(BlastGroups, FanEntriesWalkTheirNineStepsThenFlyAtTheirVelocity) {
  start(0x73, 0x23358, 0x23556, 10, blasts_of(200));
  scene::begin_spawned(0x73, spawn_point());
  EXPECT_EQ(rd(body_flags, entry(0)), 0x808B);
  const u32 origin = u32{x0} << 16 | y0;
  // Entry 0 blasts from update 1, entry 1 from update 5.
  for (u32 u = 1; u <= 9; u++) {
    scene::frame();
    EXPECT_EQ(rd(body_position, entry(0)), origin + fan_path(0, u - 1)) << u;
  }
  for (u32 u = 10; u <= 14; u++) {
    scene::frame();
    EXPECT_EQ(rd(body_position, entry(0)), origin + fan_path(0, 8) + (u - 9) * fan_velocity(0)) << u;
    if (u == 13) { EXPECT_EQ(rd(body_position, entry(1)), origin + fan_path(1, 8)); }
    if (u == 14) { EXPECT_EQ(rd(body_position, entry(1)), origin + fan_path(1, 8) + fan_velocity(1)); }
  }
  EXPECT_FALSE(scene::ended());
}

TEST_F(BlastGroups, EachInitWritesItsEntriesFlagsCountdownsAndByte3) {
  struct Kind {
    u8 type;
    u32 init, update;
    std::vector<u16> flags;
    std::vector<u8> countdowns;  // word +30 of the cluster, byte +31 of the others
    std::vector<u8> byte3;
  };
  const std::vector<u16> ground_fan = {0x80CB, 0x80D7, 0x80D8, 0x80D8, 0x80DA,
                                       0x80DB, 0x80D7, 0x80D7, 0x80D7, 0x80D7};
  std::vector<u16> fixed_fan;  // the ground-following fan's flags without bit 6
  for (const u16 f : ground_fan) fixed_fan.push_back(static_cast<u16>(f & ~0x0040));
  const std::vector<u8> fan_countdowns = {1, 5, 9, 9, 5, 5, 5, 5, 5, 5};
  const std::vector<u8> fan_byte3 = {0x20, 0x30, 0x30, 0x30, 0x30, 0x30, 0x20, 0x20, 0x20, 0x20};
  const Kind kinds[] = {
      {0x50, 0x22ED2, 0x23046,
       {0x80C6, 0x80D6, 0x80D6, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80DA, 0x80DA,
        0x80DA, 0x80DB, 0x80DB, 0x80DB, 0x80DA, 0x80DA, 0x80DA, 0x80DB, 0x80DB, 0x80DA},
       {1, 3, 5, 2, 8, 44, 55, 48, 47, 42, 44, 41, 51, 56, 10, 15, 21, 4, 8, 13},
       std::vector<u8>(20, 0)},
      {0x65, 0x2341E, 0x23556, ground_fan, fan_countdowns, fan_byte3},
      {0x73, 0x23358, 0x23556, fixed_fan, fan_countdowns, fan_byte3},
      {0x67, 0x23AD0, 0x23C32,
       {0x80CC, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80DC, 0x80D3, 0x80D3, 0x80D3, 0x80D3, 0x80D3, 0x80D3,
        0x80D3, 0x80D3, 0x80DD, 0x80DD, 0x80DD},
       {1, 9, 13, 13, 41, 49, 9, 13, 17, 21, 25, 29, 33, 37, 9, 17, 25},
       {0x20, 0x20, 0x24, 0x20, 0x24, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
  };
  for (const Kind& c : kinds) {
    SCOPED_TRACE(int{c.type});
    start(c.type, c.init, c.update, static_cast<u8>(c.flags.size()), blasts_of(200));
    scene::begin_spawned(c.type, spawn_point());
    EXPECT_EQ(rd(body_position, entry(static_cast<u32>(c.flags.size()))), 0u);  // nothing past its entries
    for (u32 k = 0; k < c.flags.size(); k++) {
      EXPECT_EQ(rd(body_flags, entry(k)), c.flags[k]) << k;
      const u16 countdown = c.type == 0x50 ? rd(Field<u16>{30}, entry(k)) : u16{rd(Field<u8>{31}, entry(k))};
      EXPECT_EQ(countdown, c.countdowns[k]) << k;
      EXPECT_EQ(rd(body_attributes_low, entry(k)), c.byte3[k]) << k;
    }
    if (c.type == 0x65) {
      EXPECT_EQ(rd(body_position, entry(9)), u32{x0} << 16 | y0);  // the fan starts at the spawn point
    }
  }
}

TEST_F(BlastGroups, ClusterCountsItsTwentyEntriesAlone) {
  start(0x50, 0x22ED2, 0x23046, 20, blasts_of(200));
  scene::begin_spawned(0x50, spawn_point());
  ram_write16(entry(20) + 30, 5);
  scene::frame();
  EXPECT_EQ(ram_read16(entry(20) + 30), 5);
}

TEST_F(BlastGroups, PlacedGroupCountsItsSeventeenEntriesAlone) {
  start(0x67, 0x23AD0, 0x23C32, 17, blasts_of(12));
  scene::begin_spawned(0x67, spawn_point());
  wr(Field<u8>{31}, entry(17), u8{5});
  scene::frame();
  EXPECT_EQ(rd(Field<u8>{31}, entry(17)), 5);
  EXPECT_EQ(rd(Field<u8>{31}, entry(1)), 9 - 1);
}

TEST_F(BlastGroups, FanCountsItsTenEntriesAlone) {
  start(0x73, 0x23358, 0x23556, 10, blasts_of(200));
  scene::begin_spawned(0x73, spawn_point());
  const u8 wait1 = rd(Field<u8>{31}, entry(1));
  wr(Field<u8>{31}, entry(10), u8{5});
  scene::frame();
  EXPECT_EQ(rd(Field<u8>{31}, entry(10)), 5);
  EXPECT_EQ(rd(Field<u8>{31}, entry(1)), wait1 - 1);
}

TEST_F(BlastGroups, PlacedGroupSoundsEvery16FramesAndPlacesFromTheDriftingPoint) {
  start(0x67, 0x23AD0, 0x23C32, 17, blasts_of(12));
  scene::begin_spawned(0x67, spawn_point());
  wr(scroll_base_step, u16{0x0010});
  std::vector<u16> sounding;
  for (u32 u = 1; u <= 41 && !scene::ended(); u++) {
    const u16 f = rd(frame_count);
    scene::frame();
    if (scene::sounded(0x6233)) sounding.push_back(f);
    if (u == 40) { EXPECT_EQ(rd(Field<u8>{31}, entry(4)), 1); }
  }
  ASSERT_FALSE(scene::ended());
  EXPECT_EQ(sounding, (std::vector<u16>{0, 16, 32}));
  // Entry 4 placed on update 41 from the point drifted 41 times.
  EXPECT_TRUE(animating(4));
  EXPECT_EQ(x_of(4), static_cast<u16>(x0 + group_dx(4)));
  const u16 placed_y = static_cast<u16>(y0 - 41 * 0x10 + group_dy(4));
  // Then its flags bit 4 in the blast's first pass and in the script pass.
  EXPECT_EQ(y_of(4), static_cast<u16>(placed_y - 2 * 0x10));
  EXPECT_EQ(rd(body_attributes_low, entry(4)), 0x24);  // kept: its bit 2 blasts it with -2
  EXPECT_EQ(rd(body_attributes_low, entry(13)), 0x10);  // as its script sets it
}

}  // namespace bosses2_blast_groups_test
