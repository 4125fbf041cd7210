// The stage change screen: a frame of tile blocks on the text layer around the
// window of the large pictures, with the text band beside it.
#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 screen_attribute = 0xDB00;
constexpr u16 stripe_code = 0x14B0;

struct FrameBlock {
  u16 code;
  u16 runs;
  u16 cells;
  u32 first;
};
// The frame's ten blocks, drawn in this order.
constexpr FrameBlock frame_blocks[] = {
    {0x0DD8, 16, 2, 0x400288}, {0x0E00, 16, 2, 0x401A88}, {0x0DF8, 4, 2, 0x400070},
    {0x0E20, 4, 2, 0x401C70},  {0x0E54, 8, 2, 0x400048},  {0x0E64, 8, 2, 0x401C48},
    {0x0E28, 1, 22, 0x400488}, {0x0E3E, 1, 22, 0x40044C}, {0x0E74, 1, 26, 0x400248},
    {0x0E8E, 1, 26, 0x400230},
};

u32 screen_cell(u16 code) { return u32{screen_attribute} << 16 | code; }

// One column of the stripe codes into each of count columns, the highest first.
void draw_stripe_columns(u32 lowest, u32 count, u16 cells_minus_one) {
  for (u32 k = count; k-- > 0;) {
    put_tile_block(screen_cell(stripe_code), 0, cells_minus_one, lowest + 4 * k);
    charge(cost::move_l_mr + cost::moveq * 2 + cost::bsr + cost::dbra(count - 1 - k, count));
  }
  charge(cost::rts);
}

}  // namespace

template <int V>
void draw_stage_change_frame(u32 slot) {
  constexpr u32 row_records[] = {0x3E1A2, 0x3E1AA, 0x3E1BA};
  for (u32 record : row_records) {
    charge(cost::lea_a + cost::bsr);
    copy_palette_rows(rom_address<V>(record));
  }
  charge(cost::lea_a + cost::bsr);
  fill_palette_rows(rom_address<V>(0x3E1B4));
  for (const FrameBlock& b : frame_blocks) {
    charge(cost::move_l_mr + cost::moveq * 2 + cost::lea_a + cost::bsr);
    put_tile_block(screen_cell(b.code), static_cast<u16>(b.runs - 1), static_cast<u16>(b.cells - 1),
                   b.first);
  }
  charge(cost::bsr * 2);
  draw_stripe_band();
  draw_stage_change_border();
  wr(sequence_wait, slot, u16{80});
  // The Japanese routine also gives every caller a first page of two lines.
  if constexpr (V == version_jp) {
    wr(sequence_page_lines, slot, u16{2});
    charge(cost::move_w_md * 2 + cost::rts);
  } else {
    charge(cost::move_w_md + cost::rts);
  }
}
KV_US(draw_stage_change_frame);
KV_JP(draw_stage_change_frame);

// Columns 17 down to 13, rows 2-27.
void draw_stripe_band() { draw_stripe_columns(0x400234, 5, 25); }

// The picture window: columns 33 down to 20, rows 4-25.
void draw_stage_change_border() { draw_stripe_columns(0x400450, 14, 21); }
