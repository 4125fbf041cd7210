// The draw task: the stacking order of everything it draws, the player shots'
// scroll and walk, the ship select and the stage curtain's turn.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_task_test {

using draw_fixture::emitted;
using draw_fixture::put_words;
using draw_fixture::Sprite;

// Stands in work RAM as the body that the effect and the pair queue point to. Code that splits the
// address into words needs 0x0010 and then 0xE000.
constexpr u32 body = 0x10E000;
constexpr u32 slot = 0x100DC2;  // slot 55

struct TaskRom : GameRom {
  // This word comes back as sprite code 0x5001 in the stacking order test, right after the
  // effect's 0xE001.
  TaskRom() { put16(0x004C18, 0x5001); }
};

class DrawTask : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 a = play_object_ram.address; a < play_object_ram.end(); a += 2) ram_write16(a, 0);
    // One sweep clears the trails of both players, so it relies on their arrays lying between
    // these two addresses.
    for (u32 a = p1_trail_positions.address; a < p2_trail_codes.end(); a += 2) ram_write16(a, 0);
    wr(game_mode, u16{0});
    wr(ships_entry_pending, u16{0});
    wr(game_mode_flags, u8{0});
    wr(boss_flags, u8{0});
    wr(stage, u16{0});
    wr(frame_count, u16{1});
    wr(scroll_base_step, u16{0});
    wr(bomb_stop_x, u16{0x5800});
    wr(bomb_stop_body, u32{0});
    put_words(body, {0x8000, 0, 0, 0x1000, 0x1000});
  }
  // A flying shot of the kind in entry k.
  static void put_shot(u32 k, u16 kind, u16 code) {
    // The kind is ORed into the low bits of the flags word, so kind 3 gives 0x8013. The attribute
    // follows at +2, and the word at +8 is the one the scroll moves.
    put_words(player_shot_pool.at(k),
              {static_cast<u16>(0x8010 | kind), 0x0231, code, 0x1000, 0x1000, 0x0101});
  }
  static std::vector<u16> codes() {
    std::vector<u16> c;
    for (const Sprite& s : emitted()) c.push_back(s.code);
    return c;
  }
  // Gives the cycles of the draw task alone: the clock is read inside the fiber, directly before
  // and after the call, so the frame's set-up is not counted.
  static u64 run_task() {
    draw_fixture::new_frame();
    u64 cycles = 0;
    on_fiber::run([&] {
      const u64 start = m68k_clock();
      draw_task<version_us>(slot);
      cycles = m68k_clock() - start;
    });
    return cycles;
  }
  TaskRom rom;
};

TEST_F(DrawTask, DrawsEachSourceInTheStackingOrder) {
  put_words(pickup_pool.at(0), {0x8000, 0x0530, 0x0C2E, 0x2000, 0x1000, 0x0101});
  // Words 8 and 9 together form the long 0x0010E000, the address of the body.
  put_words(effect_pool.at(0),
            {0x8004, 0x0530, 0xE001, 0, 0, 0x0101, 0, 0, 0x0010, static_cast<u16>(body), 0, 0, 100});
  wr(ship_flags, p1_ship, u16{0x8000});
  wr(ship_x, p1_ship, u16{0x1400});
  wr(ship_y, p1_ship, u16{0x1E00});
  wr(ship_laser_on, p1_ship, u8{1});
  wr(ship_code, p1_ship, u16{0x7001});
  ram_write8(task_slot_address(2) + 7, 0);
  // The trail codes equal the ship's code, so the seven 0x7001 expected below cannot be told
  // apart.
  for (u32 k = 0; k < 19; k++) wr(p1_trail_codes[k], u16{0x7001});
  ram_write8(p1_laser + 1, 1);
  ram_write16(p1_laser + 16, 2);
  ram_write16(p1_laser + 4, 0x2D10);
  ram_write16(p1_laser + 36, 0x2D10);
  ram_write32(pair_queue.at(0), body);
  put_words(bomb_pool.at(1), {0x8000, 0x0530, 0x8001, 0x1000, 0x1000, 0x0101});
  // Entry 33 is written before entry 32 but expected after it: pool order decides the stacking,
  // not the order of writing.
  put_shot(33, 3, 0x9002);  // player 2's first
  put_shot(32, 3, 0x9001);  // player 1's last
  // Starts at 1 so that the 0 checked below shows the draw task itself clearing it.
  wr(draw_lists_done, u16{1});
  draw_fixture::new_frame();
  on_fiber::run([] {
    queue_draw_words_a(0x0530, 0xA001, 0x1000, 0x1000, 0x0101);
    queue_draw_words_b(0x0530, 0xB001, 0x1000, 0x1000, 0x0101);
    draw_task<version_us>(slot);
  });
  std::vector<u16> expected = {0x0C32, 0xA001, 0xE001, 0x5001, 0x2FB0,
                               0x2FB0, 0xB001, 0x3D2A, 0x3D39, 0x3D42};
  for (u32 k = 0; k < 7; k++) expected.push_back(0x7001);
  for (u16 c : {u16{0x8001}, u16{0x9001}, u16{0x9002}}) expected.push_back(c);
  EXPECT_EQ(codes(), expected);
  EXPECT_EQ(rd(draw_lists_done), 0);
  // The items task, after it, emits at once from then on.
  on_fiber::run([] { items_and_bullets_task<version_us>(task_slot_address(57)); });
  EXPECT_EQ(rd(draw_lists_done), 1);
}

// The step is subtracted in 16 bits. With 0xFFC0, which is -0x40, 0x1000 becomes 0x1040 and 0xFFE0
// passes zero to become 0x0020. Kinds 6 and 7 move too, though they are not drawn.
TEST_F(DrawTask, TheShotsAreMovedWithTheScrollStepAndItsWrap) {
  put_shot(0, 3, 0x9001);
  put_shot(1, 6, 0x9006);
  put_shot(2, 7, 0x9007);
  ram_write16(player_shot_pool.at(0) + 8, 0xFFE0);
  wr(scroll_base_step, u16{0xFFC0});  // a step back
  run_task();
  EXPECT_EQ(codes(), std::vector<u16>{0x9001});  // kinds 6 and 7 are not drawn
  EXPECT_EQ(ram_read16(player_shot_pool.at(0) + 8), 0x0020);
  EXPECT_EQ(ram_read16(player_shot_pool.at(1) + 8), 0x1040);
  EXPECT_EQ(ram_read16(player_shot_pool.at(2) + 8), 0x1040);
}

// Clearing bit 5 turns 0x0231 into 0x0211 in the pool entry itself, not just in the emitted
// sprite. The entries cover both players' halves and kind 6, which is not drawn.
TEST_F(DrawTask, InTheShipSelectEveryShotLosesAttributeBitFive) {
  for (u32 k : {0u, 40u, 65u}) put_shot(k, 3, 0x9001);
  put_shot(7, 6, 0x9006);
  wr(game_mode, u16{11});
  run_task();
  for (u32 k : {0u, 40u, 65u, 7u}) EXPECT_EQ(ram_read16(player_shot_pool.at(k) + 2), 0x0211) << k;
  EXPECT_EQ(emitted().front().attribute, 0x0211);
}

TEST_F(DrawTask, AHitShotsParticleGoesToItsPlayersHalf) {
  for (u32 k : {32u, 33u}) {
    // 0x9013 is the flags word of a flying kind 3 shot with 0x1000 added, which marks the hit.
    put_words(player_shot_pool.at(k), {0x9013, 0x0231, 0x9001, 0x1000, 0x1000, 0x0101});
    // Both passes start from the same toggle value, so only the shot's entry differs between them.
    wr(hit_particle_toggle, u8{0});
    run_task();
    // Without this the first shot would still be in the pool during the second pass.
    ram_write16(player_shot_pool.at(k), 0);
  }
  EXPECT_EQ(ram_read16(particle_pool.at(0)), 0x8004);
  // Still free after the second hit, so player 2's particle went to entry 40 and not to the next
  // entry of player 1's half.
  EXPECT_EQ(ram_read16(particle_pool.at(1)), 0);
  EXPECT_EQ(ram_read16(particle_pool.at(40)), 0x8004);
}

// The curtain's call is detected by its cycles alone. Mode 11 and a pending entry are tried one at
// a time, and equal counts show that each skips the same work.
TEST_F(DrawTask, TheCurtainRunsOnlyOutsideTheShipSelectAndWithoutAPendingEntry) {
  const u64 plain = run_task();
  wr(game_mode, u16{11});
  const u64 ship_select = run_task();
  wr(game_mode, u16{0});
  wr(ships_entry_pending, u16{1});
  const u64 pending = run_task();
  // The same frame but for the curtain's call.
  EXPECT_GT(plain, ship_select);
  EXPECT_EQ(ship_select, pending);
}

}  // namespace draw_task_test
