// The ships' entry sequence on synthetic part records, launch and shadow
// tables, a move list with one record of each kind, a tile list with skip
// records and a motion script that holds at 0x40, moves on, then holds at 0x60.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace stage_flow_ships_entry_test {

using draw_fixture::Sprite;

constexpr u32 object = 0x100182;  // task slot 6
constexpr u32 body = body_pool_a;
constexpr u32 script = 0x3A000;
constexpr u32 tiles = 0x3A100;
constexpr u32 untouched = 0x0BADCAFE;
constexpr u16 side_code = 0x5801;  // six launch steps from 0x5861

u32 entry(u32 k) { return body + 32 * k; }
u32 cell(u32 row, u32 column) { return game_rom::text_cell(vram_layer2 + 256 * row + 4 * column); }
u16 slot_word(u32 offset) { return ram_read16(object + offset); }
bool has(const std::vector<Sprite>& list, u16 attribute, u16 code) {
  return std::any_of(list.begin(), list.end(),
                     [&](const Sprite& s) { return s.attribute == attribute && s.code == code; });
}

class ShipsEntry : public testing::Test {
 protected:
  void SetUp() override {
    // Part records: entry k's code 0x1000 + 16k, the sides' 0x5801; entry 0's
    // word +16 (the final countdown 3) and long +22 (the tile list).
    for (u32 k = 0; k < 14; k++) {
      const u32 r = 0x38BAE + 28 * k;
      rom.put16(r, 0x8000);
      rom.put16(r + 2, 0x0230);
      rom.put16(r + 4, k == 4 || k == 5 ? side_code : static_cast<u16>(0x1000 + 16 * k));
      rom.put16(r + 6, 0x0101);
      rom.put16(r + 8, k == 10 ? 0x0005 : 0);
    }
    rom.put16(0x38BAE + 12, 3);
    rom.put32(0x38BAE + 18, tiles);
    for (u32 k = 0; k < 9; k++) rom.put16(0x39244 + 2 * k, 3);
    for (u32 i = 0; i < 10; i++) {  // indexes -2 to 16
      rom.put16(0x393E0 + 2 * i, static_cast<u16>(0x6000 + 2 * i));
      rom.put16(0x3940A - 2 + 2 * i, static_cast<u16>(0x0200 + i));
    }
    const u16 moves[] = {4, 0x40, 0x20, 2, 0,                                   // plain
                         4, 0x40, 0x20, 2, 0x1234, 0x0100, 0x0200, 0x0101,      // extra sprite
                         4, 0x40, 0x20, 2, 0xFFFE, 0x2345, 0x0300, 0x0400, 0x0202,  // mark
                         1, 0x40, 0x20, 2, 0x8000};                               // end
    for (u32 k = 0; k < std::size(moves); k++) rom.put16(0x39256 + 2 * k, moves[k]);
    const u8 steps[] = {0x40, 40, 0x10, 30, 0x60, 0};
    for (u32 k = 0; k < std::size(steps); k++) rom.put8(script + k, steps[k]);
    // A shorter halt: the moves start after it.
    const u8 short_halt[] = {0x40, 28, 0x10, 30, 0x60, 0};
    for (u32 k = 0; k < std::size(short_halt); k++) rom.put8(script + 8 + k, short_halt[k]);
    // Page 1: a tile, a two-row tile, a skip of 25 counts 4 rows down, three
    // tiles; page 2: a skip of 29 counts back to row 0, a tile.
    const u16 list[] = {0x0100, 0x0718, 0, 24, 0x0400, 0x0101, 0x0102, 0x0103, 0, 28, 0, 0x0200};
    for (u32 k = 0; k < std::size(list); k++) rom.put16(tiles + 2 * k, list[k]);
    draw_fixture::start(rom);
    for (u32 a = vram_layer2; a < vram_layer2 + 0x4000; a += 4) bus_write32(a, untouched);
    for (u32 a = object; a < object + 64; a += 2) ram_write16(a, 0);
    ram_write16(object, 0x8006);
    ram_write8(object + 4, 13);
    ram_write32(object + 6, body);
    wr(objects_frozen, u16{0});
    wr(game_mode_flags_2, u8{0});
    wr(ships_entry_pending, u16{1});
    wr(stage_start_hold, u16{1});
    wr(score_display_enabled, u16{0});
    wr(scroll_base_step, u16{0});
  }
  void init(bool two_players) {
    wr(ship_flags, p1_ship, ship_in_play);
    ram_write32(p1_ship + 2, 0x0B305A00);
    wr(ship_flags, p2_ship, two_players ? ship_in_play : u16{0});
    ram_write32(p2_ship + 2, 0x08305B00);
    sound_requests::clear();
    on_fiber::run([] { ships_sequence_init<version_us>(object, body); });
    // The placement's part.
    wr(body_x, entry(0), u16{0x3000});
    wr(body_y, entry(0), u16{0x2000});
    ram_write32(object + 18, script);
    ram_write8(object + 16, 0);
  }
  // Frame n (from 1) of the sequence's updates.
  void frame() {
    n++;
    wr(frame_count, static_cast<u16>(n));
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([] { ships_sequence_update<version_us>(object, body); });
  }
  void run_to(u32 last) {
    while (n < last) frame();
  }
  GameRom rom;
  u32 n = 0;
};

TEST_F(ShipsEntry, TheInitTakesThePartsAndTheShipsSpriteWords) {
  init(false);
  EXPECT_EQ(sound_requests::code(1), 0x5654);
  EXPECT_EQ(rd(body_sprite_code, entry(12)), 0x1000 + 16 * 12);
  EXPECT_EQ(ram_read32(entry(11) + 2), 0x0B305A00u);
  EXPECT_EQ(ram_read32(entry(13) + 2), 0x02301000u + 16 * 13);  // player 2 not in play
  EXPECT_EQ(ram_read32(object + 38), 0x39256u);
  EXPECT_EQ(slot_word(28), 16);
  EXPECT_EQ(slot_word(36), 9);
  EXPECT_EQ(slot_word(48), 0x1400);
}

TEST_F(ShipsEntry, TwoPlayersLaunchFollowTheMovesAndEndWithTheStock) {
  init(true);
  frame();  // the first frame at the halt is a launch step
  EXPECT_EQ(slot_word(28), 14);
  EXPECT_EQ(slot_word(56), 1);
  EXPECT_TRUE(has(draw_fixture::emitted(), 0x30, 0x58EB));
  EXPECT_TRUE(has(draw_fixture::list_b(), 0x0230, side_code + 16));  // the sides on list B
  EXPECT_TRUE(has(draw_fixture::emitted(), 0x30, 0x6000 + 2 * 8));   // shadow by index 14
  // The shadows halfway from the reference 0x1400 to the sides' x 0x3000, less
  // 0x10C0; at half the sides' y from 0x1E00 plus each player's lift, less 0x600.
  const std::vector<Sprite> first = draw_fixture::emitted();
  for (const Sprite& shadow : {Sprite{0x30, 0x6010, (0x2200 - 0x10C0) >> 6, (0x1100 - 0x600) >> 6, 0x0208},
                               Sprite{0x34, 0x6010, (0x2200 - 0x10C0) >> 6, (0x2D00 - 0x600) >> 6, 0x0208}})
    EXPECT_NE(std::find(first.begin(), first.end(), shadow), first.end()) << shadow.attribute;
  run_to(15);
  EXPECT_EQ(rd(body_x_offset, entry(4)), 0);
  frame();  // the sixth step: code 0x5861
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x5861);
  EXPECT_EQ(rd(body_x_offset, entry(4)), 0xFA00);
  EXPECT_EQ(rd(body_x_offset, entry(5)), 0xFA00);
  run_to(18);
  EXPECT_EQ(sound_requests::code(2), 0);
  frame();  // the step from index 4
  EXPECT_EQ(sound_requests::code(2), 0x625A);
  run_to(24);
  EXPECT_EQ(slot_word(34), 0);
  frame();  // the last step
  EXPECT_EQ(slot_word(28), 0xFFFE);
  EXPECT_EQ(slot_word(34), 1);
  EXPECT_EQ(sound_requests::code(0), 0x464F);
  EXPECT_EQ(sound_requests::code(1), 0x5650);
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x5891);
  EXPECT_EQ(rd(body_sprite_code, entry(5)), 0x5891);
  EXPECT_TRUE(has(draw_fixture::list_a(), 0x0230, 0x5891));
  EXPECT_TRUE(has(draw_fixture::emitted(), 0x30, 0x6000));  // index -2: the word before the table
  const std::vector<Sprite> shadows = draw_fixture::emitted();
  EXPECT_TRUE(std::any_of(shadows.begin(), shadows.end(),
                          [](const Sprite& s) { return s.code == 0x6000 && s.size == 0x0200; }));  // its size too
  run_to(32);
  EXPECT_EQ(slot_word(44), 0);
  frame();  // the first move record, 8 frames after the last launch step
  EXPECT_EQ(slot_word(44), 0x40);
  EXPECT_EQ(slot_word(26), 2);
  EXPECT_EQ(ram_read32(object + 38), 0x39256u + 10);
  EXPECT_EQ(rd(body_x_offset, entry(10)), 0x45);  // at the halt: no whole-pixel rounding
  EXPECT_EQ(rd(body_x, entry(11)), 0x3000 - 0xA40 - 0x20);
  EXPECT_EQ(rd(body_y, entry(11)), 0x2000 - 0x1240);
  EXPECT_EQ(rd(body_y, entry(13)), 0x2000 + 0x1240);
  EXPECT_EQ(rd(ship_x, p1_ship), rd(body_x, entry(11)));
  EXPECT_EQ(rd(ship_y, p1_ship), rd(body_y, entry(11)));
  EXPECT_EQ(rd(ship_y, p2_ship), 0x2000 + 0x1240);
  for (u32 k : {11u, 13u}) EXPECT_EQ(rd(body_flags, entry(k)) & 0x01FF, 0x0100) << k;  // placed: bit 8 alone
  EXPECT_EQ(ram_read16(object + 6), body >> 16);  // the player byte put back
  // Each ship's overlay request takes the place that the selector held, right
  // behind the ship's own (type 0, bank 0, its tables' words 0 here).
  {
    const std::vector<Sprite> queued = draw_fixture::list_a();
    const Sprite p1_overlay{0x0004, 0, 0x2580 - 0x200, 0x0DC0 - 0x400, 0x0102};
    const Sprite p2_overlay{0x0004, 0, 0x2580 - 0x200, 0x3240 - 0x400, 0x0102};
    const auto p1_at = std::find(queued.begin(), queued.end(), p1_overlay);
    const auto p2_at = std::find(queued.begin(), queued.end(), p2_overlay);
    ASSERT_NE(p1_at, queued.end());
    ASSERT_NE(p2_at, queued.end());
    EXPECT_EQ(p1_at[-1].y, 0x0DC0);
    EXPECT_EQ(p2_at[-1].y, 0x3240);
  }
  run_to(37);  // the extra sprite's record
  std::vector<Sprite> a = draw_fixture::list_a();
  EXPECT_NE(std::find(a.begin(), a.end(), Sprite{0x0A30, 0x1234, 0x3000 + 0x100, 0x2000 + 0x200, 0x0101}),
            a.end());
  EXPECT_NE(std::find(a.begin(), a.end(),
                      Sprite{0x0A30, 0x1234, 0x3000 + 0x100, 0x2000 + 0x200 + 0x2480, 0x0101}),
            a.end());
  EXPECT_EQ(ram_read32(object + 38), 0x39256u + 26);
  run_to(40);
  EXPECT_EQ(sound_requests::code(2), 0);
  frame();  // away from the halt, the mark record
  EXPECT_EQ(sound_requests::code(2), 0xA855);
  EXPECT_EQ(rd(ships_entry_pending), 3);
  EXPECT_EQ(ram_read16(entry(10) + 18), 0x2345);
  EXPECT_EQ(rd(body_x_offset, entry(10)) & 0x3F, 0);
  frame();
  EXPECT_EQ(sound_requests::code(2), 0);  // the release sound once
  EXPECT_EQ(slot_word(48), 0x1400 - 0x40);
  run_to(45);  // the end record
  EXPECT_EQ(rd(ships_entry_pending), 0);
  EXPECT_EQ(slot_word(42), 1);
  EXPECT_EQ(ram_read32(object + 44), 0u);
  wr(ship_x, p1_ship, u16{0x1111});
  frame();
  EXPECT_EQ(rd(ship_x, p1_ship), 0x1111);  // the ship record is left alone
  a = draw_fixture::list_a();
  EXPECT_TRUE(has(a, 0x0230, 0x1000 + 16 * 10));
  EXPECT_FALSE(has(a, 0x0B30, 0x5A00));  // the ship entry no longer drawn
  // The final phase: a page a frame and the text layer a pixel back.
  run_to(70);
  const u16 step = rd(scroll_steps[10]);
  frame();
  EXPECT_TRUE(draw_fixture::emitted().empty());
  EXPECT_EQ(rd(scroll_steps[10]), static_cast<u16>(step - 64));
  EXPECT_EQ(cell(0, 2), 0xFD000100u);
  EXPECT_EQ(cell(0, 0), 0xFD000102u);  // three runs going left
  EXPECT_EQ(cell(1, 2), 0xFD000718u);
  EXPECT_EQ(cell(2, 2), 0xFD000719u);  // the skip record leaves the second row
  EXPECT_EQ(cell(1, 1), 0xFD00071Au);
  EXPECT_EQ(cell(6, 2), 0xFD000101u);
  EXPECT_EQ(cell(8, 2), 0xFD000103u);
  EXPECT_EQ(cell(9, 2), untouched);
  frame();  // the next page goes on where the list stopped
  EXPECT_EQ(cell(0, 2), 0xFD000200u);
  EXPECT_EQ(ram_read32(entry(0) + 22), tiles + 24);
  EXPECT_EQ(rd(stage_start_hold), 1);
  frame();  // the countdown's end
  EXPECT_EQ(rd(stage_start_hold), 0);
  EXPECT_EQ(rd(score_display_enabled), 1);
  EXPECT_EQ(game_rom::text_cell(0x400094), 0xC00009BCu);
  EXPECT_EQ(game_rom::text_cell(0x401594), 0xC00009BCu);
  EXPECT_EQ(sound_requests::code(3), 0x7B6E);
  EXPECT_EQ(ram_read16(object), 0);
  EXPECT_EQ(rd(scroll_steps[10]), static_cast<u16>(step - 128));
}

// Away from the halt the sliders' x offsets keep to whole pixels.
TEST_F(ShipsEntry, AwayFromTheHaltTheMovesRoundToWholePixels) {
  init(true);
  ram_write32(object + 18, script + 8);
  run_to(33);  // the first move record
  EXPECT_EQ(rd(body_x_offset, entry(10)), (0x0005 + 0x40) & 0xFFC0);
}

TEST_F(ShipsEntry, WithPlayerOneAloneTheSecondSideIsLeftOut) {
  init(false);
  ram_write32(p2_ship + 6, 0x12345678);
  run_to(24);
  frame();  // the last launch step
  EXPECT_EQ(sound_requests::code(0), 0x464F);
  EXPECT_EQ(sound_requests::code(1), 0);
  EXPECT_EQ(rd(body_sprite_code, entry(5)), side_code);
  EXPECT_TRUE(has(draw_fixture::list_b(), 0x0230, side_code));
  const std::vector<Sprite> shadows = draw_fixture::emitted();
  EXPECT_NE(std::find_if(shadows.begin(), shadows.end(),
                         [](const Sprite& s) { return s.attribute == 0x34 && s.code == 0x5933 && s.size == 0x0103; }),
            shadows.end());
  run_to(44);
  EXPECT_EQ(ram_read32(p2_ship + 6), 0x12345678u);
  EXPECT_EQ(rd(body_flags, entry(13)), 0x8000);  // never placed
  EXPECT_FALSE(has(draw_fixture::list_a(), 0x0230, 0x1000 + 16 * 12));
}

}  // namespace stage_flow_ships_entry_test
