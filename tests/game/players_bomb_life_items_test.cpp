// The bomb item and the life item on synthetic random and aim tables: the
// bomb item's first frame, its approach and snap, the spiral's legs, frozen
// objects, the taking with and without room and the stock icon's place; the
// life item's taking, its random draws and its pictures.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/random.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/items_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace players_bomb_life_items_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using items_rom::put_item;
using items_rom::run_kind;

const u32 item = item_pool.at(4);
constexpr u32 entry = 4;
constexpr u16 point_x = 0x3200, point_y = 0x1E00;

class BombAndLifeItems : public testing::Test {
 protected:
  void SetUp() override {
    ships_rom::start(rom);
    draw_fixture::new_frame();
    wr(objects_frozen, u16{0});
    wr(boss_flags, u8{0});
    wr(scroll_base, u16{0});
    wr(draw_lists_done, u16{1});
    wr(frame_count, u16{1});
    wr(p1_point_counter, 0u);
    wr(p2_point_counter, 0u);
  }
  // A bomb item set up: first run done, spiral flags as given.
  static void bomb(u16 flags, u16 x, u16 y, u8 direction, u8 speed = 12) {
    put_item(entry, flags, x, y, direction, speed);
    wr(item_picture_word, item, u16{0x0200});
    ram_write16(item + 0x1E, 0x0714);
    wr(draw_code, item, u16{0x0379});
  }
  static u8 aim(u16 x, u16 y) {
    u8 d = 0;
    on_fiber::run([&] { d = static_cast<u8>(direction_between_points<version_us>(x, y, point_x, point_y).y1); });
    return d;
  }
  static Velocity velocity(u8 speed, u8 direction) {
    Velocity v{};
    on_fiber::run([&] {
      u32 d = direction;
      v = velocity_from_direction(speed, d);
    });
    return v;
  }
  // The life icons' attribute words (player 1's three ship types, then player 2's).
  struct Rom : items_rom::Rom {
    Rom() {
      for (u32 k = 0; k < 6; k++) put16(0x0034F2 + 2 * k, static_cast<u16>(0xE100 + 0x100 * k));
    }
  };
  Rom rom;
};

TEST_F(BombAndLifeItems, TheBombItemsFirstFrameSetsUpAimsMovesAndDraws) {
  put_item(entry, 0x8002, 0x1000, 0x1000, 0x3F, 0x3F);
  ram_write16(item + 0x1E, 0);
  wr(draw_code, item, u16{0x0379});
  wr(frame_count, u16{8});  // the aim renewed in the same run
  const u8 d = aim(0x1000, 0x1000);
  const Velocity v = velocity(12, d);
  run_kind(entry);
  EXPECT_EQ(rd(item_flags, item), 0x8012);
  EXPECT_EQ(rd(item_wander_time, item), 0x0700);
  EXPECT_EQ(rd(item_speed, item), 12);
  EXPECT_EQ(rd(item_direction, item), d);
  EXPECT_EQ(ram_read16(item + 0x1E), 0x0714);
  EXPECT_EQ(rd(item_picture_word, item), 0x0100);
  EXPECT_EQ(rd(draw_x, item), static_cast<u16>(0x1000 + v.x));
  EXPECT_EQ(rd(draw_y, item), static_cast<u16>(0x1000 + v.y));
  EXPECT_EQ(emitted().size(), 1u);  // an even frame: no shadow
  // Taken in its first frame: not moved, not drawn.
  draw_fixture::new_frame();
  put_item(entry, 0x9002, 0x1000, 0x1000);
  wr(ship_bombs, p1_ship, u16{0});
  wr(p1_bomb_slots, u8{3});
  run_kind(entry);
  EXPECT_EQ(rd(item_flags, item), 0);
  EXPECT_EQ(rd(ship_bombs, p1_ship), 1);
  EXPECT_TRUE(emitted().empty());
}

// Within 0x200 of the point the spiral starts along the axis that the heading
// less 8 falls into.
TEST_F(BombAndLifeItems, TheApproachSnapsToAnAxisWithin0x200) {
  struct Case {
    u16 dx;
    u8 direction;
    bool started;
    u8 direction_after;
  };
  const Case cases[] = {
      {0, 0x08, true, 0x00}, {0, 0x17, true, 0x00}, {0, 0x18, true, 0x00}, {0, 0x27, true, 0x00},
      {0, 0x28, true, 0x20}, {0, 0x37, true, 0x20}, {0, 0x38, true, 0x10}, {0, 0x07, true, 0x10},
      {0x0200, 0x28, true, 0x20}, {0x0201, 0x28, false, 0x28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dx << " " << int{c.direction});
    bomb(0x8012, static_cast<u16>(point_x + c.dx), point_y, c.direction);
    run_kind(entry);
    EXPECT_EQ((rd(item_flags, item) & 0x0080) != 0, c.started);
    EXPECT_EQ(rd(item_direction, item), c.direction_after);
    EXPECT_EQ(rd(item_speed, item), c.started ? 10 : 12);
  }
  // The same reach above and below the point.
  const struct {
    u16 dy;
    bool started;
  } across[] = {{0x0200, true}, {static_cast<u16>(-0x0200), true}, {static_cast<u16>(-0x0201), false}};
  for (const auto& c : across) {
    bomb(0x8012, point_x, static_cast<u16>(point_y + c.dy), 0x28);
    run_kind(entry);
    EXPECT_EQ((rd(item_flags, item) & 0x0080) != 0, c.started) << std::hex << c.dy;
  }
}

TEST_F(BombAndLifeItems, TheSpiralsLegsGrowBy8AndEndWithItsTimer) {
  bomb(0x8092, point_x, point_y, 0x10, 10);
  std::vector<u32> legs;
  u8 direction = 0x10;
  u32 since = 0;
  for (u32 f = 0; f < 115; f++) {
    run_kind(entry);
    since++;
    if (rd(item_direction, item) != direction) {
      direction = rd(item_direction, item);
      legs.push_back(since);
      since = 0;
    }
  }
  EXPECT_EQ(legs, (std::vector<u32>{7, 28, 36, 44}));
  EXPECT_EQ(direction, 0x10);  // four quarter turns
  EXPECT_EQ(rd(item_wander_time, item), 0x0700 - 115);
  // A timer run out: no more turns, and it counts on below 0.
  bomb(0x8092, point_x, point_y, 0x10, 10);
  wr(item_wander_time, item, u16{0});
  ram_write8(item + 0x1E, 1);
  run_kind(entry);
  EXPECT_EQ(rd(item_direction, item), 0x10);
  EXPECT_EQ(ram_read8(item + 0x1E), 1);
  EXPECT_EQ(rd(item_wander_time, item), 0xFFFF);
}

// Frozen: nothing moves and the spiral's counters stand, but the approach
// still aims and tests the distance.
TEST_F(BombAndLifeItems, FrozenObjectsHoldTheItemButNotItsAim) {
  wr(objects_frozen, u16{1});
  wr(frame_count, u16{16});
  bomb(0x8012, 0x1000, 0x1000, 0);
  run_kind(entry);
  EXPECT_EQ(rd(item_direction, item), aim(0x1000, 0x1000));
  EXPECT_EQ(rd(draw_x, item), 0x1000);
  EXPECT_EQ(rd(draw_y, item), 0x1000);
  bomb(0x8012, point_x, point_y, 0x28);
  run_kind(entry);
  EXPECT_EQ(rd(item_flags, item) & 0x0080, 0x0080);
  bomb(0x8092, point_x, point_y, 0x10, 10);
  ram_write8(item + 0x1E, 1);
  run_kind(entry);
  EXPECT_EQ(rd(item_wander_time, item), 0x0700);
  EXPECT_EQ(ram_read8(item + 0x1E), 1);
  EXPECT_EQ(rd(item_direction, item), 0x10);
  EXPECT_EQ(rd(draw_x, item), point_x);
}

TEST_F(BombAndLifeItems, ABeatenBossStopsTheSteeringButNotTheMove) {
  wr(boss_flags, u8{0x02});
  wr(frame_count, u16{8});
  bomb(0x8012, point_x, point_y, 0x28);
  const Velocity v = velocity(12, 0x28);
  run_kind(entry);
  EXPECT_EQ(rd(item_flags, item) & 0x0080, 0);
  EXPECT_EQ(rd(item_direction, item), 0x28);
  EXPECT_EQ(rd(draw_x, item), static_cast<u16>(point_x + v.x));
}

TEST_F(BombAndLifeItems, TakingTheBombItem) {
  struct Case {
    u16 marks;
    u16 bombs;
    u8 slots;
    bool popup;
    u32 icon;  // 0: none
  };
  const Case cases[] = {
      {0x1000, 2, 3, false, 0x400408},
      {0x0800, 2, 3, false, 0x401808},  // player 2's rows run down
      {0x1000, 3, 3, true, 0},
      {0x0800, 7, 7, true, 0},
      {0x1000, 5, 3, false, 0x400A08},  // above the slots is room still
      {0x1800, 0, 3, false, 0x400008},  // both: player 1's stock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.marks << " " << c.bombs);
    for (u32 a = 0x400000; a < 0x402000; a += 2) bus_write16(a, 0, lane_word);
    const bool p2 = c.marks == 0x0800;
    const u32 ship = p2 ? p2_ship : p1_ship;
    wr(ship_bombs, p1_ship, u16{0x55});
    wr(ship_bombs, p2_ship, u16{0x55});
    wr(ship_bombs, ship, c.bombs);
    wr(p2 ? p2_bomb_slots : p1_bomb_slots, c.slots);
    wr(p1_point_counter, 0u);
    wr(p2_point_counter, 0u);
    bomb(static_cast<u16>(0x8012 | c.marks), 0x2000, 0x2000, 0);
    sound_requests::clear();
    run_kind(entry);
    EXPECT_EQ(sound_requests::code(3), c.popup ? 0x332E : 0x7314);
    const u32 points = c.popup ? 0x10000 : 0x100;
    EXPECT_EQ(rd(p1_point_counter), (c.marks & 0x1000) != 0 ? points : 0u);
    EXPECT_EQ(rd(p2_point_counter), (c.marks & 0x0800) != 0 ? points : 0u);
    EXPECT_EQ(rd(ship_bombs, ship), c.popup ? c.bombs : c.bombs + 1);
    EXPECT_EQ(rd(ship_bombs, p2 ? p1_ship : p2_ship), 0x55);
    if (c.popup) {
      EXPECT_EQ(rd(item_flags, item), static_cast<u16>(0x8102 | c.marks));
      EXPECT_EQ(rd(item_popup_word, item), 0x0100);
    } else {
      EXPECT_EQ(rd(item_flags, item), 0);
      EXPECT_EQ(game_rom::text_cell(c.icon), 0xFD00070Cu);
      EXPECT_EQ(game_rom::text_cell(c.icon + 0x100), 0xFD00070Du);
      EXPECT_EQ(game_rom::text_cell(c.icon - 8), 0xFD000710u);
    }
  }
}

TEST_F(BombAndLifeItems, TheStockIconsPlaces) {
  for (u32 a = 0x400000; a < 0x402000; a += 2) bus_write16(a, 0, lane_word);
  on_fiber::run([] { print_bomb_stock_tile(0x400008, 0); });
  const u32 p1[6][2] = {{0x400008, 0x70C}, {0x400108, 0x70D}, {0x400004, 0x70E},
                        {0x400104, 0x70F}, {0x400000, 0x710}, {0x400100, 0x711}};
  for (const auto& cell : p1) EXPECT_EQ(game_rom::text_cell(cell[0]), 0xFD000000u | cell[1]) << std::hex << cell[0];
  on_fiber::run([] { print_bomb_stock_tile(0x401C08, static_cast<u16>(-3)); });
  EXPECT_EQ(game_rom::text_cell(0x401608), 0xFD00070Cu);
  EXPECT_EQ(game_rom::text_cell(0x401600), 0xFD000710u);
}

// Its set-up draws random bytes until one is not 0, before the taking; only
// player 1 gets the life when both touched it, without an upper limit.
TEST_F(BombAndLifeItems, TakingTheLifeItem) {
  wr(random_state, u16{0x00FF});  // the first draw reads index 0: a 0
  wr(p1_lives_word, u16{0x00FF});
  wr(p2_lives_word, u16{0x0002});
  put_item(entry, 0x9803, 0x2000, 0x2000);
  run_kind(entry);
  EXPECT_EQ(rd(random_state), 0x0001);
  EXPECT_EQ(ram_read8(item + 0x1A), 4);
  EXPECT_EQ(ram_read8(item + 0x1B), 0x20 + items_rom::random_3c98(1));
  EXPECT_EQ(rd(p1_lives_word), 0x0100);
  EXPECT_EQ(rd(p2_lives_word), 0x0002);
  EXPECT_EQ(rd(item_flags, item), 0);
  put_item(entry, 0x8813, 0x2000, 0x2000);  // set up before: no draws
  run_kind(entry);
  EXPECT_EQ(rd(random_state), 0x0001);
  EXPECT_EQ(rd(p2_lives_word), 0x0003);
}

// The taking requests sound 0x30 on channel 3 and redraws the lives: player 2's
// two spare icons (ship type 2), the place after them blanked; player 1's
// lives word of 8 or more shows no icons and leaves its places alone.
TEST_F(BombAndLifeItems, TakingTheLifeItemSoundsAndRedrawsTheLives) {
  constexpr u32 untouched = 0x0BADCAFE;
  for (u32 a = 0x404000; a < 0x408000; a += 4) bus_write32(a, untouched);
  wr(p1_lives_word, u16{8});
  wr(p2_lives_word, u16{2});
  wr(p2_ship_type, u16{2});
  sound_requests::clear();
  put_item(entry, 0x8813, 0x2000, 0x2000);
  run_kind(entry);
  EXPECT_EQ(rd(p2_lives_word), 3);
  EXPECT_EQ(sound_requests::code(3), 0x7E30);
  for (u32 c : {0u, 1u, 2u}) EXPECT_EQ(sound_requests::code(c), 0) << c;
  const u32 icon = 0xE6000708;
  EXPECT_EQ(game_rom::text_cell(0x401C8C), icon);
  EXPECT_EQ(game_rom::text_cell(0x401D8C), icon + 1);
  EXPECT_EQ(game_rom::text_cell(0x401C88), icon + 2);
  EXPECT_EQ(game_rom::text_cell(0x401A8C), icon);
  EXPECT_EQ(game_rom::text_cell(0x40188C), 0u);
  EXPECT_EQ(game_rom::text_cell(0x401888), 0u);
  EXPECT_EQ(game_rom::text_cell(0x40168C), untouched);
  EXPECT_EQ(game_rom::text_cell(0x40008C), untouched);
  EXPECT_EQ(game_rom::text_cell(0x40028C), untouched);
}

// It rides the second scroll, cycles its pictures every second frame with its
// own sprite only, and is dropped out of view.
TEST_F(BombAndLifeItems, TheLifeItemRidesTheSecondScroll) {
  wr(random_state, u16{0});
  put_item(entry, 0x8003, 0x2000, 0x2000);
  wr(draw_code, item, u16{0x0391});
  wr(scroll_steps[scroll_accumulators + 2], u16{0x0050});
  std::vector<u16> codes;
  for (int f = 0; f < 7; f++) {
    draw_fixture::new_frame();
    run_kind(entry);
    wr(frame_count, static_cast<u16>(f + 1));
    codes.push_back(rd(draw_code, item));
    EXPECT_EQ(emitted().size(), 1u);
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x391, 0x395, 0x395, 0x399, 0x399, 0x391, 0x391}));
  EXPECT_EQ(rd(draw_x, item), 0x2000 - 7 * 0x40);
  wr(draw_x, item, u16{0x6100});
  run_kind(entry);
  EXPECT_EQ(rd(item_flags, item), 0);
}

// Each kind of item steps its own three pictures every second frame and, but
// the life item, draws its own shadow under it on odd frames.
TEST_F(BombAndLifeItems, EachItemKindCyclesItsPicturesAndDrawsItsOwnShadow) {
  const struct {
    u16 flags, first, shadow;  // shadow 0: none
  } kinds[] = {{0x8010, 0x0361, 0x0406}, {0x8011, 0x036D, 0x0407}, {0x8012, 0x0379, 0x0408}, {0x8013, 0x0391, 0}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.flags);
    SetUp();
    if (k.flags == 0x8012) {
      bomb(k.flags, 0x2000, 0x2000, 0, 0);
    } else {
      put_item(entry, k.flags, 0x2000, 0x2000, 0, 0);
      wr(draw_code, item, k.first);
    }
    std::vector<u16> codes, shadows;
    for (u16 f = 1; f <= 7; f++) {
      draw_fixture::new_frame();
      wr(frame_count, f);
      run_kind(entry);
      codes.push_back(rd(draw_code, item));
      const std::vector<Sprite> out = emitted();
      for (const Sprite& s : out)
        if (s.attribute == 0x3F30) shadows.push_back(s.code);
    }
    const u16 c = k.first;
    EXPECT_EQ(codes, (std::vector<u16>{c, static_cast<u16>(c + 4), static_cast<u16>(c + 4), static_cast<u16>(c + 8),
                                       static_cast<u16>(c + 8), c, c}));
    // Frames 1, 3, 5 and 7.
    EXPECT_EQ(shadows, k.shadow == 0 ? std::vector<u16>{} : std::vector<u16>(4, k.shadow));
  }
}

}  // namespace players_bomb_life_items_test
