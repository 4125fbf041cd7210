/*
 * Checks what the left panel's cards draw for hand-made snapshots, in two ways. Most tests pass a
 * card to run_card and look up the recorded texts, colours, positions or drawing hash; the rest
 * draw into a Pixels buffer and read single pixels. The bee tests also need sprite data and
 * palette entries in the global board state, which the BeeGraphics fixture installs before each
 * test and takes away after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/romset.h"
#include "frontend/cards.h"
#include "support/card_texts.h"

namespace cards_left_test {

PanelSnapshot game() {
  PanelSnapshot s = card_snapshot_idle();
  s.tracked = 1;
  s.player_in[0] = 1;
  s.bees_area = 0;
  return s;
}

TEST(LeftCards, NoGameLook) {
  PanelSnapshot s = card_snapshot_idle();
  s.chain[0] = ChainFigures{5, 20, 9, 1000};  // not shown without a game
  const CardRun chain = run_card(cards_chain_card_p1, s);
  EXPECT_FALSE(chain.has("CHAIN"));
  // The ASSERT ends the test here if the text is missing, so the next line does not dereference a
  // null pointer.
  ASSERT_NE(chain.find("0"), nullptr);
  EXPECT_EQ(chain.find("0")->colour, card_dim);
  EXPECT_EQ(chain.find("PTS")->colour, card_dim);
  EXPECT_TRUE(run_card(cards_rank_card, s).has("- / 63"));
  const CardRun bees = run_card(cards_bees_card, s, 110, 40);
  EXPECT_TRUE(bees.has("BEES"));
  EXPECT_EQ(bees.texts.size(), 1u);  // no right text
  EXPECT_EQ(run_card(cards_input_card, s).find("S")->colour, card_dim);
}

TEST(LeftCards, ChainInGame) {
  PanelSnapshot s = game();
  s.chain[0] = ChainFigures{12, 8, 40, 123456};
  const CardRun run = run_card(cards_chain_card_p1, s);
  // The space after \x80 is needed: a hex escape takes in every hex digit that follows it.
  EXPECT_TRUE(run.has("GET POINT \x80 1P"));
  EXPECT_TRUE(run.has("CHAIN"));
  EXPECT_EQ(run.find("12")->colour, card_white);
  EXPECT_EQ(run.find("HIT")->colour, card_gold);
  EXPECT_TRUE(run.has("8"));  // the timer on its gauge
  EXPECT_TRUE(run.has("123,456"));
  EXPECT_EQ(run.find("40")->colour, card_gold);
  PanelSnapshot red = s;
  red.chain[0].timer = 7;
  PanelSnapshot over = s;
  over.chain[0].timer = 31;
  PanelSnapshot full = s;
  full.chain[0].timer = 30;
  // The gauge's colour and fill change the drawing beyond the timer's text.
  EXPECT_NE(run_card(cards_chain_card_p1, red).hash, run.hash);
  EXPECT_NE(run_card(cards_chain_card_p1, over).hash, run_card(cards_chain_card_p1, full).hash);
}

TEST(LeftCards, AreasNarrowAndWide) {
  PanelSnapshot s = game();
  // The loop counts from 0 and is shown from 1. With five areas to a loop, loop 1 starts at area 1
  // x 5 + 1 = 6, hence the labels 6 and 7 looked up below.
  s.rows_loop = 1;
  // The fields are state, gain, best, counts and new_best. 150,000 against 100,000 gives "BEST
  // +50,000", and 5,000 against 8,000 in the next row gives "-3,000". An unplayed row shows its
  // best alone, or "-" when that is 0; a row that does not count shows "UNRANKED".
  s.rows[0] = AreaRow{area_row_finished, 150000, 100000, 1, 1};
  s.rows[1] = AreaRow{area_row_playing, 5000, 8000, 1, 0};
  s.rows[2] = AreaRow{area_row_unplayed, 0, 42000, 1, 0};
  s.rows[3] = AreaRow{area_row_unplayed, 0, 0, 1, 0};
  s.rows[4] = AreaRow{area_row_finished, 10, 0, 0, 0};
  const auto run = [&](bool narrow) {
    // Static, so that the lambda below can read it without a capture; it must be set before
    // run_card calls the card.
    static bool flag;
    flag = narrow;
    return run_card(
        [](const Canvas& c, const PanelSnapshot& p, float x, float y, float w, float h) {
          cards_areas_card_body(c, p, x, y, w, h, flag);
        },
        s, 130, 80);
  };
  const CardRun wide = run(false), narrow = run(true);
  EXPECT_TRUE(wide.has("AREAS \x80 LOOP 2"));
  EXPECT_TRUE(wide.has("VS YOUR BEST"));
  EXPECT_FALSE(narrow.has("VS YOUR BEST"));
  EXPECT_EQ(wide.find("6")->colour, card_label);      // finished
  EXPECT_EQ(wide.find("7")->colour, card_yellow);     // being played
  EXPECT_EQ(wide.find("BEST +50,000")->colour, card_gold);
  EXPECT_EQ(wide.find("-3,000")->colour, card_label);
  EXPECT_EQ(wide.find("BEST 42,000")->colour, card_dim);
  EXPECT_TRUE(wide.has("-"));
  EXPECT_EQ(wide.find("UNRANKED")->colour, card_dim);
  // Wide: the comparison on the value's baseline; narrow: on the line below.
  EXPECT_FLOAT_EQ(wide.find("BEST +50,000")->y, wide.find("150,000")->y);
  EXPECT_FLOAT_EQ(narrow.find("BEST +50,000")->y, narrow.find("150,000")->y + 5);
  EXPECT_LT(wide.find("150,000")->x, narrow.find("150,000")->x);
}

TEST(LeftCards, SessionClock) {
  PanelSnapshot s = card_snapshot_idle();
  // At 57.55 frames a second, 3,599 seconds are 207,122.45 frames, so this is the first whole
  // frame past them; 3,600 seconds are 207,180 frames.
  s.run_play_frames = 207123;  // 3,599 seconds
  s.run_best = 1000;
  CardRun run = run_card(cards_session_card, s);
  EXPECT_TRUE(run.has("59:59"));
  EXPECT_EQ(run.find("1,000")->colour, card_gold);
  s.run_play_frames = 207181;  // 3,600 seconds
  EXPECT_TRUE(run_card(cards_session_card, s).has("1:00:00"));
}

// A surface of 150 x 100 units at 2 pixels a unit. The canvas points into px, so the Pixels object
// must outlive it. Reads are not bounds-checked: at(3, 3) is index 6 x 300 + 6 = 1806.
struct Pixels {
  std::vector<u32> px = std::vector<u32>(300 * 200, 0);
  Canvas canvas() { return Canvas{px.data(), 300, 200, 2.0f, 0, nullptr}; }
  u32 at(float x, float y) const { return px[static_cast<std::size_t>(y * 2) * 300 + static_cast<std::size_t>(x * 2)]; }
};

TEST(LeftCards, InputCellsForOpposedDirections) {
  const float w = 110, h = 28.86f;
  // These insets repeat the card's own layout and must change with it, or the samples miss the
  // cells. The direction grid is 14.2 units high: two steps of 5 and a cell of 4.2, so adding 2.1
  // samples a cell's middle. The centre cell is read at about (36.8, 21.9).
  const float cx = 3 + 1.1f + 2.6f, cy = 3 + 1.1f + 11.08f, cw = w - 7.4f, ch = h - 15.36f;
  const float x0 = cx + (cw - 56.6f) / 2, y0 = cy + (ch - 14.2f) / 2;
  const auto cell = [&](const Pixels& p, i32 gx, i32 gy) {
    return p.at(x0 + static_cast<float>(gx + 1) * 5 + 2.1f, y0 + static_cast<float>(gy + 1) * 5 + 2.1f);
  };
  PanelSnapshot s = game();
  s.input_bits = 1 | 2 | 4 | 8;  // up and down, left and right
  Pixels p;
  cards_input_card(p.canvas(), s, 3, 3, w, h);
  // Only the upper left cell may be gold: up wins over down, and left over right.
  for (i32 gy = -1; gy <= 1; ++gy)
    for (i32 gx = -1; gx <= 1; ++gx)
      EXPECT_EQ(cell(p, gx, gy) == card_gold, gx == -1 && gy == -1) << gx << "," << gy;
  s.input_bits = 2 | 4 | 8;  // down, left and right
  Pixels q;
  cards_input_card(q.canvas(), s, 3, 3, w, h);
  EXPECT_EQ(cell(q, -1, 1), card_gold);
  EXPECT_NE(cell(q, 1, 1), card_gold);
  s.input_bits = 0x10 | 0x40;
  EXPECT_EQ(run_card(cards_input_card, s).find("S")->colour, 0x1A1206u);
  EXPECT_EQ(run_card(cards_input_card, s).find("B")->colour, card_label);
}

struct BeeGraphics : ::testing::Test {
  // Each row is 32 pens of 4 bits, 16 bytes, so the buffer ends exactly after row 0x618F, the last
  // one SetUp fills.
  std::vector<u8> gfx = std::vector<u8>(0x618F * 16 + 16, 0);
  u16 palette[16];
  void SetUp() override {
    // Rows 0x6170.. of the sprite: pen 1 on the left half, pen 12 on the right.
    for (u32 row = 0x6170; row < 0x6190; ++row)
      for (u32 col = 0; col < 32; col += 2) gfx[(row * 32 + col) / 2] = col < 16 ? 0x11 : 0xCC;
    loaded_rom_set.regions[1] = gfx.data();
    loaded_rom_set.region_sizes[1] = static_cast<u32>(gfx.size());
    // The 16 entries are saved and then cleared, so each test starts without a loaded palette. Pen
    // n is entry 944 + n.
    std::memcpy(palette, &board_memory.palette_ram[944], sizeof palette);
    std::memset(&board_memory.palette_ram[944], 0, sizeof palette);
  }
  void TearDown() override {
    // The buffer is destroyed with the fixture, so the global pointer to it must not stay behind.
    loaded_rom_set.regions[1] = nullptr;
    loaded_rom_set.region_sizes[1] = 0;
    std::memcpy(&board_memory.palette_ram[944], palette, sizeof palette);
  }
};

TEST_F(BeeGraphics, FixedColoursUntilThePaletteIsLoaded) {
  const u32* icon = cards_build_bee_icon(8, true);
  ASSERT_NE(icon, nullptr);
  bool gold = false, green = false;
  for (i32 i = 0; i < 64; ++i) {
    // The colour is in the upper 24 bits of an icon pixel, so the shifts by 8 below drop this low
    // byte.
    EXPECT_EQ(icon[i] & 0xFF, 4u);
    gold |= icon[i] >> 8 == 0xFFC83C;
    green |= icon[i] >> 8 == 0xC0E000;
  }
  EXPECT_TRUE(gold && green);
  const u32* grey = cards_build_bee_icon(8, false);
  const u32 g = grey[0] >> 8 & 0xFF;
  EXPECT_EQ(grey[0] >> 24, g);
  EXPECT_EQ(grey[0] >> 16 & 0xFF, g);
  // This is pen 2, which the sprite does not use, so the blue found below can only come from pen
  // 1.
  board_memory.palette_ram[946] = 0x7FFF;
  board_memory.palette_ram[945] = 0x001F;  // pen 1: blue only
  icon = cards_build_bee_icon(8, true);
  bool blue = false;
  for (i32 i = 0; i < 64; ++i) blue |= icon[i] >> 8 == 0x0000FF;
  EXPECT_TRUE(blue);
}

TEST_F(BeeGraphics, PaletteChangesTheHashAndIconsDraw) {
  const auto hash = [] {
    u32 h = fnv_offset_basis;
    // With no pixel buffer, the drawing goes only into the hash, which starts afresh on each call.
    const Canvas c{nullptr, 100, 100, 2.0f, 0, &h};
    cards_draw_bee_icon(c, 1, 1, 6, true);
    return h;
  };
  const u32 before = hash();
  EXPECT_EQ(hash(), before);
  // Entry 950 is pen 6, which the sprite does not use: the hash must follow the palette itself,
  // not just the colours seen.
  board_memory.palette_ram[950] = 0x1234;
  EXPECT_NE(hash(), before);
  Pixels p;
  cards_draw_bee_icon(p.canvas(), 2, 2, 6, true);
  EXPECT_NE(p.at(3, 3), 0u);
  // The icon would reach (154, 104) on a surface of 150 x 100, so the drawing has to clip or it
  // writes outside the vector.
  cards_draw_bee_icon(p.canvas(), 148, 98, 6, true);  // partly outside
}

TEST_F(BeeGraphics, MissedBeesAreCrossedOut) {
  PanelSnapshot s = game();
  s.bees = 12;
  Pixels kept, left;
  cards_bees_card(kept.canvas(), s, 3, 3, 110, 40);
  // Both drawings have 12 bees and differ only in this flag, so the red pixels counted below come
  // from the cross over the missed one.
  s.bees_area_left = 1;
  cards_bees_card(left.canvas(), s, 3, 3, 110, 40);
  const auto red = [](const Pixels& p) {
    i32 n = 0;
    for (u32 v : p.px) n += v == card_red;
    return n;
  };
  EXPECT_EQ(red(kept), 0);
  EXPECT_GT(red(left), 20);
  EXPECT_TRUE(run_card(cards_bees_card, s, 110, 40).has("12 / 13"));
  EXPECT_TRUE(run_card(cards_bees_card, s, 110, 40).has("BEES \x80 AREA 1"));
}

}  // namespace cards_left_test
