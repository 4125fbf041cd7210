// The first block's objects that mostly show pictures, frame by frame: the late
// boss's attached object on its parent's y through its frame list, its fall
// with and without the set-up, its blow-up by signal or shot without points;
// the animated object's six pictures and its first step from the template's
// timer; the hidden target's pickup, its blink while a ship without its laser
// passes, its two scroll rules and its end with the boss beaten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_picture_objects_test {

using Routine = void (*)(u32, u32);

// A case's name for the test's name.
template <typename T>
std::string case_name(const testing::TestParamInfo<T>& i) {
  return i.param.name;
}

using draw_fixture::Sprite;

constexpr u32 slot = task_slot_address(5);
constexpr u32 body = body_pool_a + 20 * body_entry_size;
constexpr u32 parent = body_pool_a + 2 * body_entry_size;
constexpr u32 still_script = 0x031000;  // direction 16 for ever, at speed 0
constexpr u32 frame_list = 0x033000;
constexpr u32 short_list = 0x033100;  // one entry, then the end

// Runs one object's update frame by frame on a small prepared ROM. This SetUp builds the ROM, the
// slot and the body. A derived SetUp must call it first and then set update and its object's own
// fields, because starting the machine comes before any RAM write.
class PictureObject : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    rom.put8(still_script, 0x10);
    // Three frames: code 0x100 + k, size 0x0201, offsets and the timer words by k.
    for (u32 k = 0; k < 3; k++) put_frame(rom, frame_list + 12 * k, k);
    // Three entries of 12 bytes end at +36, where 0x8000 closes the list, while the short list
    // closes with 0xFFFF. Both words have bit 15 set, and the tests expect the list to end on
    // either.
    rom.put16(frame_list + 36, 0x8000);
    // Index 7 gives the code 0x0107, which no entry of the longer list has, so a test can tell
    // whose picture is shown.
    put_frame(rom, short_list, 7);
    rom.put16(short_list + 12, 0xFFFF);
    // The attached object's template: health 100, its frame list in bytes +28 to +31.
    enemy_rom::put_template(rom, 0x11EB0,
                            {{.flags = 0xA000, .attribute = 0x3900, .code = 0x0100, .health = 100,
                              .bytes = {0x00, 0x03, 0x30, 0x00}}});
    enemy_rom::start_with_attribute_blast(rom);
    enemy_rom::make_object(slot, body, 0, 0x19);
    wr(object_motion_script, slot, still_script);
    wr(body_script_pointer, body, enemy_rom::blast_script);
  }
  // Writes one entry: code, size, the offset words, then the timer and selector words. k goes into
  // the code and into the low half of both longs, so k = 2 gives 0x0102, 0xFF00FE02 and
  // 0x00100022, and a picture taken from the wrong entry differs in three words.
  static void put_frame(TestRom& rom, u32 at, u32 k) {
    rom.put16(at, static_cast<u16>(0x0100 + k));
    rom.put16(at + 2, 0x0201);
    rom.put32(at + 4, 0xFF00FE00 + k);
    rom.put32(at + 8, 0x00100020 + k);
  }
  void frame() {
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
  }
  // Stands in for a shot: it raises the hit bit and takes the damage off, and the next update
  // works out the result. The health is an unsigned word and wraps, so 100 less 200 becomes
  // 0xFF9C, a negative number when read as signed.
  static void hit(u16 damage) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - damage));
  }
  static bool blasting() { return (rd(body_flags, body) & body_script_running) != 0; }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  // Null until a derived SetUp fills it; frame() calls through it without a check.
  Routine update = nullptr;
};

// ---- The late boss's attached object ---------------------------------------------------------

class AttachedObject : public PictureObject {
 protected:
  void SetUp() override {
    PictureObject::SetUp();
    update = &late_boss_object_update_11ecc<version_us>;
    wr(body_flags, parent, body_in_use);
    wr(body_y, parent, u16{0x1000});
    wr(attached_parent, slot, parent);
    attach(frame_list, 0x0100);
  }
  // Puts the object back at the start of a list, attached and with full health, so one test can go
  // through several cases. Slot word +24 at 0 stands for attached. The offset long has 0x0040 in
  // its x half, yet the x of 0x2000 written here stays as it is while the list runs: only y
  // follows the parent.
  static void attach(u32 list, u16 y_offset) {
    wr(attached_offset, slot, static_cast<u32>(0x00400000 | y_offset));
    wr(object_word_24, slot, u16{0});
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x3900});
    wr(body_health, body, u16{100});
    wr(body_long_28, body, list);
    wr(body_x, body, u16{0x2000});
  }
  static std::vector<u16> picture() {
    return draw_fixture::words(body, 10);  // flags to the timer and selector words
  }
};

// The set-up: the template, attached (slot word +24 = 0) at the parent's
// place plus the offset long, on draw list B; 150 health with both ships.
TEST_F(AttachedObject, TheSetUpPlacesItOnTheParentAndToughensItForTwoShips) {
  for (const bool both : {false, true}) {
    // Each pass sets everything up again, so the second one does not start from the body and slot
    // words the first one left.
    SetUp();
    wr(body_position, parent, u32{0x30001000});
    wr(attached_offset, slot, u32{0x0400FF00});
    // A value other than 0 beforehand shows that the set-up itself clears the word.
    wr(object_word_24, slot, u16{0xFFFF});
    enemy_rom::place_ship(p1_ship, 0x2000, 0x3000);
    if (both) enemy_rom::place_ship(p2_ship, 0x2800, 0x3000);
    on_fiber::run([] { late_boss_object_init_11e74<version_us>(slot, body); });
    EXPECT_EQ(rd(body_health, body), both ? 150 : 100) << both;
    EXPECT_EQ(rd(body_position, body), 0x34010F00u);  // one long addition: y's carry reaches x
    EXPECT_EQ(rd(body_long_28, body), frame_list);
    EXPECT_EQ(rd(object_word_24, slot), 0);
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
}

// first_code less 0x0100 is the k that the list's first entry was put with, 7 for the short list
// and 0 for the long one. The expected words of the later entries count up from it.
struct ListCase {
  const char* name;
  u32 list;
  u32 entries;
  u16 first_code;
};
class FrameList : public AttachedObject, public testing::WithParamInterface<ListCase> {};

TEST_P(FrameList, OneEntryAFrameOnTheParentsYThenTheFall) {
  const ListCase& c = GetParam();
  attach(c.list, 0x0100);
  for (u32 k = 0; k < c.entries; k++) {
    wr(body_y, parent, static_cast<u16>(0x1000 + 0x40 * k));  // the parent moves
    frame();
    const u16 n = static_cast<u16>(c.first_code - 0x0100 + k);
    EXPECT_EQ(picture(), (std::vector<u16>{0xA000, 0x3900, static_cast<u16>(0x0100 + n), 0x2000,
                                           static_cast<u16>(0x1100 + 0x40 * k), 0x0201, 0xFF00,
                                           static_cast<u16>(0xFE00 + n), 0x0010, static_cast<u16>(0x0020 + n)}))
        << k;
    // The switch to the fall comes in the same frame that shows the last entry: with three entries
    // the word is still 0 after k = 0 and 1, and set after k = 2.
    EXPECT_EQ(rd(object_word_24, slot) != 0, k + 1 == c.entries) << k;
    EXPECT_EQ(draw_fixture::list_b().size(), 1u);
  }
  EXPECT_EQ(rd(body_long_28, body), c.list + 12 * (c.entries - 1));  // left on the last entry
  // The first frame of the fall takes 0x600 off x once for its set-up and 0x400 for its step, so
  // 0x2000 becomes 0x1600. The y stays where the last attached frame put it, 0x1180 after three
  // entries.
  frame();
  EXPECT_EQ(picture(), (std::vector<u16>{0xA000, 0x3900, 0x7FAC, 0x2000 - 0x600 - 0x400,
                                         static_cast<u16>(0x1100 + 0x40 * (c.entries - 1)), 0x0201, 0xF800, 0xFE00,
                                         0x0440, 0x06C0}));
  EXPECT_EQ(draw_fixture::list_b().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lists, FrameList,
                         testing::Values(ListCase{"endAfterTheFirst", short_list, 1, 0x0107},
                                         ListCase{"threeEntries", frame_list, 3, 0x0100}),
                         case_name<ListCase>);

// The low bit of the y offset decides whether the fall gets its own picture and offsets. Both
// cases take the same step of 0x400 a frame; with 0x0101 the 0x600 shift is left out and the x
// offset keeps the list entry's 0xFF00.
TEST_F(AttachedObject, AnOddYOffsetSkipsTheFallsSetUp) {
  for (const u16 y_offset : {u16{0x0100}, u16{0x0101}}) {
    attach(short_list, y_offset);
    // This frame shows the list's only entry and is not recorded; the seven that follow all belong
    // to the fall.
    frame();
    std::vector<u16> codes, xs;
    for (int f = 0; f < 7; f++) {
      frame();
      codes.push_back(rd(body_sprite_code, body));
      xs.push_back(rd(body_x, body));
    }
    if (y_offset == 0x0100) {
      // The code goes up by 4 and turns from 0x7FBC back to 0x7FA8, a ring of six pictures, so the
      // seventh frame shows 0x7FAC again.
      EXPECT_EQ(codes, (std::vector<u16>{0x7FAC, 0x7FB0, 0x7FB4, 0x7FB8, 0x7FBC, 0x7FA8, 0x7FAC}));
      EXPECT_EQ(xs[0], 0x2000 - 0x600 - 0x400);
      EXPECT_EQ(rd(body_x_offset, body), 0xF800);
    } else {
      EXPECT_EQ(codes[0], 0x0107 + 4);  // the list's last picture goes on counting
      EXPECT_EQ(xs[0], 0x2000 - 0x400);
      EXPECT_EQ(rd(body_x_offset, body), 0xFF00);
    }
    EXPECT_EQ(static_cast<u16>(xs[0] - xs[1]), 0x0400);
  }
}

TEST_F(AttachedObject, TheFallEndsOutOfView) {
  attach(short_list, 0x0100);
  frame();
  int frames = 0;
  // The limit of 100 keeps the test from hanging if the object fails to end; in that case the
  // check of ended() below reports it.
  while (!ended() && frames < 100) {
    frame();
    frames++;
  }
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(body_flags, body), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

struct BlowUpCase {
  const char* name;
  bool falling;
  bool signal;  // else shot down
};
class AttachedBlowUp : public AttachedObject, public testing::WithParamInterface<BlowUpCase> {};

TEST_P(AttachedBlowUp, BlowsUpWithItsSoundAndNoPoints) {
  const BlowUpCase& c = GetParam();
  attach(short_list, 0x0100);
  // With a list of one entry, a single frame takes the object from attached to falling. Without
  // this frame the signal or the shot meets it while still attached.
  if (c.falling) frame();
  // Cleared last before the trigger, so the code read below comes from the blow-up and not from an
  // earlier frame.
  sound_requests::clear();
  if (c.signal) {
    wr(escort_blowup_signal, u16{1});
  } else {
    hit(200);
  }
  frame();
  EXPECT_TRUE(blasting());
  EXPECT_EQ(sound_requests::code(2), 0x6233);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  wr(escort_blowup_signal, u16{0});
}

INSTANTIATE_TEST_SUITE_P(States, AttachedBlowUp,
                         testing::Values(BlowUpCase{"attachedSignal", false, true},
                                         BlowUpCase{"fallingSignal", true, true},
                                         BlowUpCase{"attachedShot", false, false},
                                         BlowUpCase{"fallingShot", true, false}),
                         case_name<BlowUpCase>);

// The first frame shows the entry and the second sets up the fall, so the hit lands in mid-fall.
// It leaves 99 health: the attribute byte turns from 0x39 to 0x1F for one frame and then returns,
// and the update clears the hit bit that hit() raised.
TEST_F(AttachedObject, HitsWhileFallingFlashAndPayNothing) {
  attach(short_list, 0x0100);
  frame();
  frame();
  hit(1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x39 ^ 0x26);
  EXPECT_EQ(rd(body_flags_high, body) & 0x18, 0);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x39);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_FALSE(blasting());
}

// ---- The animated object -----------------------------------------------------------------------

class AnimatedObject : public PictureObject {
 protected:
  void SetUp() override {
    PictureObject::SetUp();
    update = &object_update_12338;
    wr(body_attributes, body, u16{0x2000});
    wr(body_sprite_code, body, u16{0x06BB});
    wr(body_x, body, u16{0x2000});
    wr(body_y, body, u16{0x1000});
  }
};

// This object counts its picture timer in the health word. A timer of 1 runs out in the first
// frame, so 0x06BB is not seen until the ring comes round. Twelve frames make a full round and the
// thirteenth starts the next.
TEST_F(AnimatedObject, SixPicturesTwoFramesEachFromATimerOf1) {
  wr(body_health, body, u16{1});
  std::vector<u16> codes;
  for (int f = 0; f < 13; f++) {
    frame();
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(draw_fixture::list_a().size(), 1u);
    codes.push_back(draw_fixture::list_a()[0].code);
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x06BD, 0x06BD, 0x06BF, 0x06BF, 0x06C1, 0x06C1, 0x06C3, 0x06C3, 0x06C5,
                                     0x06C5, 0x06BB, 0x06BB, 0x06BD}));
}

// The timer is lowered before it is tested, so 0 wraps to 0xFFFF and takes 65536 frames to reach 0
// again. The loop makes the first 65535 passes without a change of picture, and the single frame()
// after it is the one that steps.
TEST_F(AnimatedObject, ATimerOf0Waits65536FramesForTheFirstStep) {
  wr(body_health, body, u16{0});
  u32 first_step = 0;
  on_fiber::run([&] {
    for (u32 f = 1; f < 65536 && first_step == 0; f++) {
      reset_draw_lists();  // each pass with list A empty, as each frame starts
      object_update_12338(slot, body);
      if (rd(body_sprite_code, body) != 0x06BB) first_step = f;
    }
  });
  EXPECT_EQ(first_step, 0u);
  frame();
  EXPECT_EQ(rd(body_sprite_code, body), 0x06BD);
}

// At x 0x6000 the object is out of view but has not been seen yet, so it lives on and is still
// drawn. One frame at 0x2000 counts as seen, and the same 0x6000 then ends it.
TEST_F(AnimatedObject, EndsOutOfViewOnlyOnceSeen) {
  wr(body_health, body, u16{1});
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_FALSE(ended());
  EXPECT_EQ(draw_fixture::list_a().size(), 1u);
  wr(body_x, body, u16{0x2000});
  frame();
  wr(body_x, body, u16{0x6000});
  frame();
  EXPECT_TRUE(ended());
}

// ---- The hidden target -------------------------------------------------------------------------

constexpr u16 target_y = 0x1000;

// The base state is a marked target: word +30 is 1, which lets it blink when a ship reveals it,
// and a test sets it to 0 for an unmarked one. The health of 10 lets hit(20) kill and hit(1) leave
// it standing.
class HiddenTarget : public PictureObject {
 protected:
  void SetUp() override {
    PictureObject::SetUp();
    update = &enemy_update_10580<version_us>;
    wr(body_flags, body, u16{0xA445});
    wr(body_attributes, body, u16{0x2000});
    wr(body_sprite_code, body, u16{0x0C2E});
    wr(body_x, body, u16{0x2000});
    wr(body_y, body, target_y);
    wr(body_word_28, body, u16{3});
    wr(body_word_30, body, u16{1});
    wr(body_health, body, u16{10});
    wr(stage, u16{1});
  }
  // Frames on which the target was drawn, out of n, and its colours then.
  std::vector<int> drawn_frames(int n, std::vector<u8>* colours = nullptr) {
    // Frame numbers start from 1 at each call, while colours is added to and not cleared, so one
    // vector can collect the colours of several calls in a row.
    std::vector<int> out;
    for (int f = 1; f <= n; f++) {
      frame();
      const auto sprites = draw_fixture::emitted();
      if (!sprites.empty()) {
        out.push_back(f);
        if (colours) colours->push_back(static_cast<u8>(sprites[0].attribute >> 8));
      }
    }
    return out;
  }
};

TEST_F(HiddenTarget, UnmarkedNeverDrawnButPaysItsPickup) {
  wr(body_word_30, body, u16{0});
  // The ship stands level with the target and without its laser, which would reveal a marked one,
  // so only the missing mark keeps it hidden.
  enemy_rom::place_ship(p1_ship, 0x2000, target_y);
  EXPECT_TRUE(drawn_frames(8).empty());
  hit(20);
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x200u);  // the kill alone: no hit award
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size),
            (std::vector<u16>{0x8003}));
  EXPECT_EQ(rd(body_attributes_low, body), 0x30);
  EXPECT_TRUE(blasting());
  EXPECT_EQ(rd(body_attributes_high, body), 0x20);  // mode 0xFFFE keeps the attributes
}

TEST_F(HiddenTarget, AHitThatLeavesItStandingNeitherFlashesNorPays) {
  hit(1);
  frame();
  EXPECT_EQ(rd(body_flags_high, body) & 0x18, 0);
  EXPECT_EQ(rd(body_attributes_high, body), 0x20);
  EXPECT_EQ(enemy_rom::points(0), 0u);
}

// The dy words are added to the target's y and wrap, so 0xFF81 means 127 the other way. Ship flags
// of 0x8000 can reveal the target, while 0x0000 and 0x8100, with bit 8 also set, cannot.
struct ShipCase {
  const char* name;
  u16 p1_flags;
  u16 p1_dy;
  u8 p1_laser;
  u16 p2_flags;
  u16 p2_dy;
  u8 p2_laser;
  bool shown;
};
class Reveal : public HiddenTarget, public testing::WithParamInterface<ShipCase> {};

// The distance must be below 128 in either direction: 0x7F reveals and 0x80 does not. One ship
// that qualifies is enough, whatever the other does. A single frame settles it, since the blink
// draws the target in its first frame.
TEST_P(Reveal, AShipWithoutItsLaserWithin128InY) {
  const ShipCase& c = GetParam();
  enemy_rom::place_ship(p1_ship, 0x2000, static_cast<u16>(target_y + c.p1_dy), c.p1_flags);
  enemy_rom::place_ship(p2_ship, 0x2000, static_cast<u16>(target_y + c.p2_dy), c.p2_flags);
  wr(ship_laser_on, p1_ship, c.p1_laser);
  wr(ship_laser_on, p2_ship, c.p2_laser);
  EXPECT_EQ(!drawn_frames(1).empty(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Ships, Reveal,
    testing::Values(ShipCase{"p1Near", 0x8000, 0x007F, 0, 0x0000, 0, 0, true},
                    ShipCase{"p1NearAbove", 0x8000, 0xFF81, 0, 0x0000, 0, 0, true},
                    ShipCase{"p1At128", 0x8000, 0x0080, 0, 0x0000, 0, 0, false},
                    ShipCase{"p1Laser", 0x8000, 0, 1, 0x0000, 0, 0, false},
                    ShipCase{"p1NotTargetable", 0x8100, 0, 0, 0x0000, 0, 0, false},
                    ShipCase{"p2NearP1Far", 0x8000, 0x0800, 0, 0x8000, 0x0010, 0, true},
                    ShipCase{"p2NearP1Laser", 0x8000, 0, 1, 0x8000, 0, 0, true},
                    ShipCase{"p2NearP1Out", 0x0000, 0, 0, 0x8000, 0, 0, true},
                    ShipCase{"p2Laser", 0x0000, 0, 0, 0x8000, 0, 1, false},
                    ShipCase{"p1NearP2Laser", 0x8000, 0, 0, 0x8000, 0, 1, true}),
    case_name<ShipCase>);

// The colour changes with each drawn frame and not with each frame, so 0x04 and 0x20 take turns
// through the two drawings near the ship and the seven after it, nine in all. The count in slot
// word +24 has run down to 0 by the end.
TEST_F(HiddenTarget, BlinksEveryOtherFrameAndFor14FramesAfterTheShipLeaves) {
  enemy_rom::place_ship(p1_ship, 0x2000, target_y);
  std::vector<u8> colours;
  EXPECT_EQ(drawn_frames(4, &colours), (std::vector<int>{1, 3}));
  enemy_rom::place_ship(p1_ship, 0x2000, 0x3000);
  // The count was 15 - 1 when the ship left: 14 frames more, drawn on every other.
  EXPECT_EQ(drawn_frames(20, &colours), (std::vector<int>{1, 3, 5, 7, 9, 11, 13}));
  EXPECT_EQ(colours, (std::vector<u8>{0x04, 0x20, 0x04, 0x20, 0x04, 0x20, 0x04, 0x20, 0x04}));
  EXPECT_EQ(ram_read16(slot + 24), 0);
}

TEST_F(HiddenTarget, EndsAtOnceWhenTheBossIsBeaten) {
  wr(boss_flags, u8{0x02});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(rd(body_flags, body), 0);
  wr(boss_flags, u8{0});
}

// The steps lose their low bits before they move the target: 0x50 moves it by 0x40 and 0xC7 by
// 0xC0. The two differ, so x shows which scroll was used. The motion script has speed 0 and adds
// nothing.
TEST_F(HiddenTarget, Stage1RidesTheGroundScrollTheOthersTheSecond) {
  wr(ground_scroll_step, u16{0x0050});
  wr(scroll_steps[scroll_accumulators + 2], u16{0x00C7});
  for (const auto& [s, step] : {std::pair<u16, u16>{1, 0x0040}, {0, 0x00C0}, {2, 0x00C0}}) {
    wr(stage, s);
    wr(body_x, body, u16{0x2000});
    frame();
    EXPECT_EQ(rd(body_x, body), 0x2000 - step) << s;
  }
}

}  // namespace enemies1_picture_objects_test
