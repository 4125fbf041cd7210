// A test fixture for one enemy object at a fixed slot and first entry: the
// frames of its update on the program fiber with the sprite output fresh,
// the ships placed around a point, the bullets' directions and a hit.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

// The hit test's colours of an entry over two frames: the first, without
// hits, writes the normal colour back over any other; the second, with
// player 1's hit bit and no damage, turns it by the flash mask.
template <typename Frame>
void expect_colour_and_flash(u32 entry, u8 normal, u8 flash, Frame frame) {
  wr(body_attributes_high, entry, u8{0x00});
  frame();
  EXPECT_EQ(rd(body_attributes_high, entry), normal);
  wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | 0x10));
  frame();
  EXPECT_EQ(rd(body_attributes_high, entry), normal ^ flash);
}

// The low-health blink on a frame where frame_count & 0x0E is 0, started
// afresh for each health: the normal colour at the threshold, the blink
// colour 0x35 one below it.
template <typename Start, typename Frame>
void expect_blink_below(u32 entry, u16 threshold, u8 normal, Start start, Frame frame) {
  const std::pair<u16, u8> cases[] = {{threshold, normal}, {static_cast<u16>(threshold - 1), u8{0x35}}};
  for (const auto& [health, shown] : cases) {
    start();
    wr(body_health, entry, health);
    wr(frame_count, u16{0x10});
    frame();
    EXPECT_EQ(rd(body_attributes_high, entry), shown) << health;
  }
}

template <u32 Slot, u32 Body>
class EnemyFrames : public testing::Test {
 protected:
  static void ships(bool both, u32 from) { enemy_rom::place_ships_from(from, both); }
  static std::vector<u8> directions() { return enemy_rom::bullet_directions(); }
  static void frame(void (*update)(u32, u32)) {
    draw_fixture::new_frame();
    on_fiber::run([&] { update(Slot, Body); });
  }
  static void hit(u32 e, u16 health) { enemy_rom::hit_by_p1(e, health); }
  TestRom rom;
};

// One enemy object at a fixed slot and first entry, run a frame at a time by
// its update routine: each frame the frame counter takes the fixture's count
// (even frames first by default), the sprite output, the sounds and the bullet
// slots start fresh. Hits set a player's hit bit and lower the health.
template <u32 Slot, u32 Body>
class EnemyObject : public testing::Test {
 protected:
  static u32 part(u32 k) { return Body + k * body_entry_size; }
  void frame() {
    wr(frame_count, frames);
    frames++;
    draw_fixture::new_frame();
    sound_requests::clear();
    enemy_rom::clear_bullets();
    on_fiber::run([&] { update(Slot, Body); });
  }
  void frames_for(int n) {
    for (int i = 0; i < n; i++) frame();
  }
  static void hit(u32 k, u16 damage, u8 bits = 0x10) {
    const u32 e = part(k);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | bits));
    wr(body_health, e, static_cast<u16>(rd(body_health, e) - damage));
  }
  static bool sounded(u16 code) { return sound_requests::heard(code); }
  // The hit step reads and clears the hit bits of the parts before entry
  // past only: player 2's bit on that entry is no hit, alone or beside
  // player 1's hit on entry 0, and it stays set (with the entry's colour
  // 0x11 where keeps_colour: no flash loop reaches it either).
  void expect_no_hit_step_on(u32 past, bool keeps_colour) {
    const u32 e = part(past);
    wr(body_flags_high, e, static_cast<u8>(rd(body_flags_high, e) | 0x08));
    for (const bool with_p1 : {false, true}) {
      SCOPED_TRACE(with_p1);
      wr(body_attributes_high, e, u8{0x11});
      if (with_p1) hit(0, 0);
      frame();
      EXPECT_EQ(enemy_rom::points(0), with_p1 ? 0x10u : 0u);
      EXPECT_EQ(enemy_rom::points(1), 0u);
      EXPECT_EQ(rd(body_flags_high, e) & 0x18, 0x08);
      if (keeps_colour) {
        EXPECT_EQ(rd(body_attributes_high, e), 0x11);
      }
    }
  }
  static bool ended() { return (rd(task_status, Slot) & task_in_use) == 0; }
  static bool blasting(u32 k) { return (rd(body_flags, part(k)) & body_script_running) != 0; }
  static std::vector<u16> codes(const std::vector<draw_fixture::Sprite>& list) {
    std::vector<u16> out;
    for (const auto& s : list) out.push_back(s.code);
    return out;
  }
  TestRom rom;
  void (*update)(u32, u32) = nullptr;
  u16 frames = 2;
};
