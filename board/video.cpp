// The video chip.
#include "board/video.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(KV_VIDEO_SCALAR)
#include <emmintrin.h>
#define KV_VIDEO_SSE2 1
#endif

#include "board/board.h"
#include "board/romset.h"

const VideoConfig korvalis_video_config = {
    3, 4, 19, -18, 0x400, 0x7F0, 0x2000, 0x800, 0, 0, 0,
};

VideoBuffers video_buffers;

namespace {

constexpr u32 sprite_budget = 0x3B800;
constexpr u32 sprite_ram_words = sizeof board_memory.sprite_ram / sizeof(u16);
constexpr u32 palette_ram_words = sizeof board_memory.palette_ram / sizeof(u16);
constexpr u32 tile_bytes = 32;

const VideoConfig& config() {
  if (board_description != nullptr && board_description->video != nullptr)
    return *board_description->video;
  return korvalis_video_config;
}

u32 layer_count(const VideoConfig& c) { return std::min(c.layer_count, video_max_layers); }

// Palette words the configuration maps; indices are taken modulo this.
u32 palette_words(const VideoConfig& c) {
  return c.palette_size == 0 || c.palette_size > palette_ram_words ? palette_ram_words
                                                                   : c.palette_size;
}

// The colours of one picture: every (colour, pen) pair a layer or a sprite can
// name, looked up once so that the pixel loops only index one small table.
constexpr u32 layer_colours = 0;        // + colour << 4 | pen
constexpr u32 sprite_colours = 1024;    // + colour << 4 | pen
constexpr u32 background_entry = 2048;
u32 colour_table[2049];

void build_colour_table(const VideoConfig& c) {
  const u32 n = palette_words(c);
  const u32 row = c.colours_per_row != 0 ? c.colours_per_row : 16;
  auto colour = [n](u32 index) { return video_palette_colour(board_memory.palette_ram[index % n]); };
  for (u32 col = 0; col < 64; col++) {
    for (u32 pen = 0; pen < 16; pen++) {
      colour_table[layer_colours + (col << 4 | pen)] = colour(col * row + c.layer_palette_base + pen);
      colour_table[sprite_colours + (col << 4 | pen)] = colour(col * row + pen);
    }
  }
  colour_table[background_entry] = colour(c.background_colour);
}

inline u32 sprite_colour(u16 s) { return colour_table[sprite_colours + ((s >> 4 & 0x3F0) | (s & 15))]; }

i32 sign_extend10(u16 v) { return static_cast<i32>(v & 0x3FF) - ((v & 0x200) ? 0x400 : 0); }

// One layer's registers for the whole picture.
struct LayerState {
  bool on;
  bool small_only;
  bool line_x, line_y;  // line scroll of x / y
  i32 x;
  u16 y;
};

LayerState layer_state(const VideoConfig& c, u32 k) {
  const u16* ctrl = board_memory.layer_ctrl[k];
  LayerState s{};
  s.on = (ctrl[2] & 0x10) == 0;
  s.small_only = (c.small_tile_layers >> k & 1) != 0;
  const bool big = !s.small_only && (ctrl[1] & 0x2000) != 0;
  s.line_x = !s.small_only && (ctrl[0] & 0x4000) != 0;
  s.line_y = !s.small_only && (ctrl[1] & 0x4000) != 0;
  const i32 a = static_cast<i32>(k) + (big ? 1 : 9);
  s.x = static_cast<i32>(ctrl[0] & 0x1FF) + a - static_cast<i32>(board_memory.video_regs[0]) -
        c.layer_x_offset;
  s.y = static_cast<u16>((ctrl[1] & 0x1FF) - board_memory.video_regs[1] - c.layer_y_offset);
  return s;
}

// Map position of screen line j of a layer, with its line scroll.
void line_position(const LayerState& s, u32 k, u32 j, i32& x, u32& y) {
  x = s.x;
  u16 ly = static_cast<u16>(s.y + j);
  if (s.line_x || s.line_y) {
    const u16* entry = &board_memory.vram[k][0x800 + ((ly - 1u) & 0x1FF) * 2];
    if (s.line_x) x += entry[0];
    if (s.line_y) ly = entry[1];
  }
  y = ly;
}

// Spreads the 4 bytes of a tile row into 8 pens, left pixel first (the high
// nibble of each byte is the left pixel).
inline u64 tile_row_pens(const u8* row) {
  u32 r;
  std::memcpy(&r, row, 4);
  u64 v = r;
  v = (v | v << 16) & 0x0000FFFF0000FFFFull;
  v = (v | v << 8) & 0x00FF00FF00FF00FFull;
  return (v >> 4 & 0x000F000F000F000Full) | (v & 0x000F000F000F000Full) << 8;
}

inline void set_pixel(u16& d, u32 pen, u16 ink) {
  d = pen != 0 ? static_cast<u16>(pen | ink) : d;
}

// 16 sprite pixels from 8 bytes taken in pixel order; the first pixel of each
// byte is in its high nibble when high_first.
inline void put_16_sprite_pixels(u16* dst, u64 bytes, bool high_first, u16 ink) {
#if KV_VIDEO_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i nibble = _mm_set1_epi8(15);
  const __m128i b = _mm_cvtsi64_si128(static_cast<long long>(bytes));
  const __m128i hi = _mm_and_si128(_mm_srli_epi16(b, 4), nibble);
  const __m128i lo = _mm_and_si128(b, nibble);
  const __m128i pens = high_first ? _mm_unpacklo_epi8(hi, lo) : _mm_unpacklo_epi8(lo, hi);
  const __m128i inkv = _mm_set1_epi16(static_cast<short>(ink));
  const __m128i halves[2] = {_mm_unpacklo_epi8(pens, zero), _mm_unpackhi_epi8(pens, zero)};
  for (u32 h = 0; h < 2; h++) {
    __m128i* d = reinterpret_cast<__m128i*>(dst + h * 8);
    const __m128i clear = _mm_cmpeq_epi16(halves[h], zero);
    const __m128i old = _mm_loadu_si128(d);
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(clear, old), _mm_andnot_si128(clear, _mm_or_si128(halves[h], inkv))));
  }
#else
  const u32 first = high_first ? 4 : 0;
  for (u32 t = 0; t < 16; t++) {
    const u32 v = static_cast<u32>(bytes >> (t / 2 * 8));
    set_pixel(dst[t], v >> ((t & 1) ? 4 - first : first) & 15, ink);
  }
#endif
}

// One on-screen row of a sprite: n pixels from pixel index idx of the sprite
// region, going up (or down with flip x); each byte holds two pixels.
template <bool flip>
void sprite_row(u16* dst, const u8* gfx, u32 size, u32 mask, u32 idx, u32 n, u16 ink,
                u32 even_shift) {
  const u32 odd_shift = 4 - even_shift;
  const u32 lo = flip ? idx + 1 - n : idx;  // lowest pixel index touched
  const u32 hi = flip ? idx : idx + n - 1;
  const u32 first = (lo >> 1) & mask;
  const u32 span = (hi >> 1) - (lo >> 1);
  if ((size & mask) != 0 || first + span > mask) {
    // Wraps, or a region whose size is not a power of two: mask every byte.
    for (u32 t = 0; t < n; t++) {
      const u32 p = flip ? idx - t : idx + t;
      const u32 v = gfx[(p >> 1) & mask];
      set_pixel(dst[t], v >> ((p & 1) ? odd_shift : even_shift) & 15, ink);
    }
    return;
  }
  const u8* b = gfx + ((idx >> 1) & mask);
  u32 t = 0;
  if (!flip) {
    if (idx & 1) set_pixel(dst[t++], *b++ >> odd_shift & 15, ink);
    for (; t + 16 <= n; t += 16, b += 8) {
      u64 bytes;
      std::memcpy(&bytes, b, 8);
      put_16_sprite_pixels(dst + t, bytes, even_shift == 4, ink);
    }
    for (; t + 1 < n; t += 2, b++) {
      const u32 v = *b;
      set_pixel(dst[t], v >> even_shift & 15, ink);
      set_pixel(dst[t + 1], v >> odd_shift & 15, ink);
    }
    if (t < n) set_pixel(dst[t], *b >> even_shift & 15, ink);
  } else {
    if (!(idx & 1)) set_pixel(dst[t++], *b-- >> even_shift & 15, ink);
    for (; t + 16 <= n; t += 16, b -= 8) {
      // The 8 bytes ending at b, the last first: each byte's odd pixel comes first.
      u64 bytes;
      std::memcpy(&bytes, b - 7, 8);
      put_16_sprite_pixels(dst + t, __builtin_bswap64(bytes), even_shift != 4, ink);
    }
    for (; t + 1 < n; t += 2, b--) {
      const u32 v = *b;
      set_pixel(dst[t], v >> odd_shift & 15, ink);
      set_pixel(dst[t + 1], v >> even_shift & 15, ink);
    }
    if (t < n) set_pixel(dst[t], *b >> odd_shift & 15, ink);
  }
}

const LayerLineBuffers no_line{};  // a layer that is off

void render_layer_line(u32 k, i32 x, u32 y, LayerLineBuffers& line);

// Composes line j of the tile layers over the frame row: the front pixel is
// the one with the largest packed value (the key is in the top bits).
// Pixels without a tile keep what the row holds.
void compose_tiles_line(const LayerLineBuffers* const* lines, u32 n, u32 j, u32* frame_row) {
  u8* tmap = video_buffers.tile_priority + j * video_width;
  for (u32 i = 0; i < video_width; i++) {
    u32 best = 0;
    for (u32 k = 0; k < n; k++) best = std::max<u32>(best, lines[k]->pixel[i]);
    if (best != 0) {
      frame_row[i] = colour_table[layer_colours + (best & 0x3FF)];
      tmap[i] = static_cast<u8>((best >> 14) + 1);
    }
  }
}

// Writes layer k's line j into its own buffer as colour | (key + 1) << 24.
void layer_apart_line(const LayerLineBuffers& line, u32* out) {
  for (u32 i = 0; i < video_width; i++) {
    const u32 v = line.pixel[i];
    const u32 present = 0u - static_cast<u32>(v != 0);
    out[i] = (colour_table[layer_colours + (v & 0x3FF)] | ((v >> 10) + 1) << 24) & present;
  }
}

// The whole composition of line j: background, tiles, then the sprites over
// them, written as colour-table indices first and looked up in one pass.
void compose_full_line(const LayerLineBuffers* const* lines, u32 j, u32* frame_row) {
  const u16* sprites = video_buffers.sprites + j * video_width;
  u8* tmap = video_buffers.tile_priority + j * video_width;
  alignas(16) u16 index[video_width];
#if KV_VIDEO_SSE2
  const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i low10 = _mm_set1_epi16(0x3FF);
  const __m128i background = _mm_set1_epi16(static_cast<short>(background_entry));
  const __m128i sprite_base = _mm_set1_epi16(static_cast<short>(sprite_colours));
  const __m128i colour_bits = _mm_set1_epi16(0x3F0);
  const __m128i pen_bits = _mm_set1_epi16(15);
  const __m128i in_front = _mm_set1_epi16(255);
  auto load = [](const u16* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (u32 i = 0; i < video_width; i += 16) {
    __m128i rank_pair[2];
    for (u32 h = 0; h < 2; h++) {
      const u32 at = i + h * 8;
      // Unsigned maximum of the three layers through the signed one.
      const __m128i a = _mm_xor_si128(load(lines[0]->pixel + at), sign);
      const __m128i b = _mm_xor_si128(load(lines[1]->pixel + at), sign);
      const __m128i c = _mm_xor_si128(load(lines[2]->pixel + at), sign);
      const __m128i best = _mm_xor_si128(_mm_max_epi16(_mm_max_epi16(a, b), c), sign);
      const __m128i none = _mm_cmpeq_epi16(best, zero);
      // The tile priority map's value: tile priority + 1, 0 without a tile.
      const __m128i rank = _mm_andnot_si128(none, _mm_add_epi16(_mm_srli_epi16(best, 14), one));
      const __m128i tile_index =
          _mm_or_si128(_mm_andnot_si128(none, _mm_and_si128(best, low10)), _mm_and_si128(none, background));
      const __m128i s = load(sprites + at);
      // A sprite pixel shows when its priority is at least the map's value.
      const __m128i shows = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(s, zero),
                                                          _mm_cmpgt_epi16(rank, _mm_srli_epi16(s, 14))),
                                             _mm_set1_epi16(-1));
      const __m128i sprite_index = _mm_add_epi16(
          sprite_base, _mm_or_si128(_mm_and_si128(_mm_srli_epi16(s, 4), colour_bits), _mm_and_si128(s, pen_bits)));
      const __m128i idx = _mm_or_si128(_mm_and_si128(shows, sprite_index), _mm_andnot_si128(shows, tile_index));
      _mm_store_si128(reinterpret_cast<__m128i*>(index + at), idx);
      rank_pair[h] = _mm_or_si128(_mm_and_si128(shows, in_front), _mm_andnot_si128(shows, rank));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tmap + i), _mm_packus_epi16(rank_pair[0], rank_pair[1]));
  }
#else
  for (u32 i = 0; i < video_width; i++) {
    const u32 best = std::max<u32>({lines[0]->pixel[i], lines[1]->pixel[i], lines[2]->pixel[i]});
    const u32 rank = best != 0 ? (best >> 14) + 1 : 0;
    const u16 s = sprites[i];
    if (s != 0 && (s >> 14) >= rank) {
      index[i] = static_cast<u16>(sprite_colours + ((s >> 4 & 0x3F0) | (s & 15)));
      tmap[i] = 255;
    } else {
      index[i] = static_cast<u16>(best != 0 ? best & 0x3FF : background_entry);
      tmap[i] = static_cast<u8>(rank);
    }
  }
#endif
  for (u32 i = 0; i < video_width; i++) frame_row[i] = colour_table[index[i]];
}

// Renders every layer's line j into its line buffers and points at them;
// layers that are off (or missing) point at an empty line.
void render_lines(const LayerState* states, u32 n, u32 j, const LayerLineBuffers** lines) {
  for (u32 k = 0; k < video_max_layers; k++) {
    lines[k] = &no_line;
    if (k >= n || !states[k].on) continue;
    i32 x;
    u32 y;
    line_position(states[k], k, j, x, y);
    render_layer_line(k, x, y, video_buffers.lines[k]);
    lines[k] = &video_buffers.lines[k];
  }
}

enum class LineMode { over_frame, full_frame, none };

// Blocks of 16 x 16 keep both pictures' lines in the cache.
constexpr u32 turn_block = 16;

// Lines y0 to y0 + 15 of the 320 x 240 source, turned into the 240 x 320 picture.
void turn_lines(const u32* source, u32* destination, u32 y0) {
#if KV_VIDEO_SSE2
  // 4 x 4 pixels at a time: four rows in, transposed, four columns out.
  auto load = [](const u32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto store = [](u32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
  for (u32 x0 = 0; x0 < video_width; x0 += turn_block) {
    for (u32 y = y0; y < y0 + turn_block; y += 4) {
      for (u32 x = x0; x < x0 + turn_block; x += 4) {
        const u32* s = source + y * video_width + x;
        const __m128i r0 = load(s), r1 = load(s + video_width);
        const __m128i r2 = load(s + 2 * video_width), r3 = load(s + 3 * video_width);
        const __m128i a = _mm_unpacklo_epi32(r0, r1), b = _mm_unpackhi_epi32(r0, r1);
        const __m128i c = _mm_unpacklo_epi32(r2, r3), e = _mm_unpackhi_epi32(r2, r3);
        u32* d = destination + (video_width - 1 - x) * video_height + y;
        store(d, _mm_unpacklo_epi64(a, c));
        store(d - video_height, _mm_unpackhi_epi64(a, c));
        store(d - 2 * video_height, _mm_unpacklo_epi64(b, e));
        store(d - 3 * video_height, _mm_unpackhi_epi64(b, e));
      }
    }
  }
#else
  for (u32 x0 = 0; x0 < video_width; x0 += turn_block) {
    for (u32 x = x0; x < x0 + turn_block; x++) {
      u32* d = destination + (video_width - 1 - x) * video_height;
      for (u32 y = y0; y < y0 + turn_block; y++) d[y] = source[y * video_width + x];
    }
  }
#endif
}

// With a picture, each band of 16 composed lines is turned into it at once,
// while the band is still in the cache.
void render_tile_layers(const VideoConfig& c, u32* frame, LineMode mode, u32* const* layer_buffers,
                        u32* picture = nullptr) {
  const u32 n = layer_count(c);
  LayerState states[video_max_layers];
  for (u32 k = 0; k < n; k++) states[k] = layer_state(c, k);
  const LayerLineBuffers* lines[video_max_layers];
  for (u32 j = 0; j < video_height; j++) {
    render_lines(states, n, j, lines);
    if (layer_buffers != nullptr)
      for (u32 k = 0; k < n; k++) layer_apart_line(*lines[k], layer_buffers[k] + j * video_width);
    if (mode == LineMode::over_frame) compose_tiles_line(lines, n, j, frame + j * video_width);
    if (mode == LineMode::full_frame) compose_full_line(lines, j, frame + j * video_width);
    if (picture != nullptr && j % turn_block == turn_block - 1) turn_lines(frame, picture, j + 1 - turn_block);
  }
}
static_assert(video_height % turn_block == 0 && video_width % turn_block == 0);

}  // namespace

u32 video_palette_colour(u16 w) {
  auto expand = [](u32 c) { return c << 3 | c >> 2; };
  return expand(w >> 5 & 31) << 16 | expand(w >> 10 & 31) << 8 | expand(w & 31);
}

void video_setup() {
  VideoBuffers& vb = video_buffers;
  for (u32 k = 0; k < 4; k++) {
    const u32 region = 2 + k;
    vb.tile_counts[k] =
        loaded_rom_set.regions[region] != nullptr ? loaded_rom_set.region_sizes[region] / tile_bytes : 0;
  }
  vb.sprite_bytes = loaded_rom_set.regions[1] != nullptr ? loaded_rom_set.region_sizes[1] : 0;
  vb.sprite_mask = vb.sprite_bytes - 1;
}

void video_draw_sprites() {
  video_setup();
  const VideoConfig& c = config();
  VideoBuffers& vb = video_buffers;
  std::memset(vb.sprites, 0, sizeof vb.sprites);
  const u8* gfx = loaded_rom_set.regions[1];
  if (vb.sprite_bytes == 0 || gfx == nullptr) return;
  const u32 even_shift = c.sprite_nibble_order == 0 ? 4 : 0;
  const u32 bank_start = (board_memory.video_regs[4] & 3) * c.sprite_bank_size;
  const u32 entries = c.sprite_bank_size / 8;
  u32 budget = 0;
  for (u32 e = 0; e < entries; e++) {
    budget += 32;
    if (budget > sprite_budget) return;
    u16 w[5];
    for (u32 i = 0; i < 5; i++) w[i] = board_memory.sprite_ram[(bank_start + e * 8 + i) % sprite_ram_words];
    const u32 width = (w[4] >> 8 & 31) * 16;
    const u32 height = (w[4] & 31) * 16;
    if (width == 0 || height == 0) continue;
    const i32 x = sign_extend10(w[2]);
    const i32 y = sign_extend10(w[3]);
    if (x + static_cast<i32>(width) <= 0 || x >= static_cast<i32>(video_width) ||
        y + static_cast<i32>(height) <= 0 || y >= static_cast<i32>(video_height))
      continue;
    budget += width * height;
    if (budget > sprite_budget) return;

    const bool flip_y = (w[0] & 4) != 0;
    const bool flip_x = (w[0] & 8) != 0;
    const u16 ink = static_cast<u16>((w[0] >> 8 & 63) << 8 | (w[0] >> 4 & 3) << 14);
    const u32 base = ((w[0] & 3u) << 16 | w[1]) * 256;
    const u32 c0 = x < 0 ? static_cast<u32>(-x) : 0;
    const u32 c1 = std::min<u32>(width, static_cast<u32>(static_cast<i32>(video_width) - x));
    const u32 r0 = y < 0 ? static_cast<u32>(-y) : 0;
    const u32 r1 = std::min<u32>(height, static_cast<u32>(static_cast<i32>(video_height) - y));
    for (u32 r = r0; r < r1; r++) {
      const u32 src_row = flip_y ? height - 1 - r : r;
      u16* dst = vb.sprites + static_cast<u32>(y + static_cast<i32>(r)) * video_width +
                 static_cast<u32>(x + static_cast<i32>(c0));
      const u32 row_index = base + src_row * width;
      if (flip_x)
        sprite_row<true>(dst, gfx, vb.sprite_bytes, vb.sprite_mask, row_index + width - 1 - c0, c1 - c0,
                         ink, even_shift);
      else
        sprite_row<false>(dst, gfx, vb.sprite_bytes, vb.sprite_mask, row_index + c0, c1 - c0, ink,
                          even_shift);
    }
  }
}

namespace {

// Writes the pixels tx..tx+run-1 of a tile row: pen | base, 0 for pen 0.
inline void put_pens(u16* out, u64 pens, u32 tx, u32 run, u16 base) {
  for (u32 t = 0; t < run; t++) {
    const u16 pen = static_cast<u16>(pens >> ((tx + t) * 8) & 15);
    out[t] = pen != 0 ? static_cast<u16>(pen | base) : 0;
  }
}

// The 8 pixels of a tile row (4 bytes, left pixel in the high nibble): pen | base, 0 for pen 0.
inline void put_tile_row(u16* out, const u8* row, u16 base) {
#if KV_VIDEO_SSE2
  u32 r;
  std::memcpy(&r, row, 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i nibble = _mm_set1_epi8(15);
  const __m128i b = _mm_cvtsi32_si128(static_cast<int>(r));
  const __m128i pens8 = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(b, 4), nibble), _mm_and_si128(b, nibble));
  const __m128i p = _mm_unpacklo_epi8(pens8, zero);
  const __m128i v = _mm_andnot_si128(_mm_cmpeq_epi16(p, zero), _mm_or_si128(p, _mm_set1_epi16(static_cast<short>(base))));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
#else
  put_pens(out, tile_row_pens(row), 0, 8, base);
#endif
}

// video_render_layer_line without the set-up, for the per-picture loops.
void render_layer_line(u32 k, i32 x, u32 y, LayerLineBuffers& line) {
  const VideoConfig& c = config();
  const u32 count = k < video_max_layers ? video_buffers.tile_counts[k] : 0;
  const u8* gfx = k < video_max_layers ? loaded_rom_set.regions[2 + k] : nullptr;
  if (count == 0 || gfx == nullptr) {
    std::memset(line.pixel, 0, sizeof line.pixel);
    return;
  }
  const u16* vram = board_memory.vram[k];
  const u16* ctrl = board_memory.layer_ctrl[k];
  const bool big = (c.small_tile_layers >> k & 1) == 0 && (ctrl[1] & 0x2000) != 0;
  const u32 layer_key = (ctrl[2] & 3u) << 2 | k;
  const bool pow2 = (count & (count - 1)) == 0;
  const u32 row_in_tile = (y & 7) * 4;
  const u16* map_row = big ? vram + ((y >> 4) & 31) * 32 * 2 : vram + 0x2000 + ((y >> 3) & 63) * 64 * 2;
  const u32 half = big ? ((y >> 3) & 1) * 2 : 0;

  // The 8-pixel tile column at map x px: its row of graphics and the pixels'
  // common upper bits.
  auto tile_at = [&](u32 px, const u8*& row) -> u16 {
    u32 attr, tile;
    if (big) {
      const u16* cell = map_row + (px >> 4) * 2;
      attr = cell[0];
      tile = static_cast<u32>(cell[1]) * 4 + half + ((px >> 3) & 1);
    } else {
      const u16* cell = map_row + (px >> 3) * 2;
      attr = cell[0];
      tile = (attr & 3) << 16 | cell[1];
    }
    tile = pow2 ? tile & (count - 1) : tile % count;
    row = gfx + tile * tile_bytes + row_in_tile;
    return static_cast<u16>(((attr >> 14) << 4 | layer_key) << 10 | (attr >> 8 & 63) << 4);
  };

  u32 px = static_cast<u32>(x) & 0x1FF;
  u32 i = 0;
  const u8* row;
  if (const u32 tx = px & 7; tx != 0) {
    const u16 base = tile_at(px, row);
    put_pens(line.pixel, tile_row_pens(row), tx, 8 - tx, base);
    i = 8 - tx;
    px = (px + i) & 0x1FF;
  }
  for (; i + 8 <= video_width; i += 8, px = (px + 8) & 0x1FF) {
    const u16 base = tile_at(px, row);
    put_tile_row(line.pixel + i, row, base);
  }
  if (i < video_width) {
    const u16 base = tile_at(px, row);
    put_pens(line.pixel + i, tile_row_pens(row), 0, video_width - i, base);
  }
}

}  // namespace

void video_render_layer_line(u32 k, i32 x, u32 y, LayerLineBuffers& line) {
  video_setup();
  render_layer_line(k, x, y, line);
}

void video_render_tile_layers(u32* frame, u32* const* layer_buffers) {
  video_setup();
  const VideoConfig& c = config();
  build_colour_table(c);
  render_tile_layers(c, frame, frame != nullptr ? LineMode::over_frame : LineMode::none, layer_buffers);
}

void video_compose_frame(u32* frame) { video_compose_picture(frame, nullptr); }

void video_compose_picture(u32* frame, u32* picture) {
  video_setup();
  const VideoConfig& c = config();
  build_colour_table(c);
  // Background, layers and sprites line by line, each pixel written once.
  render_tile_layers(c, frame, LineMode::full_frame, nullptr, picture);
}

u32 video_render_layers_apart(u32* const* buffers, u32* background) {
  video_setup();
  const VideoConfig& c = config();
  build_colour_table(c);
  const u32 n = layer_count(c);
  render_tile_layers(c, nullptr, LineMode::none, buffers);
  u32* out = buffers[n];
  const u16* sprites = video_buffers.sprites;
  for (u32 i = 0; i < video_pixels; i++) {
    const u16 s = sprites[i];
    const u32 present = 0u - static_cast<u32>(s != 0);
    out[i] = (sprite_colour(s) | static_cast<u32>((s >> 14) + 1) << 24) & present;
  }
  if (background != nullptr) *background = colour_table[background_entry];
  return n + 1;
}

void video_merge_layers(const u32* const* buffers, u32 count, u32 background, u32 pixel_count,
                        u32* out) {
  if (count == 0) {
    std::fill(out, out + pixel_count, background & 0xFFFFFF);
    return;
  }
  const u32 tiles = count - 1;
  const u32* sprites = buffers[tiles];
  u32 i = 0;
#if KV_VIDEO_SSE2
  const __m128i sign = _mm_set1_epi32(static_cast<int>(0x80000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi32(1);
  const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
  const __m128i bg = _mm_set1_epi32(static_cast<int>(background));
  auto load = [](const u32* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto select = [](__m128i m, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); };
  for (; i + 4 <= pixel_count; i += 4) {
    // Unsigned maximum of the tile buffers through the signed comparison.
    __m128i best = sign;
    for (u32 k = 0; k < tiles; k++) {
      const __m128i v = _mm_xor_si128(load(buffers[k] + i), sign);
      best = select(_mm_cmpgt_epi32(v, best), v, best);
    }
    const __m128i tile = _mm_xor_si128(best, sign);
    const __m128i no_tile = _mm_cmpeq_epi32(tile, zero);
    const __m128i rank = _mm_andnot_si128(
        no_tile, _mm_add_epi32(_mm_srli_epi32(_mm_sub_epi32(_mm_srli_epi32(tile, 24), one), 4), one));
    const __m128i s = load(sprites + i);
    // key - 1 >= rank, with key = 0 taken as 2^32 - 1 as in unsigned arithmetic.
    const __m128i key_less_one = _mm_xor_si128(_mm_sub_epi32(_mm_srli_epi32(s, 24), one), sign);
    const __m128i shows = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpeq_epi32(s, zero), _mm_cmpgt_epi32(_mm_xor_si128(rank, sign), key_less_one)),
        _mm_set1_epi32(-1));
    const __m128i v = select(shows, s, select(no_tile, bg, tile));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(v, rgb));
  }
#endif
  for (; i < pixel_count; i++) {
    u32 tile = 0;
    for (u32 k = 0; k < tiles; k++) tile = std::max(tile, buffers[k][i]);
    // The tile pixel's priority + 1, as the composition's tile priority map holds it.
    const u32 tile_rank = tile != 0 ? (((tile >> 24) - 1) >> 4) + 1 : 0;
    const u32 s = sprites[i];
    u32 v = background;
    if (s != 0 && (s >> 24) - 1 >= tile_rank)
      v = s;
    else if (tile != 0)
      v = tile;
    out[i] = v & 0xFFFFFF;
  }
}

void video_rotate_frame(const u32* source, u32* destination) {
  for (u32 y0 = 0; y0 < video_height; y0 += turn_block) turn_lines(source, destination, y0);
}
