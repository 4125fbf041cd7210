// The debug display object on synthetic tables, one update a frame with the
// players' input bytes scripted: its init, the size, the item, the hit flash,
// the sprite code's hold, the colour, the steering and the tall numbers.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace stage_flow_debug_display_test {

using game_rom::text_cell;

enum : u8 { up = 0x01, down = 0x02, left = 0x04, right = 0x08, shot = 0x10, bomb = 0x20, button_c = 0x40 };

constexpr u32 body = 0x104494;    // body_pool_b's first entry
constexpr u32 stick_table = 0x02BD2C;

struct Inputs {
  u8 p2_held = 0;
  u8 p1_held = 0;
  u8 p1_pressed = 0;
};

class DebugDisplay : public testing::Test {
 protected:
  void SetUp() override {
    game_rom::put_aim_tables(rom);
    for (u32 s = 0; s < 16; s++) rom.put8(stick_table + s, static_cast<u8>(4 * s));
    rom.put8(stick_table + up, 16);  // up alone: +y
    rom.put8(stick_table + right, 0);  // right alone: +x
    rom.put16(0x40A4A, 0x8000);  // the closing scene's first template: in use, so it stays set up
    // Message 160, the display's caption: one letter at text layer offset 0x810.
    rom.message(160, 0xC100, 0x0810, "A");
    on_fiber::start(rom);
    on_fiber::run([] {
      wr(sprite_bank_start, u32{0x504000});
      wr(sprite_write_pointer, u32{0x504000});
      reset_draw_lists();
      debug_display_init<version_us>(task_slot_address(10), body);
    });
  }
  static void frame(const Inputs& in) {
    on_fiber::run([in] {
      wr(low_byte(p2_inputs), in.p2_held);
      wr(low_byte(p1_inputs), in.p1_held);
      wr(low_byte(p1_button_edges), in.p1_pressed);
      debug_display_update<version_us>(task_slot_address(10), body);
    });
  }
  static u16 size() { return ram_read16(body + 10); }
  static u16 attributes() { return ram_read16(body + 2); }
  GameRom rom;
};

TEST_F(DebugDisplay, TheInitFillsTheEntryAndRunsTheFirstUpdate) {
  const u16 expected[16] = {0xE000, 0x0A30, 0x0000, 0x2E00, 0x1E00, 0x0101, 0xFE00, 0xFE00,
                            0x0200, 0x0200, 0x0200, 0x0200, 0x0000, 0x0800, 0xFFFF, 0x0A30};
  for (u32 k = 0; k < 16; k++) EXPECT_EQ(ram_read16(body + 2 * k), expected[k]) << 2 * k;
  EXPECT_EQ(rd(debug_sprite_code), 0);
  // The first update queued the entry on draw list B and set up the closing scene.
  EXPECT_NE(rd(ending_scene_state) & 0x80, 0);
  const u32 list_b = 0x50E000;
  EXPECT_EQ(bus_read16(list_b, lane_word), 0x8000);
  EXPECT_EQ(bus_read16(list_b + 2, lane_word), 0x0A30);
}

// The init prints message 160 in the tall font (here with the closing scene
// already set up, whose set-up clears the text layer).
TEST_F(DebugDisplay, TheInitPrintsItsCaption) {
  on_fiber::run([] {
    clear_text_layer();
    wr(ending_scene_state, u8{0x80});
    debug_display_init<version_us>(task_slot_address(10), body);
  });
  EXPECT_EQ(game_rom::text_cell(text_layer + 0x810), 0xC100025Cu);
  EXPECT_EQ(game_rom::text_cell(0x40080C), 0xC100025Du);  // its lower half
}

TEST_F(DebugDisplay, ADirectionWithShotHeldChangesTheSizeOncePerPress) {
  frame({shot | up});
  EXPECT_EQ(size(), 0x0201);
  frame({shot | up});
  EXPECT_EQ(size(), 0x0201);  // the latch holds
  frame({shot});              // the direction released, shot still held
  frame({shot | up});
  EXPECT_EQ(size(), 0x0301);
  frame({});
  on_fiber::run([] { ram_write16(body + 10, 0x0F01); });
  frame({shot | up});
  EXPECT_EQ(size(), 0x0101);  // 16 becomes 1
  frame({});
  frame({shot | down});
  EXPECT_EQ(size(), 0x0F01);  // 1 becomes 15
  frame({});
  frame({shot | left});
  EXPECT_EQ(size(), 0x0F0F);
  frame({});
  frame({shot | right});
  EXPECT_EQ(size(), 0x0F01);
}

TEST_F(DebugDisplay, NoSteeringWhileTheSizeLatchIsSet) {
  const u16 x = ram_read16(body + 6);
  const u16 y = ram_read16(body + 8);
  frame({shot | up});
  frame({shot | up});
  EXPECT_EQ(ram_read16(body + 6), x);
  EXPECT_EQ(ram_read16(body + 8), y);
  frame({up});  // shot released: the latch clears and the stick steers
  EXPECT_EQ(ram_read8(body + 27), 16);
  EXPECT_EQ(ram_read16(body + 6), x);
  EXPECT_EQ(ram_read16(body + 8), static_cast<u16>(y + 8 * 8));
  frame({right});
  EXPECT_EQ(ram_read8(body + 27), 0);
  EXPECT_EQ(ram_read16(body + 6), static_cast<u16>(x + 8 * 8));
}

u32 items_in_pool() {
  u32 n = 0;
  for (u32 k = 0; k < item_pool.count; k++) n += ram_read16(item_pool.at(k)) != 0;
  return n;
}

TEST_F(DebugDisplay, ButtonCDropsOneItemAPressAndBombRefillsTheHealth) {
  frame({button_c | bomb});
  EXPECT_EQ(items_in_pool(), 1u);
  EXPECT_EQ(ram_read32(pair_queue.at(0)), body);
  EXPECT_EQ(ram_read16(body + 24), 0x7FFF);
  frame({button_c});
  frame({button_c});
  EXPECT_EQ(items_in_pool(), 1u);
  frame({});
  frame({button_c});
  EXPECT_EQ(items_in_pool(), 2u);
}

TEST_F(DebugDisplay, AHitFlashesAndSkipsTheCodeAndColourSteps) {
  frame({});
  on_fiber::run([] { ram_write16(body, static_cast<u16>(ram_read16(body) | 0x1000)); });
  frame({0, up, right});
  EXPECT_EQ(attributes(), 0x1F30);
  EXPECT_EQ(ram_read16(body) & 0x1000, 0);
  EXPECT_EQ(rd(debug_sprite_code), 0);
  EXPECT_EQ(ram_read16(body + 30), 0x0A30);
  frame({});
  EXPECT_EQ(attributes(), 0x0A30);  // the next frame restores it
}

TEST_F(DebugDisplay, TheColourStaysWithin0To3F) {
  frame({0, 0, right});
  EXPECT_EQ(attributes(), 0x0B30);
  EXPECT_EQ(ram_read16(body + 30), 0x0B30);
  frame({0, 0, left | right});  // both: left
  EXPECT_EQ(attributes(), 0x0A30);
  on_fiber::run([] { ram_write16(body + 30, 0x3F30); });
  frame({0, 0, right});
  EXPECT_EQ(attributes(), 0x3F30);
  on_fiber::run([] { ram_write16(body + 30, 0x0030); });
  frame({0, 0, left});
  EXPECT_EQ(attributes(), 0x0030);
}

TEST_F(DebugDisplay, AHeldCodeStepsAtOnceThenFrom40FramesEvery10) {
  frame({});
  std::vector<u32> stepped;
  for (u32 k = 0; k < 70; k++) {
    const u16 before = rd(debug_sprite_code);
    frame({0, up});
    if (rd(debug_sprite_code) != before) stepped.push_back(k);
  }
  EXPECT_EQ(stepped, (std::vector<u32>{0, 40, 50, 60}));
  EXPECT_EQ(ram_read16(body + 4), rd(debug_sprite_code));  // the sprite shows the code
  frame({});
  on_fiber::run([] { wr(debug_sprite_code, u16{0x8FFF}); });
  frame({0, up});
  EXPECT_EQ(rd(debug_sprite_code), 0);
  frame({});
  frame({0, down});
  EXPECT_EQ(rd(debug_sprite_code), 0);
  EXPECT_EQ(ram_read16(body + 28), 0xFFFF);  // the hold restarts
  frame({0, down});
  EXPECT_EQ(rd(debug_sprite_code), 0);
  on_fiber::run([] { wr(debug_sprite_code, u16{5}); });
  frame({});
  frame({0, up | down});  // both: down
  EXPECT_EQ(rd(debug_sprite_code), 4);
}

u32 tall(u32 c) { return 0xC0000000u | (0x1DA + 2 * c); }

TEST_F(DebugDisplay, TallNumbersEndAtTheirCellWithoutLeadingZeros) {
  on_fiber::run([] { print_hex_number_tall<version_us>(0xC0000000, 0x400B10, 0x123); });
  // The test ROM's digit table holds the characters "0123456789ABCDEF".
  for (u32 k = 0; k < 3; k++) {
    const u32 c = "321"[k];
    EXPECT_EQ(text_cell(0x400B10 - 0x100 * k), tall(c)) << k;
    EXPECT_EQ(text_cell(0x400B0C - 0x100 * k), tall(c) + 1) << k;
  }
  EXPECT_EQ(text_cell(0x400810), 0u);
  on_fiber::run([] { print_hex_number_tall<version_us>(0xC0000000, 0x400B10, 0x45); });
  EXPECT_EQ(text_cell(0x400B10), tall('5'));
  EXPECT_EQ(text_cell(0x400A10), tall('4'));
  EXPECT_EQ(text_cell(0x400910), tall('1'));  // the old third digit stays
  on_fiber::run([] { print_hex_number_tall<version_us>(0xC0000000, 0x400B10, 0x10); });
  EXPECT_EQ(text_cell(0x400B10), tall('0'));
  EXPECT_EQ(text_cell(0x400A10), tall('1'));  // 16 has two digits
  // The cell below wraps within its map row.
  on_fiber::run([] { print_hex_number_tall<version_us>(0xC0000000, 0x404000, 0xF); });
  EXPECT_EQ(text_cell(0x404000), tall('F'));
  EXPECT_EQ(text_cell(0x4040FC), tall('F') + 1);
}

TEST_F(DebugDisplay, TheUpdateShowsTheProgressAndTheClosingScenesEntry) {
  on_fiber::run([] {
    wr(stage_progress, u16{0x2A});
    const u32 e = ending_entry(0);
    ram_write8(e + 2, 0x17);
    ram_write8(e + 4, 0x40);
    ram_write8(e + 5, 0x3F);
    ram_write16(ending_entry(1) + 30, 5);  // the scene waits and leaves entry 0 addressed
  });
  frame({});
  EXPECT_EQ(text_cell(0x400B10), tall('A'));
  EXPECT_EQ(text_cell(0x400A10), tall('2'));
  auto byte_at = [](u32 cell) { return std::vector<u32>{text_cell(cell), text_cell(cell + 0x100)}; };
  auto digits = [](u32 hi, u32 lo) { return std::vector<u32>{0xC3000000u | hi, 0xC3000000u | lo}; };
  EXPECT_EQ(byte_at(0x401A68), digits(0x11, 0x17));
  EXPECT_EQ(byte_at(0x401A60), digits(0x13, 0x26));
  EXPECT_EQ(byte_at(0x401860), digits(0x14, 0x10));
  EXPECT_EQ(byte_at(0x401A58), digits(0x26, 0x23));  // 0xFC
  EXPECT_EQ(byte_at(0x401858), digits(0x10 + 0x10 + 7, 0x10));  // 0x100: a first digit past F
}

}  // namespace stage_flow_debug_display_test
