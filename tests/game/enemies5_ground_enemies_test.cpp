// The fifth block's ground enemies on the second scroll through the object
// runner: the wait phase the three phase types share, with its fire-zone and
// range tests; the cycle, items, blasts and large_enemy_count of 0x42734; the
// parts of 0x42CC0 and its upside-down set-up; the quartered health, shots and
// wreck of 0x43240; the flash and the blast's end of 0x425A6; and the long
// death of 0x43676.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/sound_requests.h"

namespace enemies5_ground_enemies_test {

namespace scene = object_scene;
using enemy_rom::Spawned;
using enemy_rom::TemplateRecord;

// ---- The types as the ROM holds them -------------------------------------------------------

// Every entry keeps its place once its blast script has ended (flags bit 7).
constexpr u16 resting_flags = 0x8080;
// A multiple of four, so the quartering done by 0x43240 loses nothing: 0x4000 >> 2 is 0x1000, and
// four times that is the full health again.
constexpr u16 health = 0x4000;

// One ground enemy as start() writes it into the test ROM: its type number, the addresses of its
// init and update, and the address its parts' records go to. The order of parts is the order of
// the entries, so parts[0] is the hull that scene::entry(0) reaches and the only one given health
// here.
struct GroundType {
  u8 type;
  u32 init;
  u32 update;
  u32 records;
  std::vector<TemplateRecord> parts;
};

// The hull's words +20 and +22 hold 0x0003 and 0x1234 (no script runs before a blast).
TemplateRecord hull(u16 attribute, u8 wait = 20) {
  // The same wait goes in twice, so the count and its reload start equal until set_wait or an init
  // writes others.
  return {.flags = resting_flags,
          .attribute = attribute,
          .script = 0x00031234,
          .health = health,
          .bytes = {0, 0, wait, wait}};
}
// A part carries neither health nor script. Damage in these tests goes through the hull, and a
// part's only starting picture is its code.
TemplateRecord part(u16 attribute, u16 code = 0) {
  return {.flags = resting_flags, .attribute = attribute, .code = code};
}

const GroundType type_42734{0x60, 0x426AA, 0x42734, 0x426E0, {hull(0x3200), part(0x2F00), part(0x3300, 961)}};
// Seven entries: the hull and six parts, part k being entry k + 1. All six start at code 214, the
// code they must show again once they are done.
std::vector<TemplateRecord> parts_42cc0() {
  std::vector<TemplateRecord> p{hull(0x3200)};
  for (int k = 0; k < 6; k++) p.push_back(part(0x2600, 214));
  return p;
}
// The upright and the upside-down type share the update, the record address and the parts; only
// the init differs. Whatever differs between the two in a test therefore comes from what the init
// left behind.
const GroundType type_42cc0{0x61, 0x42BAA, 0x42CC0, 0x42BFC, parts_42cc0()};
const GroundType type_42cc0_flipped{0x62, 0x42B24, 0x42CC0, 0x42BFC, parts_42cc0()};
const GroundType type_43240{0x63, 0x431C8, 0x43240, 0x43208, {hull(0x3400), part(0x3200)}};
const GroundType type_43240_flipped{0x64, 0x43170, 0x43240, 0x43208, {hull(0x3400), part(0x3200)}};
const GroundType type_425a6{0x65, 0x4254A, 0x425A6, 0x4256E, {hull(0x2F00), part(0x3800)}};
const GroundType type_43676{
    0x66, 0x435BE, 0x43676, 0x435F4, {hull(0x2F00), part(0x3800), part(0x2F00), part(0x2F00)}};

constexpr u16 x0 = 0x3000, y0 = 0x1000;

// The debris pieces of the kinds given, made one after another at entry 0
// (as it stands after the kill, in its resting colour) from random_state
// `random` on: what a kill's debris must be, piece by piece and whole.
std::vector<std::vector<u16>> pieces_at_hull(const std::vector<u16>& kinds, u16 random) {
  // Takes the address of entry 0, not a copy, so the pieces are made from the hull as it is when
  // this is called. Call it after the killing frame, with the random_state read before that frame.
  const u32 hull = scene::entry(0);
  return scene::debris_made_by(
      [&] {
        for (const u16 kind : kinds) spawn_debris<version_us>(kind, hull);
      },
      random);
}
// Six delay words, one per part, that begin right where the slot's twelve bytes at 0x43078 end.
// Each offset table holds six pairs of words, x then y, or 24 bytes, so the upside-down one at
// 0x43156 follows directly on 0x4313E.
constexpr u32 delays_42cc0 = 0x43084;
constexpr u32 offsets_42cc0 = 0x4313E;
constexpr u32 offsets_42cc0_flipped = 0x43156;
// A stage outside the five whose range limit the test sets: the table's word
// for stage 5 lies just past theirs.
constexpr u16 test_stage = 5;

// What a test may change in the ROM before the enemy is made. The inits and updates read these
// tables themselves, so the values have to be in place before start() runs the scene.
struct SceneSetup {
  u16 limit = 0x0100;
  u8 random_byte = 0;      // every byte of the tables at 0x3C98 and 0x3DAA
  u16 part_delay = 1;      // every part's delay but those listed
  std::vector<std::pair<u32, u16>> delays = {};
};

// Builds the ROM, starts the scene and makes the enemy, in that order. The ROM must be complete
// before scene::start takes it, and large_enemy_count must be zero before the init raises it, or
// the tests that expect 1 after start() would see an earlier scene's value.
void start(const GroundType& t, const SceneSetup& s = {}) {
  TestRom rom;
  const u32 past = scene::put_type(rom, t.type, t.init, t.update, t.records, t.parts);
  rom.put16(past, 0xFFFF);  // an empty damage list
  // With all 256 bytes of both tables alike, a draw gives the same byte whatever index
  // random_state leads to. The two ranges do not overlap: the first ends at 0x3D97, the second
  // starts at 0x3DAA.
  for (u32 i = 0; i < 256; i++) {
    rom.put8(0x3C98 + i, s.random_byte);
    rom.put8(0x3DAA + i, s.random_byte);
  }
  // Part k gets the x offset 0x100 * (k + 1), so every part has a place of its own and a mixed-up
  // index shows. The y offset is 0x200 upright and 0xFE00, that is -0x200, upside down.
  for (u32 k = 0; k < 6; k++) {
    rom.put16(delays_42cc0 + 2 * k, s.part_delay);
    rom.put16(offsets_42cc0 + 4 * k, static_cast<u16>(0x100 * (k + 1)));
    rom.put16(offsets_42cc0 + 4 * k + 2, 0x0200);
    rom.put16(offsets_42cc0_flipped + 4 * k, static_cast<u16>(0x100 * (k + 1)));
    rom.put16(offsets_42cc0_flipped + 4 * k + 2, 0xFE00);
  }
  // Written after the loop above so that a listed delay replaces the common one. The first of each
  // pair is the part's index from 0: {4, 40} puts 40 at 0x43084 + 8.
  for (const auto& [k, d] : s.delays) rom.put16(delays_42cc0 + 2 * k, d);
  // The three longs of 0x42CC0's slot: bytes 0x10 .. 0x1B.
  for (u32 i = 0; i < 12; i++) rom.put8(0x43078 + i, static_cast<u8>(0x10 + i));
  rom.put16(0x7A4C + 2 * test_stage, s.limit);
  scene::start(rom, {.x = x0, .y = y0}, x0, 0x3800);
  for (const RamWord w : {loop, bomb_flags, objects_frozen, large_enemy_count}) wr(w, u16{0});
  wr(rank_effective, u8{0});
  scene::begin(t.type);
  // Set after the enemy is made and before the first frame a test runs, so the wait phase reads
  // its range limit from the word at 0x7A4C + 10 written above.
  wr(stage, test_stage);
}

u32 e0() { return scene::body(); }
// The phase word steps by four. 0 is the wait in all three phase types and 4 is what follows it;
// 0x42734 goes on to 8 for firing and 12 for closing, and 0x43240 fires at 8 as well.
u16 phase() { return scene::slot_word(22); }
// The high byte of an entry's attributes: at rest the one its record gave, such as 0x32 for a hull
// of 0x3200, and 0x1F while a hit flashes.
u8 colour(u32 k) { return rd(body_attributes_high, scene::entry(k)); }
// Sets the wait's running count and the value it is refilled with when it ends. A count of 1 ends
// the wait at the next update, and a count of 0 takes 256 updates because the byte wraps to 255
// first.
void set_wait(u8 count, u8 reload) {
  wr(body_byte_30, e0(), count);
  wr(body_byte_31, e0(), reload);
}
void hit_entry0(u16 damage) { scene::hit(hit_bits_p1, damage); }
// One more than the health left, so the hit takes it below zero whatever it is: 0x4001 against
// 0x4000. This only marks the hit. The points, blasts and sounds come with the next
// scene::frame().
void kill() { hit_entry0(static_cast<u16>(rd(body_health, e0()) + 1)); }
std::vector<u16> codes_emitted() {
  std::vector<u16> out;
  for (const auto& s : draw_fixture::emitted()) out.push_back(s.code);
  return out;
}
// The bullets of this frame, every slot free again.
std::vector<enemy_rom::Bullet> shots() {
  // Reads before it clears, so each call returns just the bullets made since the last one, and no
  // shot of a later frame lacks a free slot. Anything else wanted from the bullets, such as their
  // speeds, must be read before this call.
  std::vector<enemy_rom::Bullet> b = enemy_rom::bullets();
  enemy_rom::clear_bullets();
  return b;
}

// ---- The wait phase of the three phase types -------------------------------------------------

enum class Ships { far, near, none };
// One run of the wait: the type, its reload, where the enemy and player 1 stand, and the update at
// which the phase must move on. The ships are far, on top of the enemy (distance 0, inside any
// limit above it), or out of play.
struct WaitCase {
  std::string name;
  const GroundType* type;
  u8 reload;
  u16 x = x0;
  Ships ships = Ships::far;
  u16 limit = 0x0100;
  u32 calls;  // the call that moves the phase on; 0: it holds
};
class GroundWait : public testing::TestWithParam<WaitCase> {};

TEST_P(GroundWait, EndsOrRestsAtOne) {
  const WaitCase& c = GetParam();
  start(*c.type, {.limit = c.limit});
  wr(body_x, e0(), c.x);
  set_wait(c.reload, c.reload);
  if (c.ships == Ships::near) enemy_rom::place_ship(p1_ship, c.x, rd(body_y, e0()));
  if (c.ships == Ships::none) enemy_rom::place_ship(p1_ship, c.x, 0x3800, 0);
  u32 moved = 0;
  // 300 updates are more than the longest wait of 256, so a phase that has not moved by then is
  // held back and not merely slow.
  for (u32 f = 1; f <= 300 && moved == 0; f++) {
    scene::frame();
    if (phase() != 0) moved = f;
  }
  EXPECT_EQ(moved, c.calls);
  if (c.calls == 0) {
    // A wait that may not end rests at a count of 1 instead of running through 0. It thus tries
    // again at each update and can end as soon as the tests pass, without a new full wait.
    EXPECT_EQ(rd(body_byte_30, e0()), 1);
  } else {
    EXPECT_EQ(phase(), 4);
    // The refill happens in the same update that moves the phase on, so the next wait starts from
    // the reload and not from 0.
    EXPECT_EQ(rd(body_byte_30, e0()), c.reload);
  }
}

std::vector<WaitCase> wait_cases() {
  std::vector<WaitCase> out;
  const std::pair<std::string, const GroundType*> types[] = {
      {"42734", &type_42734}, {"42CC0", &type_42cc0}, {"43240", &type_43240}};
  for (const auto& [n, t] : types) {
    // 0x42734 tests only the fire zone. The other two also hold back when the target is nearer
    // than the stage's limit, so the same case gives 3 for the one and 0 for the others.
    const bool ranged = t != &type_42734;
    out.push_back({n + "Reload1", t, 1, x0, Ships::far, 0x0100, 1});
    out.push_back({n + "Reload255", t, 255, x0, Ships::far, 0x0100, 255});
    // The count is lowered before it is tested: 0 becomes 255 at the first update and comes back
    // to 0 at the 256th.
    out.push_back({n + "Reload0", t, 0, x0, Ships::far, 0x0100, 256});
    // 0x1B00 fails the zone test, while the cases below pass it at 0x1C00, so the zone's edge lies
    // between the two.
    out.push_back({n + "OutsideTheZone", t, 3, 0x1B00, Ships::far, 0x0100, 0});
    out.push_back({n + "ShipWithinTheLimit", t, 3, x0, Ships::near, 0x0100, ranged ? 0u : 3u});
    // No ship to target: the distance is x - 0x5000 = 0xCC00.
    out.push_back({n + "NoShipLimitBelowTheZoneWord", t, 3, 0x1C00, Ships::none, 0x2000, 3});
    // The pair shows that the distance is compared unsigned. 0xCC00 is beyond 0x2000, so that wait
    // ends; taken as signed it would be negative and would hold. Under a limit of 0xD000 it counts
    // as near, and the ranged types stay.
    out.push_back({n + "NoShipLimitAboveTheZoneWord", t, 3, 0x1C00, Ships::none, 0xD000, ranged ? 0u : 3u});
  }
  return out;
}
INSTANTIATE_TEST_SUITE_P(ThreeTypes, GroundWait, testing::ValuesIn(wait_cases()),
                         [](const testing::TestParamInfo<WaitCase>& i) { return i.param.name; });

// ---- 0x42734 -------------------------------------------------------------------------------

class LargeEnemy42734 : public testing::Test {
 protected:
  // Both the count and the reload are 1, so the wait costs a single update in every cycle and the
  // update numbers in the tests can be counted by hand. The ships stand in different directions
  // from the enemy, player 1 at 16 and player 2 at 0, which tells from a bullet whom it was aimed
  // at.
  void SetUp() override {
    start(type_42734);
    set_wait(1, 1);
    enemy_rom::place_ships_from(rd(body_position, e0()), true);
  }
};

TEST_F(LargeEnemy42734, TheInit) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  EXPECT_EQ(rd(body_position, scene::entry(1)), rd(body_position, e0()));
  EXPECT_EQ(rd(body_position, scene::entry(2)), rd(body_position, e0()));
  EXPECT_EQ(scene::slot_word(24), 0);
}

// Follows one whole cycle, update by update, and records the phase changes, the slide in slot word
// 24, the code of entry 2 and the two fans. The cycle ends with the target turned to player 2,
// which the next test relies on.
TEST_F(LargeEnemy42734, OpensFiresTwoFansClosesAndTurnsToTheOtherPlayer) {
  struct Change {
    u32 update;
    u16 phase;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
  std::vector<u16> slides, codes;
  std::vector<std::pair<u32, std::vector<enemy_rom::Bullet>>> fans;
  u16 last = phase();
  for (u32 f = 1; f <= 77; f++) {
    scene::frame();
    if (phase() != last) changes.push_back({f, last = phase()});
    // f - 1 is the frame_count the update saw, so this samples on multiples of four, the frames on
    // which opening and closing move. From 1 to 77 that gives 20 samples.
    if ((f - 1) % 4 == 0) {
      slides.push_back(scene::slot_word(24));
      codes.push_back(rd(body_sprite_code, scene::entry(2)));
    }
    const auto b = shots();
    if (!b.empty()) fans.push_back({f, b});
  }
  // Update f runs at frame_count f - 1. The wait ends at update 1; the eight
  // working frames of opening run at frame_count 4 to 32, the 15 calls of
  // firing at 33 to 47, the eight working frames of closing at 48 to 76.
  EXPECT_EQ(changes, (std::vector<Change>{{1, 4}, {33, 8}, {48, 12}, {77, 0}}));
  // The slide takes eight steps of 64 up to 512, while the code takes seven steps of 6 from 961 to
  // 1003. The code therefore reaches its end one working frame before the slide does, both in
  // opening and in closing.
  EXPECT_EQ(slides, (std::vector<u16>{0, 64, 128, 192, 256, 320, 384, 448, 512, 512, 512, 512, 448, 384, 320, 256,
                                      192, 128, 64, 0}));
  EXPECT_EQ(codes, (std::vector<u16>{961, 967, 973, 979, 985, 991, 997, 1003, 1003, 1003, 1003, 1003, 997, 991, 985,
                                     979, 973, 967, 961, 961}));
  // Player 1 lies below (direction 16): six at 11 to 21 from x + 0x100 at the
  // 13th firing frame, five at 12 to 20 from x + 0x600 at the 15th.
  ASSERT_EQ(fans.size(), 2u);
  // Firing starts at frame_count 33, so its 13th call is at 45, which is update 46, and its 15th
  // at 47, update 48. The second fan thus leaves in the same update that moves the phase to 12.
  EXPECT_EQ(fans[0].first, 46u);
  EXPECT_EQ(fans[1].first, 48u);
  const u32 p = rd(body_position, e0());
  std::vector<enemy_rom::Bullet> six, five;
  // A position is x in the high word and y in the low one, so adding 0x01000000 moves x by 0x100.
  // The directions lie two apart and evenly about 16: the six fall on 11 to 21 and miss the
  // centre, the five on 12 to 20 and hit it.
  for (u8 d = 11; d <= 21; d += 2) six.push_back({1, d, p + 0x01000000});
  for (u8 d = 12; d <= 20; d += 2) five.push_back({1, d, p + 0x06000000});
  EXPECT_EQ(fans[0].second, six);
  EXPECT_EQ(fans[1].second, five);
  EXPECT_EQ(scene::slot_byte(5), 1);
  EXPECT_EQ(scene::slot_word(28), 16);
}

TEST_F(LargeEnemy42734, TheNextCycleAimsAtTheOtherPlayer) {
  // Runs exactly one cycle, up to the update that returns to the wait. The next 60 frames are
  // enough for the second opening and both fans, and too few for a third cycle to add bullets.
  scene::frames(77);
  enemy_rom::clear_bullets();
  std::vector<u8> directions;
  for (u32 f = 0; f < 60; f++) {
    scene::frame();
    for (const auto& b : shots()) directions.push_back(b.direction);
  }
  // Player 2 lies to the right (direction 0): the fans about 0, modulo 64.
  EXPECT_EQ(directions, (std::vector<u8>{59, 61, 63, 1, 3, 5, 60, 62, 0, 2, 4}));
}

// With no ship to target the first fan still aims at the preferred record
// that get_target_ship hands back (player 1, below: direction 16).
TEST_F(LargeEnemy42734, WithNoShipToTargetTheFirstFanAimsAtTheRecordHandedBack) {
  enemy_rom::place_ship(p1_ship, x0, 0x3800, 0);
  enemy_rom::place_ship(p2_ship, 0x5800, y0, 0);
  // Puts the enemy straight into firing with 3 calls left, which is the 13th of 15 and so the call
  // of the first fan. Byte 27 gets the wrong direction 2 beforehand, so finding 16 there proves
  // that the update worked it out anew.
  scene::set_slot_word(22, 8);
  scene::set_slot_word(26, 3);
  scene::set_byte(0, 27, 2);
  scene::frame();
  const u32 p = rd(body_position, e0());
  std::vector<enemy_rom::Bullet> six;
  for (u8 d = 11; d <= 21; d += 2) six.push_back({1, d, p + 0x01000000});
  EXPECT_EQ(shots(), six);
  EXPECT_EQ(scene::byte_of(0, 27), 16);
  EXPECT_EQ(scene::slot_word(28), 16);
}

// The kill leaves a life for each ship in play only in the first loop and with bomb_flags clear.
// Any set bit of either word is enough to stop it: the cases use both 0x8000 and 1 for the bomb.
struct LifeCase {
  std::string name;
  u16 loop_value;
  u16 bomb;
  bool p1, p2;
  std::vector<u16> item_xs;  // offsets from the enemy's x
};
class LargeEnemy42734Life : public LargeEnemy42734, public testing::WithParamInterface<LifeCase> {};

TEST_P(LargeEnemy42734Life, ALifeItemBesideEachShipInPlay) {
  const LifeCase& c = GetParam();
  wr(loop, c.loop_value);
  wr(bomb_flags, c.bomb);
  // Both ships stand at the same place, so the different item positions can only come from the
  // enemy's x and the player: 0x400 to one side for player 1, and 0xFC00, that is -0x400, to the
  // other for player 2.
  enemy_rom::place_ship(p1_ship, x0, 0x3800, c.p1 ? 0x8000 : 0);
  enemy_rom::place_ship(p2_ship, x0, 0x3800, c.p2 ? 0x8000 : 0);
  // Read before the kill, because the update moves the enemy's x to place the items and then puts
  // it back. Taking the difference from this value as a u16 keeps the negative offset in the form
  // 0xFC00.
  const u16 x = rd(body_x, e0());
  kill();
  scene::frame();
  std::vector<u16> xs;
  for (const auto& item : scene::items()) {
    EXPECT_EQ(item[0], 0x8003);  // kind 3: a life
    xs.push_back(static_cast<u16>(item[3] - x));
  }
  EXPECT_EQ(xs, c.item_xs);
  // Put back (in the second loop the blast's extra bullet toggles bit 0).
  EXPECT_EQ(rd(body_x, e0()) & 0xFFFE, x);
}
INSTANTIATE_TEST_SUITE_P(
    LoopBombShips, LargeEnemy42734Life,
    testing::Values(LifeCase{"BothShips", 0, 0, true, true, {0x400, 0xFC00}},
                    LifeCase{"Player1", 0, 0, true, false, {0x400}},
                    LifeCase{"Player2", 0, 0, false, true, {0xFC00}},
                    LifeCase{"SecondLoop", 1, 0, true, true, {}},
                    LifeCase{"BombGoingOff", 0, 0x8000, true, true, {}},
                    LifeCase{"SecondLoopBomb", 1, 1, true, false, {}}),
    [](const testing::TestParamInfo<LifeCase>& i) { return i.param.name; });

TEST_F(LargeEnemy42734, TheKillsElevenBlastsWreckAndDebris) {
  wr(large_enemy_count, u16{3});
  const u32 p = rd(body_position, e0());
  // Has to be taken before the killing frame. That frame draws random numbers for its debris, and
  // pieces_at_hull must start from the same state to arrive at the same pieces.
  const u16 random = rd(random_state);
  kill();
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(scene::debris(), pieces_at_hull(std::vector<u16>(8, 2), random));
  EXPECT_EQ(enemy_rom::points(0), 0x1010u);  // the hit and the kill's 1000
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  const u32 b = e0();
  // The last long of each blast is an x and y offset in one 32-bit number, so a negative y borrows
  // one from the x above it. 0xFBFFF800 is 0xFC000000 - 0x800: x -0x400 and y -0x800.
  const std::vector<Spawned> expected = {
      {0x18016708, b, 0x0C0A, 0, 0xF8000600}, {0x1801680C, b, 0x0E05, 0, 0xFBFFF800},
      {0x1801680D, b, 0x0B09, 0, 0x02000800}, {0x18016710, b, 0x0C06, 0, 0xFDFFFC00},
      {0x18016715, b, 0x0709, 0, 0x02000200}, {0x18016818, b, 0x0A04, 0, 0xFFFFFA00},
      {0x1801671D, b, 0x0E06, 0, 0x02FFFE00}, {0x18016821, b, 0x0609, 0, 0x06000400},
      {0x18016724, b, 0x0A03, 0, 0x04FFFB00}, {0x18016504, b, 0x0B07, 0, 0xF8E3F600},
      {0x18016504, b, 0x0B07, 0, 0xF8E40A00}};
  EXPECT_EQ(scene::started(), expected);
  // The kill clears the count and does not lower it by one: 3 goes to 0 in a single frame.
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(scene::debris_kinds(), std::vector<u16>(8, 2));
  // The wreck's words are 0x8002, attribute, code, x, y, size and the x and y offsets. Its
  // position is the hull's own, and 0xF600 and 0xF400 are -0xA00 and -0xC00.
  ASSERT_EQ(scene::events().size(), 1u);
  EXPECT_EQ(scene::events()[0], (std::vector<u16>{0x8002, 0x2F10, 0x10F9, static_cast<u16>(p >> 16),
                                                  static_cast<u16>(p), 0x0506, 0xF600, 0xF400}));
  EXPECT_TRUE(scene::sounded(0x6234));
  for (u32 k = 0; k < 3; k++) EXPECT_TRUE(scene::blasting(k)) << k;
}

struct CountCase {
  std::string name;
  bool by_kill;
  u16 held;
};
class LargeEnemy42734Count : public LargeEnemy42734, public testing::WithParamInterface<CountCase> {};

// Leaving the screen and being killed both set the count to zero, whatever it held. In the kill
// case it is then set to 7, and it must still be 7 when the object ends, so the clearing belongs
// to the kill and not to the end of the blasts.
TEST_P(LargeEnemy42734Count, LargeEnemyCountEndsAtZero) {
  const CountCase& c = GetParam();
  wr(large_enemy_count, c.held);
  if (c.by_kill) {
    kill();
    scene::frame();
    EXPECT_EQ(rd(large_enemy_count), 0);
    // The blasts run their scripts and end the object without touching it again.
    wr(large_enemy_count, u16{7});
    scene::frames(8);
    EXPECT_TRUE(scene::ended());
    EXPECT_EQ(rd(large_enemy_count), 7);
  } else {
    // An x of 0x6000 is out of view, and a living enemy is ended there at its next update.
    wr(body_x, e0(), u16{0x6000});
    scene::frame();
    EXPECT_TRUE(scene::ended());
    EXPECT_EQ(rd(large_enemy_count), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(ExitOrKill, LargeEnemy42734Count,
                         testing::Values(CountCase{"Exit", false, 1}, CountCase{"ExitHeldTwo", false, 2},
                                         CountCase{"Kill", true, 1}, CountCase{"KillHeldFive", true, 5}),
                         [](const testing::TestParamInfo<CountCase>& i) { return i.param.name; });

TEST_F(LargeEnemy42734, FrozenThePhasesStandWhileHitsAndDrawingGoOn) {
  scene::frames(10);  // opening
  const u16 slide = scene::slot_word(24), code = rd(body_sprite_code, scene::entry(2));
  wr(objects_frozen, u16{1});
  // Twelve frames hold three working frames, in which an enemy that was not frozen would have
  // moved its slide by 192. The equal values below are thus no accident of timing.
  scene::frames(12);
  EXPECT_EQ(phase(), 4);
  EXPECT_EQ(scene::slot_word(24), slide);
  EXPECT_EQ(rd(body_sprite_code, scene::entry(2)), code);
  hit_entry0(1);
  scene::frame();
  EXPECT_EQ((std::vector<u8>{colour(0), colour(1), colour(2)}), (std::vector<u8>{0x1F, 0x1F, 0x1F}));
  EXPECT_EQ(codes_emitted().size(), 3u);
  // Entry 1 drawn at its slide, entry 2 beside it.
  EXPECT_EQ(rd(body_x, scene::entry(1)), rd(body_x, e0()) + 0x200 + slide);
  EXPECT_EQ(rd(body_x, scene::entry(2)), rd(body_x, e0()) + 0x400);
  scene::frame();
  EXPECT_EQ((std::vector<u8>{colour(0), colour(1), colour(2)}), (std::vector<u8>{0x32, 0x2F, 0x33}));
}

// ---- 0x42CC0 -------------------------------------------------------------------------------

u16 part_word(u32 k) { return scene::slot_word(30 + 2 * k); }
// Into the parts phase at the next update.
void wait_one() { set_wait(1, 20); }

struct DelayCase {
  u16 delay;
  u32 calls;
};
class LargeEnemy42cc0Delay : public testing::TestWithParam<DelayCase> {};

TEST_P(LargeEnemy42cc0Delay, APartWaitsItsDelay) {
  // Only part 2 gets the delay under test. The first frame below ends the wait, so the counting of
  // f starts with the first update of the parts phase.
  start(type_42cc0, {.delays = {{2, GetParam().delay}}});
  wait_one();
  scene::frame();
  u32 opened = 0;
  for (u32 f = 1; f <= 300 && opened == 0; f++) {
    scene::frame();
    if ((part_word(2) >> 8) == 4) opened = f;
  }
  EXPECT_EQ(opened, GetParam().calls);
}
// The delay behaves like the wait count: it is lowered before the test, in a byte, so 0 lasts 256
// updates and not none.
INSTANTIATE_TEST_SUITE_P(Delays, LargeEnemy42cc0Delay,
                         testing::Values(DelayCase{1, 1}, DelayCase{9, 9}, DelayCase{255, 255}, DelayCase{0, 256}));

// A part opens through its codes and fires once its code is past 218.
TEST(LargeEnemy42cc0, APartFiresOnceItsCodeIsPast218) {
  start(type_42cc0);
  wait_one();
  scene::frame();
  u16 code_at_firing = 0;
  for (u32 f = 1; f <= 300 && code_at_firing == 0; f++) {
    scene::frame();
    // Part 0 is entry 1, since entry 0 is the hull. The code is read in the frame the state
    // becomes 8, and 219 is the first code past 218.
    if ((part_word(0) >> 8) == 8) code_at_firing = rd(body_sprite_code, scene::entry(1));
  }
  EXPECT_EQ(code_at_firing, 219);
}

TEST(LargeEnemy42cc0, TheKillsItemDebrisAndFiveBlasts) {
  start(type_42cc0);
  const u16 random = rd(random_state);
  kill();
  scene::frame();
  EXPECT_EQ(scene::debris(), pieces_at_hull({2, 1, 2, 2, 0, 1, 2, 2}, random));
  const u32 b = e0();
  const std::vector<Spawned> blasts = {
      {0x18016502, b, 0x0C0A, 0, 0xF6000780}, {0x18016805, b, 0x0B09, 0, 0x02800A00},
      {0x1801670C, b, 0x0709, 0, 0x02800280}, {0x18016712, b, 0x0E06, 0, 0x03BFFD80},
      {0x18016720, b, 0x0A03, 0, 0x027FF9C0}};
  EXPECT_EQ(scene::started(), blasts);
  // Eight debris pieces of the kinds in order (debris entries of 32 bytes from
  // 0x106694, the kind word at +16).
  std::vector<u16> kinds;
  // Reads the kinds straight from RAM as a second check beside scene::debris(). The fourth piece,
  // i = 3, has its kind at 0x106694 + 96 + 16 = 0x106704.
  for (u32 i = 0; i < 8; i++) kinds.push_back(ram_read16(0x106694 + 32 * i + 16));
  EXPECT_EQ(kinds, (std::vector<u16>{2, 1, 2, 2, 0, 1, 2, 2}));
  EXPECT_EQ(scene::debris_pieces(), 8u);
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x10, 0x1000));
  ASSERT_EQ(scene::items().size(), 1u);
  EXPECT_EQ(scene::items()[0][0], 0x8000);  // kind 0
  EXPECT_TRUE(scene::sounded(0x6234));
  EXPECT_EQ(colour(0), 0x32);
  for (u32 k = 0; k < 7; k++) EXPECT_TRUE(scene::blasting(k)) << k;
}

// Of the random byte's low two bits, bit 1 decides whether there is a spread at all and bit 0 its
// sign: 0 and 1 give none, 2 gives 4 and 3 gives -4.
struct SpreadCase {
  u8 random_byte;
  i8 spread;
};
class LargeEnemy42cc0Spread : public testing::TestWithParam<SpreadCase> {};

TEST_P(LargeEnemy42cc0Spread, TheSpreadFromTwoRandomBits) {
  start(type_42cc0, {.random_byte = GetParam().random_byte});
  enemy_rom::place_ship(p1_ship, x0, 0x3800);
  wait_one();
  // A rank other than zero, so that the last check can tell a rank put back after the shots from
  // one merely left cleared.
  wr(bullet_rank, u16{0x0006});
  std::vector<enemy_rom::Bullet> first;
  std::vector<u8> speeds;
  for (u32 f = 0; f < 60 && first.empty(); f++) {
    scene::frame();
    // The speeds must be read first, because shots() clears the bullets.
    speeds = enemy_rom::bullet_speeds();
    first = shots();
  }
  ASSERT_EQ(first.size(), 6u);
  // Each shot at rank 0xFFF2, whose half adds 0xF9 to the kind's speed byte.
  EXPECT_EQ(speeds, std::vector<u8>(6, static_cast<u8>(bullet_rom::base_speed + 0xF9)));
  // All six parts have a delay of 1 and so fire in the same frame, one bullet each, in part order.
  // The mask keeps a direction within 0 to 63 when the spread crosses zero: 2 with a spread of -4
  // becomes 62.
  for (u32 k = 0; k < 6; k++) {
    const u32 part = scene::entry(k + 1);
    EXPECT_EQ(first[k].kind, 0) << k;
    EXPECT_EQ(first[k].direction, (rd(body_direction, part) + GetParam().spread) & 0x3F) << k;
    EXPECT_EQ(first[k].position, rd(body_position, part)) << k;
  }
  EXPECT_EQ(rd(bullet_rank), 0x0006);
}
INSTANTIATE_TEST_SUITE_P(RandomBits, LargeEnemy42cc0Spread,
                         testing::Values(SpreadCase{0x00, 0}, SpreadCase{0x01, 0}, SpreadCase{0x02, 4},
                                         SpreadCase{0x03, -4}));

TEST(LargeEnemy42cc0, ShotsAlternatePlayersAcrossParts) {
  start(type_42cc0);
  wait_one();
  enemy_rom::place_ship(p1_ship, x0, 0x3800);          // below: near direction 16
  enemy_rom::place_ship(p2_ship, 0x5800, y0 + 0x400);  // to the right: near direction 0
  std::vector<std::vector<bool>> to_p1;
  for (u32 f = 0; f < 120; f++) {
    scene::frame();
    const auto b = shots();
    if (b.empty()) continue;
    std::vector<bool> row;
    // Player 1's shots lie near 16 and player 2's near 0, so the range from 9 to 23 separates
    // them. Six shots are an even number, which is why the alternation starts with player 1 again
    // in every row.
    for (const auto& s : b) row.push_back(s.direction > 8 && s.direction < 24);
    to_p1.push_back(row);
  }
  // Eight firing frames of six shots, P1 first and then each one the other's.
  ASSERT_EQ(to_p1.size(), 8u);
  for (const auto& row : to_p1) EXPECT_EQ(row, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(LargeEnemy42cc0, BackToTheWaitOnlyWhenAllSixAreDone) {
  // Part 4 alone waits 40 updates where the others wait 1. It finishes long after them, and the
  // phase must stay at 4 for that whole time.
  start(type_42cc0, {.delays = {{4, 40}}});
  wait_one();
  u32 back = 0, others_done = 0;
  for (u32 f = 1; f <= 300 && back == 0; f++) {
    scene::frame();
    bool five = true;
    // All parts but number 4, the late one. The frame in which these five are done is the mark
    // that the return to the wait is measured against.
    for (u32 k : {0u, 1u, 2u, 3u, 5u}) five = five && (part_word(k) >> 8) == 0xFF;
    if (five && others_done == 0) others_done = f;
    if (f > 1 && phase() == 0) back = f;
    if (back == 0 && f > 1) {
      EXPECT_EQ(phase(), 4) << f;
    }
  }
  ASSERT_NE(others_done, 0u);
  ASSERT_NE(back, 0u);
  EXPECT_GT(back, others_done + 30);
  for (u32 k = 0; k < 6; k++) EXPECT_EQ(part_word(k) >> 8, 0xFF) << k;
  for (u32 k = 1; k <= 6; k++) EXPECT_EQ(rd(body_sprite_code, scene::entry(k)), 214) << k;
}

// The set-up's six kept words end at +52; the word after them is not its own.
TEST(LargeEnemy42cc0, TheKeptWordsEndAt52) {
  start(type_42cc0);
  EXPECT_EQ(scene::slot_word(54), 0);
}

// Compares what the two inits leave in the slot: the offset table's address at +26 and the six
// kept words from +42 to +52. The upright init copies the three ROM longs as they are; the
// upside-down one also sets bit 2 of the attributes in all seven entries.
TEST(LargeEnemy42cc0, TheTwoSetUps) {
  start(type_42cc0);
  EXPECT_EQ(ram_read32(scene::slot() + 26), offsets_42cc0);
  EXPECT_EQ(ram_read32(scene::slot() + 42), 0x10111213u);
  EXPECT_EQ(ram_read32(scene::slot() + 46), 0x14151617u);
  EXPECT_EQ(ram_read32(scene::slot() + 50), 0x18191A1Bu);
  for (u32 k = 0; k <= 6; k++) EXPECT_EQ(rd(body_attributes_low, scene::entry(k)) & 4, 0) << k;
  EXPECT_EQ(rd(body_script_pointer, e0()), 0x00031234u);

  start(type_42cc0_flipped);
  const u32 script = rd(body_script_pointer, e0());
  EXPECT_EQ(ram_read32(scene::slot() + 26), offsets_42cc0_flipped);
  // Entry 0's words +20 and +22 traded; the negated odd bytes 0x11 .. 0x1B.
  EXPECT_EQ(script, 0x12340003u);
  // Only the low, odd byte of each ROM word is used, and it is negated modulo 64: 0x1011 gives
  // 0x40 - 0x11 = 0x2F, and 0x1A1B gives 0x40 - 0x1B = 0x25.
  const u16 words[6] = {0x2F, 0x2D, 0x2B, 0x29, 0x27, 0x25};
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(scene::slot_word(42 + 2 * i), words[i]) << i;
  for (u32 k = 0; k <= 6; k++) EXPECT_EQ(rd(body_attributes_low, scene::entry(k)) & 4, 4) << k;
  scene::frame();
  for (u32 k = 1; k <= 6; k++) {
    EXPECT_EQ(rd(body_x, scene::entry(k)), rd(body_x, e0()) + 0x100 * k) << k;
    EXPECT_EQ(rd(body_y, scene::entry(k)), static_cast<u16>(rd(body_y, e0()) - 0x200)) << k;
  }
  // Drawn parts first, the hull last.
  EXPECT_EQ(draw_fixture::emitted().size(), 7u);
}

// With no ship to target a part still aims at the preferred record that
// get_target_ship hands back (player 1, below the part).
TEST(LargeEnemy42cc0Parts, WithNoShipToTargetAPartAimsAtTheRecordHandedBack) {
  start(type_42cc0);
  enemy_rom::place_ship(p1_ship, x0, 0x3800, 0);
  enemy_rom::place_ship(p2_ship, 0x5800, y0, 0);
  scene::set_slot_word(22, 4);
  scene::set_slot_word(30, 0x0801);  // part 0 firing its last shot
  // Marks the other five parts as done, so the one bullet expected below can only be part 0's.
  // Entry 1 is that part, and its wrong direction 2 must be replaced by 16.
  for (u32 k = 1; k < 6; k++) scene::set_slot_word(30 + 2 * k, 0xFFFF);
  scene::set_byte(1, 27, 2);
  wr(frame_count, u16{0});
  scene::frame();
  const auto b = shots();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(scene::byte_of(1, 27), 16);
  // Accepts the aim with any of the three spreads, 16, 20 or 12, so the test does not depend on
  // the random bits.
  EXPECT_TRUE(b[0].direction == 16 || b[0].direction == 20 || b[0].direction == 12) << +b[0].direction;
  EXPECT_EQ(scene::slot_word(30), 0x0C00);
}

// ---- 0x43240 -------------------------------------------------------------------------------

// Open at once: the wait ends at the first update, the slide takes 17 more.
void open_43240() {
  set_wait(1, 30);
  // One update for the wait and 17 for the slide. The tests that use this start from phase 8 with
  // the health already quartered and the first shot still to come.
  scene::frames(18);
  ASSERT_EQ(phase(), 8);
}

struct HealthCase {
  u16 health;
  u16 damage;
};
class Enemy43240Health : public testing::TestWithParam<HealthCase> {};

// The health is divided by four when the enemy opens and multiplied back when it closes, so a hit
// in between costs four times its damage. From 0x4000, damage 0x10 leaves 0x1000 - 0x10 = 0x0FF0,
// which becomes 0x3FC0, a loss of 0x40. The two low bits do not survive: 0x1003 comes back as
// 0x1000.
TEST_P(Enemy43240Health, DamageWhileOpenCountsFourTimes) {
  const HealthCase& c = GetParam();
  start(type_43240);
  enemy_rom::place_ship(p1_ship, x0, 0x3800);
  wr(body_health, e0(), c.health);
  open_43240();
  EXPECT_EQ(rd(body_health, e0()), c.health >> 2);
  if (c.damage != 0) hit_entry0(c.damage);
  for (u32 f = 0; f < 80 && phase() != 0; f++) scene::frame();
  ASSERT_EQ(phase(), 0);
  EXPECT_EQ(rd(body_health, e0()), static_cast<u16>(((c.health >> 2) - c.damage) * 4));
}
INSTANTIATE_TEST_SUITE_P(Healths, Enemy43240Health,
                         testing::Values(HealthCase{0x4000, 0x10}, HealthCase{0x1003, 0}, HealthCase{0x0403, 0x20}));

struct ShotCase {
  std::string name;
  const GroundType* type;
  u16 dy;  // the shot's start below entry 0
  u16 open_word;  // the slot's word +30 once open
};
class Enemy43240Shots : public testing::TestWithParam<ShotCase> {};

TEST_P(Enemy43240Shots, ShotsAtNineEightTwoAndOneTheTargetFlippedAtSeven) {
  const ShotCase& c = GetParam();
  start(*c.type);
  enemy_rom::place_ship(p1_ship, x0, 0x3800);
  enemy_rom::place_ship(p2_ship, 0x5800, y0);
  open_43240();
  EXPECT_EQ(scene::slot_word(30), c.open_word);
  std::vector<std::pair<u16, u8>> fired;  // the count read, the direction
  std::vector<u8> targets;
  for (u32 f = 0; f < 40 && phase() == 8; f++) {
    // The count and frame_count are read before the frame, because the update lowers the one and
    // the frame moves the other on. Read afterwards, the first shot would appear to fall at 8 and
    // not at 9.
    const u16 count = scene::slot_word(26);
    const bool working = (rd(frame_count) & 3) == 0;
    scene::frame();
    for (const auto& b : shots()) {
      fired.push_back({count, b.direction});
      EXPECT_EQ(b.kind, 1);
      // Packs x and y as a position. The y is cut to 16 bits before it is joined, so that dy =
      // 0xFF00, which is -0x100, cannot carry into x.
      EXPECT_EQ(b.position, (u32{rd(body_x, e0())} << 16) | static_cast<u16>(rd(body_y, e0()) + c.dy));
    }
    if (working) targets.push_back(scene::slot_byte(5));
  }
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[0].first, 9);
  EXPECT_EQ(fired[1].first, 8);
  EXPECT_EQ(fired[2].first, 2);
  EXPECT_EQ(fired[3].first, 1);
  // Player 1 first, player 2 after the flip.
  EXPECT_EQ(fired[0].second, fired[1].second);
  EXPECT_EQ(fired[2].second, fired[3].second);
  EXPECT_NE(fired[0].second, fired[2].second);
  // One entry for each working frame, at counts 9 down to 1. The target is still player 1 at 9 and
  // 8 and turns at 7, well before the last two shots at 2 and 1.
  EXPECT_EQ(targets, (std::vector<u8>{0, 0, 1, 1, 1, 1, 1, 1, 1}));
}
INSTANTIATE_TEST_SUITE_P(BothSetUps, Enemy43240Shots,
                         testing::Values(ShotCase{"Upright", &type_43240, 0x0100, 0x031D},
                                         ShotCase{"UpsideDown", &type_43240_flipped, 0xFF00, 0xFD23}),
                         [](const testing::TestParamInfo<ShotCase>& i) { return i.param.name; });

// Every count of 8 or more or below 3 fires; 3 to 7 do not.
TEST(Enemy43240Counts, AShotAtEightOrMoreAndBelowThree) {
  for (const auto& [count, fires] : std::vector<std::pair<u16, bool>>{
           {0, true}, {3, false}, {5, false}, {7, false}, {10, true}, {0x20, true}}) {
    start(type_43240);
    enemy_rom::place_ship(p1_ship, x0, 0x3800);
    scene::set_slot_word(22, 8);
    scene::set_slot_word(26, count);
    wr(frame_count, u16{0});
    scene::frame();
    EXPECT_EQ(shots().size(), fires ? 1u : 0u) << count;
    // A count of 0 fires too, wraps to 0xFFFF and leaves the phase at 8, so firing does not end
    // just because the count is found at zero.
    EXPECT_EQ(scene::slot_word(26), static_cast<u16>(count - 1)) << count;
    EXPECT_EQ(phase(), 8) << count;
  }
}

struct WreckCase {
  std::string name;
  const GroundType* type;
  u8 random_byte;
  std::vector<u16> picture;  // attribute, code, size, x offset, y offset
};
class Enemy43240Wreck : public testing::TestWithParam<WreckCase> {};

// The lowest random bit picks the wreck's code, 0x10CF or 0x10D5. The upside-down type adds bit 2
// to the attribute and moves the y offset from -0x400 to -0x800, while the blast is the same for
// both.
TEST_P(Enemy43240Wreck, TheWreckAndTheBlast) {
  const WreckCase& c = GetParam();
  start(*c.type, {.random_byte = c.random_byte});
  const u32 p = rd(body_position, e0());
  kill();
  scene::frame();
  ASSERT_EQ(scene::events().size(), 1u);
  const std::vector<u16> w = scene::events()[0];
  EXPECT_EQ(w[0], 0x8002);
  EXPECT_EQ((std::vector<u16>{w[1], w[2], w[5], w[6], w[7]}), c.picture);
  EXPECT_EQ((u32{w[3]} << 16) | w[4], p);
  EXPECT_EQ(scene::started(), (std::vector<Spawned>{{0x18016500, e0(), 0x0A06, 0, 0xFDF7FC00}}));
  EXPECT_TRUE(scene::blasting(0));
}
INSTANTIATE_TEST_SUITE_P(
    SetUpsAndRandomBit, Enemy43240Wreck,
    testing::Values(WreckCase{"UprightEven", &type_43240, 0x00, {0x2F10, 0x10CF, 0x0203, 0xFC00, 0xFC00}},
                    WreckCase{"UprightOdd", &type_43240, 0x01, {0x2F10, 0x10D5, 0x0203, 0xFC00, 0xFC00}},
                    WreckCase{"UpsideDownOdd", &type_43240_flipped, 0x01, {0x2F14, 0x10D5, 0x0203, 0xFC00, 0xF800}}),
    [](const testing::TestParamInfo<WreckCase>& i) { return i.param.name; });

// The first wait: the random byte's low seven bits and the shortest wait.
TEST(Enemy43240, TheTwoSetUps) {
  // Bit 7 is set in 0xC5 on purpose, to show that it is dropped: the low seven bits are 0x45, or
  // 69. The first wait is then 69 + 64 = 133 upright and 69 + 16 = 85 upside down.
  start(type_43240, {.random_byte = 0xC5});
  EXPECT_EQ(rd(body_x, e0()), x0 + 0x100);
  EXPECT_EQ(rd(body_y, e0()), y0 - 0x200);
  EXPECT_EQ(rd(body_byte_30, e0()), 0x45 + 64);
  start(type_43240_flipped, {.random_byte = 0xC5});
  EXPECT_EQ(rd(body_x, e0()), x0 + 0x100);
  EXPECT_EQ(rd(body_y, e0()), y0 + 0x200);
  EXPECT_EQ(rd(body_byte_30, e0()), 0x45 + 16);
  for (u32 k = 0; k < 2; k++) EXPECT_EQ(rd(body_attributes_low, scene::entry(k)) & 4, 4) << k;
  scene::frame();
  EXPECT_EQ(rd(body_y, scene::entry(1)), rd(body_y, e0()) - 0x200);
}

// ---- Frozen, the other two phase types ------------------------------------------------------

struct FrozenCase {
  std::string name;
  const GroundType* type;
  u32 updates;  // into the cycle before the freeze
  std::vector<u8> rest;  // each entry's colour byte at rest; a hit makes every one 0x1F
};
class GroundFrozen : public testing::TestWithParam<FrozenCase> {};

TEST_P(GroundFrozen, ThePhasesStandWhileHitsAndDrawingGoOn) {
  const FrozenCase& c = GetParam();
  const u32 entries = static_cast<u32>(c.rest.size());
  start(*c.type);
  set_wait(1, 30);
  scene::frames(c.updates);
  // The slot's phase words and the entries' codes and health.
  const auto state = [entries] {
    std::vector<u16> out;
    // Words 22 to 40 take in the phase, the counts and all six part words, so one comparison
    // covers every part's progress. It is made before the hit, since the hit changes the health.
    for (u32 w = 22; w <= 40; w += 2) out.push_back(scene::slot_word(w));
    for (u32 k = 0; k < entries; k++) out.push_back(rd(body_sprite_code, scene::entry(k)));
    out.push_back(rd(body_health, e0()));
    return out;
  };
  const std::vector<u16> before = state();
  // The enemy must have left the wait, or the test would show only that a waiting enemy stands
  // still.
  ASSERT_NE(before[0], 0);
  wr(objects_frozen, u16{1});
  scene::frames(12);
  EXPECT_EQ(state(), before);
  std::vector<u8> colours;
  for (u32 k = 0; k < entries; k++) colours.push_back(colour(k));
  EXPECT_EQ(colours, c.rest);
  hit_entry0(1);
  scene::frame();
  colours.clear();
  for (u32 k = 0; k < entries; k++) colours.push_back(colour(k));
  EXPECT_EQ(colours, std::vector<u8>(entries, 0x1F));
  EXPECT_EQ(draw_fixture::emitted().size(), entries);
}
INSTANTIATE_TEST_SUITE_P(PartsAndQuarteredHealth, GroundFrozen,
                         testing::Values(FrozenCase{"PartsOpening42CC0", &type_42cc0, 12,
                                                    {0x32, 0x26, 0x26, 0x26, 0x26, 0x26, 0x26}},
                                         FrozenCase{"Firing43240", &type_43240, 22, {0x34, 0x32}}),
                         [](const testing::TestParamInfo<FrozenCase>& i) { return i.param.name; });

// ---- 0x425A6 -------------------------------------------------------------------------------

TEST(Enemy425a6, AHitFlashesBothSpritesTo1F) {
  start(type_425a6);
  hit_entry0(1);
  scene::frame();
  EXPECT_EQ((std::vector<u8>{colour(0), colour(1)}), (std::vector<u8>{0x1F, 0x1F}));
  EXPECT_EQ(rd(body_x, scene::entry(1)), rd(body_x, e0()) - 0x200);
  EXPECT_EQ(draw_fixture::emitted().size(), 2u);
  scene::frame();
  EXPECT_EQ((std::vector<u8>{colour(0), colour(1)}), (std::vector<u8>{0x2F, 0x38}));
}

TEST(Enemy425a6, TheKillAndTheBlastsRunToTheirEndOutOfView) {
  start(type_425a6);
  const u32 p = rd(body_position, e0());
  kill();
  scene::frame();
  EXPECT_TRUE(draw_fixture::emitted().size() <= 2u);
  EXPECT_EQ(scene::started(), (std::vector<Spawned>{{0x18016504, e0(), 0x0A29, 0, 0x01000600}}));
  ASSERT_EQ(scene::events().size(), 1u);
  EXPECT_EQ(scene::events()[0], (std::vector<u16>{0x8002, 0x3210, 0x10BB, static_cast<u16>(p >> 16),
                                                  static_cast<u16>(p), 0x0404, 0xF900, 0xF800}));
  // Out of view while blasting: no leave test, the scripts run on.
  wr(body_x, e0(), u16{0x6800});
  u32 end = 0;
  for (u32 f = 1; f <= 10 && end == 0; f++) {
    scene::frame();
    if (scene::ended()) end = f;
  }
  // The scripts' four frames, then a frame in which neither entry ran.
  EXPECT_EQ(end, 5u);
  EXPECT_EQ(rd(body_attributes, e0()), 0);
  EXPECT_EQ(rd(body_attributes, scene::entry(1)), 0);
}

// ---- What every ground type's kill pays and sounds --------------------------------------------

struct KillCase {
  std::string name;
  const GroundType* type;
  // The points are in BCD, so the hexadecimal digits read as the decimal score: 0x810 is 10 for
  // the hit and 800 for the kill.
  u32 points;  // the hit's 10 and the kill's
};
class GroundKill : public testing::TestWithParam<KillCase> {};

TEST_P(GroundKill, ThePointsAndTheBlastSound) {
  start(*GetParam().type);
  kill();
  // Cleared after the hit is marked and before the frame that acts on it, so the request found at
  // index 2 comes from the killing frame.
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), GetParam().points);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
}
INSTANTIATE_TEST_SUITE_P(Types, GroundKill,
                         testing::Values(KillCase{"Large42734", &type_42734, 0x1010},
                                         KillCase{"Large42cc0", &type_42cc0, 0x1010},
                                         KillCase{"Enemy43240", &type_43240, 0x810},
                                         KillCase{"Enemy425a6", &type_425a6, 0x810},
                                         KillCase{"Large43676", &type_43676, 0x2010}),
                         [](const testing::TestParamInfo<KillCase>& i) { return i.param.name; });

// ---- 0x43676 -------------------------------------------------------------------------------

class LargeEnemy43676 : public testing::Test {
 protected:
  void SetUp() override { start(type_43676); }
};

// Unlike the others, this enemy does not blast apart at once. The killing frame pays the points,
// clears the count, starts all eighteen blasts and sets slot word 30 to 28; the enemy stays whole
// while that word runs down.
TEST_F(LargeEnemy43676, TheKillingFrameStartsAllEighteenBlasts) {
  wr(large_enemy_count, u16{4});
  kill();
  sound_requests::clear();
  scene::frame();
  EXPECT_EQ(enemy_rom::points(0), 0x2010u);  // the hit and the kill's 2000
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_EQ(rd(large_enemy_count), 0);
  EXPECT_EQ(scene::slot_word(30), 28);
  const u32 b = e0();
  const std::vector<Spawned> expected = {
      {0x18016500, b, 0x0A03, 0, 0xF7000200}, {0x18016500, b, 0x0A03, 0, 0xF6FFFE00},
      {0x18016500, b, 0x0709, 0, 0x02000200}, {0x18016500, b, 0x0E06, 0, 0x01FFFE00},
      {0x18016504, b, 0x0609, 0, 0xF8000400}, {0x18016504, b, 0x0C06, 0, 0xF7FFFC00},
      {0x18016508, b, 0x0C0A, 0, 0xFC000600}, {0x18016508, b, 0x0A04, 0, 0xFBFFFA00},
      {0x1801650C, b, 0x0A03, 0, 0xFE000A00}, {0x1801650C, b, 0x0A03, 0, 0xFDFFF600},
      {0x18016D10, b, 0x0A06, 0, 0x040FF200}, {0x18016D10, b, 0x0A3A, 0, 0x04100E00},
      {0x18016D14, b, 0x0A06, 0, 0x040FEE00}, {0x18016D14, b, 0x0A3A, 0, 0x04001200},
      {0x18016718, b, 0x0A06, 0, 0x040FEA00}, {0x18016718, b, 0x0A3A, 0, 0x04001600},
      {0x1801671C, b, 0x0A06, 0, 0x040FE800}, {0x1801671C, b, 0x0A3A, 0, 0x04001800}};
  EXPECT_EQ(scene::started(), expected);
  // Drawn in the killing frame, at the normal colours.
  EXPECT_EQ(draw_fixture::emitted().size(), 4u);
  EXPECT_EQ((std::vector<u8>{colour(0), colour(1), colour(2), colour(3)}), (std::vector<u8>{0x2F, 0x38, 0x2F, 0x2F}));
}

TEST_F(LargeEnemy43676, TheCountdownFlashesAndTakesNoHits) {
  kill();
  scene::frame();
  const u32 points = enemy_rom::points(0);
  std::vector<u8> colours;
  for (u32 f = 0; f < 27; f++) {
    // Sets the hit bit by hand before every frame. It is still set afterwards and the points do
    // not change, so the countdown does not look at hits at all.
    wr(body_flags_high, e0(), static_cast<u8>(rd(body_flags_high, e0()) | hit_bits_p1));
    scene::frame();
    colours.push_back(colour(0));
    EXPECT_EQ(rd(body_flags_high, e0()) & hit_bits_p1, hit_bits_p1) << f;
    EXPECT_EQ(draw_fixture::emitted().size(), 4u) << f;
  }
  EXPECT_EQ(enemy_rom::points(0), points);
  // The colour follows the countdown's lowest bit: after the first frame the word is 27, odd, and
  // the hull is 0x1F; after the second it is 26 and the hull is back at 0x2F. The last frame here
  // leaves 1.
  for (u32 f = 0; f < 27; f++) EXPECT_EQ(colours[f], f % 2 == 0 ? 0x1F : 0x2F) << f;
  EXPECT_EQ(scene::slot_word(30), 1);
}

TEST_F(LargeEnemy43676, TheFinalBlast) {
  const u32 p = rd(body_position, e0());
  const u16 x = static_cast<u16>(p >> 16), y = static_cast<u16>(p);
  // Taken before the kill although the debris comes 28 frames after it. The comparison below holds
  // only because neither the killing frame nor the countdown draws a random number.
  const u16 random = rd(random_state);
  kill();
  scene::frame();
  scene::frames(28);
  EXPECT_EQ(scene::slot_word(30), 0);
  EXPECT_EQ(scene::debris_kinds(), (std::vector<u16>{1, 2, 1, 2, 1}));
  EXPECT_EQ(scene::debris(), pieces_at_hull({1, 2, 1, 2, 1}, random));
  ASSERT_EQ(scene::pickups().size(), 1u);
  EXPECT_EQ(scene::pickups()[0][0], 0x8000);  // kind 0
  // One middle wreck and two side pieces of the same code, the second with bit 2 of the attribute
  // set. The offsets mirror each other if a size unit is 0x400: three units are 0xC00, so the
  // pieces cover 0xC00 to 0x1800 and -0x1800 to -0xC00.
  const std::vector<std::vector<u16>> wrecks = {{0x8002, 0x3210, 0x1097, x, y, 0x0606, 0xF400, 0xF400},
                                                {0x8002, 0x3210, 0x0B42, x, y, 0x0203, 0x0000, 0x0C00},
                                                {0x8002, 0x3214, 0x0B42, x, y, 0x0203, 0x0000, 0xE800}};
  EXPECT_EQ(scene::events(), wrecks);
  // The final blast spreads the four entries around the old position: the hull stays, entry 1
  // moves 0x800 back in x, and entries 2 and 3 go 0x400 forward and 0x600 to either side in y.
  const u16 places[4][2] = {{x, y},
                            {static_cast<u16>(x - 0x800), y},
                            {static_cast<u16>(x + 0x400), static_cast<u16>(y + 0x600)},
                            {static_cast<u16>(x + 0x400), static_cast<u16>(y - 0x600)}};
  for (u32 k = 0; k < 4; k++) {
    EXPECT_TRUE(scene::blasting(k)) << k;
    EXPECT_EQ(rd(body_x, scene::entry(k)), places[k][0]) << k;
    EXPECT_EQ(rd(body_y, scene::entry(k)), places[k][1]) << k;
  }
  scene::frames(5);
  EXPECT_TRUE(scene::ended());
}

TEST_F(LargeEnemy43676, TheInitAndTheExit) {
  EXPECT_EQ(rd(large_enemy_count), 1);
  scene::frame();
  const u32 p = rd(body_position, e0());
  // Read after one frame, in which the update has placed the part: entry 2 stands 0x400 further in
  // x and 0x1200 in y, added here as one long.
  EXPECT_EQ(rd(body_position, scene::entry(2)), p + 0x04001200);
  wr(large_enemy_count, u16{2});
  wr(body_x, e0(), u16{0x6000});
  scene::frame();
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(large_enemy_count), 0);
}

}  // namespace enemies5_ground_enemies_test
