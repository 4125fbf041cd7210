// The area-5 boss's weapons, frame by frame through the object runner: a
// hatch's whole turn (countdown, opening, eight releases, closing, the turn
// back to its gun), a gun's turn (delay, opening, aimed and straight volleys
// from the spread pairs, the 160-frame hold, closing, reopening), the turret
// launcher, the arm's swing and hatch 8's hold, the last-phase gun, and what
// stands while objects are frozen or in the last phase.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/area5_boss_scene.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace bosses2_area5_weapons_test {

namespace scene = object_scene;
using namespace area5_scene;
using scene::byte_of;
using scene::code;
using scene::set_byte;
using scene::set_slot_word;
using scene::slot_word;
using scene::slots_of_type;
using scene::word_of;

// The arm tests set exactly this health, at which the arm swings, and one more, at which it still
// stands.
constexpr u32 phase_health = 149092;
void set_health(u32 v) { ram_write32(entry(0) + 28, v); }

TEST(Area5Hatch, ATurnFrameByFrame) {
  start();
  arrive();
  // Hatch 3's turn as a closing gun hands it over; every other part waits.
  set_slot_word(48, 0x0100);
  // Each of the words +48, +50 and +52 holds the turn of one hatch and gun pair: 0x0100 is the
  // hatch's turn, 0x0001 the gun's, and 0x0101 leaves both waiting.
  set_slot_word(50, 0x0101);
  set_slot_word(52, 0x0101);
  std::vector<std::pair<u32, u16>> codes;
  std::vector<std::pair<u32, u16>> releases;
  u32 series_end = 0;
  u16 last_code = code(3);
  for (u32 f = 1; f <= 320; f++) {
    scene::frame();
    // Only changes are kept, so the list also proves that no other picture shows between the
    // expected frames.
    if (code(3) != last_code) codes.push_back({f, code(3)});
    last_code = code(3);
    for (const u32 s : slots_of_type(0x6C)) {
      EXPECT_EQ(ram_read32(s + 16), entry(3)) << f;  // the parent
      EXPECT_EQ(ram_read16(s + 20), release_parameter(0)) << f;
      releases.push_back({f, ram_read16(s + 22)});
      // Freeing the slot keeps the next frame from finding this release again, so every entry in
      // the list is a new one.
      ram_write16(s, 0);
    }
    if (series_end == 0 && byte_of(3, 19) == 1) series_end = f;
    if (f == 128) {
      EXPECT_EQ(slot_word(48), 0x0100);  // the gun's mark only confirmed
    }
    // One frame before the last closing picture the turn must still be the hatch's; the check
    // after the loop then pins the handover to the end of the closing.
    if (f == 308) {
      ASSERT_EQ(slot_word(48), 0x0100);
    }
  }
  std::vector<std::pair<u32, u16>> expected_codes;
  // Nine opening pictures three frames apart run from frame 128 to 128 + 24 = 152. The seven
  // closing ones run from 291 to 291 + 18 = 309.
  for (u32 j = 0; j <= 8; j++) expected_codes.push_back({128 + 3 * j, hatch_code(30 - 2 * j)});
  for (u32 i = 0; i <= 6; i++) expected_codes.push_back({291 + 3 * i, hatch_code(12 - 2 * i)});
  EXPECT_EQ(codes, expected_codes);
  std::vector<std::pair<u32, u16>> expected_releases;
  // Eight releases nine frames apart end at 209 + 63 = 272, the same frame on which byte +19 first
  // reads 1. 0xFE00 is -0x0200 as a signed word, so the releases alternate in sign.
  for (u32 r = 0; r < 8; r++) expected_releases.push_back({209 + 9 * r, r % 2 == 0 ? u16{0x0200} : u16{0xFE00}});
  EXPECT_EQ(releases, expected_releases);
  EXPECT_EQ(series_end, 272u);
  // Closed at frame 309: the gun's turn, a 128-frame countdown from frame 30.
  EXPECT_EQ(slot_word(48), 0x0001);
  // The long covers bytes +16 to +19 at once: 0x1E (30) in +17, 0x80 (128) in the countdown byte
  // +18, and +19 back at 0 after marking the end of the series.
  EXPECT_EQ(ram_read32(entry(3) + 16), 0x001E8000u);
  EXPECT_EQ(byte_of(3, 25), 8);
  EXPECT_EQ(byte_of(3, 30), 20);
}

// The shots of one frame taken together. The defaulted comparison lets a whole turn be checked as
// one list.
struct Volley {
  u32 frame;
  u16 kind;
  std::vector<u8> directions;
  u8 speed;
  bool operator==(const Volley&) const = default;
};
// The int conversions make the byte fields print as numbers; streamed as they are, they would come
// out as characters.
std::ostream& operator<<(std::ostream& os, const Volley& v) {
  os << "{frame " << v.frame << " kind " << v.kind << " speed " << int{v.speed} << " dirs";
  for (const u8 d : v.directions) os << " " << int{d};
  return os << "}";
}

TEST(Area5Gun, ATurnFrameByFrameThenReopensWithItsCountdownAt30) {
  start();
  arrive();
  set_slot_word(48, 0x0001);  // gun 9's turn
  set_slot_word(50, 0x0101);
  set_slot_word(52, 0x0101);
  set_byte(9, 28, 2);
  // A position is one long with x in the high word and y in the low word, so a single sum moves
  // both.
  const u32 muzzle = rd(body_position, entry(9)) + (u32{muzzle_dx - 320} << 16) + muzzle_dy;
  enemy_rom::place_ships_from(muzzle, false);
  // Player 1 close by at direction 8 from the muzzle: the aim takes both of
  // its words whole.
  enemy_rom::place_ship(p1_ship, static_cast<u16>((muzzle >> 16) + 0x10), static_cast<u16>(muzzle + 0x10));
  // A rank other than 0 matters here: the aimed volleys must still come out at rank 0's speed, and
  // the check after the loop must find the 8 again.
  wr(bullet_rank, u16{8});
  std::vector<Volley> volleys;
  std::vector<std::pair<u32, u16>> steps;  // the opening and closing pictures
  std::vector<u32> open_frames;
  u16 last_code = code(9);
  for (u32 f = 1; f <= 350; f++) {
    // The closing ended on frame 303, so the turn has passed to the hatch by now. Handing it
    // straight back spares the test the hatch's whole turn.
    if (f == 304) {
      ASSERT_EQ(slot_word(48), 0x0100);  // the hatch's turn
      ASSERT_EQ(rd(boss_gun_open), 0);
      set_slot_word(48, 0x0001);  // as the hatch hands it back
    }
    const u16 open_before = rd(boss_gun_open);
    scene::frame();
    if (rd(boss_gun_open) != open_before) open_frames.push_back(f);
    const u16 c = code(9);
    if (c != last_code && (c == 0x744F || c == 0x7453 || c == 0x7457 || c == 0x744B))
      steps.push_back({f, c});
    last_code = c;
    Volley v{f, 0, {}, 0};
    for (const Shot& s : take_shots()) {
      // Centre shots are dropped before the position check, which holds the remaining shots to the
      // muzzle.
      if (s.kind == 8) continue;  // the centre volley
      EXPECT_EQ(s.position, muzzle) << f;
      v.kind = s.kind;
      v.speed = s.speed;
      v.directions.push_back(s.direction);
    }
    if (!v.directions.empty()) {
      volleys.push_back(v);
      // Byte +0 bit 0 marks the next volley straight: set after an aimed one.
      EXPECT_EQ(byte_of(9, 0) & 0x03, v.kind == 1 ? 0x01 : 0x00) << f;
    }
    if (f == 14) {
      EXPECT_EQ(c, 0x743B);
    }
    // Byte +30 counts down to the next volley. The gun opened on this frame, so 320 + 30 gives the
    // volley on 350, just as 14 + 30 gave the first one on 44.
    if (f == 320) {
      EXPECT_EQ(byte_of(9, 30), 30);
    }
  }
  // Aimed at bullet_rank 0, straight at -6 (the patterns add half of it).
  const u8 aimed = bullet_rom::base_speed, straight = bullet_rom::base_speed - 3;
  // Both kinds spread by the same offsets, around 8 when aimed and 32 when straight: -2, +1, +4
  // for the first two volleys, then -1, +2 for the next two. Each volley of the first opening
  // comes 30 frames after the one before.
  EXPECT_EQ(volleys, (std::vector<Volley>{{44, 1, {6, 9, 12}, aimed},
                                          {74, 2, {30, 33, 36}, straight},
                                          {104, 1, {7, 10}, aimed},
                                          {134, 2, {31, 34}, straight},
                                          {350, 1, {253}, aimed}}));  // 8 - 11, a byte
  // The second 0x7457, on frame 134, is the open picture coming back with the last volley. The
  // first closing picture follows 163 frames later, the 160-frame hold and one three-frame step.
  EXPECT_EQ(steps, (std::vector<std::pair<u32, u16>>{{5, 0x744F},
                                                     {8, 0x7453},
                                                     {11, 0x7457},
                                                     {134, 0x7457},
                                                     {297, 0x7453},
                                                     {300, 0x744F},
                                                     {303, 0x744B},
                                                     {311, 0x744F},
                                                     {314, 0x7453},
                                                     {317, 0x7457}}));
  // Set on 14, cleared on 303 and set again on 320: each opening sets the flag three frames after
  // its last picture, while the closing clears it together with its last picture.
  EXPECT_EQ(open_frames, (std::vector<u32>{14, 303, 320}));
  EXPECT_EQ(rd(bullet_rank), 8);
  EXPECT_EQ(slot_word(44), muzzle >> 16);
  EXPECT_EQ(slot_word(46), muzzle & 0xFFFF);
  EXPECT_EQ(byte_of(9, 18), 44);  // the next opening's spread
}

TEST(Area5Launcher, WaitsWhileATurretIsCountedThenPlaysAndSendsFour) {
  start({.launch_count = 3});
  arrive();  // counts once
  // A count other than 0 holds the launch countdown, so it must still be at 2 after five frames.
  wr(boss_turret_count, u16{1});
  scene::frames(5);
  EXPECT_EQ(word_of(5, 16), 2);
  wr(boss_turret_count, u16{0});
  std::vector<std::pair<u32, u16>> codes;
  u32 launch = 0;
  // The loop stops at the first launch. The limit of 60 keeps a launcher that never fires from
  // hanging the test; launch then stays 0 and fails its check.
  for (u32 f = 1; f <= 60 && launch == 0; f++) {
    const u16 before = code(6);
    scene::frame();
    if (code(6) != before) codes.push_back({f, code(6)});
    if (!slots_of_type(0x0D).empty()) launch = f;
    if (f == 2) {
      EXPECT_EQ(rd(body_attributes, entry(6)), launcher_attribute(4));
      EXPECT_EQ(word_of(6, 24), launch_parameter(4));
      EXPECT_EQ(word_of(6, 16), 4);
      EXPECT_EQ(word_of(5, 18), 2);
    }
  }
  std::vector<std::pair<u32, u16>> expected;
  // The countdown of 2 runs out on frame 2, which shows the first picture. The sixteenth comes at
  // 2 + 45 = 47, the frame of the launch.
  for (u32 j = 0; j <= 15; j++) expected.push_back({2 + 3 * j, launcher_code(30 - 2 * j)});
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(launch, 47u);
  const std::vector<u32> turrets = slots_of_type(0x0D);
  ASSERT_EQ(turrets.size(), 4u);
  const u16 y = rd(body_y, entry(6));
  // The four words at +16 to +22 of each new turret, in slot order. The heights mirror each other
  // about the launcher, 0x2E00 and 0x3A00 to either side, and the casts wrap them to 16 bits.
  const std::vector<std::vector<u16>> words = {{launch_parameter(4), 0x1078, static_cast<u16>(y - 0x2E00), 8},
                                               {launch_parameter(4), 0x1070, static_cast<u16>(y - 0x3A00), 8},
                                               {launch_parameter(4), 0x3078, static_cast<u16>(y + 0x2E00), 8},
                                               {launch_parameter(4), 0x3070, static_cast<u16>(y + 0x3A00), 8}};
  for (u32 i = 0; i < 4; i++) {
    EXPECT_EQ(ram_read32(turrets[i] + 12) >> 24, 0x0Du);
    EXPECT_EQ((std::vector<u16>{ram_read16(turrets[i] + 16), ram_read16(turrets[i] + 18),
                                ram_read16(turrets[i] + 20), ram_read16(turrets[i] + 22)}),
              words[i])
        << i;
  }
  EXPECT_EQ(rd(body_attributes, entry(6)), 0);
  EXPECT_EQ(word_of(6, 20), 4);
  EXPECT_EQ(word_of(5, 16), 128);
  // The turrets count themselves in: the next countdown waits.
  wr(boss_turret_count, u16{4});
  scene::frames(3);
  EXPECT_EQ(word_of(5, 16), 128);
}

class Area5Arm : public testing::TestWithParam<u16> {};

// Around y 0x7F00 the turning point lies past 0x8000: the compare is unsigned.
TEST_P(Area5Arm, SwingsOnceTheHealthIsDownAndTurnsAFrameAfterItsPoint) {
  start();
  arrive();
  set_health(phase_health);
  // Entries 6 and 7 start at the same height because the swing of entry 7 is measured from entry
  // 6.
  wr(body_y, entry(6), GetParam());
  wr(body_y, entry(7), GetParam());
  const u16 base = rd(body_y, entry(6));
  const u16 start_y = rd(body_y, entry(7));
  u32 turn = 0;
  for (u32 f = 1; f <= 40 && turn == 0; f++) {
    scene::frame();
    if (scene::sounded(0x6889)) {
      turn = f;
    } else {
      ASSERT_EQ(rd(body_y, entry(7)), static_cast<u16>(start_y + 64 * f)) << f;
    }
    // Entry 8 must take the arm's height, and entry 11 the whole position of entry 8, within the
    // same frame; a frame's lag would fail here.
    ASSERT_EQ(rd(body_y, entry(8)), rd(body_y, entry(7))) << f;
    ASSERT_EQ(rd(body_position, entry(11)), rd(body_position, entry(8))) << f;
    // Hatch 8's countdown byte must not move during the first 32 frames of the swing. Slot word
    // +34 reads 32 while the arm stands and 0 after the turn.
    if (f <= 32) {
      ASSERT_EQ(byte_of(8, 18), 14) << f;
    }
  }
  // At 64 a frame the arm reaches 38 * 64 = 2432 on frame 38. Frame 39 only sounds and reverses
  // the step and the limit, without moving. From 0x7F00 the turning point is 0x8880.
  EXPECT_EQ(turn, 39u);
  EXPECT_EQ(rd(body_y, entry(7)), static_cast<u16>(base + 2432));
  EXPECT_EQ(slot_word(30), static_cast<u16>(-64));
  EXPECT_EQ(slot_word(32), static_cast<u16>(-2432));
  EXPECT_EQ(slot_word(34), 0);
  // Frozen, it neither moves nor turns.
  wr(objects_frozen, u16{1});
  const u16 held = rd(body_y, entry(7));
  scene::frames(3);
  EXPECT_EQ(rd(body_y, entry(7)), held);
  wr(objects_frozen, u16{0});
  scene::frame();
  EXPECT_EQ(rd(body_y, entry(7)), static_cast<u16>(held - 64));
}

INSTANTIATE_TEST_SUITE_P(Heights, Area5Arm, testing::Values(u16{y0}, u16{0x7F00}));

TEST(Area5ArmHeld, StandsWhileTheHealthIsAbovePhaseHealth) {
  start();
  arrive();
  set_health(phase_health + 1);
  const u16 y = rd(body_y, entry(7));
  scene::frames(3);
  EXPECT_EQ(rd(body_y, entry(7)), y);
  EXPECT_EQ(slot_word(34), 32);
  // Byte +18 still holds its full 128 and +19 is 0, so the countdown has not begun.
  EXPECT_EQ(word_of(8, 18), 0x8000);  // hatch 8 held back, gun 11's turn
  EXPECT_EQ(slot_word(52), 1);
}

// A ship counts only with bit 15 of its flags set and its lost word at 0.
struct LastGunCase {
  const char* name;
  u16 p1_flags, p1_lost, p2_flags, p2_lost;
  std::vector<u32> frames;
  std::vector<u16> kinds;
};
std::ostream& operator<<(std::ostream& os, const LastGunCase& c) { return os << c.name; }
class Area5LastGun : public testing::TestWithParam<LastGunCase> {};

TEST_P(Area5LastGun, TwoBulletsEverySixFramesOrFourEveryFourWithAShipThatLives) {
  const LastGunCase c = GetParam();
  start();
  arrive();
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3800, c.p1_flags);
  enemy_rom::place_ship(p2_ship, 0x2000, 0x3800, c.p2_flags);
  wr(p1_ship_lost, c.p1_lost);
  wr(p2_ship_lost, c.p2_lost);
  wr(late_boss_last_phase, u16{1});
  // No delay and a countdown of 1 make the gun fire on the first frame. Twelve frames then hold
  // volleys on 1 and 7 at the slow rate, or on 1, 5 and 9 at the fast one.
  set_byte(11, 28, 0);
  set_byte(11, 30, 1);
  wr(bullet_rank, u16{2});
  std::vector<u32> frames;
  for (u32 f = 1; f <= 12; f++) {
    scene::frame();
    const std::vector<Shot> shots = take_shots();
    if (f == 1) {
      EXPECT_EQ(code(11), 0x743B);
    }
    if (shots.empty()) continue;
    frames.push_back(f);
    std::vector<u16> kinds;
    for (const Shot& s : shots) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, c.kinds) << f;
  }
  EXPECT_EQ(frames, c.frames);
  EXPECT_EQ(rd(bullet_rank), 2);
}

// The two cases with player 1 lost differ only in player 2, which shows that each ship is judged
// by its own lost word.
INSTANTIATE_TEST_SUITE_P(Ships, Area5LastGun,
                         testing::Values(LastGunCase{"NoShip", 0, 0, 0, 0, {1, 7}, {0, 0}},
                                         LastGunCase{"PlayerOne", 0x8000, 0, 0, 0, {1, 5, 9}, {0, 0, 1, 1}},
                                         LastGunCase{"PlayerOneLostPlayerTwo", 0x8000, 1, 0x8000, 0, {1, 5, 9},
                                                     {0, 0, 1, 1}},
                                         LastGunCase{"PlayerOneLostAlone", 0x8000, 1, 0, 0, {1, 7}, {0, 0}}),
                         [](const testing::TestParamInfo<LastGunCase>& info) { return std::string(info.param.name); });

TEST(Area5Weapons, FrozenPartsOnlyDrawAndTheLastPhaseStopsThemWhereTheyAre) {
  // Arriving counts once, and the eight frames run below could not use up the remaining 9, so no
  // launch can disturb the test.
  start({.launch_count = 10});
  arrive();
  set_slot_word(48, 0x0100);  // hatch 3 counting down
  set_slot_word(50, 0x0001);  // gun 10 waiting its delay
  const u8 hatch = byte_of(3, 18), gun = byte_of(10, 28);
  const u16 launch = word_of(5, 16);
  wr(objects_frozen, u16{1});
  scene::frames(4);
  EXPECT_EQ(byte_of(3, 18), hatch);
  EXPECT_EQ(byte_of(10, 28), gun);
  EXPECT_EQ(word_of(5, 16), launch);
  bool hatch_drawn = false;
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) hatch_drawn = hatch_drawn || s.code == code(3);
  EXPECT_TRUE(hatch_drawn);
  // No frame runs between this thaw and the last phase, so the counts saved before the freeze
  // still serve for the second half.
  wr(objects_frozen, u16{0});
  // Gun 9 open mid-turn when the last phase comes: it stays open and silent.
  set_slot_word(48, 0x0001);
  set_byte(9, 28, 0);
  set_byte(9, 31, 1);
  // Two frames from its next volley, the gun would fire within the four frames run below if the
  // last phase did not stop it.
  set_byte(9, 30, 2);
  wr(boss_gun_open, u16{1});
  wr(late_boss_last_phase, u16{1});
  // The arm's gun does fire in the last phase, so without this long delay its shots would spoil
  // the check for silence.
  set_byte(11, 28, 0xFF);  // the arm's gun still waits
  scene::frames(4);
  EXPECT_EQ(rd(boss_gun_open), 1);
  EXPECT_EQ(byte_of(9, 30), 2);
  EXPECT_EQ(byte_of(3, 18), hatch);
  EXPECT_EQ(word_of(5, 16), launch);
  EXPECT_TRUE(take_shots().empty());
}

}  // namespace bosses2_area5_weapons_test
