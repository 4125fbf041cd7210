// Per-layer filtering: the board's layers filtered apart and merged, the
// overlay blocks pasted over them, and the declines.
#include "shell/layer_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/video.h"
#include "shell/scalers.h"
#include "support/video_fixture.h"

namespace layer_filter_test {

constexpr int w = 240, h = 320;
constexpr int scale2x = 1, scale3x = 2, xbr2x = 3, mmpx = 6;

class LayerFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    video_test_clear_state();
    video_test_random_layers(11);
    video_test_random_sprites(12, 60);
    video_setup();
    video_draw_sprites();
  }
  // The scalers' worker threads end with the test: a later test of the same
  // program that forks (a death test) must not inherit a pool whose threads
  // its child does not have.
  void TearDown() override {
    display_forget_layers();
    scaler_free_layer_buffers();
    scaler_shutdown();
  }

  // Only layer 0 shows, all its tiles at one priority, and no sprite: no two
  // layers meet, and equal colours carry equal keys.
  static void one_flat_layer() {
    board_memory.layer_ctrl[1][2] |= 0x10;
    board_memory.layer_ctrl[2][2] |= 0x10;
    u16* bank = board_memory.vram[0];
    for (u32 i = 0; i < 0x800; i += 2) bank[i] &= 0x3FFF;          // 16 x 16 map attributes
    for (u32 i = 0x2000; i < 0x4000; i += 2) bank[i] &= 0x3FFF;    // 8 x 8 map attributes
    std::fill(std::begin(video_buffers.sprites), std::end(video_buffers.sprites), u16(0));
  }

  void render() {
    display_render_board_layers(frame_.data(), board_picture_.data());
    picture_ = board_picture_;
  }

  std::vector<u32> filter(int kind, bool* taken) {
    const int n = scaler_filter_factor(kind);
    std::vector<u32> out(std::size_t(w) * n * h * n, 0xDEADBEEF);
    *taken = scaler_filter_by_layers(kind, picture_.data(), board_picture_.data(), out.data());
    return out;
  }

  std::vector<u32> frame_ = std::vector<u32>(video_pixels);
  std::vector<u32> board_picture_ = std::vector<u32>(video_pixels);
  std::vector<u32> picture_;
};

TEST_F(LayerFilter, OneLayerAloneFiltersAsTheWholePicture) {
  one_flat_layer();
  render();
  EXPECT_EQ(display_layer_count(), 4u);
  for (int kind : {scale2x, scale3x}) {
    bool taken = false;
    const std::vector<u32> by_layers = filter(kind, &taken);
    ASSERT_TRUE(taken) << kind;
    std::vector<u32> whole(by_layers.size());
    scaler_filter_picture(kind, board_picture_.data(), w, h, whole.data());
    EXPECT_TRUE(by_layers == whole) << kind;
  }
}

TEST_F(LayerFilter, MergedFilteredLayersCarryNoKeysAndOnlyTheirColours) {
  render();
  for (int kind : {scale2x, mmpx}) {
    bool taken = false;
    const std::vector<u32> out = filter(kind, &taken);
    ASSERT_TRUE(taken) << kind;
    std::vector<u32> colours = board_picture_;
    std::sort(colours.begin(), colours.end());
    for (std::size_t i = 0; i < out.size(); i += 7) {
      ASSERT_EQ(out[i] >> 24, 0u) << kind << " " << i;
      ASSERT_TRUE(std::binary_search(colours.begin(), colours.end(), out[i])) << kind << " " << i;
    }
  }
}

TEST_F(LayerFilter, DrawnOverPixelsArePastedAsSharpBlocks) {
  render();
  bool taken = false;
  const std::vector<u32> plain = filter(scale3x, &taken);
  ASSERT_TRUE(taken);
  // A 5 x 2 toast-like patch and one corner pixel.
  struct Spot { int x, y; } spots[] = {{100, 50}, {101, 50}, {102, 50}, {103, 50}, {104, 50},
                                       {100, 51}, {101, 51}, {102, 51}, {103, 51}, {104, 51}, {239, 319}};
  for (const Spot& s : spots) picture_[std::size_t(s.y) * w + s.x] = 0xFF00FF00u;
  const std::vector<u32> out = filter(scale3x, &taken);
  ASSERT_TRUE(taken);
  const int ow = w * 3;
  auto changed = [&](int ox, int oy) {
    for (const Spot& s : spots)
      if (ox / 3 == s.x && oy / 3 == s.y) return true;
    return false;
  };
  for (int oy = 0; oy < h * 3; ++oy)
    for (int ox = 0; ox < ow; ++ox) {
      const std::size_t i = std::size_t(oy) * ow + ox;
      ASSERT_EQ(out[i], changed(ox, oy) ? 0xFF00FF00u : plain[i]) << ox << "," << oy;
    }
}

TEST_F(LayerFilter, DeclinesAboveTheChangedPixelLimit) {
  render();
  std::vector<u32> order(video_pixels);
  for (u32 i = 0; i < video_pixels; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  struct Case { u32 changed; bool taken; } cases[] = {
      {0, true}, {1, true}, {layer_filter_changed_limit, true}, {layer_filter_changed_limit + 1, false},
      {video_pixels, false}};
  for (const Case& c : cases) {
    picture_ = board_picture_;
    // Only the top byte of some: a 32-bit difference all the same.
    for (u32 k = 0; k < c.changed; ++k) picture_[order[k]] ^= (k & 1) ? 0x01000000u : 0x00000001u;
    EXPECT_EQ(layer_filter_count_changed(picture_.data(), board_picture_.data()), c.changed);
    bool taken = false;
    filter(scale2x, &taken);
    EXPECT_EQ(taken, c.taken) << c.changed;
  }
}

TEST_F(LayerFilter, DeclinesWithoutALayerSetOrForAKindThatCannotWorkByLayer) {
  bool taken = true;
  display_forget_layers();
  filter(scale2x, &taken);
  EXPECT_FALSE(taken) << "no layer set";
  render();
  for (int kind : {0, xbr2x, 4, 5, 7, -1}) {
    filter(kind, &taken);
    EXPECT_FALSE(taken) << kind;
  }
  filter(scale2x, &taken);
  EXPECT_TRUE(taken);
  display_forget_layers();
  EXPECT_EQ(display_layer_count(), 0u);
  filter(scale2x, &taken);
  EXPECT_FALSE(taken) << "forgotten";
}

TEST_F(LayerFilter, BuffersGrowWithTheFactor) {
  render();
  bool taken = false;
  const std::vector<u32> two = filter(scale2x, &taken);
  ASSERT_TRUE(taken);
  filter(scale3x, &taken);
  ASSERT_TRUE(taken);
  // Back to the smaller factor in the larger buffers: the same picture.
  EXPECT_TRUE(filter(scale2x, &taken) == two);
  EXPECT_TRUE(taken);
}

}  // namespace layer_filter_test
