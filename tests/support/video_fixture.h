// Synthetic graphics and video state for the video chip's tests and benchmarks.
#pragma once
#include "board/types.h"

// Pens of the synthetic graphics: each depends on the tile (or sprite pixel)
// and the position inside it, so that a misplaced pixel shows as a wrong pen.
u8 video_test_tile_pen(u32 layer, u32 tile, u32 x, u32 y);
u8 video_test_sprite_pen(u32 pixel_index);

struct VideoRegionSizes {
  u32 sprites;
  u32 layers[3];
};

// Region sizes like the board's, but smaller, with one tile count that is not a
// power of two.
constexpr VideoRegionSizes video_test_sizes = {1u << 20, {1u << 16, 1000 * 32, 1u << 13}};

// Installs synthetic sprite and tile regions (1 to 4) in the loaded game data
// for its lifetime, and puts the previous ones back afterwards. A size of 0
// leaves the region empty.
class VideoTestRoms {
 public:
  explicit VideoTestRoms(const VideoRegionSizes& sizes = video_test_sizes);
  ~VideoTestRoms();
  VideoTestRoms(const VideoTestRoms&) = delete;
  VideoTestRoms& operator=(const VideoTestRoms&) = delete;

 private:
  u8* saved_regions_[4];
  u32 saved_sizes_[4];
};

// Clears the video part of board memory and gives every palette word a distinct colour.
void video_test_clear_state();
// Random tile maps, line scroll tables, layer control words and layer offsets.
// Every layer is on, with random priorities and tile sizes.
void video_test_random_layers(u32 seed);
// count random sprites (clipped, flipped, of every size up to 128 x 128) from
// entry 0 of the shown bank, the rest of the bank empty.
void video_test_random_sprites(u32 seed, u32 count);
// Sprites that use the whole pixel budget: 32 x 32 sprites on the screen, the
// rest of the bank empty.
void video_test_budget_sprites(u32 seed);
