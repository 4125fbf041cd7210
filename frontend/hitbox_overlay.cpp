// The hitbox overlay: captured from work RAM and sprite RAM after every board
// frame, drawn on the picture about to be shown; nothing of it reaches the game.
#include "frontend/hitbox_overlay.h"

#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "frontend/trackers.h"
#include "game/objects/objects.h"
#include "game/players/players.h"

// Copies bullet points and ship boxes out of the board's memory after a board frame, then paints
// an older copy on a later picture. A capture fills one slot of a ring of four; capture_count
// picks the slot to write and is the base from which drawing counts back. The seen and unseen
// counters live across captures, so a ship missing from sprite RAM for a few frames keeps its box.
OverlayState overlay_state = [] {
  OverlayState s{};
  s.unseen_frames[0] = s.unseen_frames[1] = 8;
  return s;
}();

namespace {

OverlayState& os = overlay_state;

constexpr i32 picture_width = 240;
constexpr i32 picture_height = 320;
constexpr u32 sprite_entries = 1024;  // a sprite RAM bank
constexpr u32 sprite_entry_words = 8;
constexpr u32 seen_needed = 3;
constexpr u32 unseen_allowed = 8;
const u32 ship_records[2] = {p1_ship, p2_ship};

// A 10-bit two's complement coordinate: 0x1FF gives 511, 0x200 gives -512, 0x3FF gives -1.
i32 signed10(u16 w) {
  const i32 v = w & 0x3FF;
  return v >= 0x200 ? v - 0x400 : v;
}

// Division by 64 rounded towards minus infinity.
i32 floor64(i32 v) { return v >= 0 ? v / 64 : -((63 - v) / 64); }

// The ship's sprite among the sprites of the bank shown, near the ship.
bool ship_sprite_seen(u32 ship) {
  const u16 code = rd(ship_code, ship);
  const i32 sx = static_cast<i16>(rd(ship_x, ship)) >> 6;
  const i32 sy = static_cast<i16>(rd(ship_y, ship)) >> 6;
  // The offset counts words, not bytes: bank 1 starts at 1024 x 8 = word 8192.
  const u32 bank = (board_memory.video_regs[4] & 3u) * sprite_entries * sprite_entry_words;
  for (u32 e = 0; e < sprite_entries; e++) {
    const u16* w = &board_memory.sprite_ram[bank + e * sprite_entry_words];
    if (w[1] != code) continue;
    const i32 x = signed10(w[2]), y = signed10(w[3]);
    // The sprite's origin may lie up to 63 pixels before the ship's point or 15 past it: with sx =
    // 100, an x of 37..115 passes.
    if (sx - 64 < x && x < sx + 16 && sy - 64 < y && y < sy + 16) return true;
  }
  return false;
}

// Three sightings in a row show the box and eight misses in a row hide it; in between, the last
// decision stands. A cleared in-play flag or leaving play hides it at once, without waiting for
// the eight.
void capture_ship(i32 p, bool in_play, ShipBox& box) {
  const u32 ship = ship_records[p];
  const bool ship_on = (rd(ship_flags, ship) & ship_in_play) != 0;
  if (ship_on && in_play && ship_sprite_seen(ship)) {
    os.unseen_frames[p] = 0;
    if (os.seen_frames[p] < seen_needed) os.seen_frames[p]++;
    if (os.seen_frames[p] >= seen_needed) os.shown[p] = 1;
  } else {
    os.seen_frames[p] = 0;
    if (os.unseen_frames[p] < unseen_allowed) os.unseen_frames[p]++;
    if (os.unseen_frames[p] >= unseen_allowed || !ship_on) os.shown[p] = 0;
  }
  if (!in_play) os.shown[p] = 0;
  const i32 x = static_cast<i16>(rd(ship_x, ship)), y = static_cast<i16>(rd(ship_y, ship));
  box.shown = os.shown[p];
  // Positions and extents are in 64ths of a pixel, and both edges round down, below zero too: x =
  // 6400 with extents of 100 gives 6300 / 64 = 98 and 6500 / 64 = 101.
  box.x0 = floor64(x - rd(ship_extent_nx, ship));
  box.y0 = floor64(y - rd(ship_extent_ny, ship));
  box.x1 = (x + rd(ship_extent_px, ship)) >> 6;
  box.y1 = (y + rd(ship_extent_py, ship)) >> 6;
}

void draw_box(u32* picture, const ShipBox& b) {
  // Board (x, y) is picture column y, row 319 - x.
  const i32 c0 = b.y0, c1 = b.y1, r0 = 319 - b.x1, r1 = 319 - b.x0;
  const i32 col_from = std::max(c0 - 2, 0), col_to = std::min(c1 + 2, picture_width - 1);
  const i32 row_from = std::max(r0 - 2, 0), row_to = std::min(r1 + 2, picture_height - 1);
  for (i32 row = row_from; row <= row_to; row++) {
    for (i32 col = col_from; col <= col_to; col++) {
      const i32 dx = col < c0 ? c0 - col : col > c1 ? col - c1 : 0;
      const i32 dy = row < r0 ? r0 - row : row > r1 ? row - r1 : 0;
      // The glow reaches two pixels out. The sum test drops just its outermost corners: (2, 1) is
      // lit at 20 %, (2, 2) is left alone.
      const i32 d = std::max(dx, dy);
      if (d == 0) {
        const bool border = col == c0 || col == c1 || row == r0 || row == r1;
        overlay_lighten_pixel(picture, col, row, border ? 100 : 50);
      } else if (dx + dy < 4) {
        overlay_lighten_pixel(picture, col, row, d == 1 ? 50 : 20);
      }
    }
  }
}

bool on_picture(i32 column, i32 row) {
  return column >= 0 && column < picture_width && row >= 0 && row < picture_height;
}

}  // namespace

void overlay_blend_pixel(u32* picture, i32 column, i32 row, u32 colour, u32 percent) {
  if (!on_picture(column, row)) return;
  u32& p = picture[row * picture_width + column];
  u32 out = 0;
  for (u32 shift = 0; shift <= 16; shift += 8) {
    const i32 from = static_cast<i32>((p >> shift) & 0xFF), to = static_cast<i32>((colour >> shift) & 0xFF);
    // Working on the absolute difference rounds the step towards the old value in both directions:
    // 0 to 255 at 85 % gives 216. At 100 % the target is hit exactly.
    const i32 step = static_cast<i32>(percent * static_cast<u32>(std::abs(to - from)) / 100);
    out |= static_cast<u32>(to >= from ? from + step : from - step) << shift;
  }
  p = out;
}

void overlay_lighten_pixel(u32* picture, i32 column, i32 row, u32 percent) {
  if (!on_picture(column, row)) return;
  u32& p = picture[row * picture_width + column];
  u32 out = 0;
  for (u32 shift = 0; shift <= 16; shift += 8) {
    const u32 c = (p >> shift) & 0xFF;
    out |= (c + (255 - c) * percent / 100) << shift;
  }
  p = out;
}

void overlay_capture_hitboxes() {
  const u32 slot = os.capture_count % overlay_ring_size;
  // Counted before the lag test, so a lag frame takes a slot too and frames_back stays a count of
  // board frames. The ships' counters stand still on a lag frame.
  os.capture_count++;
  HitboxCapture& cap = os.ring[slot];
  if (m68k_frame_lagged()) {
    // A lag frame shows the same picture: the last capture again.
    if (os.capture_count > 1) cap = os.ring[(os.capture_count - 2) % overlay_ring_size];
    return;
  }
  const bool in_play = tracker_play_state() == 7;
  cap.bullet_count = 0;
  if (in_play) {
    for (u32 i = 0; i < enemy_bullets.count; i++) {
      const u32 b = enemy_bullets.at(i);
      // Bits 15 and 8 must be set and bit 12 clear.
      if ((rd(bullet_control, b) & 0x9100) != 0x8100) continue;
      cap.bullet_x[cap.bullet_count] = static_cast<u16>(rd(bullet_x, b) >> 6);
      cap.bullet_y[cap.bullet_count] = static_cast<u16>(rd(bullet_y, b) >> 6);
      cap.bullet_count++;
    }
  }
  for (i32 p = 0; p < 2; p++) capture_ship(p, in_play, cap.ship[p]);
}

void overlay_draw_hitboxes(u32* picture, int frames_back, bool ships, bool bullets) {
  if (frames_back < 0 || static_cast<u32>(frames_back) >= os.capture_count ||
      static_cast<u32>(frames_back) >= overlay_ring_size)
    return;
  // With 10 captures made and frames_back 1, slot (10 - 1 - 1) % 4 = 0 is read; the test above
  // keeps the subtraction from wrapping.
  const HitboxCapture& cap = os.ring[(os.capture_count - static_cast<u32>(frames_back) - 1) % overlay_ring_size];
  if (bullets) {
    for (i32 i = 0; i < std::clamp(cap.bullet_count, 0, 75); i++) {
      const i32 c = cap.bullet_y[i], r = 319 - cap.bullet_x[i];
      overlay_blend_pixel(picture, c - 1, r, 0x50FF70, 85);
      overlay_blend_pixel(picture, c + 1, r, 0x50FF70, 85);
      overlay_blend_pixel(picture, c, r - 1, 0x50FF70, 85);
      overlay_blend_pixel(picture, c, r + 1, 0x50FF70, 85);
      overlay_blend_pixel(picture, c, r, 0xFFFFFF, 100);
    }
  }
  if (ships)
    for (const ShipBox& b : cap.ship)
      if (b.shown) draw_box(picture, b);
}

void overlay_reset() {
  std::memset(&overlay_state, 0, sizeof overlay_state);
  // The zeroed capture_count makes drawing do nothing until the next capture.
  os.unseen_frames[0] = os.unseen_frames[1] = 8;
}
