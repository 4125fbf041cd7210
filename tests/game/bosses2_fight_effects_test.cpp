// The boss fight effects through the object runner: their start points by
// placement, the turn every 4 updates (for 39 updates, or for ever), the
// direction byte's wrap, the sprite-code cycle, the five-step flash with and
// without its 0x200 adjustment, and the end out of view.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace bosses2_fight_effects_test {

namespace scene = object_scene;
using scene::entry;

// The tracked body: ten entries far up body pool A.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;
u16 boss_x(u32 k) { return static_cast<u16>(0x2000 + 0x100 * k); }
u16 boss_y(u32 k) { return static_cast<u16>(0x1800 + 0x80 * k); }

constexpr u8 random_turn = 0x02;   // every byte of the table at 0x3C98
constexpr u8 random_shift = 0x10;  // every byte of the table at 0x3DAA
constexpr u8 template_direction = 0x10;

// The three effects as the ROM places them.
struct Kind {
  u8 type;
  u32 init, update;
  u8 entries;
  u32 body_template;
  u32 frames;
  u32 codes;  // sprite codes in the frame list
  u32 flash;  // 0: none
  // Entry 0's start for placement 0 and not 0: the boss entry and the offsets.
  u32 entry0, entry1;
  u16 dx;
  u16 dy0, dy1;
};
constexpr Kind entry56 = {0x74, 0x267CA, 0x26886, 2, 0x2684E, 0x2693A, 4, 0x26942, 5, 6, 0, 0x100, 0xFF00};
constexpr Kind turning = {0x75, 0x269DE, 0x2697E, 1, 0x2684E, 0x269D4, 4, 0, 5, 6, 0, 0x100, 0xFF00};
constexpr Kind entry89 = {0x5C, 0x28420, 0x284E8, 2, 0x284B0, 0x2859C, 8, 0x285AC, 9, 8, 0x300, 0x200, 0xFE00};

u16 frame_code(const Kind& k, u32 i) { return static_cast<u16>(k.frames >> 4 | i); }
u16 flash_word(u32 s, u32 w) { return static_cast<u16>(0x0900 + 0x10 * s + w); }

// The pool entry past the body, fenced before the first run when a start asks.
std::optional<fence::Fence> past_body;

void start(const Kind& k, u16 placement, u8 direction = template_direction, const std::vector<u8>& slot_bytes = {},
           bool fenced = false) {
  TestRom rom;
  enemy_rom::TemplateRecord e0;
  e0.code = 0x0111;
  e0.speed = 0x08;
  e0.direction = direction;
  enemy_rom::TemplateRecord e1;
  e1.code = 0x0222;
  scene::put_type(rom, k.type, k.init, k.update, k.body_template,
                  k.entries == 2 ? std::vector{e0, e1} : std::vector{e0});
  for (u32 i = 0; i < k.codes; i++) rom.put16(k.frames + 2 * i, frame_code(k, i));
  if (k.flash != 0)
    for (u32 s = 0; s < 5; s++)
      for (u32 w = 0; w < 4; w++) rom.put16(k.flash + 8 * s + 2 * w, flash_word(s, w));
  for (u32 i = 0; i < 256; i++) {
    rom.put8(0x3C98 + i, random_turn);
    rom.put8(0x3DAA + i, random_shift);
  }
  scene::start(rom, {});
  for (u32 b = 0; b < 10; b++) {
    const u32 e = boss + b * body_entry_size;
    wr(body_flags, e, u16{0x8000});
    wr(body_x, e, boss_x(b));
    wr(body_y, e, boss_y(b));
  }
  wr(tracked_boss, boss);
  if (fenced) past_body = scene::fence_past_body(k.entries);
  scene::begin_started(k.type, slot_bytes, 0, placement, 0x40);
}

// Each effect's init and frames write its own entries alone: the pool entry
// past its body is untouched.
TEST(FightEffects, NothingIsWrittenPastTheBody) {
  for (const Kind* k : {&entry56, &turning, &entry89}) {
    start(*k, 0, template_direction, {}, true);
    ASSERT_EQ(scene::body(), scene::first_body) << int{k->type};
    EXPECT_TRUE(past_body->intact()) << int{k->type};
    for (u32 f = 0; f < 40 && !scene::ended(); f++) {
      scene::frame();
      ASSERT_TRUE(past_body->intact()) << int{k->type} << " frame " << f;
    }
  }
}

u8 direction() { return scene::byte_of(0, 27); }

struct StartCase {
  const Kind* kind;
  u16 placement;
};
class EffectStart : public testing::TestWithParam<StartCase> {};

TEST_P(EffectStart, StartsAtItsBossEntryWithTheFlashBesideIt) {
  const Kind& k = *GetParam().kind;
  const bool second = GetParam().placement != 0;
  start(k, GetParam().placement);
  const u32 b = second ? k.entry1 : k.entry0;
  const u16 x = static_cast<u16>(boss_x(b) + k.dx);
  const u16 y = static_cast<u16>(boss_y(b) + (second ? k.dy1 : k.dy0));
  EXPECT_EQ(rd(body_position, entry(0)), u32{x} << 16 | y);
  EXPECT_EQ(direction(), static_cast<u8>((second ? 0x38 : template_direction) + random_turn));
  EXPECT_EQ(scene::slot_byte(63), 1);
  if (k.entries == 1) {
    EXPECT_EQ(scene::byte_of(0, 26), 5);  // the turning effect's own speed
  }
  // The init clears slot words +22 to +36 (the turning effect) or +22 to +32,
  // then its timer in +32, and no further.
  {
    std::vector<u8> bytes(24, 0x5A);
    start(k, GetParam().placement, template_direction, bytes);
    const u32 last = k.entries == 1 ? 36 : 30, kept = k.entries == 1 ? 38 : 34;
    for (u32 w = 22; w <= last; w += 2) EXPECT_EQ(scene::slot_word(w), 0) << w;
    EXPECT_EQ(scene::slot_word(kept), 0x5A5A);
    start(k, GetParam().placement);
  }
  if (k.entries == 1) return;
  EXPECT_EQ(scene::slot_word(32), 40);
  EXPECT_EQ(rd(body_position, entry(1)), u32{static_cast<u16>(x + 2 * random_shift)} << 16 |
                                             static_cast<u16>(y + 2 * random_shift));
  EXPECT_EQ(scene::byte_of(1, 3), second ? 0x04 : 0x00);  // the flash's y reversed
}

INSTANTIATE_TEST_SUITE_P(Placements, EffectStart,
                         testing::Values(StartCase{&entry56, 0}, StartCase{&entry56, 1}, StartCase{&turning, 0},
                                         StartCase{&turning, 1}, StartCase{&entry89, 0}, StartCase{&entry89, 1}));

struct TurnCase {
  const Kind* kind;
  u16 placement;
  u32 updates;
  u32 last_turn;  // turns on updates 1, 5, 9, ... to this one
};
class EffectTurns : public testing::TestWithParam<TurnCase> {};

TEST_P(EffectTurns, TurnsEvery4UpdatesFromTheFirstAndCyclesItsCodes) {
  const TurnCase& c = GetParam();
  const Kind& k = *c.kind;
  start(k, c.placement);
  const int step = c.placement == 0 ? 1 : -1;
  std::vector<u32> turns, expected;
  std::vector<u16> codes;
  for (u32 u = 1; u <= c.updates; u++) {
    const u8 before = direction();
    scene::frame();
    ASSERT_FALSE(scene::ended()) << u;
    if (direction() != before) {
      EXPECT_EQ(direction(), static_cast<u8>(before + step)) << u;
      turns.push_back(u);
    }
    if (u <= 2 * k.codes) codes.push_back(scene::code(0));
  }
  for (u32 u = 1; u <= c.last_turn; u += 4) expected.push_back(u);
  EXPECT_EQ(turns, expected);
  // Offsets last, ..., 2, 0, a new code on the first update and every second.
  std::vector<u16> expected_codes;
  for (u32 i = 0; i < k.codes; i++) {
    expected_codes.push_back(frame_code(k, k.codes - 1 - i));
    expected_codes.push_back(frame_code(k, k.codes - 1 - i));
  }
  EXPECT_EQ(codes, expected_codes);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectTurns,
                         testing::Values(TurnCase{&entry56, 0, 60, 37}, TurnCase{&entry56, 1, 60, 37},
                                         TurnCase{&entry89, 0, 60, 37}, TurnCase{&turning, 0, 80, 77},
                                         TurnCase{&turning, 1, 80, 77}));

TEST(FightEffects, TheDirectionByteWrapsModulo256) {
  start(entry56, 0, 0xFD);  // 0xFF after the random turn
  EXPECT_EQ(direction(), 0xFF);
  scene::frame();
  EXPECT_EQ(direction(), 0x00);
  start(turning, 0, 0xFE);  // the random turn wraps too
  EXPECT_EQ(direction(), 0x00);
}

class EffectFlash : public testing::TestWithParam<u16> {};

TEST_P(EffectFlash, ShowsFiveStepsTheFirstWithoutItsAdjustment) {
  const bool reversed = GetParam() != 0;
  start(entry89, GetParam());
  for (u32 s = 0; s < 5; s++) {
    scene::frame();
    const u16 shift = s == 0 ? 0 : 0x200;
    EXPECT_EQ(scene::code(1), flash_word(s, 0)) << s;
    EXPECT_EQ(scene::word_of(1, 10), flash_word(s, 1)) << s;
    EXPECT_EQ(scene::word_of(1, 12), static_cast<u16>(flash_word(s, 2) + shift)) << s;
    EXPECT_EQ(scene::word_of(1, 14), static_cast<u16>(flash_word(s, 3) + (reversed ? -shift : shift))) << s;
    EXPECT_EQ(draw_fixture::list_b().size(), 2u) << s;
  }
  scene::frame();
  EXPECT_EQ(scene::word_of(1, 16), 5);
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Placements, EffectFlash, testing::Values(u16{0}, u16{1}));

TEST(FightEffects, LeavingTheViewDuringTheFlashEndsItAtOnce) {
  start(entry56, 0);
  scene::frames(2);
  wr(body_x, entry(0), u16{0x8000});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_TRUE(draw_fixture::list_b().empty());
  EXPECT_EQ(rd(body_flags, entry(1)), 0);
}

}  // namespace bosses2_fight_effects_test
