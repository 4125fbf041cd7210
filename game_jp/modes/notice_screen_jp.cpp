// Game mode 9 of the Japanese program: the notice screen, reached from the
// ranking only with option set 5. It draws no notice of its own: it clears
// the picture layers, starts fade 0x18 over the ranking's fade-out table,
// waits a frame and six busy loops and shows the credits; it fades out at
// frame 192 and hands over to the caption at frame 320. The attract flag is
// left as the ranking left it.
#include "game/draw/draw.h"
#include "game/modes/mode_steps.h"
#include "game/modes/modes.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr u32 notice_fade_table = rom_address<version_jp>(ranking_fade_table);

// The busy loops' (inner, outer) counts, in their order.
constexpr u16 busy_loops[6][2] = {{3, 3}, {4, 4}, {3, 3}, {4, 3}, {14, 0}, {10, 0}};

}  // namespace

template <>
void notice_screen<version_jp>(u32 slot) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(screen_frames, slot) == 0) {
    charge(cost::bsr);
    clear_picture_layers();
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_18_jp(notice_fade_table);
    charge(cost::bsr);
    wait_for_vblank<version_jp>();
    // The cell value is whatever the caller left; only the time counts.
    u32 cell = 0;
    for (const auto& loop : busy_loops) {
      charge(cost::moveq * 2 + cost::bsr);
      cell = walk_tile_block(loop[0], loop[1], cell);
    }
    charge(cost::bsr);
    show_credits_left();
  }
  const u16 n = count_screen_frame(slot);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 192) {
    charge(cost::lea_a + cost::bsr);
    start_palette_fade_out(notice_fade_table);
  }
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (n == 320) leave_screen(slot, mode_attract_caption);
  charge(cost::rts);
}
