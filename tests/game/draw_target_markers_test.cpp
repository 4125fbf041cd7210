// Target markers over synthetic shrink and box tables on a moving body: the
// whole timeline of a marker, the taking of requests, and a beaten boss.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_target_markers_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 body = 0x10E000;
// Added as one long to a position packed with x in the high word and y in the low, in 64ths of a
// pixel: one pixel in x, two in y.
constexpr u32 offset = 0x00400080;

// Every entry gets its own code, so a code read back from a part tells which table index was used:
// 0x3E00 + k for the six shrink entries, 0x3900 + k for the eleven box records.
struct MarkerRom : GameRom {
  MarkerRom() {
    for (u32 k = 0; k < 6; k++) put16(0x0389CC + 2 * k, static_cast<u16>(0x3E00 + k));
    for (u32 k = 0; k <= 10; k++) {
      const u32 r = 0x038ACC + 10 * k;
      put16(r, static_cast<u16>(0x3900 + k));
      put16(r + 2, 0x0303);
      put16(r + 4, 0xFA00);
      put16(r + 6, 0xFA00);
      put16(r + 8, 2);
    }
  }
};

class Markers : public testing::Test {
 protected:
  // Emptying the queue and clearing each part's first word, which holds the in-use bit, makes
  // every test start without markers. One test calls this again between its cases.
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 k = 0; k < pair_queue.count; k++) {
      ram_write32(pair_queue.at(k), 0);
      ram_write32(pair_queue.at(k) + 4, 0);
    }
    for (u32 k = 0; k < target_marker_pool.count; k++) ram_write16(target_marker_pool.at(k), 0);
    wr(boss_flags, u8{0});
    draw_fixture::put_words(body, {0x8000, 0, 0, 0x1000, 0x1000});
  }
  static void request(u32 k, u32 target) {
    ram_write32(pair_queue.at(k), target);
    ram_write32(pair_queue.at(k) + 4, offset);
  }
  // The frame count is passed in because the drawing depends on it: its lowest bit decides whether
  // the blinking sprites appear, its low two bits when the box flashes.
  static std::vector<Sprite> frame(u16 count) {
    wr(frame_count, count);
    draw_fixture::new_frame();
    on_fiber::run([] { run_target_markers<version_us>(); });
    return emitted();
  }
  static u32 part(u32 k) { return target_marker_pool.at(k); }
  static bool used(u32 k) { return (ram_read16(part(k)) & 0x8000) != 0; }
  MarkerRom rom;
};

TEST_F(Markers, AMarkerClosesInShrinksAndEndsAsAFlashingBoxOnItsMovingBody) {
  request(0, body);
  std::vector<u32> part1_gone, part2_gone;
  u32 freed_at = 0;
  for (u16 f = 1; f <= 100 && freed_at == 0; f++) {
    // The body moves one pixel a frame, so a marker that kept an old position would fail the snap
    // check below.
    wr(draw_x, body, static_cast<u16>(0x1000 + 0x40 * f));
    const std::vector<Sprite> drawn = frame(f);
    // The loop leaves before the checks on the frame that frees part 0, as they hold only for a
    // marker in use.
    if (!used(0)) {
      freed_at = f;
      break;
    }
    // Every frame ends snapped to the body plus the request's offset.
    EXPECT_EQ(ram_read32(part(0) + 6), (static_cast<u32>(0x1000 + 0x40 * f) << 16 | 0x1000) + offset) << f;
    const u16 code = ram_read16(part(0) + 4);
    if (f <= 31) {
      EXPECT_EQ(drawn.size(), (f & 1) != 0 ? (f < 6 ? 3u : 2u) : 0u) << f;
      EXPECT_EQ(code, f < 3 ? 0x3D2A : f < 6 ? 0x3D1B : 0x3D0C) << f;
      // Falls by 8 a frame, from 240 on frame 1 to 0 on frame 31, the last frame of the closing
      // in.
      EXPECT_EQ(ram_read8(part(0) + 26), 248 - 8 * f);
    } else if (f <= 37) {
      EXPECT_EQ(code, 0x3D0C + (f - 31));
      EXPECT_EQ(ram_read8(part(0) + 11), 15 - 2 * (f - 31));
      // The shrink table is read backwards, from entry 5 on frame 32 to entry 0 on frame 37.
      EXPECT_EQ(ram_read16(part(1) + 4), 0x3E05 - (f - 32));
      EXPECT_EQ(ram_read8(part(1) + 10), 15 - 2 * (f - 31));
      EXPECT_EQ(drawn.size(), (f & 1) != 0 ? 2u : 0u) << f;
    } else {
      // The box: its second sprite every frame, 33 pixels towards smaller x.
      ASSERT_FALSE(drawn.empty());
      // The second sprite comes first in the list before frame 61 and last from then on.
      const Sprite& second = f < 61 ? drawn.front() : drawn.back();
      const u16 flash = f < 61 ? 0x0E30 : 0x1730;
      EXPECT_EQ(second.attribute, (f & 3) == 0 ? flash : 0x0130) << f;
      EXPECT_EQ(second.code, 0x39D5);
      // 0x840 is 33 * 64. On frame 40 the part's x is 0x1A40, so the sprite is at 0x1200 >> 6 =
      // 72.
      EXPECT_EQ(second.x, static_cast<u16>(ram_read16(part(0) + 6) - 0x840) >> 6);
      // Each box record lasts two frames: 10 on frames 40 and 41, down to 1 on 58 and 59. From
      // frame 60 the index is held at 0, since the formula would drop below it from frame 62.
      const u16 expected = f < 40 ? 0x38E7 : static_cast<u16>(0x3900 + (f >= 60 ? 0 : 10 - (f - 40) / 2));
      EXPECT_EQ(code, expected) << f;
      if (f >= 61) {
        EXPECT_EQ(drawn.size(), 2u);
      } else {
        EXPECT_EQ(drawn.size(), (f & 1) != 0 ? 2u : 1u) << f;
      }
    }
    if (!used(1) && part1_gone.empty()) part1_gone.push_back(f);
    if (!used(2) && part2_gone.empty()) part2_gone.push_back(f);
  }
  EXPECT_EQ(part2_gone, std::vector<u32>{6});
  EXPECT_EQ(part1_gone, std::vector<u32>{38});
  EXPECT_EQ(freed_at, 92u);
}

TEST_F(Markers, ThePartsStartFromTheBodyWithTheirOwnDirections) {
  // The two values lie on either side of the limit. It is compared with the body's own y: with the
  // request's 0x80 added, 0x1DFF would already be past 0x1E00.
  for (u16 y : {u16{0x1DFF}, u16{0x1E00}}) {
    SetUp();
    wr(draw_y, body, y);
    request(0, body);
    frame(2);
    EXPECT_EQ(ram_read8(part(0) + 27), 0x00);
    EXPECT_EQ(ram_read8(part(1) + 27), y >= 0x1E00 ? 0x10 : 0x30);
    EXPECT_EQ(ram_read8(part(2) + 27), y >= 0x1E00 ? 0x10 : 0x30);
    // Each part's offsets with the request's added, and the box's budget of 16.
    const u32 offsets[3] = {0xFE00E200u, 0x0000FE00u, 0xDC00FE00u};
    for (u32 p = 0; p < 3; p++) {
      EXPECT_EQ(ram_read32(part(p) + 12), offsets[p] + offset) << p;
      EXPECT_EQ(ram_read16(part(p) + 20), 16) << p;
    }
    EXPECT_EQ(ram_read32(part(1) + 16), body);
  }
}

// With the three groups in use a request waits, whatever the pool's tenth
// entry holds: no group is looked for past the third.
TEST_F(Markers, WithEveryGroupInUseARequestWaits) {
  request(0, body);
  frame(2);
  // Setting the in-use bit of a group's first part is enough to make the group count as taken.
  for (u32 g = 1; g < 3; g++) ram_write16(part(3 * g), 0x8000);
  ram_write16(part(9), 0x8000);
  const u32 after = target_marker_pool.end();
  // The pattern behind the pool shows up any write past its end.
  for (u32 a = after; a < after + 0x60; a += 2) ram_write16(a, 0x5A5A);
  // A different target from the first request's, so the check below can tell that this one is
  // still queued.
  request(0, body + 0x40);
  frame(3);
  for (u32 g = 0; g < 3; g++) EXPECT_TRUE(used(3 * g)) << g;
  EXPECT_EQ(ram_read32(pair_queue.at(0)), body + 0x40);
  EXPECT_EQ(ram_read16(part(9)), 0x8000);
  for (u32 a = after; a < after + 0x60; a += 2) ASSERT_EQ(ram_read16(a), 0x5A5A) << std::hex << a;
}

TEST_F(Markers, FourRequestsTakeTheThreeGroupsAndLeaveTheRestQueued) {
  // Targets 32 bytes apart show which request went to which group: they are taken in queue order,
  // and each taken entry's target is cleared.
  for (u32 k = 0; k < pair_queue.count; k++) request(k, body + 32 * k);
  // A mark in the tenth entry, outside the three groups, which must survive the frame.
  ram_write16(part(9) + 2, 0x7777);
  frame(2);
  for (u32 g = 0; g < 3; g++) EXPECT_EQ(ram_read32(part(3 * g) + 16), body + 32 * g);
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram_read32(pair_queue.at(k)), 0u);
  for (u32 k = 3; k < pair_queue.count; k++) EXPECT_EQ(ram_read32(pair_queue.at(k)), body + 32 * k) << k;
  EXPECT_EQ(ram_read16(part(9)), 0);
  EXPECT_EQ(ram_read16(part(9) + 2), 0x7777);
  // With a group free again the queue is read from its emptied first entry:
  // the requests behind it wait until the entries before them are filled.
  for (u32 k = 0; k < 3; k++) ram_write16(part(k), 0);
  frame(3);
  EXPECT_FALSE(used(0));
  EXPECT_EQ(ram_read32(pair_queue.at(3)), body + 32 * 3);
  // Once the first entry is filled again, the free group takes it on the next frame, ahead of the
  // older request still waiting in entry 3.
  request(0, body + 0x400);
  frame(4);
  EXPECT_EQ(ram_read32(part(0) + 16), body + 0x400);
  EXPECT_EQ(ram_read32(pair_queue.at(3)), body + 32 * 3);
}

TEST_F(Markers, ABeatenBossDropsTheMarkersAndTheFirstTenRequests) {
  request(0, body);
  frame(1);
  // The queue is refilled after the marker has started, so one frame has both a running marker and
  // waiting requests to drop.
  for (u32 k = 0; k < pair_queue.count; k++) request(k, body);
  wr(boss_flags, u8{0x02});
  // An odd count, on which a marker still closing in would be drawn, so the empty list shows that
  // the marker is gone and not merely blinking.
  EXPECT_TRUE(frame(3).empty());
  for (u32 k = 0; k < target_marker_pool.count; k++) EXPECT_FALSE(used(k));
  for (u32 k = 0; k < pair_queue.count; k++) {
    // Both longs of a dropped request are cleared, while entries from the eleventh on keep target
    // and offset.
    EXPECT_EQ(ram_read32(pair_queue.at(k)), k < 10 ? 0u : body) << k;
    EXPECT_EQ(ram_read32(pair_queue.at(k) + 4), k < 10 ? 0u : offset) << k;
  }
}

}  // namespace draw_target_markers_test
