// The second block's small types frame by frame: one table over the six types
// (movement, view test, colours, the hit award, the kill's steps with their
// order where it shows, the blast objects and the draw call), then the
// frame's edge cases on each type: health 0 and -1, hits in two frames in a
// row, both players' hits, a hit in the frame the object leaves and a blasting
// object; 0x17394's picture while it stands, moves or dies; 0x17B3E's tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_small_types_test {

using enemy_rom::bcd_add;
using enemy_rom::Spawned;
using Routine = void (*)(u32, u32);

// The slot lies at 0x100002 + 0x140 = 0x100142. The tests hand it and the entry below to the
// update routines as the object under test.
constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
constexpr u32 script = 0x047000;
// Damage of 100 leaves 0, which the object survives, and 101 is the least that kills. The 200 used
// by the kill tests is well past that.
constexpr u16 health = 100;

// One object expected from the kill. The fields go into a Spawned record whose source is the body
// and whose other fields are 0. The offset is compared as a single long.
struct Blast {
  u32 type_long;
  u16 heading;
  u32 offset;
};
// One event object expected from the kill, read from words +2, +4, +10, +12 and +14 of its record.
// The defaulted comparison lets whole vectors be compared, so count and order matter too.
struct Wreck {
  u16 attribute, code, size, x_offset, y_offset;
  bool operator==(const Wreck&) const = default;
};

struct SmallType {
  const char* name;
  Routine update;
  bool motion;      // on its motion script, else on the second scroll layer
  bool tall_view;   // is_off_screen_scrolled_tall, else is_off_screen_scrolled
  bool award;       // award_hit on hits
  bool entry_colours;
  // A hit XORs flash onto the colour in force. In each row the pair gives 0x1F, for example 0x20 ^
  // 0x3F for 16756 and 0x2D ^ 0x32 for 16920.
  u8 flash, normal;
  bool emits;       // sprite RAM at once, else draw list A
  // Packed BCD, without the hit award. For 16920 the award makes 0x190 + 0x10 = 0x200, where a
  // binary sum would give 0x1A0, so totals go through bcd_add.
  u32 points;
  u16 sound;        // the blast sound
  std::vector<Wreck> wrecks;
  std::vector<u16> pickups;
  // Pieces in all, a multiple of 5: TheKill divides by 5 to get the number of bursts to replay.
  size_t debris;
  std::vector<Blast> blasts;
  u16 speed_direction;  // word +26 after the kill
};

// The three blast lists must stay above the types table. It copies them when it is initialised,
// and objects in one translation unit are initialised in the order of their definitions.
const std::vector<Blast> blasts_16756 = {
    {0x18016708, 0x0C0A, 0xF8000600}, {0x1801680C, 0x0E05, 0xFBFFF800}, {0x1801680D, 0x0B09, 0x02000800},
    {0x18016710, 0x0C06, 0xFDFFFC00}, {0x18016715, 0x0709, 0x02000200}, {0x18016818, 0x0A04, 0xFFFFFA00},
    {0x1801671D, 0x0E06, 0x02FFFE00}, {0x18016821, 0x0609, 0x06000400}, {0x18016724, 0x0A03, 0x04FFFB00}};
const std::vector<Blast> blasts_16920 = {{0x18016504, 0x0A29, 0x01000600},
                                         {0x18016504, 0x0817, 0x00FFFA00},
                                         {0x18016504, 0x0C3A, 0xF9000600},
                                         {0x18016504, 0x0B07, 0xF8FFFA00}};
const std::vector<Blast> blasts_17b3e = {{0x18014504, 0x0C0A, 0xF8400500}, {0x18014505, 0x0C0A, 0xF77FFB40},
                                         {0x18014508, 0x0C0A, 0xFFC00480}, {0x1801450A, 0x0C0A, 0xFF3FFBC0},
                                         {0x1801450E, 0x0C0A, 0x078004C0}, {0x1801450C, 0x0C0A, 0x093FFAC0}};

// High byte speed, low byte direction. Every type but 16756 still holds this word after the kill;
// 16756 holds 0x0808, speed 8 and direction 8 by the same layout.
constexpr u16 drift_start = 0x0410;  // speed 4, direction 16

const SmallType types[] = {
    {"16756", &enemy_update_16756<version_us>, false, true, true, false, 0x3F, 0x20, true, 0x150, 0x6234,
     {{0x2010, 0x0616, 0x0606, 0xF400, 0xF400}}, {}, 10, blasts_16756, 0x0808},
    {"16920", &enemy_update_16920<version_us>, false, true, true, false, 0x32, 0x2D, false, 0x190, 0x6257,
     {{0x2D20, 0x063A, 0x0605, 0xF200, 0xF400}}, {}, 10, blasts_16920, drift_start},
    {"16a38", &enemy_update_16a38<version_us>, false, false, true, false, 0x36, 0x29, false, 0x280, 0x6257,
     {}, {}, 10, {}, drift_start},
    {"17394", &enemy_update_17394<version_us>, true, false, false, true, 0x2F, 0x30, true, 0x110, 0x6234,
     {}, {0x8000}, 0, {}, drift_start},
    {"17486", &enemy_update_17486<version_us>, true, false, false, true, 0x34, 0x2B, true, 0x130, 0x6234,
     {}, {0x8001}, 0, {}, drift_start},
    {"17b3e", &enemy_update_17b3e<version_us>, true, false, true, false, 0x3C, 0x23, false, 0x280, 0x6257,
     {}, {}, 10, blasts_17b3e, drift_start},
};

// Runs each test once per row of types. The helpers can be static because GetParam is static too,
// and they all work on the one slot and body.
class SmallEnemies : public testing::TestWithParam<SmallType> {
 protected:
  void SetUp() override {
    TestRom rom;
    enemy_rom::put_bytes(rom, script, {0x10, 0x00});  // direction 16 for ever
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    enemy_rom::place_ship(p2_ship, start_x, 0x3000);
    make(GetParam());
    // Cleared last, so that a sound code read by a test comes from its own frames and not from the
    // set-up.
    sound_requests::clear();
  }
  // Puts the object into its starting state: in view, full health, normal colour, no hit bits. A
  // test can call it again to revive a killed or ended object, but must then set its own values
  // afterwards.
  static void make(const SmallType& t) {
    enemy_rom::make_object(slot, body, 0, 0x20);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, static_cast<u16>(t.normal << 8));
    wr(body_sprite_code, body, u16{0x0600});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    wr(body_health, body, health);
    ram_write16(body + 26, drift_start);
    // Only types that read their colours from the entry get the pair in bytes +28 and +29. For the
    // others, flash is just what the tests expect to see.
    if (t.entry_colours) {
      ram_write8(body + 28, t.flash);
      ram_write8(body + 29, t.normal);
    }
    wr(object_motion_script, slot, script);
    wr(object_motion_flags, slot, u8{1});
  }
  // new_frame comes before the update and not after it, so the sprites of this frame are still
  // there for drawn and drew_body to read.
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([&] { GetParam().update(slot, body); });
  }
  // Leaves the entry as a shot would, for the next frame to act on. Bit 0x10 credits player 1, bit
  // 0x08 player 2, and 0x18 both. The subtraction wraps in 16 bits: 100 - 200 gives 0xFF9C, a
  // negative health.
  static void hit(u8 bits, u16 damage) {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | bits));
    wr(body_health, body, static_cast<u16>(rd(body_health, body) - damage));
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool blasting() { return (rd(body_flags, body) & body_script_running) != 0; }
  static u8 colour() { return rd(body_attributes_high, body); }
  static size_t drawn() {
    return GetParam().emits ? draw_fixture::emitted().size() : draw_fixture::list_a().size();
  }
  // Whether the routine drew the entry itself (the blast script draws the blast's code).
  static bool drew_body() {
    for (const auto& list : {draw_fixture::emitted(), draw_fixture::list_a(), draw_fixture::list_b()})
      for (const draw_fixture::Sprite& s : list)
        if (s.code == 0x0600) return true;
    return false;
  }
  static std::vector<u16> pool_kinds(RamRecords pool) {
    return enemy_rom::kinds_in_use(pool.address, pool.count, pool.size);
  }
};

TEST_P(SmallEnemies, MovementAndDraw) {
  const SmallType& t = GetParam();
  // Both sources of movement are set for every type, so following the wrong one shows: a scripted
  // type would shift in x, a scrolled one in y.
  wr(second_scroll_step, u16{0x0150});
  wr(body_speed, body, u8{4});
  frame();
  if (t.motion) {
    EXPECT_EQ(rd(body_x, body), start_x);
    EXPECT_GT(rd(body_y, body), start_y);
  } else {
    // The step of 0x0150 moves the body by 0x140, not by the full amount: x goes from 0x3000 to
    // 0x2EC0.
    EXPECT_EQ(rd(body_x, body), start_x - 0x140);
    EXPECT_EQ(rd(body_y, body), start_y);
  }
  EXPECT_EQ(colour(), t.normal);
  EXPECT_EQ(draw_fixture::emitted().size(), t.emits ? 1u : 0u);
  EXPECT_EQ(draw_fixture::list_a().size(), t.emits ? 0u : 1u);
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

TEST_P(SmallEnemies, ViewTestEndsTheObjectAndDropsItsHits) {
  const SmallType& t = GetParam();
  wr(body_x, body, u16{0x6800});  // out of the near view, inside the tall one
  // A fatal hit is already waiting when the object leaves the view. No points, blast, sprite or
  // sound may follow, which holds only if the view test comes before the hits are handled.
  hit(0x10, 200);
  frame();
  EXPECT_EQ(ended(), !t.tall_view);
  if (ended()) {
    EXPECT_EQ(enemy_rom::points(0), 0u);
    EXPECT_FALSE(blasting());
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(sound_requests::code(2), 0);
  }
  wr(body_x, body, u16{0x7800});
  // The types with the tall view were killed in the frame above, so the object is made anew before
  // the farther position is tried.
  make(t);
  // Set after make, which puts x back to start_x. At 0x7800 the object is outside the tall view as
  // well, so every type ends.
  wr(body_x, body, u16{0x7800});
  frame();
  EXPECT_TRUE(ended());
}

TEST_P(SmallEnemies, HitFlashAndTheAward) {
  const SmallType& t = GetParam();
  hit(0x10, 1);
  frame();
  EXPECT_EQ(colour(), t.normal ^ t.flash);
  // The update uses up both players' hit bits. If one stayed set, the next frame would count the
  // same hit again.
  EXPECT_EQ(rd(body_flags_high, body) & 0x18, 0);
  EXPECT_EQ(enemy_rom::points(0), t.award ? 0x10u : 0u);
  EXPECT_EQ(sound_requests::code(2), t.award ? 0x225D : 0);
  EXPECT_EQ(drawn(), 1u);
  // A hit in the next frame XORs it back; a frame without hits writes the normal colour.
  hit(0x10, 1);
  frame();
  EXPECT_EQ(colour(), t.normal);
  // The colour is normal again here, so this hit flashes it to 0x1F. The second frame has no hit
  // and must restore normal by itself.
  hit(0x10, 1);
  frame();
  frame();
  EXPECT_EQ(colour(), t.normal);
}

TEST_P(SmallEnemies, HealthZeroLivesMinusOneDies) {
  // Exactly the full health, 100 - 100 = 0, and the object lives on. The next hit takes it to
  // 0xFFFF, which is -1, and only then does the blast start.
  hit(0x10, health);
  frame();
  EXPECT_FALSE(blasting());
  EXPECT_EQ(rd(body_health, body), 0);
  hit(0x10, 1);
  frame();
  EXPECT_TRUE(blasting());
}

TEST_P(SmallEnemies, TheKill) {
  const SmallType& t = GetParam();
  hit(0x10, 200);
  // Read before the frame, because the kill's bursts use random numbers. The replay further down
  // needs the same starting state to make identical pieces.
  const u16 random = rd(random_state);
  frame();
  EXPECT_EQ(enemy_rom::points(0), t.award ? bcd_add(t.points, 0x10) : t.points);
  EXPECT_EQ(enemy_rom::points(1), 0u);
  EXPECT_EQ(sound_requests::code(2), t.sound);  // after the hit sound
  EXPECT_TRUE(blasting());
  EXPECT_EQ(rd(body_scroll_step_offset, body), 0);
  EXPECT_EQ(ram_read16(body + 26), t.speed_direction);
  EXPECT_FALSE(drew_body());
  std::vector<Wreck> wrecks;
  // Walks the whole pool and skips free records, whose first word is 0. Types without a wreck must
  // therefore leave every record free.
  for (u32 k = 0; k < event_object_pool.count; k++) {
    const u32 e = event_object_pool.at(k);
    if (ram_read16(e) == 0) continue;
    EXPECT_EQ(ram_read16(e), 0x8002);
    EXPECT_EQ(rd(body_position, e), rd(body_position, body));  // left where the enemy stood
    wrecks.push_back({ram_read16(e + 2), ram_read16(e + 4), ram_read16(e + 10), ram_read16(e + 12),
                      ram_read16(e + 14)});
  }
  EXPECT_EQ(wrecks, t.wrecks);
  EXPECT_EQ(pool_kinds(pickup_pool), t.pickups);
  // Two bursts of five, in the normal colour: the flash undone before them.
  EXPECT_EQ(pool_kinds(debris_pool).size(), t.debris);
  for (u32 k = 0; k < debris_pool.count; k++) {
    if (ram_read16(debris_pool.at(k)) == 0) continue;
    EXPECT_EQ(ram_read8(debris_pool.at(k) + 2), t.normal);
  }
  // Each piece whole: the bursts at the body in its normal colour.
  const u16 blasting_colour = colour();
  // The burst takes its colour from the entry, which the blast may have changed by now. Normal is
  // put in for the replay and the blast's colour is restored afterwards.
  wr(body_attributes_high, body, t.normal);
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [&] {
                                          // Ten pieces mean two calls. Types with no debris make
                                          // none, and the comparison is then between two empty
                                          // sets.
                                          for (size_t k = 0; k < t.debris / 5; k++) spawn_debris_burst<version_us>(body);
                                        },
                                        random));
  wr(body_attributes_high, body, static_cast<u8>(blasting_colour));
  std::vector<Spawned> want;
  for (const Blast& b : t.blasts) want.push_back({b.type_long, body, b.heading, 0, b.offset, 0, 0, 0});
  EXPECT_EQ(enemy_rom::spawned(), want);
}

TEST_P(SmallEnemies, BothPlayersHitsPayBoth) {
  const SmallType& t = GetParam();
  hit(0x18, 200);
  frame();
  // Each player gets the full sum, not a share: for 16756 that is 0x150 + 0x10 = 0x160 for both.
  const u32 each = t.award ? bcd_add(t.points, 0x10) : t.points;
  EXPECT_EQ(enemy_rom::points(0), each);
  EXPECT_EQ(enemy_rom::points(1), each);
}

TEST_P(SmallEnemies, ABlastingObjectIsNeitherMovedTestedNorDrawn) {
  hit(0x10, 200);
  frame();
  ASSERT_TRUE(blasting());
  const u32 position = rd(body_position, body);
  wr(second_scroll_step, u16{0x0150});
  // Sets the hit bit with no damage. If the routine still handled hits while blasting, it would
  // clear the bit and might add points.
  hit(0x10, 0);
  const u32 points = enemy_rom::points(0);
  wr(body_x, body, u16{0x7800});  // out of every view
  frame();
  EXPECT_FALSE(ended());
  // The low word of the position long is y. Only y is compared, since x was overwritten to put the
  // body out of view.
  EXPECT_EQ(rd(body_y, body), position & 0xFFFF);
  EXPECT_EQ(enemy_rom::points(0), points);
  EXPECT_NE(rd(body_flags_high, body) & 0x10, 0);  // the hit bit left alone
  EXPECT_FALSE(drew_body());
}

// Test names end in the type's name instead of an index. googletest needs these suffixes to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Types, SmallEnemies, testing::ValuesIn(types),
                         [](const testing::TestParamInfo<SmallType>& i) { return std::string(i.param.name); });

// ---- 0x17394's picture -------------------------------------------------------------------

class Enemy17394 : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    enemy_rom::put_bytes(rom, script, {0x10, 0x00});
    enemy_rom::put_bytes(rom, script + 2, {0x40, 0x00});  // hold for ever
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, body, 0, 0x20);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, u16{0x3000});
    wr(body_sprite_code, body, u16{0x0600});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    wr(body_health, body, health);
    wr(body_speed, body, u8{4});
    ram_write8(body + 28, 0x2F);
    ram_write8(body + 29, 0x30);
    wr(object_motion_flags, slot, u8{1});
  }
  // The sprite codes of n frames, the entry hit on the frames listed.
  static std::vector<u16> codes(u32 motion, int n, std::vector<int> hit_frames = {}) {
    wr(object_motion_script, slot, motion);
    std::vector<u16> out;
    for (int f = 0; f < n; f++) {
      for (const int h : hit_frames)
        if (h == f) wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
      on_fiber::run([] { enemy_update_17394<version_us>(slot, body); });
      out.push_back(rd(body_sprite_code, body));
    }
    return out;
  }
};

TEST_F(Enemy17394, StandingKeepsItsPicture) {
  EXPECT_EQ(codes(script + 2, 6), std::vector<u16>(6, 0x0600));
  EXPECT_EQ(ram_read32(slot + 36), 0u);
  // The second run uses the moving script, yet the picture stays the same: frozen objects count as
  // standing.
  wr(objects_frozen, u16{1});
  EXPECT_EQ(codes(script, 6), std::vector<u16>(6, 0x0600));
}

TEST_F(Enemy17394, MovingChangesPictureEveryThirdFrameAlsoWhenHit) {
  // The picture changes in the very first frame, then in frames 3 and 6, going back and forth
  // between 0x0600 and 0x060C. The hits fall on frame 1, between changes, and on frame 3, a change
  // itself.
  const std::vector<u16> want = {0x060C, 0x060C, 0x060C, 0x0600, 0x0600, 0x0600, 0x060C};
  EXPECT_EQ(codes(script, 7, {1, 3}), want);
  EXPECT_NE(ram_read32(slot + 36), 0u);  // this frame's velocity kept
  EXPECT_EQ(ram_read16(slot + 36), 0);   // direction 16: all along y
}

TEST_F(Enemy17394, HitAndKilledInOneFrameTakesNoPictureStep) {
  // The moving script is needed here. A standing object takes no picture step anyway, so the check
  // on the countdown would prove nothing.
  wr(object_motion_script, slot, script);
  wr(body_health, body, u16{0xFFFF});
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
  on_fiber::run([] { enemy_update_17394<version_us>(slot, body); });
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(ram_read16(slot + 24), 0);  // the countdown not run
}

// ---- 0x17486's colours from its set-ups --------------------------------------------------

struct ColourCase {
  Routine init;
  u8 normal;
  u8 flash;
};
class Enemy17486Colours : public testing::TestWithParam<ColourCase> {};

TEST_P(Enemy17486Colours, FlashOverNormal) {
  TestRom rom;
  // The template's colour byte is 0x11, which neither case expects, so a set-up that kept it would
  // fail the first check.
  enemy_rom::put_template(rom, 0x1746A, {{.flags = 0xA000, .attribute = 0x1100, .health = 100}});
  enemy_rom::put_placement(rom, start_x, start_y, {0x40, 0x00});
  enemy_rom::start(rom);
  enemy_rom::make_init_slot(slot, body, 0);
  enemy_rom::run_init(GetParam().init, slot, body, 0);
  on_fiber::run([] { enemy_update_17486<version_us>(slot, body); });
  EXPECT_EQ(rd(body_attributes_high, body), GetParam().normal);
  wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
  on_fiber::run([] { enemy_update_17486<version_us>(slot, body); });
  // Both cases flash to the same 0x1F (0x2B ^ 0x34 and 0x30 ^ 0x2F), so it is the check of the
  // normal colour above that tells the two set-ups apart.
  EXPECT_EQ(rd(body_attributes_high, body), GetParam().normal ^ GetParam().flash);
}

INSTANTIATE_TEST_SUITE_P(Inits, Enemy17486Colours,
                         testing::Values(ColourCase{&enemy_init_1742c<version_us>, 0x2B, 0x34},
                                         ColourCase{&enemy_init_1744c<version_us>, 0x30, 0x2F}));

// ---- 0x17B3E's tag -------------------------------------------------------------------------

class Enemy17b3e : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    enemy_rom::put_bytes(rom, script, {0x40, 0x00});
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, body, 0, 0x20);
    // Resting at its script's end (byte +1 bit 7).
    wr(body_flags, body, u16{0xA080});
    wr(body_attributes, body, u16{0x2300});
    wr(body_x, body, start_x);
    wr(body_y, body, start_y);
    // Health is already -1, so blast_to_rest needs only to set the hit bit for the kill.
    wr(body_health, body, u16{0xFFFF});
    wr(object_motion_script, slot, script);
    for (const u32 other : {tagged_a, tagged_b, untagged}) {
      // In use but not hittable, so a hittable bit found later was set by the blasted object. Two
      // entries share tag 5 and one has tag 9.
      wr(body_flags, other, body_in_use);
      wr(body_tag, other, static_cast<u8>(other == untagged ? 9 : 5));
    }
  }
  // Killed, then frames until its blast script rests.
  static void blast_to_rest() {
    wr(body_flags_high, body, static_cast<u8>(rd(body_flags_high, body) | 0x10));
    // The bound is needed for tag 0, where the object does not end. Stopping at ended keeps the
    // update from running again on a slot that has been given up.
    for (u32 f = 0; f < 2 * enemy_rom::blast_frames + 2 && !ended(); f++)
      on_fiber::run([] { enemy_update_17b3e<version_us>(slot, body); });
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool hittable(u32 entry) { return (rd(body_flags, entry) & body_hittable) != 0; }
  static constexpr u32 tagged_a = body_pool_a + 30 * body_entry_size;
  static constexpr u32 tagged_b = body_pool_a + 31 * body_entry_size;
  static constexpr u32 untagged = body_pool_a + 32 * body_entry_size;
};

TEST_F(Enemy17b3e, Tag0RestsForEver) {
  wr(body_tag, body, u8{0});
  blast_to_rest();
  EXPECT_FALSE(ended());
  // The zero attributes show that the blast ran through to its rest, so the object is kept there
  // and not merely still blasting.
  EXPECT_EQ(rd(body_attributes, body), 0);
  EXPECT_FALSE(hittable(tagged_a));
  EXPECT_FALSE(hittable(untagged));
}

TEST_F(Enemy17b3e, ASharedTagExposesItsBodiesAndEnds) {
  wr(body_tag, body, u8{5});
  blast_to_rest();
  EXPECT_TRUE(ended());
  EXPECT_TRUE(hittable(tagged_a));
  EXPECT_TRUE(hittable(tagged_b));
  EXPECT_FALSE(hittable(untagged));
}

}  // namespace enemies2_small_types_test
