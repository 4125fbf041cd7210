// The video chip against a plain per-pixel reference renderer written from the
// chip's description, on synthetic graphics whose pens depend on the tile and
// the position in it.
#include "board/video.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/romset.h"
#include "support/video_fixture.h"

namespace video_test {

// ---------------------------------------------------------------- reference

int mod(int a, int m) { return ((a % m) + m) % m; }

// Each colour word holds blue in bits 0-4, red in bits 5-9 and green in bits 10-14; bit 15 has no
// effect. A 5-bit part v widens to v * 8 + v / 4, so 0 stays 0, 16 gives 132 and 31 reaches the
// full 255. Indices past 0x7FF wrap.
u32 ref_colour(u32 palette_index) {
  const u16 w = board_memory.palette_ram[palette_index % 0x800];
  const u32 b = w & 31, r = (w >> 5) & 31, g = (w >> 10) & 31;
  return (r * 8 + r / 4) << 16 | (g * 8 + g / 4) << 8 | (b * 8 + b / 4);
}

// Where a picture pixel comes from, for the failure messages.
struct Source {
  // The defaults describe a pixel that nothing covers, so ref_compose can fill its source list
  // with Source{} and overwrite only the pixels where a tile or sprite shows.
  enum Kind { background, layer, sprite } kind = background;
  int layer_no = 0, cell_x = 0, cell_y = 0, entry = 0;
  u32 tile = 0, pen = 0, colour = 0, priority = 0, palette_index = 0x7F0;

  std::string text() const {
    char s[160];
    if (kind == background)
      std::snprintf(s, sizeof s, "background (palette %03X)", palette_index);
    else if (kind == layer)
      std::snprintf(s, sizeof s, "layer %d cell (%d,%d) tile %05X pen %u colour %u prio %u (palette %03X)",
                    layer_no, cell_x, cell_y, tile, pen, colour, priority, palette_index);
    else
      std::snprintf(s, sizeof s, "sprite entry %d pen %u colour %u prio %u (palette %03X)", entry, pen,
                    colour, priority, palette_index);
    return s;
  }
};

// With has false the pixel is transparent and the other fields must not decide anything. The key
// ranks the three layers against each other, while tile_priority alone is what sprites are
// compared with. The src part feeds the failure messages and also supplies the palette index that
// ref_compose draws.
struct RefLayerPixel {
  bool has = false;
  u32 pen = 0, colour = 0, tile_priority = 0, key = 0;
  Source src;
};

// A tile is 8 x 8 pixels at 4 bits each: 32 bytes, 4 to a row, with the left pixel of each pair in
// the high nibble. Tile numbers wrap at the count of whole tiles in the region. A missing region,
// or one under 32 bytes, has a count of 0 and gives pen 0, which also avoids dividing by zero.
u32 ref_tile_pen(u32 k, u32 tile, u32 x, u32 y) {
  const u8* g = loaded_rom_set.regions[2 + k];
  const u32 count = g != nullptr ? loaded_rom_set.region_sizes[2 + k] / 32 : 0;
  if (count == 0) return 0;
  const u8 byte = g[(tile % count) * 32 + y * 4 + x / 2];
  return x % 2 == 0 ? byte >> 4 : byte & 15;
}

// Works backwards from screen pixel (i, j) to a map position, then to the cell, the tile and the
// pen. It uses board_memory and the tile region directly and none of the renderer's buffers, so
// the two results stay independent.
RefLayerPixel ref_layer_pixel(int k, int i, int j) {
  RefLayerPixel out;
  const u16* ctrl = board_memory.layer_ctrl[k];
  // Bit 4 of the third control word turns the layer off; the default result is transparent.
  if (ctrl[2] & 0x10) return out;
  const bool text_layer = k == 2;
  // Layer 2 ignores the 16 x 16 bit here and the line scroll bits below, which
  // TextLayerIgnoresTileSizeAndLineScroll checks.
  const bool big = !text_layer && (ctrl[1] & 0x2000);
  const int a = k + (big ? 1 : 9);
  // The fixed horizontal offset depends on the layer and on its tile size. For layer 0 with 8 x 8
  // tiles and video register 0 at zero, a is 9, so the map starts at scroll - 10; with 16 x 16
  // tiles a is 1 and it starts at scroll - 18.
  int x = (ctrl[0] & 0x1FF) + a - board_memory.video_regs[0] - 19;
  // The screen row j is already part of y, because the line scroll entry is chosen by the scrolled
  // row. Wrapping at 0x10000 keeps y from going negative and does not alter the later mod 512,
  // since 512 divides 0x10000.
  int y = mod((ctrl[1] & 0x1FF) - board_memory.video_regs[1] + 18 + j, 0x10000);
  if (!text_layer && ((ctrl[0] & 0x4000) || (ctrl[1] & 0x4000))) {
    // The entry is one behind the scrolled row: row 1 uses entry 0, and row 0 wraps round to entry
    // 511. An entry is two words, x then y, in a table at byte 0x1000 of the layer's memory.
    const int entry = mod(y - 1, 512);
    const u16 lx = board_memory.vram[k][0x1000 / 2 + entry * 2];
    const u16 ly = board_memory.vram[k][0x1000 / 2 + entry * 2 + 1];
    // The x word is added to the scroll, but the y word replaces the row outright. The x word is
    // unsigned, yet 0xFFFF still acts as -1, because the sum is taken mod 512 below.
    if (ctrl[0] & 0x4000) x += lx;
    if (ctrl[1] & 0x4000) y = ly;
  }
  // The map repeats every 512 pixels both ways. x can be negative after the offsets, which is why
  // mod is used and not a bare %.
  const int px = mod(x + i, 512);
  const int py = mod(y, 512);
  u16 attr, code;
  u32 tile;
  if (big) {
    const int cx = px / 16, cy = py / 16;
    attr = board_memory.vram[k][(cy * 32 + cx) * 2];
    code = board_memory.vram[k][(cy * 32 + cx) * 2 + 1];
    // A 16 x 16 cell is four consecutive 8 x 8 tiles in the order top left, top right, bottom
    // left, bottom right. The pixel at (9, 3) of a cell with code 5 thus comes from tile 5 * 4 + 0
    // + 1 = 21.
    tile = code * 4u + ((py / 8) % 2) * 2 + (px / 8) % 2;
    out.src.cell_x = cx;
    out.src.cell_y = cy;
  } else {
    const int cx = px / 8, cy = py / 8;
    // The 8 x 8 map is 64 cells wide and starts at byte 0x4000, whereas the 16 x 16 map is 32
    // cells wide and starts at byte 0. Here the two low attribute bits extend the code to 18 bits.
    attr = board_memory.vram[k][0x4000 / 2 + (cy * 64 + cx) * 2];
    code = board_memory.vram[k][0x4000 / 2 + (cy * 64 + cx) * 2 + 1];
    tile = (attr & 3u) * 65536 + code;
    out.src.cell_x = cx;
    out.src.cell_y = cy;
  }
  out.pen = ref_tile_pen(k, tile, px % 8, py % 8);
  out.colour = (attr >> 8) & 63;
  out.tile_priority = attr >> 14;
  out.has = out.pen != 0;
  // Tile priority outweighs everything else, because layer priority and layer number add at most 3
  // * 4 + 2 = 14, less than one tile priority step of 16. As k differs between layers, two layers
  // can't have equal keys.
  out.key = out.tile_priority * 16 + (ctrl[2] & 3) * 4 + k;
  out.src.kind = Source::layer;
  out.src.layer_no = k;
  out.src.tile = tile;
  out.src.pen = out.pen;
  out.src.colour = out.colour;
  out.src.priority = out.tile_priority;
  // Tiles use the upper half of the palette. The highest index is 63 * 16 + 0x400 + 15 = 0x7FF.
  out.src.palette_index = (out.colour * 16 + 0x400 + out.pen) % 0x800;
  return out;
}

struct RefSpritePixel {
  bool has = false;
  u32 pen = 0, colour = 0, priority = 0;
  int entry = -1;
};

// The sprite buffer, pixel by pixel.
std::vector<RefSpritePixel> ref_sprites() {
  // Entries start with has false, so a missing sprite region, tested just below, yields an empty
  // buffer.
  std::vector<RefSpritePixel> buf(video_pixels);
  const u8* g = loaded_rom_set.regions[1];
  const u32 size = g != nullptr ? loaded_rom_set.region_sizes[1] : 0;
  if (size == 0) return buf;
  // A bank is 0x2000 words: 1,024 entries of 8 words each.
  const u16* bank = board_memory.sprite_ram + (board_memory.video_regs[4] & 3) * 0x2000;
  u32 budget = 0;
  for (int e = 0; e < 1024; e++) {
    const u16* w = bank + e * 8;
    // Each entry reached costs 32 units before its size or place is looked at, so empty and
    // off-screen entries use up budget too. Reaching exactly 243,712 is still allowed; going past
    // it ends the whole list.
    budget += 32;
    if (budget > 243712) break;
    const int width = ((w[4] >> 8) & 31) * 16, height = (w[4] & 31) * 16;
    if (width == 0 || height == 0) continue;
    // Positions are 10-bit two's complement: 0x3F8 has bit 9 set and becomes 1016 - 1024 = -8.
    const int x = (w[2] & 0x200) ? (w[2] & 0x3FF) - 1024 : (w[2] & 0x3FF);
    const int y = (w[3] & 0x200) ? (w[3] & 0x3FF) - 1024 : (w[3] & 0x3FF);
    if (x + width <= 0 || x >= 320 || y + height <= 0 || y >= 240) continue;
    // A sprite that touches the screen pays for its full area, including the part clipped away.
    // This comes after the off-screen test, so a sprite that is wholly outside pays only its 32. A
    // sprite that does not fit is dropped whole, not cut short.
    budget += width * height;
    if (budget > 243712) break;
    const u32 code = (w[0] & 3u) << 16 | w[1];
    for (int row = 0; row < height; row++) {
      for (int col = 0; col < width; col++) {
        const int sx = x + col, sy = y + row;
        if (sx < 0 || sx >= 320 || sy < 0 || sy >= 240) continue;
        const u32 src_row = (w[0] & 4) ? height - 1 - row : row;
        const u32 src_col = (w[0] & 8) ? width - 1 - col : col;
        // The pixels of a sprite lie in one run, row after row at the sprite's own width, and the
        // code counts blocks of 256 pixels. For a 32-pixel-wide sprite of code 2, row 1 column 3
        // is pixel 512 + 32 + 3 = 547, the low nibble of byte 273.
        const u32 index = code * 256 + src_row * width + src_col;
        // Masking with size - 1 keeps the byte index inside the region for any size, but it is a
        // plain wrap only when the size is a power of two.
        const u8 byte = g[(index / 2) & (size - 1)];
        const u32 pen = index % 2 == 0 ? byte >> 4 : byte & 15;
        if (pen == 0) continue;
        // A later entry overwrites an earlier one whatever their priorities are. Priority only
        // matters against tiles, in ref_compose, so a sprite hidden behind a tile can still hide
        // an earlier sprite.
        RefSpritePixel& p = buf[sy * 320 + sx];
        p.has = true;
        p.pen = pen;
        p.colour = (w[0] >> 8) & 63;
        p.priority = (w[0] >> 4) & 3;
        p.entry = e;
      }
    }
  }
  return buf;
}

// The composed picture, and where each pixel came from.
void ref_compose(std::vector<u32>& frame, std::vector<Source>& sources) {
  frame.assign(video_pixels, ref_colour(0x7F0));
  sources.assign(video_pixels, Source{});
  const std::vector<RefSpritePixel> sprites = ref_sprites();
  for (int j = 0; j < 240; j++) {
    for (int i = 0; i < 320; i++) {
      RefLayerPixel best;
      for (int k = 0; k < 3; k++) {
        RefLayerPixel p = ref_layer_pixel(k, i, j);
        // Keys differ between layers, so the strict comparison gives one winner that does not
        // depend on the loop's order.
        if (p.has && (!best.has || p.key > best.key)) best = p;
      }
      const int n = j * 320 + i;
      u32 tile_rank = 0;
      if (best.has) {
        frame[n] = ref_colour(best.src.palette_index);
        sources[n] = best.src;
        // Rank 0 means no tile, so a sprite of any priority shows there. Otherwise the rank is the
        // tile priority plus 1, and a sprite needs a higher priority than the tile: sprite 2 shows
        // over tile 1 (2 >= 2) but not over tile 2 (2 >= 3 fails).
        tile_rank = best.tile_priority + 1;
      }
      const RefSpritePixel& s = sprites[n];
      if (s.has && s.priority >= tile_rank) {
        Source src;
        src.kind = Source::sprite;
        src.entry = s.entry;
        src.pen = s.pen;
        src.colour = s.colour;
        src.priority = s.priority;
        // Sprites use the lower half of the palette, up to 63 * 16 + 15 = 0x3FF.
        src.palette_index = (s.colour * 16 + s.pen) % 0x800;
        frame[n] = ref_colour(src.palette_index);
        sources[n] = src;
      }
    }
  }
}

// Names the palette index a picture colour came from.
std::string palette_name(u32 colour) {
  static std::map<u32, u32> index;
  // The map is rebuilt on each call, since palette RAM changes between cases. If several entries
  // hold the same colour, the highest index is the one named, so the name in a message can differ
  // from the entry really used.
  index.clear();
  for (u32 i = 0; i < 0x800; i++) index[ref_colour(i)] = i;
  auto it = index.find(colour);
  char s[64];
  if (it == index.end())
    std::snprintf(s, sizeof s, "colour %06X of no palette entry", colour);
  else
    std::snprintf(s, sizeof s, "palette %03X", it->second);
  return s;
}

// Compares a picture with the reference; reports the first few pixels that differ.
::testing::AssertionResult same_picture(const u32* got, const std::vector<u32>& want,
                                        const std::vector<Source>& sources) {
  int bad = 0;
  std::string text;
  for (u32 n = 0; n < video_pixels; n++) {
    if (got[n] == want[n]) continue;
    // Every difference is counted, but only the first five are described, to keep the message
    // readable.
    if (++bad <= 5)
      text += "\n  (" + std::to_string(n % 320) + "," + std::to_string(n / 320) + "): got " +
              palette_name(got[n]) + ", want " + sources[n].text();
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ:" << text;
}

// ---------------------------------------------------------------- fixture

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_description_ = board_description;
    board_description = &korvalis_board;
    video_test_clear_state();
  }
  void TearDown() override { board_description = saved_description_; }

  // A layer showing one 8 x 8 cell: text layer 2 with tile `tile` at the top left.
  static void put_text_cell(u32 cx, u32 cy, u16 attr, u16 code) {
    board_memory.vram[2][0x2000 + (cy * 64 + cx) * 2] = attr;
    board_memory.vram[2][0x2000 + (cy * 64 + cx) * 2 + 1] = code;
  }
  // All three layers off.
  static void layers_off() {
    for (auto& c : board_memory.layer_ctrl) c[2] = 0x10;
  }
  // Writes into the bank that video register 4 selects at the time of the call, so choose the bank
  // first. Sizes are in units of 16 pixels. Negative positions keep their low ten bits: -8 is
  // stored as 0x3F8, which ref_sprites reads back as -8.
  static void set_sprite(u32 entry, u16 attr, u16 code, int x, int y, u32 w16, u32 h16) {
    u16* w = board_memory.sprite_ram + (board_memory.video_regs[4] & 3) * 0x2000 + entry * 8;
    w[0] = attr;
    w[1] = code;
    w[2] = static_cast<u16>(x & 0x3FF);
    w[3] = static_cast<u16>(y & 0x3FF);
    w[4] = static_cast<u16>(w16 << 8 | h16);
  }

  // Compares the renderer with the reference for whatever state the test has set up. The sprite
  // buffer has to be drawn before composing, because video_compose_frame takes sprites from it,
  // while ref_compose computes its own from sprite RAM.
  void check_against_reference(const char* what) {
    SCOPED_TRACE(what);
    video_draw_sprites();
    std::vector<u32> frame(video_pixels);
    video_compose_frame(frame.data());
    std::vector<u32> want;
    std::vector<Source> sources;
    ref_compose(want, sources);
    EXPECT_TRUE(same_picture(frame.data(), want, sources));
    // Composed with the upright picture: the same frame, and the picture its
    // quarter turn counter-clockwise.
    std::vector<u32> again(video_pixels), picture(video_pixels);
    video_compose_picture(again.data(), picture.data());
    EXPECT_EQ(again, frame);
    // The picture is 240 wide and 320 high: frame pixel (x, y) lands in column y of row 319 - x.
    // One flag gathers the result, so a wrong turn gives one failure and not 76,800.
    bool upright = true;
    for (u32 y = 0; y < 240; y++)
      for (u32 x = 0; x < 320; x++) upright = upright && picture[(319 - x) * 240 + y] == frame[y * 320 + x];
    EXPECT_TRUE(upright);
  }

  const BoardDescription* saved_description_ = nullptr;
};

// ---------------------------------------------------------------- sprites

TEST_F(VideoTest, SpriteBufferMatchesReference) {
  VideoTestRoms roms;
  struct Case {
    u32 seed, count;
    u16 bank;
  } cases[] = {{1, 40, 0}, {2, 120, 1}, {3, 400, 2}, {4, 1024, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    board_memory.video_regs[4] = c.bank;
    video_test_random_sprites(c.seed, c.count);
    video_draw_sprites();
    const std::vector<RefSpritePixel> want = ref_sprites();
    int bad = 0;
    for (u32 n = 0; n < video_pixels; n++) {
      const RefSpritePixel& r = want[n];
      // A buffer word holds the pen in bits 0-3, the colour in bits 8-13 and the priority in bits
      // 14-15. Pen 0 is not drawn, so the word 0 can only mean that no sprite is there.
      const u16 expect = r.has ? static_cast<u16>(r.pen | r.colour << 8 | r.priority << 14) : 0;
      if (video_buffers.sprites[n] != expect && ++bad <= 5)
        ADD_FAILURE() << "(" << n % 320 << "," << n / 320 << ") got " << video_buffers.sprites[n]
                      << " want " << expect << " from entry " << r.entry;
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(VideoTest, SpriteClippingFlipsAndBudget) {
  VideoTestRoms roms;
  // Pixel (col, row) of a 16 x 16 sprite of code c has pixel index c * 256 + row * 16 + col.
  auto pen_at = [](u32 code, u32 col, u32 row) { return video_test_sprite_pen(code * 256 + row * 16 + col); };

  // At x = -8 a 16-pixel sprite shows its right half at columns 0-7.
  set_sprite(0, 0x0500, 7, -8, 10, 1, 1);
  video_draw_sprites();
  for (u32 col = 0; col < 8; col++) {
    // Screen column 0 shows source column 8, since the sprite's first 8 columns lie left of the
    // screen.
    const u32 pen = pen_at(7, col + 8, 0);
    EXPECT_EQ(video_buffers.sprites[10 * 320 + col], pen ? (pen | 0x0500) : 0) << col;
  }
  EXPECT_EQ(video_buffers.sprites[10 * 320 + 8], 0);

  // Flip x and flip y read the source from the other end.
  set_sprite(0, 0x0C30 | 4 | 8, 9, 100, 50, 1, 1);
  video_draw_sprites();
  for (u32 row = 0; row < 16; row++)
    for (u32 col = 0; col < 16; col++) {
      // With both flips set, the sprite's top left pixel shows source pixel (15, 15).
      const u32 pen = pen_at(9, 15 - col, 15 - row);
      // The attribute's colour bits keep their place, but its priority moves from bits 4-5 to bits
      // 14-15: 0x0C30 becomes 0x0C00 | 3 << 14.
      ASSERT_EQ(video_buffers.sprites[(50 + row) * 320 + 100 + col], pen ? (pen | 0x0C00 | 3 << 14) : 0)
          << col << "," << row;
    }
}

TEST_F(VideoTest, SpriteBudgetDropsTheLaterSprites) {
  VideoTestRoms roms;
  // Entries 0 and 1 are large; entry 1023, a 16 x 16 sprite, is drawn only
  // while the budget lasts. The 1,024 entries cost 32,768, leaving 824 units
  // of 16 x 16 pixels.
  struct Case {
    const char* what;
    // The products of these sizes are units of 256 pixels. 31 * 26 + 1 * 17 = 823, and entry 1023
    // adds 1 to reach 824, which just fits. With a height of 18 the sum is 825 and the last sprite
    // is dropped. 31 * 31 = 961 is too much by itself.
    u32 w0, h0, w1, h1;  // sizes of entries 0 and 1 / 16, on the screen
    bool last_drawn;
  } cases[] = {
      {"well inside", 25, 20, 1, 1, true},
      {"exactly the budget", 31, 26, 1, 17, true},
      {"one unit past it", 31, 26, 1, 18, false},
      {"one sprite alone past it", 31, 31, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(board_memory.sprite_ram, 0, sizeof board_memory.sprite_ram);
    set_sprite(0, 0, 0, 0, 0, c.w0, c.h0);
    set_sprite(1, 0, 0, 0, 0, c.w1, c.h1);
    // The last sprite gets colour 1 because entry 0 can cover this place with colour 0; the check
    // below therefore looks for the colour and not merely for a pixel.
    set_sprite(1023, 0x0100, 1, 300, 200, 1, 1);
    video_draw_sprites();
    bool any = false;
    for (u32 row = 0; row < 16; row++)
      for (u32 col = 0; col < 16; col++) any |= (video_buffers.sprites[(200 + row) * 320 + 300 + col] >> 8) == 1;
    EXPECT_EQ(any, c.last_drawn);
  }
  // A sprite wholly off the screen (x = 320) costs only its 32.
  std::memset(board_memory.sprite_ram, 0, sizeof board_memory.sprite_ram);
  // If the area of these 496 x 496 sprites were charged, the first one alone would end the list
  // and entry 1023 would not appear.
  for (u32 e = 0; e < 1023; e++) set_sprite(e, 0, 0, 320, 0, 31, 31);
  set_sprite(1023, 0x0100, 1, 300, 200, 1, 1);
  video_draw_sprites();
  bool any = false;
  for (u32 row = 0; row < 16; row++)
    for (u32 col = 0; col < 16; col++) any |= video_buffers.sprites[(200 + row) * 320 + 300 + col] != 0;
  EXPECT_TRUE(any);
}

// ---------------------------------------------------------------- layers

TEST_F(VideoTest, ComposedPictureMatchesReference) {
  VideoTestRoms roms;
  struct Case {
    u32 seed;
    u32 sprites;
    const char* what;
    // Runs after the random state is written, so that its register changes are not overwritten.
    void (*tweak)();
  } cases[] = {
      {11, 0, "layers only", nullptr},
      {12, 60, "layers and sprites", nullptr},
      {13, 300, "sprites past the budget", nullptr},
      {14, 60, "16 x 16 tiles with line scroll on layers 0 and 1",
       [] {
         // Layer 0 gets line scroll in both directions along with 16 x 16 tiles. Layer 1 keeps 8 x
         // 8 tiles and takes only its row from the table, so the two scroll bits are also tested
         // apart.
         board_memory.layer_ctrl[0][0] |= 0x4000;
         board_memory.layer_ctrl[0][1] |= 0x2000 | 0x4000;
         board_memory.layer_ctrl[1][1] = static_cast<u16>((board_memory.layer_ctrl[1][1] | 0x4000) & ~0x2000);
       }},
      {15, 60, "layer 1 off", [] { board_memory.layer_ctrl[1][2] |= 0x10; }},
      {16, 60, "equal layer priorities", [] {
         // Assigning the whole word also clears the off bit. With equal layer priorities, tiles of
         // equal priority are decided by the layer number.
         for (auto& c : board_memory.layer_ctrl) c[2] = 2;
       }},
  };
  for (const Case& c : cases) {
    video_test_random_layers(c.seed);
    video_test_random_sprites(c.seed, c.sprites);
    if (c.tweak) c.tweak();
    check_against_reference(c.what);
  }
}

TEST_F(VideoTest, TextLayerIgnoresTileSizeAndLineScroll) {
  VideoTestRoms roms;
  video_test_random_layers(21);
  layers_off();
  // Turns the text layer back on, so it is the only tile layer in the picture.
  board_memory.layer_ctrl[2][2] = 0;
  std::vector<u32> plain(video_pixels), with_bits(video_pixels);
  // One sprite pass serves both compositions, which leaves the control bits as the only difference
  // between them.
  video_draw_sprites();
  video_compose_frame(plain.data());
  board_memory.layer_ctrl[2][0] |= 0x4000;
  board_memory.layer_ctrl[2][1] |= 0x2000 | 0x4000;
  video_compose_frame(with_bits.data());
  EXPECT_EQ(plain, with_bits);
  check_against_reference("text layer");
}

TEST_F(VideoTest, PriorityRules) {
  VideoTestRoms roms;
  // Layers 0 and 2 both 8 x 8 with a tile in the screen's top left cell; the
  // cell's scroll puts map cell (c, r) at screen (8c, 8r) when the scroll is
  // chosen to cancel the fixed offsets.
  auto place = [](u32 k, u16 attr, u16 code) {
    // x = scroll + k + 9 - 19 = 0 and y = scroll + 18 = 0 (mod 512).
    board_memory.layer_ctrl[k][0] = static_cast<u16>((10 - k) & 0x1FF);
    board_memory.layer_ctrl[k][1] = static_cast<u16>((512 - 18) & 0x1FF);
    board_memory.vram[k][0x2000] = attr;
    board_memory.vram[k][0x2001] = code;
  };
  // A tile whose pens at row 0 are all non-zero in both layers.
  auto solid_tile = [](u32 k) {
    // The search has no upper limit: it relies on the synthetic graphics containing a tile with no
    // zero pen in row 0.
    for (u32 t = 0;; t++) {
      bool solid = true;
      for (u32 x = 0; x < 8; x++) solid &= video_test_tile_pen(k, t, x, 0) != 0;
      if (solid) return static_cast<u16>(t);
    }
  };
  struct Case {
    const char* what;
    // Worked through ref_layer_pixel's key, the second case gives layer 0 2 * 16 + 0 + 0 = 32
    // against 16 + 3 * 4 + 2 = 30 for layer 2. In the third it is 16 + 8 + 0 = 24 against 16 + 4 +
    // 2 = 22.
    u16 attr0, attr2;       // tile priority bits 14-15
    u16 lp0, lp2;           // layer priorities
    u16 sprite_attr;        // priority bits 4-5; 0xFFFF = no sprite
    const char* winner;     // "0", "2", "sprite"
  } cases[] = {
      {"same priorities: the higher layer", 0x4000, 0x4000, 1, 1, 0xFFFF, "2"},
      {"tile priority beats layer priority", 0x8000, 0x4000, 0, 3, 0xFFFF, "0"},
      {"layer priority breaks a tie", 0x4000, 0x4000, 2, 1, 0xFFFF, "0"},
      {"sprite 2 over tile 2 is hidden", 0x8000, 0x8000, 0, 0, 0x0020, "2"},
      {"sprite 2 over tile 1 shows", 0x4000, 0x4000, 0, 0, 0x0020, "sprite"},
      {"sprite 0 behind tile 0", 0x0000, 0x0000, 0, 0, 0x0000, "2"},
  };
  const u16 t0 = solid_tile(0), t2 = solid_tile(2);
  // A sprite graphic whose first pixel is not transparent.
  u16 code = 0;
  while (video_test_sprite_pen(code * 256u) == 0) code++;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    video_test_clear_state();
    layers_off();
    place(0, static_cast<u16>(c.attr0 | 0x0100), t0);
    place(2, static_cast<u16>(c.attr2 | 0x0200), t2);
    board_memory.layer_ctrl[1][2] = 0x10;
    // Storing the bare priority clears the off bit set by layers_off, so layers 0 and 2 come on
    // here.
    board_memory.layer_ctrl[0][2] = c.lp0;
    board_memory.layer_ctrl[2][2] = c.lp2;
    // Colour 3 puts the sprite in palette row 0x30, while the tiles use rows 0x410 and 0x420, so
    // the expected colour identifies the winner.
    if (c.sprite_attr != 0xFFFF) set_sprite(0, static_cast<u16>(c.sprite_attr | 0x0300), code, 0, 0, 1, 1);
    video_draw_sprites();
    std::vector<u32> frame(video_pixels);
    video_compose_frame(frame.data());
    const u32 px = frame[0];
    const std::string w = c.winner;
    if (w == "sprite")
      EXPECT_EQ(px, ref_colour(0x30 + video_test_sprite_pen(code * 256u)));
    else if (w == "0")
      EXPECT_EQ(px, ref_colour(0x400 + 0x10 + video_test_tile_pen(0, t0, 0, 0)));
    else
      EXPECT_EQ(px, ref_colour(0x400 + 0x20 + video_test_tile_pen(2, t2, 0, 0)));
    check_against_reference(c.what);
  }
}

TEST_F(VideoTest, LayerOffShowsBackground) {
  VideoTestRoms roms;
  video_test_random_layers(31);
  layers_off();
  std::vector<u32> frame(video_pixels);
  video_draw_sprites();
  video_compose_frame(frame.data());
  for (u32 n = 0; n < video_pixels; n++) ASSERT_EQ(frame[n], ref_colour(0x7F0)) << n;
}

TEST_F(VideoTest, OneLayerLine) {
  VideoTestRoms roms;
  video_test_random_layers(71);
  board_memory.layer_ctrl[0][1] |= 0x2000;   // 16 x 16 tiles
  // Clears the off bit and sets layer priority 2, the 2 * 4 in the key checked below.
  board_memory.layer_ctrl[0][2] = 2;
  LayerLineBuffers line;
  video_render_layer_line(0, 1000, 77, line);   // map x 1000 wraps to 488
  for (u32 i = 0; i < video_width; i++) {
    const u32 px = (1000 + i) % 512, py = 77;
    const u32 cell = (py / 16) * 32 + px / 16;
    const u16 attr = board_memory.vram[0][cell * 2];
    // At i = 0, map x is 488 and y is 77: cell 4 * 32 + 30 = 158. Both 77 / 8 = 9 and 488 / 8 = 61
    // are odd, so the tile is the cell's bottom right one, code * 4 + 3.
    const u32 tile = board_memory.vram[0][cell * 2 + 1] * 4u + (py / 8 % 2) * 2 + px / 8 % 2;
    const u32 pen = ref_tile_pen(0, tile, px % 8, py % 8);
    ASSERT_EQ(line.pen(i), pen) << i;
    // A transparent pixel must be 0 as a whole word, not just in its pen, so its colour and
    // priority are not compared.
    if (pen == 0) {
      ASSERT_EQ(line.pixel[i], 0) << i;
      continue;
    }
    ASSERT_EQ(line.colour(i), (attr >> 8) & 63u) << i;
    ASSERT_EQ(line.tile_priority(i), attr >> 14u) << i;
    ASSERT_EQ(line.key(i), (attr >> 14) * 16u + 2 * 4 + 0) << i;
  }
}

TEST_F(VideoTest, TileLayersOverAFrameKeepItWhereNoTileIs) {
  VideoTestRoms roms;
  video_test_random_layers(61);
  board_memory.layer_ctrl[1][2] |= 0x10;
  // Zeroed entries have no size and draw nothing, so each reference source is either a layer or
  // the background.
  std::memset(board_memory.sprite_ram, 0, sizeof board_memory.sprite_ram);
  video_draw_sprites();
  std::vector<u32> want;
  std::vector<Source> sources;
  ref_compose(want, sources);
  constexpr u32 mark = 0x00ABCDEF;
  std::vector<u32> frame(video_pixels, mark);
  // Cleared beforehand so that a 0 afterwards marks a pixel without a tile; a tile leaves its
  // priority plus 1, the same rank that ref_compose uses.
  std::memset(video_buffers.tile_priority, 0, sizeof video_buffers.tile_priority);
  video_render_tile_layers(frame.data(), nullptr);
  for (u32 n = 0; n < video_pixels; n++) {
    // Only tile pixels may be written, so where the reference shows the background the mark must
    // survive.
    if (sources[n].kind == Source::background) want[n] = mark;
    const u32 rank = sources[n].kind == Source::layer ? sources[n].priority + 1 : 0;
    ASSERT_EQ(video_buffers.tile_priority[n], rank) << n;
  }
  EXPECT_TRUE(same_picture(frame.data(), want, sources));
}

// ---------------------------------------------------------------- per-layer buffers

TEST_F(VideoTest, LayersApartMergeToTheComposedPicture) {
  VideoTestRoms roms;
  const u32 seeds[] = {41, 42, 43};
  // The buffers are filled once and reused for the three seeds. Leftover pixels would show up in
  // the comparisons, so the renderer has to write transparent pixels as 0 too.
  std::vector<std::vector<u32>> layers(4, std::vector<u32>(video_pixels, 0xDEADBEEF));
  u32* buffers[4] = {layers[0].data(), layers[1].data(), layers[2].data(), layers[3].data()};
  for (u32 seed : seeds) {
    SCOPED_TRACE(seed);
    video_test_random_layers(seed);
    video_test_random_sprites(seed, 120);
    // A layer that is off still has its buffer: the count stays 4 and its pixels are expected to
    // be 0.
    if (seed == 42) board_memory.layer_ctrl[0][2] |= 0x10;
    video_draw_sprites();
    std::vector<u32> composed(video_pixels), merged(video_pixels);
    video_compose_frame(composed.data());
    u32 background = 0;
    ASSERT_EQ(video_render_layers_apart(buffers, &background), 4u);
    EXPECT_EQ(background, ref_colour(0x7F0));
    video_merge_layers(buffers, 4, background, video_pixels, merged.data());
    EXPECT_EQ(merged, composed);
    // The keys: layer k's pixels carry tile priority x 16 + layer priority x 4 + k + 1.
    for (u32 k = 0; k < 3; k++) {
      const u32 lp = board_memory.layer_ctrl[k][2] & 3;
      const bool off = board_memory.layer_ctrl[k][2] & 0x10;
      // A stride of 97 shares no factor with the width of 320, so the samples move through the
      // columns and do not repeat a few of them.
      for (u32 n = 0; n < video_pixels; n += 97) {
        const RefLayerPixel r = ref_layer_pixel(static_cast<int>(k), static_cast<int>(n % 320),
                                                static_cast<int>(n / 320));
        // The key sits in the top byte above the colour. The + 1 keeps it non-zero even for layer
        // 0 with both priorities 0, so 0 is free to mean transparent. The largest key is 48 + 12 +
        // 2 + 1 = 63.
        const u32 want = off || !r.has ? 0
                                       : ref_colour(r.src.palette_index) |
                                             (r.tile_priority * 16 + lp * 4 + k + 1) << 24;
        ASSERT_EQ(buffers[k][n], want) << "layer " << k << " pixel " << n;
      }
    }
  }
}

TEST_F(VideoTest, MergeRules) {
  // One pixel per case: three tile buffers and the sprite buffer.
  struct Case {
    const char* what;
    // The top byte is the key. For a tile, key / 16 is its priority; for a sprite it is the
    // priority plus 1. So 0x21 is a tile of priority 2 and hides sprite byte 0x03, which is
    // priority 2, while tile 0x11 has priority 1 and lets it show.
    u32 t0, t1, t2, sprite, want;
  } cases[] = {
      {"nothing: background", 0, 0, 0, 0, 0x123456},
      {"largest key wins", 0x05000011, 0x07000022, 0x06000033, 0, 0x000022},
      {"sprite over background", 0, 0, 0, 0x01000044, 0x000044},
      {"sprite 2 under tile 2", 0x21000011, 0, 0, 0x03000044, 0x000011},
      {"sprite 2 over tile 1", 0x11000011, 0, 0, 0x03000044, 0x000044},
      {"sprite 0 under tile 0", 0, 0x01000011, 0, 0x01000044, 0x000011},
      {"sprite 3 under tile 3", 0, 0, 0x3F000011, 0x04000044, 0x000011},
      {"sprite 3 over tile 2", 0, 0, 0x2F000011, 0x04000044, 0x000044},
      {"keys compared unsigned", 0x7F000011, 0x80000022, 0, 0, 0x000022},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Five copies: four merged together and one alone.
    std::vector<u32> b[4] = {std::vector<u32>(5, c.t0), std::vector<u32>(5, c.t1), std::vector<u32>(5, c.t2),
                             std::vector<u32>(5, c.sprite)};
    const u32* buffers[4] = {b[0].data(), b[1].data(), b[2].data(), b[3].data()};
    std::vector<u32> out(5, 0xFFFFFFFF);
    // The background is passed with a non-zero top byte, and the first case expects 0x123456, so
    // that byte must not reach the output.
    video_merge_layers(buffers, 4, 0xAB123456, 5, out.data());
    EXPECT_EQ(out, std::vector<u32>(5, c.want));
  }
}

// ---------------------------------------------------------------- the turn

TEST(VideoRotate, TurnsCounterClockwise) {
  std::vector<u32> src(video_pixels), dst(video_pixels, 0);
  // Each pixel holds its own index, so any misplaced pixel shows up, and its value tells where it
  // came from.
  for (u32 n = 0; n < video_pixels; n++) src[n] = n;
  video_rotate_frame(src.data(), dst.data());
  for (u32 y = 0; y < 240; y++)
    for (u32 x = 0; x < 320; x++) ASSERT_EQ(dst[(319 - x) * 240 + y], y * 320 + x);
  // The source's left column is the bottom row, its top row the left column.
  EXPECT_EQ(dst[319 * 240 + 0], 0u);
  // The source's top right pixel becomes the top left one.
  EXPECT_EQ(dst[0], 319u);
}

// ---------------------------------------------------------------- data and bus

TEST_F(VideoTest, MissingOrShortRegionsDrawNothing) {
  struct Case {
    const char* what;
    VideoRegionSizes sizes;
  } cases[] = {
      {"no regions", {0, {0, 0, 0}}},
      {"shorter than one tile", {1, {31, 16, 1}}},
      {"sizes that are not powers of two", {300001, {33, 100, 1000}}},
      {"tiny sprite region", {3, {0, 0, 32}}},
  };
  for (const Case& c : cases) {
    // By ref_tile_pen's division, regions of 31, 16 and 1 bytes hold no whole tile and stay
    // transparent. One of 33 bytes holds one, so each tile number folds to tile 0, and 100 bytes
    // hold three.
    VideoTestRoms roms(c.sizes);
    video_test_random_layers(51);
    video_test_random_sprites(51, 200);
    check_against_reference(c.what);
  }
  {
    VideoTestRoms roms({0, {0, 0, 0}});
    video_draw_sprites();
    std::vector<u32> frame(video_pixels);
    video_compose_frame(frame.data());
    // Tested against the background colour and not the reference picture, so a mistake common to
    // both renderers would still be caught.
    for (u32 n = 0; n < video_pixels; n++) ASSERT_EQ(frame[n], ref_colour(0x7F0));
  }
}

TEST_F(VideoTest, StateWrittenThroughTheBus) {
  VideoTestRoms roms;
  layers_off();
  // Layer 2 on at scroll (10 - 2, -18): map cell (1, 0) at screen x 8-15.
  bus_write16(0x800000, 8, lane_word);
  bus_write16(0x800002, (512 - 18) & 0x1FF, lane_word);
  // Layer priority 0 with the off bit clear: this write is what turns layer 2 on after layers_off.
  bus_write16(0x800004, 0, lane_word);
  u16 tile = 0;
  while (video_test_tile_pen(2, tile, 0, 0) == 0) tile++;
  // Cell (1, 0) of the 8 x 8 map is bank 2 word 0x2002; 0x404000 mirrors 0x400000.
  bus_write16(0x404004, 0x0500, lane_word);
  bus_write16(0x404006, tile, lane_word);
  // Attribute 0x0500 selects colour 5, which is row 0x50 of the tile half of the palette.
  const u32 index = 0x400 + 0x50 + video_test_tile_pen(2, tile, 0, 0);
  bus_write16(0xA08000 + index * 2, 0x7C1F, lane_word);  // green and blue full, red 0
  // A sprite in bank 1 shown through sprite_bank_select.
  bus_write16(0x900008, 1, lane_word);
  u16 code = 0;
  while (video_test_sprite_pen(code * 256u) == 0) code++;
  // A bank is 0x2000 words, so bank 1 starts 0x4000 bytes into sprite RAM.
  const u32 s = 0x500000 + 0x2000 * 2;
  // Colour 2 and priority 3, which puts the sprite above any tile of priority 0 to 2.
  bus_write16(s + 0, 0x0230, lane_word);
  bus_write16(s + 2, code, lane_word);
  bus_write16(s + 4, 100, lane_word);
  bus_write16(s + 6, 100, lane_word);
  bus_write16(s + 8, 0x0101, lane_word);
  video_draw_sprites();
  std::vector<u32> frame(video_pixels);
  video_compose_frame(frame.data());
  // A scroll of 8 gives 8 + 2 + 9 - 19 = 0, so screen x 8 is the first pixel of map cell 1. Its
  // palette word 0x7C1F has green and blue at 31 and red at 0.
  EXPECT_EQ(frame[8], 0x00FFFFu);
  EXPECT_EQ(frame[100 * 320 + 100], ref_colour(0x20 + video_test_sprite_pen(code * 256u)));
  check_against_reference("bus");
}

TEST(VideoPalette, Conversion) {
  struct Case {
    u16 word;
    // 0x0010 is blue 16, which widens to 16 * 8 + 16 / 4 = 0x84, so the low bits are filled from
    // the high ones. 0x8000 must stay black, as bit 15 is not part of a colour.
    u32 want;
  } cases[] = {
      {0x0000, 0x000000}, {0x001F, 0x0000FF}, {0x03E0, 0xFF0000}, {0x7C00, 0x00FF00},
      {0x0001, 0x000008}, {0x0010, 0x000084}, {0x7FFF, 0xFFFFFF}, {0x8000, 0x000000},
  };
  for (const Case& c : cases) EXPECT_EQ(video_palette_colour(c.word), c.want) << c.word;
}

}  // namespace video_test
