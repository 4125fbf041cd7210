// The six screen and fire-zone tests on both sides of every bound, on the
// unsigned 16-bit circle, with the scroll base and frozen objects.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace objects_screen_tests_test {

// Places one body at chosen coordinates and checks the carry that six position tests return: set
// means outside, and for two of them also frozen. Each table row is written to the same body
// record, scroll base and freeze word in RAM before its function runs on the fiber, so a row has
// to set every input or it would inherit the previous one. A second test reads the word that the
// two fire-zone functions return beside their flags. Positions count 64 units to the pixel, so the
// bound 0x5000 is 320 pixels.
constexpr u32 body = body_pool_a;

// fn takes a body's address, and outside is the carry it must return. Coordinates are unsigned, so
// a place left of or above the origin is a large number: 0xFFFF is one unit before 0.
struct ScreenCase {
  const char* test;
  Flags (*fn)(u32);
  u16 x, y, scroll_base;
  bool frozen;
  bool outside;
};

// Inside the bounds of all six tests, so a row that moves one coordinate to an edge gets its
// answer from that coordinate alone.
constexpr u16 mid_x = 0x3000, mid_y = 0x2000;

// The fire-zone functions return a struct; taking out its flags gives them the signature that the
// table's function pointer needs.
Flags fire_zone(u32 b) { return is_outside_fire_zone(b).flags; }
Flags fire_zone_x(u32 b) { return is_outside_fire_zone_x(b).flags; }

// clang-format off
const ScreenCase cases[] = {
    {"fire_zone", &fire_zone, mid_x, 0x01FF, 0, false, true},
    {"fire_zone", &fire_zone, mid_x, 0x0200, 0, false, false},
    {"fire_zone", &fire_zone, mid_x, 0x3C00, 0, false, false},
    {"fire_zone", &fire_zone, mid_x, 0x3C01, 0, false, true},
    {"fire_zone", &fire_zone, 0x1BFF, mid_y, 0, false, true},
    {"fire_zone", &fire_zone, 0x1C00, mid_y, 0, false, false},
    {"fire_zone", &fire_zone, 0x4FFF, mid_y, 0, false, false},
    {"fire_zone", &fire_zone, 0x5000, mid_y, 0, false, true},
    {"fire_zone", &fire_zone, mid_x, mid_y, 0x1000, false, false},  // no scroll
    {"fire_zone", &fire_zone, mid_x, mid_y, 0, true, true},
    {"fire_zone_x", &fire_zone_x, 0x1BFF, mid_y, 0, false, true},
    {"fire_zone_x", &fire_zone_x, 0x1C00, 0x0000, 0, false, false},  // y not read
    {"fire_zone_x", &fire_zone_x, 0x4FFF, mid_y, 0, false, false},
    {"fire_zone_x", &fire_zone_x, 0x5000, mid_y, 0, false, true},
    {"fire_zone_x", &fire_zone_x, mid_x, mid_y, 0, true, false},
    {"exact", &is_off_screen_exact, mid_x, 0x01FF, 0, false, true},
    {"exact", &is_off_screen_exact, mid_x, 0x0200, 0, false, false},
    {"exact", &is_off_screen_exact, mid_x, 0x3C00, 0, false, false},
    {"exact", &is_off_screen_exact, mid_x, 0x3C01, 0, false, true},
    {"exact", &is_off_screen_exact, 0x0000, mid_y, 0, false, false},
    {"exact", &is_off_screen_exact, 0x4FFF, mid_y, 0, false, false},
    {"exact", &is_off_screen_exact, 0x5000, mid_y, 0, false, true},
    {"exact", &is_off_screen_exact, 0xFFFF, mid_y, 0, false, true},
    {"exact", &is_off_screen_exact, mid_x, mid_y, 0, true, true},
    {"near", &is_off_screen_near, 0x0000, mid_y, 0, false, false},
    {"near", &is_off_screen_near, 0x5BFF, mid_y, 0, false, false},
    {"near", &is_off_screen_near, 0x5C00, mid_y, 0, false, true},
    {"near", &is_off_screen_near, 0xFFFF, mid_y, 0, false, true},
    {"near", &is_off_screen_near, mid_x, 0x49FF, 0x1000, false, false},  // screen y 0x59FF
    {"near", &is_off_screen_near, mid_x, 0x4A00, 0x1000, false, true},   // 0x5A00
    {"near", &is_off_screen_near, mid_x, 0xD1FF, 0x1000, false, true},   // 0xE1FF
    {"near", &is_off_screen_near, mid_x, 0xD200, 0x1000, false, false},  // 0xE200: 120 pixels above
    {"near", &is_off_screen_near, mid_x, mid_y, 0, true, false},
    {"wide", &is_off_screen_scrolled_wide, 0x6DFF, mid_y, 0, false, false},
    {"wide", &is_off_screen_scrolled_wide, 0x6E00, mid_y, 0, false, true},
    {"wide", &is_off_screen_scrolled_wide, 0xE1FF, mid_y, 0, false, true},
    {"wide", &is_off_screen_scrolled_wide, 0xE200, mid_y, 0, false, false},
    {"wide", &is_off_screen_scrolled_wide, 0xFFFF, mid_y, 0, false, false},
    {"wide", &is_off_screen_scrolled_wide, mid_x, 0x59FF, 0x1000, false, false},  // screen y 0x69FF
    {"wide", &is_off_screen_scrolled_wide, mid_x, 0x5A00, 0x1000, false, true},   // 0x6A00
    {"wide", &is_off_screen_scrolled_wide, mid_x, 0xC1FF, 0x1000, false, true},   // 0xD1FF
    {"wide", &is_off_screen_scrolled_wide, mid_x, 0xC200, 0x1000, false, false},  // 0xD200
    {"wide", &is_off_screen_scrolled_wide, mid_x, mid_y, 0, true, false},
    {"tall", &is_off_screen_scrolled_tall, 0x73FF, mid_y, 0, false, false},
    {"tall", &is_off_screen_scrolled_tall, 0x7400, mid_y, 0, false, true},
    {"tall", &is_off_screen_scrolled_tall, 0xF7FF, mid_y, 0, false, true},
    {"tall", &is_off_screen_scrolled_tall, 0xF800, mid_y, 0, false, false},
    {"tall", &is_off_screen_scrolled_tall, 0xFFFF, mid_y, 0, false, false},
    {"tall", &is_off_screen_scrolled_tall, mid_x, 0x69FF, 0, false, false},
    {"tall", &is_off_screen_scrolled_tall, mid_x, 0x6A00, 0, false, true},
    {"tall", &is_off_screen_scrolled_tall, mid_x, 0xD1FF, 0, false, true},
    {"tall", &is_off_screen_scrolled_tall, mid_x, 0xD200, 0, false, false},
    {"tall", &is_off_screen_scrolled_tall, mid_x, mid_y, 0, true, false},
};
// clang-format on

TEST(ScreenTests, TheCarryAnswersAtExactlyTheBounds) {
  on_fiber::start(TestRom());
  for (const ScreenCase& c : cases) {
    // The wide and tall rows accept x on both sides of 0: wide takes 0xE200, 120 pixels left of
    // it, as well as 0x6DFF. The exact and near rows refuse 0xFFFF.
    wr(body_x, body, c.x);
    wr(body_y, body, c.y);
    // The near and wide rows expect the base to be added to y modulo 0x10000 before the bounds
    // apply: 0xD200 + 0x1000 = 0xE200 is inside for near, 0xD1FF + 0x1000 = 0xE1FF is not.
    wr(scroll_base, c.scroll_base);
    // Frozen, a body in the middle counts as outside for fire_zone and exact but stays inside for
    // the other four. Unfrozen rows write 0 because the start above the loop runs only once.
    wr(objects_frozen, static_cast<u16>(c.frozen ? 1 : 0));
    Flags result{};
    on_fiber::run([&] { result = c.fn(body); });
    EXPECT_EQ(result.c, c.outside) << c.test << std::hex << " x " << c.x << " y " << c.y << " base "
                                   << c.scroll_base << (c.frozen ? " frozen" : "");
  }
}

// The word is x - 0x5000 modulo 0x10000: 0x1C00 gives 0xCC00 and 0x4FFF gives 0xFFFF. At 0x5000
// the body is already outside, yet the word is still expected, as 0.
TEST(ScreenTests, TheFireZoneTestsLeaveXLess0x5000) {
  on_fiber::start(TestRom());
  for (const auto& [x, word] : {std::pair<u16, u16>{0x1C00, 0xCC00}, {0x4FFF, 0xFFFF}, {0x5000, 0x0000}}) {
    wr(body_x, body, x);
    wr(body_y, body, mid_y);
    // Frozen objects change the answer of is_outside_fire_zone, so the flag is cleared before the
    // two functions are compared.
    wr(objects_frozen, u16{0});
    FireZone zone{}, zone_x{};
    on_fiber::run([&] {
      zone = is_outside_fire_zone(body);
      zone_x = is_outside_fire_zone_x(body);
    });
    EXPECT_EQ(zone.word, word) << x;
    EXPECT_EQ(zone_x.word, word) << x;
  }
}

}  // namespace objects_screen_tests_test
