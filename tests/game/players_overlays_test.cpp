// The ship's sprite and its overlays over tables whose every word is its own
// address: which sprites go out and in which order, the selector that picks
// the variant of types 0 and 2, type 1's code lists, and the step cycles.
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace players_overlays_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;

constexpr u32 controls = 0x10380A;
constexpr u32 slot = 0x100082;
constexpr u32 ship = p1_ship;
constexpr u16 x = 0x3050, y = 0x2470;

// Type 1's code list for the bank offset u (-4..4) lies at 0x5000 + 0x100 (u + 4).
u32 type1_list(i32 u) { return 0x5000 + 0x100 * static_cast<u32>(u + 4); }

struct OverlayRom : GameRom {
  OverlayRom() {
    for (u32 a = 0x4A80; a < 0x4D00; a += 2) put16(a, static_cast<u16>(a));
    for (u32 a = 0x5000; a < 0x5900; a += 2) put16(a, static_cast<u16>(a));
    for (i32 u = -4; u <= 4; u += 2) put32(static_cast<u32>(0x4AB0 + 2 * u), type1_list(u));
  }
};

u16 px(u32 v) { return static_cast<u16>((v & 0xFFFF) >> 6); }

struct State {
  const char* what;
  u16 flags;
  u8 shield;
  u16 step;      // +0x26
  u16 size;      // +0x0A
  u16 type;
  u16 bank;
  u8 held;       // the controls byte
  u16 frame;
  u8 player;
  std::vector<Sprite> sprites;
  u16 step_after;
};

const Sprite own{0x0130, 0x0200, px(x), px(y), 0x0102};
const Sprite own_202{0x0130, 0x0200, px(x), px(y), 0x0202};
// Types 0 and 2's overlay for bank offset v.
Sprite plain(u16 t, i32 v, bool bank_up, bool odd) {
  u16 a = static_cast<u16>(0x4C1E + 4 * t + (bank_up ? 4 : 0));
  u16 c = static_cast<u16>(0x4B60 + v + 18 * t);
  if (!odd) a = static_cast<u16>(a + (t == 0 ? 0x100 : 0x600)), c = static_cast<u16>(c + 2);
  return {a, c, px(((x + 0x4C20 + 4 * t) & 0xFFC0) - 0x200), px(0x2440 - 0x400), 0x0102};
}
Sprite down(u16 t, i32 v, bool bank_up, bool odd) {
  u16 a = static_cast<u16>(0x4C2A + 4 * t + (bank_up ? 4 : 0));
  u16 c = static_cast<u16>(0x4C0E + v + 24 * t);
  if (!odd) a = static_cast<u16>(a + (t == 0 ? 0x100 : 0x600)), c = static_cast<u16>(c + 4);
  return {a, c, px(((x + 0x4C2C + 4 * t) & 0xFFC0) - 0x400), px(0x2440 - 0x400), 0x0202};
}
Sprite push(u16 player, u16 t, u16 s) {
  const u16 o = static_cast<u16>(0x4BFA + s);
  return {static_cast<u16>((player ? 0x4BEC : 0x4BE6) + 2 * t), static_cast<u16>(0x4BF2 + s), px(0x3040 + o),
          px(0x2440 + o), static_cast<u16>(0x4C02 + s)};
}
Sprite shield(u16 player, u16 t, u16 s) {
  return {static_cast<u16>((player ? 0x4BD8 : 0x4BD2) + 2 * t), static_cast<u16>(0x4BDE + s), px(0x3040 - 0xA80),
          px(0x2440 - 0x600), 0x0403};
}
const Sprite blast{0x3C30, 0x0010, px(x + 0x0100), px(y + 0x0200), 0x0303};
const Sprite blast0{0x3C30, 0x0000, px(x + 0x0100), px(y + 0x0200), 0x0303};

// The ROM byte 0x4C at 0x4C02 has bit 1 clear, 0x4B at 0x4BDE has it set.
const State states[] = {
    {"in play, odd frame", 0x8000, 0, 2, 0x0102, 0, 0, 0x00, 1, 0, {own, plain(0, 0, true, true)}, 2},
    {"in play, even frame", 0x8000, 0, 2, 0x0102, 2, 0, 0x00, 2, 0, {own, plain(2, 0, true, false)}, 2},
    {"down held, bank -1", 0x8000, 0, 2, 0x0102, 2, 0xFFFF, 0x02, 1, 0, {own, down(2, -2, false, true)}, 2},
    {"down held, even frame", 0x8000, 0, 2, 0x0102, 0, 0x0005, 0x02, 2, 0, {own, down(0, 2, true, false)}, 2},
    {"push-back", 0x8080, 0, 4, 0x0102, 0, 0, 0x02, 1, 0, {push(0, 0, 4), own, plain(0, 0, true, true)}, 2},
    {"push-back, player 2", 0x8080, 0, 0, 0x0102, 2, 0, 0x00, 1, 1, {push(1, 2, 0), own, plain(2, 0, true, true)}, 6},
    {"push-back over a shield", 0x8280, 1, 6, 0x0102, 0, 0, 0x00, 1, 0, {push(0, 0, 6), own, plain(0, 0, true, true)}, 4},
    {"shield, odd frame", 0x8000, 1, 0, 0x0102, 0, 0, 0x00, 1, 0, {shield(0, 0, 0), own, down(0, 0, true, true)}, 6},
    {"bit 9 shield, odd frame", 0x8200, 0, 6, 0x0102, 2, 0, 0x00, 3, 0, {shield(0, 2, 6), own, down(2, 0, true, true)}, 4},
    {"shield, player 2", 0x8000, 1, 2, 0x0102, 2, 0, 0x00, 1, 1, {shield(1, 2, 2), own, down(2, 0, true, true)}, 0},
    {"shield, even frame", 0x8200, 0, 4, 0x0102, 0, 0, 0x00, 2, 0, {own, plain(0, 0, true, false)}, 4},
    {"dying", 0x0100, 0, 0x0010, 0x0102, 0, 0, 0x00, 1, 0, {blast, own}, 0x0010},
    {"dying, blast code 0", 0x0100, 0, 0x0000, 0x0102, 0, 0, 0x00, 1, 0, {blast0, own}, 0x0000},
    {"dying, size 0x202", 0x0100, 0, 0x0010, 0x0202, 0, 4, 0x00, 1, 0, {blast, own_202, plain(0, 2, true, true)}, 0x0010},
    {"dying, blast over", 0x0100, 0, 0xFFFF, 0x0202, 0, 4, 0x00, 1, 0, {plain(0, 2, true, true)}, 0xFFFF},
    {"dying, blast over, other size", 0x0100, 0, 0xFFFF, 0x0102, 0, 4, 0x00, 1, 0, {}, 0xFFFF},
};

class Overlays : public testing::Test {
 protected:
  void SetUp() override { draw_fixture::start(rom); }
  static void put_ship(u16 flags, u16 type, u16 bank) {
    draw_fixture::put_words(ship, {flags, 0x0130, 0x0200, x, y, 0x0102, 0, 0});
    wr(ship_bank, ship, bank);
    wr(ship_type, ship, type);
  }
  static void run() {
    on_fiber::run([] { ship_overlay_update(controls, slot, ship); });
  }
  OverlayRom rom;
};

TEST_F(Overlays, EachStateDrawsItsSpritesInOrder) {
  for (const State& s : states) {
    SCOPED_TRACE(s.what);
    draw_fixture::new_frame();
    put_ship(s.flags, s.type, s.bank);
    wr(ship_size, ship, s.size);
    ram_write8(ship + 0x3E, s.shield);
    wr(ship_overlay_step, ship, s.step);
    draw_fixture::put_words(ship + 0x28, {0x0303, 0x0100, 0x0200});
    ram_write8(controls, s.held);
    wr(frame_count, s.frame);
    ram_write8(slot + 7, s.player);
    run();
    EXPECT_EQ(emitted(), s.sprites);
    EXPECT_EQ(rd(ship_overlay_step, ship), s.step_after);
  }
}

TEST_F(Overlays, NothingWhileTheShipsAreEntering) {
  put_ship(0x8080, 0, 0);
  wr(ships_entry_pending, u16{1});
  run();
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(rd(ship_overlay_step, ship), 0);
}

// Type 1: the code from the bank's list at the step, which counts 6, 4, 2, 0.
TEST_F(Overlays, TypeOneReadsItsCodeListByBankAndStep) {
  const struct {
    u16 bank;
    i32 u;
  } banks[] = {{0xFFF8, -4}, {0xFFFD, -2}, {0, 0}, {5, 2}, {8, 4}};
  for (const auto& b : banks) {
    for (u16 step : {6, 4, 2, 0}) {
      SCOPED_TRACE(testing::Message() << b.u << " " << step);
      draw_fixture::new_frame();
      put_ship(0x8000, 1, b.bank);
      ram_write16(ship + 0x1E, step);
      ram_write8(slot + 7, step == 2 ? 1 : 0);
      run();
      const u16 oy = static_cast<u16>(0x4AA2 + b.u);
      const Sprite overlay{static_cast<u16>(step == 2 ? 0x0830 : 0x0B30), static_cast<u16>(type1_list(b.u) + step),
                           px(0x3040 - 0x2C0), px(((y + oy) & 0xFFC0) - 0x400), 0x0202};
      EXPECT_EQ(emitted(), (std::vector<Sprite>{own, overlay}));
      EXPECT_EQ(ram_read16(ship + 0x1E), step == 0 ? 6 : step - 2);
    }
  }
}

// A dying ship's bank word is its countdown: type 1's list long then lies past
// the table and may name no memory; the board's bus answers and the game goes on.
TEST_F(Overlays, ADyingTypeOneReadsItsStrayListThroughTheBus) {
  constexpr u32 stray = 0x00F01230;
  rom.put32(0x4AB0 + 60, stray);  // u = 30 from the countdown 60
  rom.install();
  draw_fixture::start(rom);
  put_ship(0x0100, 1, 60);
  wr(ship_size, ship, u16{0x0202});
  wr(ship_overlay_step, ship, u16{0xFFFF});
  ram_write16(ship + 0x1E, 4);
  run();
  const std::vector<Sprite> out = emitted();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, bus_read16(stray + 4, lane_word));
  EXPECT_EQ(ram_read16(ship + 0x1E), 2);
}

// The push-back sprite adds its offset to the position cut to whole pixels: a
// fraction of 0x3F under an offset of 0x3F carries into no pixel.
TEST_F(Overlays, ThePushBackAddsItsOffsetToWholePixels) {
  rom.put16(0x4BFA + 4, 0x003F);
  rom.install();
  draw_fixture::start(rom);
  draw_fixture::put_words(ship, {0x8080, 0x0130, 0x0200, 0x303F, 0x243F, 0x0102, 0, 0});
  wr(ship_overlay_step, ship, u16{4});
  ram_write8(controls, 0);
  wr(frame_count, u16{1});
  run();
  const std::vector<Sprite> out = emitted();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0].code, 0x4BF2 + 4);
  EXPECT_EQ(out[0].x, px(0x3000 + 0x3F));
  EXPECT_EQ(out[0].y, px(0x2400 + 0x3F));
}

// The ships' entry sequence's own call queues the overlay on draw list A.
TEST_F(Overlays, TheEntrySequencesOverlayGoesOnListA) {
  put_ship(0x8000, 0, 0);
  wr(ships_entry_pending, u16{1});
  wr(frame_count, u16{1});
  ram_write8(controls, 0);
  on_fiber::run([] { draw_ship_overlay(controls, slot, ship); });
  EXPECT_TRUE(emitted().empty());
  const Sprite p = plain(0, 0, true, true);
  const std::vector<Sprite> a = draw_fixture::list_a();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].attribute, p.attribute);
  EXPECT_EQ(a[0].code, p.code);
}

}  // namespace players_overlays_test
