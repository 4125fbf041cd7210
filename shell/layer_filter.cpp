/*
 * Keeps a board frame's layers between two moments: display_render_board_layers fills the static
 * layer set and sets its count, and scaler_filter_by_layers later enlarges each layer into its own
 * heap buffer, merges them, and pastes the host's pixels on top. The render must come first, since
 * a count of 0 makes the filter return false. The heap buffers grow on demand and stay allocated
 * between calls.
 */
#include "shell/layer_filter.h"

#include <algorithm>
#include <cstdlib>

#include "board/video.h"
#include "shell/scalers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define KV_LAYER_SSE2 1
#else
#define KV_LAYER_SSE2 0
#endif

namespace {

constexpr u32 max_layers = 5;
constexpr int picture_w = 240, picture_h = 320;
// Turning 320 x 240 upright keeps the pixel count, 76,800, so one constant serves both shapes.
constexpr u32 picture_pixels = video_pixels;

// The layer set: as the video chip renders them, and turned upright.
u32 layer_frames[max_layers][video_pixels];
u32 layer_pictures[max_layers][picture_pixels];
u32 layer_count = 0;
u32 layer_background = 0;

// The filtered layers, for the largest factor met so far (in pixels each).
u32* filtered_layers[max_layers] = {};
std::size_t filtered_size = 0;

// Resetting the size along with the pointers makes the next reserve_filtered allocate again
// instead of trusting null buffers.
void free_filtered() {
  for (u32*& b : filtered_layers) {
    std::free(b);
    b = nullptr;
  }
  filtered_size = 0;
}

// Grows the filtered layer buffers to pixels each; false (all freed) when
// memory runs out, so the next frame tries again.
bool reserve_filtered(std::size_t pixels) {
  // A smaller factor reuses the larger buffers. Growing frees first and copies nothing, as the
  // layers are filtered afresh on each call.
  if (filtered_size >= pixels) return true;
  free_filtered();
  for (u32*& b : filtered_layers) {
    b = static_cast<u32*>(std::malloc(pixels * sizeof(u32)));
    if (!b) {
      free_filtered();
      return false;
    }
  }
  filtered_size = pixels;
  return true;
}

}  // namespace

void display_render_board_layers(u32* frame, u32* picture) {
  u32* buffers[max_layers];
  for (u32 k = 0; k < max_layers; ++k) buffers[k] = layer_frames[k];
  const u32 n = std::min(video_render_layers_apart(buffers, &layer_background), max_layers);
  video_merge_layers(buffers, n, layer_background, video_pixels, frame);
  video_rotate_frame(frame, picture);
  for (u32 k = 0; k < n; ++k) video_rotate_frame(layer_frames[k], layer_pictures[k]);
  layer_count = n;
}

// Zeroing the count is enough: the old pixels stay, but the filter declines before reading them.
void display_forget_layers() { layer_count = 0; }

u32 display_layer_count() { return layer_count; }

u32 layer_filter_count_changed(const u32* picture, const u32* board_picture) {
  u32 i = 0;
  u32 same = 0;
#if KV_LAYER_SSE2
  // Equal lanes count -1 each; 9,600 steps of 8 pixels.
  __m128i acc = _mm_setzero_si128();
  auto load = [](const u32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (; i + 8 <= picture_pixels; i += 8) {
    acc = _mm_add_epi32(acc, _mm_cmpeq_epi32(load(picture + i), load(board_picture + i)));
    acc = _mm_add_epi32(acc, _mm_cmpeq_epi32(load(picture + i + 4), load(board_picture + i + 4)));
  }
  alignas(16) i32 lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
  // For identical pictures each lane ends at -19,200; the negated sum is 76,800, so the result is
  // 0 changed pixels.
  same = static_cast<u32>(-(lanes[0] + lanes[1] + lanes[2] + lanes[3]));
#endif
  for (; i < picture_pixels; ++i) same += picture[i] == board_picture[i];
  return picture_pixels - same;
}

bool scaler_filter_by_layers(int kind, const u32* picture, const u32* board_picture, u32* output) {
  const int n = scaler_filter_factor(kind);
  // These cheap tests come before the comparison, which reads both pictures whole.
  if (layer_count == 0 || !scaler_filter_works_by_layer(kind) || n < 2) return false;
  const u32 changed = layer_filter_count_changed(picture, board_picture);
  // Exactly 19,200 changed pixels still pass; 19,201 decline.
  if (changed > layer_filter_changed_limit) return false;
  const std::size_t pixels = std::size_t(n) * n * picture_pixels;
  if (!reserve_filtered(pixels)) return false;

  for (u32 k = 0; k < layer_count; ++k)
    scaler_filter_layer_picture(kind, layer_pictures[k], picture_w, picture_h, filtered_layers[k]);
  video_merge_layers(filtered_layers, layer_count, layer_background, static_cast<u32>(pixels), output);

  if (changed != 0) {
    // What the host drew over the board picture, in sharp n x n blocks.
    const std::size_t out_w = std::size_t(picture_w) * n;
    for (int y = 0; y < picture_h; ++y) {
      const u32* row = picture + std::size_t(y) * picture_w;
      const u32* plain = board_picture + std::size_t(y) * picture_w;
      for (int x = 0; x < picture_w; ++x) {
        if (row[x] == plain[x]) continue;
        // With n = 3, pixel (10, 2) starts at 2 * 3 * 720 + 30 = 4,350 and fills columns 30-32 of
        // rows 6-8.
        u32* block = output + std::size_t(y) * n * out_w + std::size_t(x) * n;
        for (int r = 0; r < n; ++r) std::fill_n(block + r * out_w, n, row[x]);
      }
    }
  }
  return true;
}

void scaler_free_layer_buffers() { free_filtered(); }
