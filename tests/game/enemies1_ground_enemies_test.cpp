// The ground enemies of updates 0x0D2B4 and 0x0D61C, frame by frame: hits and
// flashes, the burning and the wreck, the blasts at once with their pickups,
// the view test, the late colour of the first's set-up, and the two parts'
// destruction orders of the second.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_ground_enemies_test {

using enemy_rom::Spawned;
// The object lives in task slot 5 and its parts in consecutive entries of body pool A from entry
// 20, so part k is at body + k * body_entry_size and the second part directly follows the first.
constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a + 20 * body_entry_size;
constexpr u32 second = body + body_entry_size;
// Positions count 64 units to the pixel: 0x2000 is pixel 128, 0x1800 is pixel 96, and a step of
// 0x800 is 32 pixels.
constexpr u16 position_x = 0x2000;
constexpr u16 position_y = 0x1800;
// A flash is the normal colour XOR the mask, here 0x21 ^ 0x0F = 0x2E, so a sprite's colour tells
// which of the two was used.
constexpr u8 normal = 0x21;
constexpr u8 mask = 0x0F;

class GroundEnemy : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    enemy_rom::start_with_attribute_blast(rom);
  }
  // The attribute word has the colour in its high byte and 0x10 in its low byte; a kill turns that
  // low byte into 0x30. Bytes +28 and +29 hold the normal colour and the flash mask that the
  // update works from, so a test can expect normal ^ mask.
  static void make_part(u32 e, u16 health) {
    wr(body_flags, e, static_cast<u16>(body_in_use | body_hittable));
    wr(body_attributes, e, static_cast<u16>(normal << 8 | 0x10));
    wr(body_sprite_code, e, u16{0x0300});
    wr(body_x, e, position_x);
    wr(body_y, e, position_y);
    wr(body_health, e, health);
    wr(body_byte_28, e, normal);
    wr(body_byte_29, e, mask);
  }
  // n is the index of the last part, not a count: the loop runs to n inclusive, so 0 makes one
  // part.
  static void make(u8 type, u8 n) {
    enemy_rom::make_object(slot, body, n, type);
    for (u32 k = 0; k <= n; k++) make_part(body + k * body_entry_size, 0x0010);
  }
  // Sets the hit bit beside the flags already there, so in-use and hittable survive, and writes
  // the health left after the hit. The default 0xFFF0 is -16 as a signed word and destroys the
  // part; 0x0004 leaves it alive.
  static void hit(u32 e, u16 health = 0xFFF0) {
    wr(body_flags, e, static_cast<u16>(rd(body_flags, e) | body_hit_by_p1));
    wr(body_health, e, health);
  }
  // One frame of the update; gives the sprites it put straight out.
  static std::vector<draw_fixture::Sprite> frame(void (*update)(u32, u32)) {
    // The sprites are collected anew before the update runs, so the list returned below holds this
    // frame alone.
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
    return draw_fixture::emitted();
  }
  // A status word of 0 is a free task slot.
  static bool ended() { return rd(task_status, slot) == 0; }
};

// ---- 0x0D2B4 ------------------------------------------------------------------

void (*const update_0d2b4)(u32, u32) = &enemy_update_0d2b4<version_us>;

// Expected record of a blast at the body. The last two fields are 0 here, while the big blast
// further down has a colour word in the first of them.
Spawned blast(u32 start_long, u16 mode, u32 offset, u16 pickup = 0) {
  return Spawned{start_long, body, 0, mode, offset, pickup, 0, 0};
}

// The kill frame and the fifteen after it are the 16 burning frames; the next one leaves the wreck
// and hands the body to its blast script.
TEST_F(GroundEnemy, BelowType7ItBurns16FramesThenLeavesItsWreck) {
  make(3, 0);
  wr(object_kill_points, slot, u32{0x0520});
  hit(body);
  sound_requests::clear();
  const auto kill = frame(update_0d2b4);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  ASSERT_EQ(kill.size(), 1u);
  EXPECT_EQ(kill[0].attribute, normal << 8 | 0x30);  // the normal colour again, priority 3
  EXPECT_EQ(rd(p1_point_counter), 0x0530u);         // 520 for the kill, 10 for the hit
  // Read as signed halves, the offsets are -0x400, 0 and 0x400 in x, 16 pixels apart, with -0xC0
  // or -3 pixels in y. Only the middle blast carries a pickup word.
  EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{blast(0x18014D00, 0xFFFE, 0xFC00FF40),
                                                         blast(0x18014D04, 0xFFFE, 0x0000FF40, 0x0200),
                                                         blast(0x18014D08, 0xFFFE, 0x0400FF40)}));
  // f counts from the kill frame, which drew the normal colour: odd frames flash in 0x2E and even
  // ones are back at 0x21. The blast script must not have the body yet.
  for (u32 f = 1; f <= 15; f++) {
    const auto drawn = frame(update_0d2b4);
    ASSERT_EQ(drawn.size(), 1u) << f;
    EXPECT_EQ(drawn[0].attribute >> 8, f % 2 != 0 ? normal ^ mask : normal) << f;
    EXPECT_EQ(rd(body_flags, body) & body_script_running, 0) << f;
  }
  EXPECT_TRUE(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32).empty());
  frame(update_0d2b4);
  // The wreck stands at the old position although body_x is 0x600, or 24 pixels, further on by the
  // end of the same frame. It therefore has to be placed before the body is shifted.
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
            (std::vector<std::vector<u16>>{enemy_rom::picture_entry(
                4, 0x2120, 0x0421, u32{position_x} << 16 | position_y, 0x0402, 0xF800FC00)}));
  EXPECT_EQ(rd(body_x, body), position_x + 0x600);
  EXPECT_EQ(rd(body_scroll_step_offset, body), 0);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(rd(body_attributes_low, body), 0x30);  // the blast keeps priority 3
}

// The burn's last frame leaves the wreck (kind 4, its picture in the body's
// colour) below type 7 only; from type 7 on it is the event object of kind 0
// (the kind's own picture) at the body.
TEST_F(GroundEnemy, TheBurnsEndLeavesAWreckBelowType7Only) {
  for (const auto& [type, kind] : {std::pair<u8, u16>{6, 0x8004}, {7, 0x8000}}) {
    SCOPED_TRACE(type);
    make(type, 0);
    // Word +22 counts the burn down, so 1 puts the object in its last burning frame without a hit
    // and without the frames before it.
    wr(object_word_22, slot, u16{1});
    frame(update_0d2b4);
    // The top bit marks an entry in use and the low part is its kind, so 0x8004 is kind 4 in use.
    EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32),
              std::vector<u16>{kind});
    EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
              std::vector<u32>{u32{position_x} << 16 | position_y});
    if (kind == 0x8004) {
      EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool)[0],
                enemy_rom::picture_entry(4, 0x2120, 0x0421, u32{position_x} << 16 | position_y, 0x0402, 0xF800FC00));
    }
    EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
    // Frees the first case's event object, which would otherwise turn up in the second case's
    // lists.
    enemy_rom::clear_play();
  }
}

// Type 7 skips the burn: blasts, event object, pickups and the start of the body's script all fall
// in the hit's frame, and the body stays in place without the 24-pixel shift seen at type 3.
TEST_F(GroundEnemy, Type7BlowsUpAtOnceWithFourPickupsAtTheCornersOfASquare) {
  make(7, 0);
  hit(body);
  frame(update_0d2b4);
  // An offset negative in both halves is one negated long, so the borrow from the low half shows
  // in the high one: 0xF9FFFD00 is -0x06000300 and 0xFBFFF700 is -0x04000900.
  EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{blast(0x18014D00, 0, 0xFC000400),
                                                         blast(0x18014D04, 0, 0xF9FFFD00),
                                                         blast(0x18014502, 0, 0xFBFFF700)}));
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32),
            std::vector<u16>{0x8001});
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
            std::vector<u32>{0x20001800});
  // The corners lie 0x300, or 12 pixels, from the body in x and in y. The pool order goes round
  // the square from the corner where both are added.
  EXPECT_EQ(enemy_rom::positions_in_use(pickup_pool.address, pickup_pool.count, 32),
            (std::vector<u32>{0x23001B00, 0x1D001B00, 0x1D001500, 0x23001500}));
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32), std::vector<u16>(4, 0x8001));
  EXPECT_EQ(rd(body_position, body), 0x20001800u);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

// Shares type 7's first two blasts but lacks the third, leaves an event object of kind 0 instead
// of kind 1, and puts its single pickup on the body itself.
TEST_F(GroundEnemy, Type8BlowsUpWithTwoBlastsAndOnePickup) {
  make(8, 0);
  hit(body);
  frame(update_0d2b4);
  EXPECT_EQ(enemy_rom::spawned(),
            (std::vector<Spawned>{blast(0x18014D00, 0, 0xFC000400), blast(0x18014D04, 0, 0xF9FFFD00)}));
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32),
            std::vector<u16>{0x8000});
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
            std::vector<u32>{0x20001800});
  EXPECT_EQ(enemy_rom::positions_in_use(pickup_pool.address, pickup_pool.count, 32),
            std::vector<u32>{0x20001800});
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, 32), std::vector<u16>{0x8001});
}

// With 4 health left the part survives. The update clears both players' hit bits in the frame that
// answers them, so the flash to 0x2E cannot repeat and the second frame is at 0x21 again.
TEST_F(GroundEnemy, AHitThatDoesNotDestroyFlashesForOneFrame) {
  make(3, 0);
  hit(body, 0x0004);
  EXPECT_EQ(frame(update_0d2b4)[0].attribute >> 8, normal ^ mask);
  EXPECT_EQ(rd(body_flags, body) & (body_hit_by_p1 | body_hit_by_p2), 0);
  EXPECT_EQ(frame(update_0d2b4)[0].attribute >> 8, normal);
}

// Being out of view counts only once a frame inside the view has set byte +31. At 0x7000, pixel
// 448, the first frame therefore still draws, while the third draws nothing and ends the task.
TEST_F(GroundEnemy, EndedOutOfViewOnlyAfterHavingBeenInView) {
  make(3, 0);
  wr(body_x, body, u16{0x7000});
  EXPECT_EQ(frame(update_0d2b4).size(), 1u);
  EXPECT_FALSE(ended());
  wr(body_x, body, position_x);
  frame(update_0d2b4);
  EXPECT_EQ(rd(body_byte_31, body), 1);
  wr(body_x, body, u16{0x7000});
  EXPECT_TRUE(frame(update_0d2b4).empty());
  EXPECT_TRUE(ended());
}

struct SetUpCase {
  const char* name;
  void (*init)(u32, u32);
  u16 stage, progress;
  u32 kill_points;
  u8 colour;  // byte +2 afterwards
  // Bytes +28 and +29 as one word, the colour over the flash mask: 0x2936 is colour 0x29 with mask
  // 0x36.
  u16 word28;
  // Expected in the slot's word +28; it is 1 in the late-colour row only.
  u16 route;
};

// The first three rows pin down the late colour's condition: stage 2 with progress 342 has it,
// progress 341 or stage 3 does not. 0x44 and 0x4444 are the filler the test writes into the ROM
// records, so those rows show the record's bytes coming through unchanged.
const SetUpCase set_up_cases[] = {
    {"0d24e_stage_2_progress_341", &enemy_init_0d24e<version_us>, 2, 341, 0x0520, 0x44, 0x4444, 0},
    {"0d24e_stage_2_progress_342_late_colour", &enemy_init_0d24e<version_us>, 2, 342, 0x0520, 0x29, 0x2936, 1},
    {"0d24e_stage_3_progress_342", &enemy_init_0d24e<version_us>, 3, 342, 0x0520, 0x44, 0x4444, 0},
    {"0d504", &enemy_init_0d504<version_us>, 2, 342, 0x0630, 0x2B, 0x2B34, 0},
    {"0d53c", &enemy_init_0d53c<version_us>, 0, 0, 0x1120, 0x44, 0x4444, 0},
    {"0d57c", &enemy_init_0d57c<version_us>, 0, 0, 0x0800, 0x44, 0x4444, 0},
};

class SetUps0d2b4 : public GroundEnemy, public testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUps0d2b4, KillPointsAndTheLateColour) {
  const SetUpCase& c = GetParam();
  // The records must be in the ROM before the start below, so the start already made by the
  // fixture is repeated with a ROM of the test's own.
  TestRom rom;
  for (const u32 records : {0xD298u, 0xD55Eu, 0xD59Eu})
    for (u32 b = 0; b < 28; b++) rom.put8(records + b, 0x44);
  enemy_rom::start_with_attribute_blast(rom);
  enemy_rom::make_object(slot, body, 0, 3);
  wr(stage, c.stage);
  wr(stage_progress, c.progress);
  on_fiber::run([&] { c.init(slot, body); });
  EXPECT_EQ(rd(object_kill_points, slot), c.kill_points);
  EXPECT_EQ(rd(body_attributes_high, body), c.colour);
  EXPECT_EQ(rd(body_word_28, body), c.word28);
  EXPECT_EQ(rd(object_word_28, slot), c.route);
  // The burn counter has to begin at 0, or the first update would find an object already burning.
  EXPECT_EQ(rd(object_word_22, slot), 0);
}

// gtest accepts only letters, digits and underscores in these names and needs them to be unique,
// which the table's name field has to respect.
INSTANTIATE_TEST_SUITE_P(GroundEnemy, SetUps0d2b4, testing::ValuesIn(set_up_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- 0x0D61C ------------------------------------------------------------------

void (*const update_0d61c)(u32, u32) = &enemy_update_0d61c<version_us>;

// Whichever part is shot first, the big blast is at the second one. Its five starts run from
// 0x18010D00 to 0x18010D10 in steps of 4, placed every 16 pixels from -32 to 32, each with colour
// word 0x0121; the second and third carry pickups.
std::vector<Spawned> big_blast() {
  std::vector<Spawned> out;
  const u32 offsets[] = {0xF800FE40, 0xFC00FE40, 0x0000FE40, 0x0400FE40, 0x0800FE40};
  const u16 pickups[] = {0, 0x0100, 0x0100, 0, 0};
  for (u32 k = 0; k < 5; k++)
    out.push_back(Spawned{0x18010D00u + 4 * k, second, 0, 0, offsets[k], pickups[k], 0x0100 | normal, 0});
  return out;
}

// The object as its set-up 0x0D5BC leaves it, which writes the kill's points.
class TwoParts : public GroundEnemy {
 protected:
  // Here the game's own set-up builds the parts, so the order matters: the two ROM records, the
  // start, the set-up, and last the fields the tests fix themselves, which the set-up can then no
  // longer overwrite.
  void SetUp() override {
    TestRom rom;
    const enemy_rom::TemplateRecord part{.flags = body_in_use | body_hittable,
                                         .attribute = normal << 8 | 0x10,
                                         .code = 0x0300,
                                         .health = 0x0010,
                                         .bytes = {normal, mask, 0, 0}};
    enemy_rom::start_placed(rom, 0xD5E4, {part, part}, slot, body, position_x, position_y, {0x10, 0x00}, 0x3000);
    enemy_rom::run_init(&enemy_init_0d5bc<version_us>, slot, body, 1);
    wr(object_type, slot, u8{3});
    wr(body_script_timer, second, u16{9});
    // Once the second part is not hittable, word +26 counts down frame by frame, and the part is
    // gone in the frame that reaches 0.
    wr(body_word_26, second, u16{3});
  }
};

TEST_F(TwoParts, BothPartsAreDrawnTheSecond32PixelsLeft) {
  const auto drawn = frame(update_0d61c);
  ASSERT_EQ(drawn.size(), 2u);
  // 0x2000 - 0x800 is 0x1800, which is pixel 96 against the main part's 128.
  EXPECT_EQ(drawn[1].x, (position_x - 0x800) >> 6);
  EXPECT_EQ(rd(body_word_30, second), 1);
}

TEST_F(TwoParts, SecondPartFirstThenTheMainPart) {
  hit(second);
  const auto drawn = frame(update_0d61c);
  EXPECT_EQ(drawn.size(), 2u);
  // The hittable bit and the hit bit are both gone, so the part cannot be hit again, yet it is
  // still drawn in this frame.
  EXPECT_EQ(rd(body_flags, second), body_in_use);
  EXPECT_EQ(enemy_rom::spawned(), big_blast());
  EXPECT_EQ(rd(object_byte_52, slot), normal ^ mask);
  EXPECT_EQ(rd(p1_point_counter), 0x2010u);
  // Not hittable, its count runs out: from then on only the main part.
  frame(update_0d61c);
  frame(update_0d61c);
  EXPECT_EQ(frame(update_0d61c).size(), 1u);
  wr(chain_timer, p1_chain, u16{0});  // a new chain: no bonus
  hit(body);
  sound_requests::clear();
  frame(update_0d61c);
  EXPECT_EQ(sound_requests::code(2), 0x6234);  // the small blast alone
  // Each part paid 2000 and 10 for the hit; in decimal digits 2010 twice is 4020.
  EXPECT_EQ(rd(p1_point_counter), 0x4020u);
  EXPECT_EQ(enemy_rom::spawned().size(), 5u);  // no second big blast
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32),
            (std::vector<u16>{0x8000, 0x8000}));
  // The remains of the second part where it stood, then the main part's.
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
            (std::vector<u32>{u32(position_x - 0x800) << 16 | position_y, u32{position_x} << 16 | position_y}));
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

// One hit on the main part takes both parts in a single frame. The remains come in the reverse
// order of the test above, main part first, and the points are paid once: 2010, not 4020.
TEST_F(TwoParts, MainPartFirstSetsOffTheBigBlastAtTheIntactSecondPart) {
  hit(body);
  sound_requests::clear();
  frame(update_0d61c);
  EXPECT_EQ(sound_requests::code(2), 0x6257);  // the big blast's, after the small one's
  EXPECT_EQ(rd(p1_point_counter), 0x2010u);
  EXPECT_EQ(enemy_rom::spawned(), big_blast());
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32),
            (std::vector<u16>{0x8000, 0x8000}));
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, event_object_pool.count, 32),
            (std::vector<u32>{u32{position_x} << 16 | position_y, u32(position_x - 0x800) << 16 | position_y}));
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
}

// Destroying the main part takes up the frame before the second part's own hit is answered: that
// hit bit is still set afterwards, and the score shows one kill and one hit.
TEST_F(TwoParts, BothInOneFrameOnlyTheMainPartIsHandled) {
  hit(body);
  hit(second);
  frame(update_0d61c);
  EXPECT_EQ(rd(p1_point_counter), 0x2010u);
  EXPECT_NE(rd(body_flags, second) & body_hit_by_p1, 0);
  EXPECT_EQ(enemy_rom::spawned(), big_blast());
}

// A count of 1 reaches 0 in this very frame and before the drawing, so only the main part's sprite
// comes out and the second part is handed to its script.
TEST_F(TwoParts, ANotHittableSecondPartWithCount1DisappearsInTheFirstFrame) {
  wr(body_flags, second, body_in_use);
  wr(body_word_26, second, u16{1});
  EXPECT_EQ(frame(update_0d61c).size(), 1u);
  EXPECT_NE(rd(body_flags, second) & body_script_running, 0);
}

}  // namespace enemies1_ground_enemies_test
