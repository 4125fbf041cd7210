// The colour editor's routines and the hexadecimal printers on synthetic
// palettes: the colour's place in palette RAM and in the swatch palette 127,
// the palette printed, the digits' order, the cursor's blink, the defaults
// from the ROM image, also past palette RAM's end.
#include <gtest/gtest.h>

#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace modes_colour_editor_test {

using game_rom::text_cell;

// Each test writes the chosen palette, colour index and value into work RAM, runs one editor
// routine and reads back palette RAM, text cells or sprite words. The selection stays in work RAM
// between runs, so one routine can store a colour and another fetch it. A palette is 32 bytes, 16
// colours of one word, and the helpers work out addresses and digit tiles from that layout
// independently of the routines under test.
constexpr u32 palette_ram = 0xA08000;

// Digits 0 to 9 use tiles 0x10 to 0x19. Letters add 7 more, so A is 0x17 + 10 = 0x21.
u32 digit(u32 n) { return 0xC3000000u | (n < 10 ? 0x10 + n : 0x17 + n); }
// Five bits for each component, without masking: a value above 31 would spill into the next one.
u16 colour(u16 red, u16 green, u16 blue) { return static_cast<u16>(green << 10 | red << 5 | blue); }
u16 palette_word(u32 palette, u32 index) { return bus_read16(palette_ram + 32 * palette + 2 * index, lane_word); }

// The six digits of a printed colour: red, green, blue from the first cell.
void expect_colour_at(u32 cell, u16 red, u16 green, u16 blue) {
  const u16 parts[3] = {red, green, blue};
  for (u32 k = 0; k < 3; k++) {
    // Each component takes two cells 0x100 apart, high digit first; 0x1A prints as 1 and A.
    EXPECT_EQ(text_cell(cell + 0x200 * k), digit(parts[k] >> 4)) << std::hex << cell << " " << k;
    EXPECT_EQ(text_cell(cell + 0x200 * k + 0x100), digit(parts[k] & 15)) << std::hex << cell << " " << k;
  }
}

class ColourEditor : public testing::Test {
 protected:
  void SetUp() override { on_fiber::start(rom); }
  static void editing(u16 palette, u16 index, u16 value) {
    on_fiber::run([=] {
      wr(editor_palette, palette);
      wr(editor_colour_index, index);
      wr(editor_colour_value, value);
    });
  }
  GameRom rom;
};

TEST_F(ColourEditor, ARowGoesIntoItsPaletteAndTheSwatchAndIsPrintedOnItsLine) {
  editing(3, 5, colour(0x05, 0x1A, 0x13) | 0x8000);  // bit 15 is in no component
  on_fiber::run([] { colour_editor_draw_row(); });
  EXPECT_EQ(palette_word(3, 5), colour(0x05, 0x1A, 0x13) | 0x8000);
  EXPECT_EQ(palette_word(127, 5), colour(0x05, 0x1A, 0x13) | 0x8000);
  // The neighbouring colour must stay untouched.
  EXPECT_EQ(palette_word(3, 4), 0);
  // Each higher index is printed 4 bytes lower, so index 5 starts at 0x405630.
  expect_colour_at(0x405644 - 4 * 5, 0x05, 0x1A, 0x13);
  // The load reads it back from the offset palette x 32 + index x 2.
  editing(3, 5, 0);
  ColourPlace place{};
  on_fiber::run([&] { place = colour_editor_load(); });
  EXPECT_EQ(place.offset, 3 * 32 + 10);
  EXPECT_EQ(place.address, palette_ram + 3 * 32 + 10);
  // The value in work RAM was set to 0 before the load, so this word must come from palette RAM.
  EXPECT_EQ(rd(editor_colour_value), colour(0x05, 0x1A, 0x13) | 0x8000);
}

TEST_F(ColourEditor, TheValuesOfIndices15To1ArePrintedAndCopiedAndTheIndexIsLeftAt1) {
  on_fiber::run([] {
    // Index 0 gets green 31, a non-zero word, so the zero expected in the swatch below shows that
    // it was not copied. Blue reaches at most 30 and still fits its five bits.
    for (u16 i = 0; i < 16; i++) bus_write16(palette_ram + 32 * 2 + 2 * i, colour(i, 31 - i, 2 * i), lane_word);
  });
  // Starting at 9 shows that the routine sets the index itself.
  editing(2, 9, 0);
  on_fiber::run([] { colour_editor_draw_values(); });
  EXPECT_EQ(rd(editor_colour_index), 1);
  for (u16 i = 1; i < 16; i++) {
    // The same lines as a single row uses: index 15 is at 0x405608 and index 1 at 0x405640.
    expect_colour_at(0x405608 + 4 * (15 - i), i, static_cast<u16>(31 - i), static_cast<u16>(2 * i));
    EXPECT_EQ(palette_word(127, i), colour(i, 31 - i, 2 * i)) << i;
  }
  EXPECT_EQ(text_cell(0x405644), 0u);  // index 0 is not shown
  EXPECT_EQ(palette_word(127, 0), 0);
  // The palette number, 2, is printed as two digits.
  EXPECT_EQ(text_cell(0x405848), digit(0));
  EXPECT_EQ(text_cell(0x405948), digit(2));
}

TEST_F(ColourEditor, TheCursorShowsOnFrames0To3OfEach16OnTheChosenComponent) {
  editing(0, 4, 0);
  on_fiber::run([] {
    wr(editor_component, u16{2});
    wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000});
  });
  for (u16 f = 0; f < 32; f++) {
    const u32 before = rd(sprite_write_pointer);
    on_fiber::run([f] {
      wr(frame_count, f);
      colour_editor_draw_cursor();
    });
    // The pointer moves only when a sprite is emitted. Over 32 frames that is on 0 to 3 and again
    // on 16 to 19.
    EXPECT_EQ(rd(sprite_write_pointer) != before, (f & 15) < 4) << f;
  }
  EXPECT_EQ(game_rom::sprite_word(0x504000), 0x2F30);
  EXPECT_EQ(game_rom::sprite_word(0x504002), 0x0400);
  // The sprite words hold positions shifted right by 6: index 4 gives 0x18C0 >> 6 = 0x63, and
  // component 2 below gives 0x3440 >> 6 = 0xD1.
  EXPECT_EQ(game_rom::sprite_word(0x504004), (0x20C0 - 0x200 * 4) >> 6);
  EXPECT_EQ(game_rom::sprite_word(0x504006), (0x2C40 + 0x400 * 2) >> 6);
  EXPECT_EQ(game_rom::sprite_word(0x504008), 0x0101);
}

TEST_F(ColourEditor, HexBytesTakeTheWholeWordForTheFirstDigit) {
  u32 after = 0;
  on_fiber::run([&] {
    after = print_hex_byte(0x00AB, 0x404010);
    print_hex_byte(0x0100, 0x404014);
    print_hex_byte(0x03FC, 0x404018);
  });
  // The address returned is that of the second digit's cell, not the one after it.
  EXPECT_EQ(after, 0x404110u);
  EXPECT_EQ(text_cell(0x404010), digit(0xA));
  EXPECT_EQ(text_cell(0x404110), digit(0xB));
  EXPECT_EQ(text_cell(0x404014), 0xC3000027u);  // 16 + 7: a tile past F
  EXPECT_EQ(text_cell(0x404114), digit(0));
  // 0x03FC >> 4 is 0x3F, which is not cut to four bits and gets the letters' extra 7.
  EXPECT_EQ(text_cell(0x404018), 0xC3000010u + 0x3F + 7);
  EXPECT_EQ(text_cell(0x404118), digit(0xC));
}

// This test does without the fixture because the ROM has to be filled before the program starts.
TEST(ColourEditorDefaults, APickReadsTheRomImageEvenPastPaletteRam) {
  GameRom rom;
  rom.put16(0x070000 + 32 * 6 + 2 * 3, colour(1, 2, 3));
  // 200 x 32 is 0x1900, which gives the address 0x071900.
  rom.put16(0x071900 + 2 * 3, colour(0x1F, 0x10, 0x01));  // palette 200, index 3
  on_fiber::start(rom);
  on_fiber::run([] {
    wr(editor_palette, u16{6});
    wr(editor_colour_index, u16{3});
    colour_editor_pick();
  });
  EXPECT_EQ(rd(editor_colour_value), colour(1, 2, 3));
  EXPECT_EQ(palette_word(6, 3), colour(1, 2, 3));
  EXPECT_EQ(palette_word(127, 3), colour(1, 2, 3));

  const u32 dropped = board_memory.unmapped_writes;
  on_fiber::run([] {
    // The colour index is still 3 from the first pick.
    wr(editor_palette, u16{200});
    colour_editor_pick();
  });
  EXPECT_EQ(rd(editor_colour_value), colour(0x1F, 0x10, 0x01));
  EXPECT_GT(board_memory.unmapped_writes, dropped);  // palette 200 is not palette RAM
  // The swatch copy and the printed digits are still made although the palette's own write was
  // dropped.
  EXPECT_EQ(palette_word(127, 3), colour(0x1F, 0x10, 0x01));
  expect_colour_at(0x405644 - 4 * 3, 0x1F, 0x10, 0x01);
}

}  // namespace modes_colour_editor_test
