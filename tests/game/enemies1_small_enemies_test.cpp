// The first block's small enemies frame by frame on synthetic templates: one
// table over the five types (colours, points, sound, blast and extras), then
// each type's own cases: the first burst of stage 4, the wreck by y, the
// stage-3 wreck cycle, the x limit of the second-scroll turret, the four
// flying blasts and the pickup's place, and the shell's 32 frames; the aiming
// enemies' sector test, withheld shots, barrels and wrecks; the ground gun's
// retry and bursts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies1_small_enemies_test {

using enemy_rom::bcd_add;
using enemy_rom::Spawned;
using enemy_rom::TemplateRecord;
using Routine = void (*)(u32, u32);

// The sixth 64-byte record counted from 0x100002. Objects the enemies spawn must not land on it,
// or a kill would overwrite the slot under test.
constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
// Types with several records take the entries that follow as well: the shell's four fill entries
// 10 to 13 of the pool.
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;

// What start needs to bring one enemy to life. The entries are written to ROM at the address in
// records, and their number less one is the count handed to init, so the list must not be empty.
struct SmallType {
  const char* name;
  Routine init;
  Routine update;
  u32 records;
  std::vector<TemplateRecord> entries;
};

// The gun's bytes +28 to +31 as each type reads them.
const SmallType type_11974{"11974", &enemy_init_11920<version_us>, &enemy_update_11974<version_us>, 0x11958,
                           {{.flags = 0xA000, .attribute = 0x3200, .health = 100, .bytes = {0, 5, 2, 20}}}};
// Byte +29 is the burst length, 3, and byte +31 the pause of 20 frames between bursts; the x-limit
// test checks that the 3 stays unspent while the gun is held back.
const SmallType type_117ee{"117ee", &enemy_init_117b0<version_us>, &enemy_update_117ee<version_us>, 0x117D2,
                           {{.flags = 0xA000, .attribute = 0x3200, .health = 100, .bytes = {0, 3, 2, 20}}}};
const SmallType type_116b4{"116b4", &enemy_init_11682<version_us>, &enemy_update_116b4<version_us>, 0x11698,
                           {{.flags = 0xA000, .attribute = 0x2100, .health = 100}}};
const SmallType type_11d8c{"11d8c", &enemy_init_11d54<version_us>, &enemy_update_11d8c<version_us>, 0x11D70,
                           {{.flags = 0xA000, .attribute = 0x2200, .health = 100}}};
// The shell, the turret body's base, the turret (direction 16, not hittable)
// and its wreck entry.
const SmallType type_0dbf6{"0dbf6", &enemy_init_0db34<version_us>, &enemy_update_0dbf6<version_us>, 0xDB86,
                           {{.flags = 0xA000, .attribute = 0x2A00, .health = 100},
                            {.flags = 0x8000, .attribute = 0x2A00},
                            {.flags = 0x8000, .attribute = 0x3210, .health = 16, .direction = 16,
                             .bytes = {1, 20, 3, 3}},
                            {.flags = 0x8000}}};

// Runs one enemy alone: start builds the ROM, runs init and remembers the update, then each frame
// call runs that update once. A test may call start several times to compare stages, positions or
// types.
class SmallEnemy : public testing::Test {
 protected:
  // The order matters: the ROM tables are filled before the start that takes them, before_init
  // comes after that start so its RAM writes last, and init comes after the hook so it can react
  // to a stage set there. The ship stands at the enemy's own x and at y 0x3000, straight below,
  // which is direction 16.
  void start(const SmallType& t, u16 x = start_x, u16 y = start_y) {
    TestRom rom;
    game_rom::put_aim_tables(rom);
    // Offsets are packed with x in the high word and y in the low, so 0x00400000 is +0x40 in x and
    // 0xFFC00000 is -0x40. All 16 entries of a table are alike, so the expected muzzle position
    // does not depend on which entry is read.
    for (u32 k = 0; k < 16; k++) {
      for (const u32 table : {0xE23Au, 0xEF6Cu, 0xDAB2u, 0x15988u, 0xDE4Au}) rom.put32(table + 4 * k, 0x00400000);
      for (const u32 table : {0xDAF2u, 0xDE8Au}) rom.put32(table + 4 * k, 0xFFC00000);
    }
    // Four different codes, 0x0EA0 to 0x0EA3, let the wreck-cycle test tell from the picture which
    // entry was used.
    for (u32 k = 0; k < 4; k++) rom.put16(0x1189E + 2 * k, static_cast<u16>(0x0EA0 + k));
    enemy_rom::put_template(rom, t.records, t.entries);
    enemy_rom::put_placement(rom, x, y, {0x10, 0x00});
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start_with_attribute_blast(rom);
    enemy_rom::place_ship(p1_ship, x, 0x3000);
    if (before_init) before_init();
    enemy_rom::make_init_slot(slot, body, 0);
    // The count is one less than the number of entries: a single-entry type passes 0, the shell
    // passes 3.
    enemy_rom::run_init(t.init, slot, body, static_cast<u8>(t.entries.size() - 1));
    update = t.update;
    // Requests made during the set-up are dropped, so a sound found later comes from the frames
    // the test runs.
    sound_requests::clear();
  }
  // Needs an earlier start, since update is null until then. Only this enemy's update runs, so
  // bullets and spawned objects are seen as they were left by it.
  void frame() const {
    draw_fixture::new_frame();
    on_fiber::run([&] { update(slot, body); });
  }
  // Frames on which a bullet appeared, over n frames; the bullets cleared each time.
  std::vector<int> shot_frames(int n) const {
    std::vector<int> out;
    // Frames count from 1 within each call. A second call starts again at 1, so its results are
    // relative to the moment it was made.
    for (int f = 1; f <= n; f++) {
      frame();
      if (!enemy_rom::bullets().empty()) out.push_back(f);
      enemy_rom::clear_bullets();
    }
    return out;
  }
  // Imitates a hit by setting the hit bit and lowering the health; colour, points and death follow
  // on the next frame call. The subtraction wraps in 16 bits: 200 taken from 99 leaves 0xFF9B,
  // which is -101 as a signed word.
  static void hit(u32 entry, u16 damage) {
    wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | 0x10));
    wr(body_health, entry, static_cast<u16>(rd(body_health, entry) - damage));
  }
  static bool sounded(u16 code) { return sound_requests::heard(code); }
  static std::vector<u16> pool_kinds(RamRecords pool) { return enemy_rom::kinds_in_use(pool.address, pool.count, pool.size); }
  // The event pool's entries, whole, and the pictures expected at the body.
  static std::vector<std::vector<u16>> events() { return enemy_rom::entries_in_use(event_object_pool); }
  // Reads the body's position when called, so call it after the frame that made the picture and
  // before the body moves again.
  static std::vector<u16> wreck(u16 kind, u16 attribute, u16 code, u16 size, u32 offsets) {
    return enemy_rom::picture_entry(kind, attribute, code, rd(body_position, body), size, offsets);
  }
  Routine update = nullptr;
  // Stays set across calls of start, so a test that wants a plain second start must put it back to
  // nullptr.
  std::function<void()> before_init;
};

// One row of the kill table. The points are the kill's alone, in BCD; the test adds those for the
// hits.
struct KillCase {
  const SmallType* type;
  u8 normal;
  // An XOR mask, not a colour. With each normal colour in the table it gives 0x1F, for example
  // 0x32 ^ 0x2D and 0x21 ^ 0x3E.
  u8 flash;
  u32 points;
  u16 sound;
  u8 low_after;  // attribute byte +3 after the kill: the blast script's 0x11 unless the mode keeps it
  std::vector<u16> pickups;
  // The wreck left at the body: kind, attribute, code, size, offsets (kind 0: none).
  struct Wreck {
    u16 kind, attribute, code, size;
    u32 offsets;
  } wreck;
  size_t debris;
  size_t blasts;
};
class SmallEnemyKill : public SmallEnemy, public testing::WithParamInterface<KillCase> {};

// Four frames in a fixed order: a quiet one for the normal colour, a hit for the flash, a quiet
// one to see the flash end, then the kill. The score at the end includes both hits.
TEST_P(SmallEnemyKill, ColoursPointsSoundAndExtras) {
  const KillCase& c = GetParam();
  start(*c.type);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), c.normal);
  hit(body, 1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), c.normal ^ c.flash);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), c.normal);
  hit(body, 200);
  // Taken before the kill frame, because debris draws on the random state. The expected pieces are
  // then made from the same state and can be compared field by field.
  const u16 random = rd(random_state);
  frame();
  // Each hit scores 10, and the sum must carry in decimal: 0x480 plus 0x20 is 0x500, where a
  // binary addition would give 0x4A0.
  EXPECT_EQ(enemy_rom::points(0), bcd_add(c.points, 0x20));  // two hits and the kill
  EXPECT_TRUE(sounded(c.sound));
  EXPECT_EQ(rd(body_attributes_low, body), c.low_after);
  EXPECT_EQ(pool_kinds(pickup_pool), c.pickups);
  const KillCase::Wreck& w = c.wreck;
  EXPECT_EQ(events(), w.kind == 0 ? std::vector<std::vector<u16>>{}
                                  : std::vector<std::vector<u16>>{wreck(w.kind, w.attribute, w.code, w.size, w.offsets)});
  // The debris pieces at the body, in its normal colour.
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [&] {
                                          for (size_t k = 0; k < c.debris; k++) spawn_debris<version_us>(1, body);
                                        },
                                        random));
  EXPECT_EQ(enemy_rom::spawned().size(), c.blasts);
  if (c.type == &type_0dbf6) {
    EXPECT_EQ(rd(body_attributes, body), 0);  // the shell vanishes, no blast script
    // The count of frames until the turret under the shell can be hit, freshly set by the kill.
    EXPECT_EQ(rd(body_word_28, body), 32);
  } else {
    EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  }
}

// The table sets no stage, so 0x117EE has no wreck here: it leaves one in stage 3, which has its
// own test. 0x116B4 is the row with debris, and the blasts come from 0x11D8C (four) and the shell
// (one).
INSTANTIATE_TEST_SUITE_P(
    Types, SmallEnemyKill,
    testing::Values(
        KillCase{&type_11974, 0x32, 0x2D, 0x360, 0x6234, 0x11, {0x8001}, {2, 0x2510, 0x0E0B, 0x0202, 0xFB00FB80}, 0, 0},
        KillCase{&type_117ee, 0x32, 0x2D, 0x480, 0x6234, 0x11, {}, {}, 0, 0},
        KillCase{&type_116b4, 0x21, 0x3E, 0x340, 0x6234, 0x30, {}, {}, 1, 0},
        KillCase{&type_11d8c, 0x22, 0x3D, 0x820, 0x6237, 0x11, {0x8003}, {4, 0x2220, 0x0F9B, 0x0404, 0xF800F800}, 0, 4},
        KillCase{&type_0dbf6, 0x2A, 0x35, 0x800, 0x6234, 0x00, {}, {}, 0, 1}),
    [](const testing::TestParamInfo<KillCase>& i) { return std::string(i.param.type->name); });

// Shots in a burst are 4 frames apart and bursts 20. In stage 4 the first burst stops after frame
// 10 and the next, from 30, has the template's five; without the stage, the first burst already
// runs to five, at 2, 6, 10, 14 and 18.
TEST_F(SmallEnemy, TurretFirstBurstInStage4IsThree) {
  before_init = [] { wr(stage, u16{4}); };
  start(type_11974);
  // The template holds 100, so init has raised the health fourfold for this stage.
  EXPECT_EQ(rd(body_health, body), 400);
  EXPECT_EQ(shot_frames(60), (std::vector<int>{2, 6, 10, 30, 34, 38, 42, 46}));
  before_init = nullptr;
  start(type_11974);
  EXPECT_EQ(shot_frames(30), (std::vector<int>{2, 6, 10, 14, 18}));
}

struct WreckCase {
  u16 y;
  u16 code;
  u16 y_offset;
};
class TurretWreck : public SmallEnemy, public testing::WithParamInterface<WreckCase> {};

// The two cases sit on either side of the limit: y 0x1DFF still takes code 0x0E0B, and 0x1E00
// takes 0x0E17 with a y offset 0x100 larger. The x offset is the same for both.
TEST_P(TurretWreck, PictureByY) {
  start(type_11974, start_x, GetParam().y);
  hit(body, 200);
  frame();
  EXPECT_EQ(events(), (std::vector<std::vector<u16>>{
                          wreck(2, 0x2510, GetParam().code, 0x0202, 0xFB000000u | GetParam().y_offset)}));
}

INSTANTIATE_TEST_SUITE_P(Y, TurretWreck,
                         testing::Values(WreckCase{0x1DFF, 0x0E0B, 0xFB80}, WreckCase{0x1E00, 0x0E17, 0xFC80}));

TEST_F(SmallEnemy, SecondScrollTurretWrecksCycleInStage3Only) {
  std::vector<u16> codes;
  for (int k = 0; k < 5; k++) {
    before_init = [] { wr(stage, u16{3}); };
    // The index is read before start and written back after it, so the cycle carries on over the
    // five separate set-ups. The first round has no earlier run to read from and begins at 0.
    const u16 index = k == 0 ? 0 : rd(next_wreck_picture);
    start(type_117ee);
    wr(next_wreck_picture, index);
    hit(body, 200);
    frame();
    const std::vector<std::vector<u16>> left = events();
    // Has to stop the test on failure, because the next lines read the first entry.
    ASSERT_EQ(left.size(), 1u) << k;
    codes.push_back(left[0][2]);
    EXPECT_EQ(left[0], wreck(2, 0x3210, left[0][2], 0x0202, 0xFC00FC00)) << k;
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x0EA0, 0x0EA1, 0x0EA2, 0x0EA3, 0x0EA0}));
  before_init = nullptr;
  start(type_117ee);
  // With 4 as a marker, an unchanged value shows that the index is neither advanced nor wrapped
  // when no wreck is left.
  wr(next_wreck_picture, u16{4});
  hit(body, 200);
  frame();
  EXPECT_EQ(rd(next_wreck_picture), 4);
  EXPECT_TRUE(pool_kinds(event_object_pool).empty());
}

// The limit is tested one unit apart. At 0x27FF no shot comes and byte +29 keeps its 3, so holding
// fire does not use up the burst. At 0x2800 the third shot is at frame 22, and the pause of 20
// puts the next at 42.
TEST_F(SmallEnemy, SecondScrollTurretFiresOnlyFromX2800) {
  start(type_117ee, 0x27FF);
  EXPECT_TRUE(shot_frames(30).empty());
  EXPECT_EQ(rd(body_byte_29, body), 3);
  start(type_117ee, 0x2800);
  // Bursts of three 10 frames apart, then the pause.
  EXPECT_EQ(shot_frames(60), (std::vector<int>{2, 12, 22, 42, 52}));
}

TEST_F(SmallEnemy, FourFlyingBlastsAndThePickupsPlace) {
  start(type_11d8c);
  const u32 at = rd(body_position, body);
  hit(body, 200);
  frame();
  std::vector<Spawned> blasts;
  // The sixth of these values steps by 0x210 from blast to blast: 0x1008, 0x1218, 0x1428 and
  // 0x1638.
  for (u32 k = 0; k < 4; k++)
    blasts.push_back({0x18014500u + 4 * k, body, static_cast<u16>(0x1008 + 0x210 * k), 0, 0, 0, 0x0122, 0});
  EXPECT_EQ(enemy_rom::spawned(), blasts);
  // The pickup lies 0x200 less in both x and y. One subtraction does for both halves because y is
  // at least 0x200 and nothing is borrowed from x.
  EXPECT_EQ(enemy_rom::positions_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size),
            (std::vector<u32>{at - 0x02000200}));
  // The displacement belongs to the pickup alone; the body is still where it was before the kill.
  EXPECT_EQ(rd(body_position, body), at);
}

TEST_F(SmallEnemy, ShellsTurretHittable32FramesOnAndFiringMeanwhile) {
  start(type_0dbf6);
  // The third of the shell's four entries, after the shell itself and the turret's base.
  const u32 turret = body + 2 * body_entry_size;
  hit(body, 200);
  frame();
  // Bullets from the kill frame are dropped, so shots counts those fired while the turret cannot
  // yet be hit.
  enemy_rom::clear_bullets();
  size_t shots = 0;
  for (int f = 1; f < 32; f++) {
    frame();
    shots += enemy_rom::bullets().size();
    enemy_rom::clear_bullets();
    EXPECT_EQ(rd(body_flags_high, turret) & 0x20, 0) << f;  // not hittable yet
  }
  frame();
  // Bit 0x80 was in the turret's template; 0x20 is added on the 32nd frame after the kill and
  // makes the flags match the 0xA000 of the enemies that can be hit from the start.
  EXPECT_EQ(rd(body_flags_high, turret) & 0xA0, 0xA0);
  EXPECT_GT(shots, 0u);
}

// ---- The aiming enemies 0x12056 and 0x121DC -------------------------------------------

// The gun's countdown 1, pause 20, bursts of three; the gun's direction 0 with
// the ship at 16.
const SmallType type_12056{"12056", &enemy_init_12000<version_us>, &enemy_update_12056<version_us>, 0x1203A,
                           {{.flags = 0xA000, .attribute = 0x3200, .health = 100, .bytes = {1, 20, 3, 3}}}};
const SmallType type_121dc{"121dc", &enemy_init_1219c<version_us>, &enemy_update_121dc<version_us>, 0x121C0,
                           {{.flags = 0xA000, .attribute = 0x3200, .health = 100, .bytes = {1, 20, 3, 3}}}};

// Both types have the same gun bytes, colour and health, so one set of expectations serves them;
// the picture of the wreck is what differs.
class AimingEnemy : public SmallEnemy, public testing::WithParamInterface<const SmallType*> {};

// The countdown of 1 runs out long before frame 14, so it is the sector that holds the shot back.
// Sectors are four steps wide: direction 13 still counts as 12, while 14 counts as 16, where the
// ship is.
TEST_P(AimingEnemy, SectorTestRepeatedEveryFrameUntilTheShipIsInIt) {
  start(*GetParam());
  // The gun turns a step a frame from 0; at 14 it lies in the ship's sector 16.
  EXPECT_EQ(shot_frames(14), (std::vector<int>{14}));
  EXPECT_EQ(rd(body_direction, body), 14);
  EXPECT_EQ(ram_read16(slot + 24), 16);
}

// The shot at frame 14 takes byte +30 from 3 to 2. The next is due six frames later, is withheld,
// and reloads the countdown with 6, so it comes on the sixth frame after the freeze ends and only
// then lowers the count to 1.
TEST_P(AimingEnemy, WithheldShotRetried6FramesLaterWithTheCountKept) {
  start(*GetParam());
  shot_frames(14);
  EXPECT_EQ(rd(body_byte_30, body), 2);
  wr(objects_frozen, u16{1});  // outside the fire zone while frozen
  EXPECT_TRUE(shot_frames(6).empty());
  EXPECT_EQ(rd(body_byte_30, body), 2);
  EXPECT_EQ(rd(body_byte_28, body), 6);
  wr(objects_frozen, u16{0});
  EXPECT_EQ(shot_frames(6), (std::vector<int>{6}));
  EXPECT_EQ(rd(body_byte_30, body), 1);
}

TEST_P(AimingEnemy, WreckOnlyInStage3AndConsecutiveHits) {
  for (const u16 s : {u16{0}, u16{3}}) {
    before_init = [s] { wr(stage, s); };
    start(*GetParam());
    hit(body, 1);
    frame();
    EXPECT_EQ(rd(body_attributes_high, body), 0x32 ^ 0x2D);
    // A hit on the very next frame flips the colour back through the same XOR, so steady fire
    // makes the enemy blink instead of holding the flash colour.
    hit(body, 1);
    frame();
    EXPECT_EQ(rd(body_attributes_high, body), 0x32);
    hit(body, 400);
    // Drops what the two earlier hits requested, so the code read below belongs to the kill frame.
    sound_requests::clear();
    frame();
    EXPECT_EQ(enemy_rom::points(0), 0x630u) << s;  // three hits and the kill's 600
    EXPECT_EQ(sound_requests::code(2), 0x6234) << s;
    const std::vector<u16> picture = GetParam() == &type_12056 ? wreck(2, 0x3210, 0x0C25, 0x0303, 0xFA00FA00)
                                                               : wreck(2, 0x3210, 0x0E13, 0x0202, 0xFC00FC00);
    EXPECT_EQ(events(), s == 3 ? std::vector<std::vector<u16>>{picture} : std::vector<std::vector<u16>>{}) << s;
    EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, AimingEnemy, testing::Values(&type_12056, &type_121dc),
                         [](const testing::TestParamInfo<const SmallType*>& i) { return std::string(i.param->name); });

// Shots are 6 frames apart: 14, 20, 26, then 46, 52, 58, then 78, seven within the 80 frames. With
// three to a burst, the second burst opens on the opposite side from the first; a toggle reset for
// each burst would give 0x0040 there.
TEST_F(SmallEnemy, BarrelsAlternateAcrossBursts) {
  start(type_12056);
  std::vector<u16> sides;
  for (int f = 0; f < 80; f++) {
    frame();
    for (const enemy_rom::Bullet& b : enemy_rom::bullets())
      sides.push_back(static_cast<u16>((b.position >> 16) - (rd(body_position, body) >> 16)));
    enemy_rom::clear_bullets();
  }
  // Bursts from frames 14, 46 and 78: the toggle runs on across them.
  EXPECT_EQ(sides, (std::vector<u16>{0x0040, 0xFFC0, 0x0040, 0xFFC0, 0x0040, 0xFFC0, 0x0040}));
}

// ---- The ground gun 0x123BE --------------------------------------------------------------

// The countdown 2, the pause 20, a first burst of 2 shots (word +30).
const SmallType type_123be{"123be", &enemy_init_1237e<version_us>, &enemy_update_123be<version_us>, 0x123A2,
                           {{.flags = 0xA000, .attribute = 0x3200, .health = 100, .direction = 16,
                             .bytes = {2, 20, 0, 2}}}};

// The first burst has two shots, at 2 and 8; after the pause of 20 come five, from 28 to 52, and
// the next burst starts at 72.
TEST_F(SmallEnemy, GroundGunPairsFirstBurstFromTheTemplateThenFive) {
  start(type_123be);
  std::vector<int> frames;
  for (int f = 1; f <= 80; f++) {
    frame();
    const std::vector<enemy_rom::Bullet> shot = enemy_rom::bullets();
    if (!shot.empty()) {
      frames.push_back(f);
      ASSERT_EQ(shot.size(), 2u) << f;
      EXPECT_EQ(shot[0].kind, 7);
      EXPECT_EQ(shot[0].position, rd(body_position, body) + 0x00400000);
      // Adding 0xFFC00000 wraps in 32 bits and takes 0x40 from x, leaving y as it is, so the two
      // bullets lie evenly on both sides of the body.
      EXPECT_EQ(shot[1].position, rd(body_position, body) + 0xFFC00000);
    }
    enemy_rom::clear_bullets();
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 8, 28, 34, 40, 46, 52, 72, 78}));
}

// The first try falls on frame 2 and is refused there and on frames 3 and 4. Each refusal leaves
// the countdown at 1 and the burst count at 2, so the gun fires on the first frame after the
// freeze and loses no shot, unlike the aiming enemies with their wait of six.
TEST_F(SmallEnemy, GroundGunRetriesARefusedShotOnTheNextFrame) {
  start(type_123be);
  wr(objects_frozen, u16{1});
  EXPECT_TRUE(shot_frames(4).empty());
  EXPECT_EQ(rd(body_byte_28, body), 1);
  EXPECT_EQ(rd(body_word_30, body), 2);
  wr(objects_frozen, u16{0});
  EXPECT_EQ(shot_frames(1), (std::vector<int>{1}));
}

// No stage is set, a condition in which 0x117EE leaves nothing. The score is the kill's 800 plus
// 10 for the single hit.
TEST_F(SmallEnemy, GroundGunLeavesAWreckInEveryStage) {
  start(type_123be);
  hit(body, 200);
  sound_requests::clear();
  frame();
  EXPECT_EQ(enemy_rom::points(0), 0x810u);
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_EQ(events(), (std::vector<std::vector<u16>>{wreck(2, 0x3210, 0x0E13, 0x0202, 0xFC00FC00)}));
}

TEST_F(SmallEnemy, The116b4sKillLeavesDebrisOfKind1) {
  start(type_116b4);
  hit(body, 200);
  const u16 random = rd(random_state);
  frame();
  // Checked before the pool's first record is read, so the kind below belongs to a real piece.
  ASSERT_EQ(pool_kinds(debris_pool).size(), 1u);
  EXPECT_EQ(rd(debris_kind, debris_pool.at(0)), 1);
  EXPECT_EQ(object_scene::debris(),
            object_scene::debris_made_by([] { spawn_debris<version_us>(1, body); }, random));
}

// The aiming enemies take back their normal colour on a frame without hits.
TEST_F(SmallEnemy, TheAimingEnemiesNormalColour) {
  for (const SmallType* t : {&type_12056, &type_121dc}) {
    start(*t);
    // 0x00 is neither the normal nor the flash colour, so finding 0x32 afterwards shows that the
    // update writes the colour itself on a quiet frame.
    wr(body_attributes_high, body, u8{0x00});
    frame();
    EXPECT_EQ(rd(body_attributes_high, body), 0x32) << t->name;
  }
}

TEST_F(SmallEnemy, GroundGunTakesBackItsColourAndFlashes) {
  start(type_123be);
  wr(body_attributes_high, body, u8{0x00});
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x32);
  // The hit comes after the colour has been restored, so the flash is worked out from 0x32 and
  // gives 0x1F.
  hit(body, 1);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x32 ^ 0x2D);
}

// Every gun's first shot toward the ship below: the kind, the direction (the
// turrets' sector, (direction + 2) & 0x3C, two turning steps from 0 by then;
// the ground gun's template faces the ship) and the count of its bullets.
struct ShotCase {
  const SmallType* type;
  u16 x;
  u16 kind;
  u8 direction;
  size_t count;
};
// 0x2800 is the smallest x at which 0x117EE fires. The ship is placed at the same x, so it stays
// straight below in every row.
const ShotCase shot_cases[] = {
    {&type_11974, start_x, 0, 4, 1}, {&type_117ee, 0x2800, 3, 4, 1}, {&type_123be, start_x, 7, 16, 2}};

TEST_F(SmallEnemy, EachGunsBulletKind) {
  for (const ShotCase& c : shot_cases) {
    SCOPED_TRACE(c.type->name);
    start(*c.type, c.x);
    std::vector<enemy_rom::Bullet> shot;
    // Ends on the first frame with a bullet, so the direction belongs to the first shot. If none
    // comes in 12 frames the list stays empty and the count check stops the test.
    for (int f = 0; f < 12 && shot.empty(); f++) {
      frame();
      shot = enemy_rom::bullets();
    }
    ASSERT_EQ(shot.size(), c.count);
    for (const enemy_rom::Bullet& b : shot) {
      EXPECT_EQ(b.kind, c.kind);
      EXPECT_EQ(b.direction, c.direction);
    }
  }
}

}  // namespace enemies1_small_enemies_test
