// The large enemies' helpers: the destruction sequence's frames, drift and
// waves, the view window, the type-0x55 child; and the small helpers at their
// edges: the near test, the map probe's two alternations, the shared
// three-frame cycle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies1_helpers_test {

using enemy_rom::Spawned;
constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a + 40 * body_entry_size;
constexpr u32 entry(u32 k) { return body + k * body_entry_size; }

class Helpers : public testing::Test {
 protected:
  // Entries 0 to 10 start at one place with speed 1 and direction 0, which moves x by 8 a frame.
  // What an entry did can then be read from its distance to 0x2000 and 0x1000.
  void SetUp() override {
    TestRom rom;
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, body, 10, 3);
    for (u32 k = 0; k <= 10; k++) {
      wr(body_x, entry(k), u16{0x2000});
      wr(body_y, entry(k), u16{0x1000});
      wr(body_speed, entry(k), u8{1});
      wr(body_direction, entry(k), u8{0});
    }
  }
  // One call is one frame of the sequence. The fiber has finished when run returns, so the flags
  // are complete; carry means that the sequence is over.
  static Flags sequence() {
    Flags f{};
    on_fiber::run([&] { f = run_blast_sequence_1092e(slot, body); });
    return f;
  }
};

TEST_F(Helpers, TheSequenceRunsNFramesThenCarriesWithTheByteAt0xFF) {
  // Three calls use up the count, and the fourth takes it from 0 to 0xFF and carries without
  // another drift. Frame 5 is no multiple of 16, so no wave gets in.
  wr(object_byte_24, slot, u8{3});
  wr(frame_count, u16{5});
  wr(scroll_base_step, u16{0x0040});
  for (u32 f = 0; f < 3; f++) EXPECT_FALSE(sequence().c) << f;
  EXPECT_TRUE(sequence().c);
  EXPECT_EQ(rd(object_byte_24, slot), 0xFF);
  // Three frames of drift: x by its speed; y less the scroll step but for entry 0.
  for (u32 k : {0u, 1u, 2u, 3u, 4u, 9u, 10u}) {
    EXPECT_EQ(rd(body_x, entry(k)), 0x2000 + 3 * 8) << k;
    // With a scroll step of 0x40, y ends 0xC0 lower, at 0x0F40. Entries 5 to 8 do not move in x.
    EXPECT_EQ(rd(body_y, entry(k)), k == 0 ? 0x1000 : 0x1000 - 3 * 0x40) << k;
  }
  for (u32 k : {5u, 6u, 7u, 8u}) EXPECT_EQ(rd(body_x, entry(k)), 0x2000) << k;
  EXPECT_TRUE(enemy_rom::spawned().empty());
}

// The offset is x and y in one long, so a negative y borrows from x: -0x200 and -0xA00 make
// 0xFDFFF600, while -0x200 and +0xA00 make 0xFE000A00.
Spawned wave_blast(u32 parent, u32 offset, u32 start_long) {
  return Spawned{start_long, entry(parent), 0x1800, 0xFFFE, offset, 0, 0, 0};
}

TEST_F(Helpers, AMultipleOf32StartsFourteenBlasts) {
  wr(object_byte_24, slot, u8{1});
  // 64 is a multiple of 16 as well, so both waves start: ten blasts on entries 0 to 2, then four
  // on entries 3, 4, 9 and 10.
  wr(frame_count, u16{64});
  for (u32 k = 0; k <= 10; k++) wr(body_attributes_low, entry(k), u8{0x05});
  sequence();
  const std::vector<Spawned> want = {
      wave_blast(0, 0xFE000A00, 0x18012500), wave_blast(0, 0xFDFFF600, 0x18012502),
      wave_blast(1, 0xF4000600, 0x18012504), wave_blast(1, 0xF3FFFC00, 0x18012504),
      wave_blast(1, 0xFFFFFC00, 0x18012706), wave_blast(1, 0x09FFFE00, 0x18012808),
      wave_blast(2, 0xF3FFFA00, 0x1801250C), wave_blast(2, 0xF8000400, 0x1801250E),
      wave_blast(2, 0xFDFFFE00, 0x18012710), wave_blast(2, 0x08000600, 0x18012812),
      wave_blast(3, 0xFE000200, 0x18012800), wave_blast(4, 0xFDFFFE00, 0x18012802),
      wave_blast(9, 0xFC000000, 0x18012704), wave_blast(10, 0xFC000000, 0x18012706),
  };
  EXPECT_EQ(enemy_rom::spawned(), want);
  EXPECT_EQ(rd(body_attributes_low, entry(1)), 0x34);
  EXPECT_EQ(rd(body_attributes_low, entry(2)), 0x30);
  // Entry 0 among them: only entries 1 and 2 have their priorities changed.
  for (u32 k : {0u, 3u, 4u, 9u, 10u}) EXPECT_EQ(rd(body_attributes_low, entry(k)), 0x05) << k;
}

TEST_F(Helpers, AMultipleOf16StartsOnlyTheSecondWave) {
  wr(object_byte_24, slot, u8{1});
  // 48 divides by 16 but not by 32, which leaves the four blasts of the second wave, beginning
  // with entry 3.
  wr(frame_count, u16{48});
  sequence();
  EXPECT_EQ(enemy_rom::spawned().size(), 4u);
  EXPECT_EQ(enemy_rom::spawned()[0], wave_blast(3, 0xFE000200, 0x18012800));
}

struct WindowCase {
  u16 x, y;
  bool outside;
};
// Outside is x from 0x5A00 to 0xDBFF or y from 0x6A00 to 0xD1FF, both ends included. The words
// above those ranges are small negative places, which still count as inside.
const WindowCase window_cases[] = {
    {0x5A00, 0x3000, true}, {0xDBFF, 0x3000, true}, {0x59FF, 0x3000, false}, {0xDC00, 0x3000, false},
    {0x2000, 0x6A00, true}, {0x2000, 0x69FF, false}, {0x2000, 0xD1FF, true}, {0x2000, 0xD200, false},
};

TEST_F(Helpers, TheViewWindowTestsXFirstThenTheScreenY) {
  wr(scroll_base, u16{0x0100});
  for (const WindowCase& c : window_cases) {
    wr(body_x, body, c.x);
    // The cases give the screen's y; the scroll base of 0x0100 is taken off here because the test
    // adds it to the body's y.
    wr(body_y, body, static_cast<u16>(c.y - 0x0100));
    WindowTest t{};
    on_fiber::run([&] { t = test_view_window_1092e(body); });
    EXPECT_EQ(t.flags.c, c.outside) << c.x << " " << c.y;
  }
}

TEST_F(Helpers, TheType55ChildKnowsItsEntryBySlotWord10) {
  wr(body_x, entry(3), u16{0x3000});
  Flags f{};
  on_fiber::run([&] { f = spawn_type55_child(entry(3)).flags; });
  EXPECT_FALSE(f.c);
  const u32 child = task_slot_address(7);
  EXPECT_EQ(rd(task_param3, child), 0x55000000u);
  EXPECT_EQ(rd(task_param1, child), 0u);
  // The child gets its entry as an offset from the start of the pool, which fits a word, and not
  // as a full address.
  EXPECT_EQ(ram_read16(child + 10), entry(3) - body_pool_a);
  // Outside the fire zone: nothing.
  wr(body_x, entry(4), u16{0x5000});
  on_fiber::run([&] { f = spawn_type55_child(entry(4)).flags; });
  EXPECT_TRUE(f.c);
  EXPECT_EQ(rd(task_status, task_slot_address(8)), 0);
}

struct NearCase {
  u16 y, y0;
  u16 difference;
  bool near;
};
// 0x7F is near and 0x80 is not, whichever of the two is larger. 0x8000 has no positive counterpart
// in a signed word, so it must be compared unsigned to count as far.
const NearCase near_cases[] = {
    {0x1000, 0x0F81, 0x7F, true}, {0x0F81, 0x1000, 0x7F, true}, {0x1000, 0x0F80, 0x80, false},
    {0x0F80, 0x1000, 0x80, false}, {0x8000, 0x0000, 0x8000, false}, {0x1000, 0x1000, 0, true},
};

TEST_F(Helpers, NearWithinTwoPixels) {
  for (const NearCase& c : near_cases) {
    wr(body_y, body, c.y);
    WindowTest t{};
    on_fiber::run([&] { t = test_near_y(c.y0, body); });
    EXPECT_EQ(t.difference, c.difference) << c.y << " " << c.y0;
    EXPECT_EQ(t.flags.c, c.near) << c.y << " " << c.y0;
  }
}

TEST_F(Helpers, TheMapProbesAlternationsAreIndependent) {
  wr(body_sprite_code, entry(1), u16{428});
  wr(body_byte_28, entry(1), u8{1});
  wr(object_word_22, slot, u16{0xFFFF});
  // With 0x8000 in every cell nothing can be claimed, and the first two calls draw no probe. On
  // the third, cell 5 is free and its word 0x0BCD goes into the slot.
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
  std::vector<std::pair<size_t, size_t>> drawn;  // list B, list A
  for (u16 f = 0; f < 4; f++) {
    if (f == 2) wr(map_cell_flags[5], u16{0x0BCD});  // a claim becomes free
    wr(frame_count, u16{static_cast<u16>(f + 1)});
    draw_fixture::new_frame();
    on_fiber::run([] { animate_and_probe_map<version_us>(slot, body); });
    drawn.push_back({draw_fixture::list_b().size(), draw_fixture::list_a().size()});
  }
  // The second entry on every other call from the first; the probe only once
  // claimed, and then on odd frames only (frame 3, not 4).
  EXPECT_EQ(drawn, (std::vector<std::pair<size_t, size_t>>{{1, 0}, {0, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(rd(object_word_22, slot), 0x0BCD);
  EXPECT_EQ(rd(body_sprite_code, entry(1)), 332);  // 444 wraps to 316, then 332
}

TEST_F(Helpers, TheTwoSpriteCycleStepsEveryThirdFrameButNotWhileFrozen) {
  wr(body_sprite_code, entry(1), u16{33});
  wr(body_script_timer, entry(1), u16{1});
  std::vector<u16> codes;
  for (u32 f = 0; f < 7; f++) {
    if (f == 4) wr(objects_frozen, u16{1});
    draw_fixture::new_frame();
    on_fiber::run([] { animate_two_sprite_body(body, entry(1)); });
    const auto drawn = draw_fixture::emitted();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].code, drawn[1].code);
    codes.push_back(drawn[0].code);
  }
  // Direction 0: down from 33 to 32, which is 35; frozen from the fifth frame.
  EXPECT_EQ(codes, (std::vector<u16>{35, 35, 35, 34, 34, 34, 34}));
}

// A direction of 64 and above is the motion script's hold: no step.
TEST_F(Helpers, TheTwoSpriteCycleStandsFromDirection64) {
  // The direction also chooses the way round: 63 steps up from 33 to 34, where direction 0 stepped
  // down.
  for (const auto& [direction, code] : {std::pair<u8, u16>{63, 34}, {64, 33}}) {
    wr(body_direction, body, direction);
    wr(body_sprite_code, entry(1), u16{33});
    wr(body_script_timer, entry(1), u16{1});
    draw_fixture::new_frame();
    on_fiber::run([] { animate_two_sprite_body(body, entry(1)); });
    EXPECT_EQ(rd(body_sprite_code, entry(1)), code) << u32{direction};
  }
}

}  // namespace enemies1_helpers_test
