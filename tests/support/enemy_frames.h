// A test fixture for one enemy object at a fixed slot and first entry: the
// frames of its update on the program fiber with the sprite output fresh,
// the ships placed around a point, the bullets' directions and a hit.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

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
