// The items' drawing on synthetic popup scripts: the script by the popup
// word, the sign of the y step, a whole script (standing, moving and flashing,
// drifting, the second picture, the end) with where each frame is drawn; the
// item's flicker shadow and the full-power item's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/items_rom.h"
#include "support/on_fiber.h"

namespace players_item_drawing_test {

using draw_fixture::emitted;
using draw_fixture::list_b;
using draw_fixture::Sprite;

const u32 record = item_pool.at(2);

class ItemDrawing : public testing::Test {
 protected:
  void SetUp() override {
    // Popup word 2: stands 2 frames, then 3, starts moving for 2 with a second
    // picture, then 2 and 2 frames, then ends.
    rom.script(1, {0, 0x2130, 0x0005, 0x4A00, 2, 0x4A01, 3, 0x4A02, 0, 2, 0x8000, 0x4AF0, 0x4A03, 2, 0x4A04, 2, 0});
    // Popup word 0x8000: a head that moves the popup down by 0x100.
    rom.script(15, {0x0100, 0x2F30, 0, 0x4F00, 2, 0});
    ships_rom::start(rom);
    draw_fixture::new_frame();
    wr(draw_lists_done, u16{0});
    wr(frame_count, u16{0});
  }
  static void popup(u16 word, u16 x, u16 y) {
    draw_fixture::put_words(record, {0x8100, 0x1111, 0x2222, x, y, 0x0303, 0x1234, 0x5678, word});
  }
  static void call() {
    draw_fixture::new_frame();
    on_fiber::run([] { draw_item<version_us>(record); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  items_rom::Rom rom;
};

TEST_F(ItemDrawing, ThePopupWordsHighestBitPicksTheScript) {
  struct Case {
    u16 word;
    u32 k;
  };
  const Case cases[] = {{0x0100, 32}, {0x1000, 48}, {0x0300, 36}, {0x0000, 0}, {0x0001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    popup(c.word, 0x2000, 0x1000);
    call();
    const u32 n = c.k / 4;
    EXPECT_EQ(rd(draw_attribute, record), items_rom::popup_attribute(n));
    EXPECT_EQ(rd(draw_code, record), 0x4000 + n);
    EXPECT_EQ(rd(item_flags, record), 0x8110);
    EXPECT_EQ(rd(draw_size, record), 0x0102);
    EXPECT_EQ(rd(draw_offset_x, record), 0xFE00);
    EXPECT_EQ(rd(draw_offset_y, record), 0xFC00);
    EXPECT_EQ(rd(item_popup_script, record), items_rom::popup_script(n) + 10);
  }
}

TEST_F(ItemDrawing, TheYStepsSignBySetUpY) {
  struct Case {
    u16 word, y, y_after, step;
  };
  const Case cases[] = {
      {0x0100, 0x1DFF, 0x1DFF, 0x0060},
      {0x0100, 0x1E00, 0x1E00, 0xFFA0},
      {0x8000, 0x1D00, 0x1E00, 0xFFA0},  // the head's offset counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    popup(c.word, 0x2000, c.y);
    call();
    EXPECT_EQ(rd(draw_y, record), c.y_after);
    EXPECT_EQ(ram_read16(record + 24), c.step);
  }
}

// With the direct-draw flag at 0 a step frame (and the set-up) is emitted at
// once, every other frame goes on list B; the shadows follow the ground path.
TEST_F(ItemDrawing, AScriptStandsMovesFlashesDriftsAndEnds) {
  struct Frame {
    u16 x, y;
    u8 colour;
    u16 code;
    u16 moving_bits;  // flags bits 7 and 6
    size_t emitted, on_list_b;
  };
  const Frame frames[] = {
      {0x2000, 0x1000, 0x21, 0x4A00, 0x00, 1, 0},  // set-up
      {0x2000, 0x1000, 0x21, 0x4A00, 0x00, 0, 2},  // the picture and its shadow
      {0x2000, 0x1000, 0x21, 0x4A01, 0x00, 1, 0},
      {0x2000, 0x1000, 0x21, 0x4A01, 0x00, 0, 2},
      {0x2000, 0x1000, 0x21, 0x4A01, 0x00, 0, 1},  // even: no shadow
      {0x2000, 0x1000, 0x21, 0x4A02, 0x80, 1, 3},  // starts moving: the second picture and its shadow
      {0x2000, 0x1060, 0x24, 0x4A02, 0x80, 0, 2},  // moves, flashes on an even frame
      {0x2000, 0x10C0, 0x24, 0x4A03, 0x80, 1, 1},  // the step after the start: still flashing
      {0x2000, 0x1120, 0x21, 0x4A03, 0x80, 0, 2},
      {0x2000, 0x1180, 0x21, 0x4A04, 0xC0, 1, 1},  // drifting from here
      {0x2040, 0x1140, 0x21, 0x4A04, 0xC0, 0, 2},
  };
  popup(0x0002, 0x2000, 0x1000);
  for (const Frame& f : frames) {
    const size_t c = static_cast<size_t>(&f - frames);
    SCOPED_TRACE(c);
    call();
    EXPECT_EQ(rd(draw_x, record), f.x);
    EXPECT_EQ(rd(draw_y, record), f.y);
    EXPECT_EQ(rd(draw_colour, record), f.colour);
    EXPECT_EQ(rd(draw_code, record), f.code);
    EXPECT_EQ(rd(item_flags, record) & 0x00C0, f.moving_bits);
    ASSERT_EQ(emitted().size(), f.emitted);
    ASSERT_EQ(list_b().size(), f.on_list_b);
    if (f.emitted == 1) {
      EXPECT_EQ(emitted()[0], (Sprite{static_cast<u16>(f.colour << 8 | 0x30), f.code,
                                      static_cast<u16>((f.x - 0x200) >> 6), static_cast<u16>((f.y - 0x400) >> 6),
                                      0x0102}));
    }
    if (c == 5) {
      // The second picture's shadow, from 0x800 below the popup's place.
      EXPECT_EQ(list_b()[2], (Sprite{0x3F30, 0x4AF0, 0x1000, 0x1080, 0x0101}));
    }
    if (c == 6) {
      // The second picture, below the popup's.
      EXPECT_EQ(list_b()[1], (Sprite{0x2430, 0x4AF0, 0x1E00, 0x1060 + 0x380, 0x0101}));
    }
  }
  call();  // the end of the script frees the record
  EXPECT_EQ(rd(item_flags, record), 0);
  EXPECT_TRUE(emitted().empty());
  EXPECT_TRUE(list_b().empty());
}

TEST_F(ItemDrawing, WithTheDirectFlagEveryFrameIsEmittedAtOnce) {
  popup(0x0002, 0x2000, 0x1000);
  call();
  wr(draw_lists_done, u16{1});
  call();  // odd: the shadow and the picture
  EXPECT_EQ(emitted().size(), 2u);
  EXPECT_TRUE(list_b().empty());
  for (int k = 0; k < 4; k++) call();  // to the start of the move
  const Sprite second{0x2130, 0x4AF0, (0x2000 - 0x200) >> 6, (0x1000 + 0x380) >> 6, 0x0101};
  const std::vector<Sprite> out = emitted();
  EXPECT_NE(std::find(out.begin(), out.end(), second), out.end());
  EXPECT_TRUE(list_b().empty());
}

TEST_F(ItemDrawing, TheShadowIsDrawnOnOddFramesOnly) {
  wr(draw_lists_done, u16{1});
  draw_fixture::put_words(record, {0x8000, 0x3B30, 0x0361, 0x2000, 0x1000, 0x0101, 0xFE00, 0xFE00});
  for (u16 frame : {0, 1}) {
    SCOPED_TRACE(frame);
    draw_fixture::new_frame();
    wr(frame_count, frame);
    on_fiber::run([] { draw_item_with_flicker<version_us>(record, 0x0406); });
    const std::vector<Sprite> out = emitted();
    ASSERT_EQ(out.size(), frame == 0 ? 1u : 2u);
    EXPECT_EQ(out.back(), (Sprite{0x3B30, 0x0361, 0x78, 0x38, 0x0101}));
    if (frame == 1) {
      EXPECT_EQ(out[0].attribute, 0x3F30);
      EXPECT_EQ(out[0].code, 0x0406);
    }
  }
}

// Pictures 0x36D, 0x371, 0x375 every second frame; the colour 0x38 on the
// first step and every third after it, else 0x3B.
TEST_F(ItemDrawing, TheFullPowerItemsPicturesAndColours) {
  draw_fixture::put_words(record, {0x8011, 0x3030, 0x036D, 0x2000, 0x1000, 0x0101, 0, 0});
  wr(item_picture_word, record, u16{0x0201});
  std::vector<u16> codes, colours;
  for (int f = 0; f < 12; f++) {
    on_fiber::run([] { animate_full_power_item<version_us>(record); });
    codes.push_back(rd(draw_code, record));
    colours.push_back(rd(draw_colour, record));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x36D, 0x371, 0x371, 0x375, 0x375, 0x36D, 0x36D, 0x371, 0x371, 0x375, 0x375,
                                     0x36D}));
  EXPECT_EQ(colours,
            (std::vector<u16>{0x30, 0x38, 0x38, 0x3B, 0x3B, 0x3B, 0x3B, 0x38, 0x38, 0x3B, 0x3B, 0x3B}));
}

}  // namespace players_item_drawing_test
