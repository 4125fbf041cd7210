// The two carriers of the third block on synthetic entries: the turret
// routine (its six-frame beat, the sector rounding across direction 0, its
// picture on every beat), the parts placed on the hull, the blast that ends
// once no part blasts, the kill with its flash undone, the draw order, and
// 0x1BF3C's animated parts: the loop that takes the mode word only at its
// end, and the seven opening pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_carriers_test {

using enemy_rom::Bullet;
using enemy_rom::Spawned;
using Routine = void (*)(u32, u32);

constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;
// A free place in the synthetic ROM for the motion script; the fixture writes it and each object's
// script pointer is set to it.
constexpr u32 script = 0x047000;
constexpr u32 muzzles = 0xE23A;
constexpr u32 delays = 0x1C154;

constexpr u32 entry(u32 k) { return body + k * body_entry_size; }
// Adds 0x40 to x and the sector number to y when summed with a position long, so a bullet's start
// shows the sector that was used.
u32 muzzle(u8 sector) { return 0x00400000u + sector; }

// What differs between the two carriers, so that one set of tests can run on both. Entry 0 is the
// hull and entries 1 and 2 are the turrets; only the second carrier has entries 3 and 4.
struct Carrier {
  const char* name;
  Routine update;
  u8 parts;  // entries after the hull
  // The flash value is XORed onto the normal colour and does not replace it: 0x24 ^ 0x3B and 0x22
  // ^ 0x3D both give 0x1F.
  u8 normal, flash;
  // Decimal digits in hex, for the kill alone: 0x210 is 210 points. The hit that causes it adds 10
  // more.
  u32 points;
  // Entry numbers in the order their sprites are emitted.
  std::vector<u8> draw_order;
};

const Carrier carriers[] = {
    {"1b2be", &enemy_update_1b2be<version_us>, 2, 0x24, 0x3B, 0x210, {0, 1, 2}},
    {"1bf3c", &enemy_update_1bf3c<version_us>, 4, 0x22, 0x3D, 0x220, {0, 4, 3, 2, 1}},
};

class Carriers : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 s = 0; s < 64; s += 4) rom.put32(muzzles + s, muzzle(static_cast<u8>(s)));
    // One word per opening picture at byte offsets 2 to 14, so offset 2 holds a delay of 1 and
    // offset 14 a delay of 7.
    for (u32 f = 2; f <= 14; f += 2) rom.put16(delays + f, static_cast<u16>(f / 2));  // delays 1 to 7
    enemy_rom::put_bytes(rom, script, {0x10, 0x00});  // direction 16 for ever, at speed 0
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);  // direction 16 from the hull
    sound_requests::clear();
  }
  // Every entry standing at the start, showing its code 0x100 + k, the turrets
  // and the parts far from their next step; the turrets aimed at direction 16.
  static void make(const Carrier& c) {
    // The loop below takes in entry 0, the hull, so it runs one time more than the number of
    // parts. The codes 0x100 + k let an emitted sprite be traced back to its entry.
    enemy_rom::make_object(slot, body, c.parts, 0x20);
    for (u32 k = 0; k <= c.parts; k++) {
      const u32 e = entry(k);
      wr(body_attributes, e, static_cast<u16>(c.normal << 8));
      wr(body_sprite_code, e, static_cast<u16>(0x100 + k));
      wr(body_x, e, start_x);
      wr(body_y, e, start_y);
      ram_write16(e + 16, 0);
      // Word +18 is the countdown to an animated part's next picture. At 100 it stays clear of the
      // few frames a test runs, unless that test sets it.
      ram_write16(e + 18, 100);
      ram_write16(e + 20, 0);
    }
    wr(body_flags, body, u16{0xA080});
    wr(body_health, body, u16{100});
    for (u32 k = 1; k <= 2; k++) {
      wr(body_flags, entry(k), u16{0x8080});
      wr(body_direction, entry(k), u8{16});
      // The turrets' divider and fire timer at 100 keep them from turning or firing in tests that
      // are about something else.
      wr(turret_divider, entry(k), u8{100});
      wr(fire_timer, entry(k), u8{100});
    }
    // The opening part gets a colour of its own, unlike the hull's 0x22, so that a flash or a
    // reset reaching it by mistake would show.
    if (c.parts == 4) wr(body_attributes, entry(4), u16{0x3000});
    wr(object_motion_script, slot, script);
    wr(object_motion_flags, slot, u8{1});
  }
  static void frame(const Carrier& c) {
    draw_fixture::new_frame();
    on_fiber::run([&] { c.update(slot, body); });
  }
  static void aim(u32 turret) {
    on_fiber::run([&] { turret_1b2be_aim_fire<version_us>(slot, turret); });
  }
  static bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
  static bool blasting(u32 e) { return (rd(body_flags, e) & body_script_running) != 0; }
  // Keeps the order of emission, so comparing the whole list checks the draw order as well as
  // which entries are drawn.
  static std::vector<u16> emitted_codes() {
    std::vector<u16> out;
    for (const draw_fixture::Sprite& s : draw_fixture::emitted()) out.push_back(s.code);
    return out;
  }
  TestRom rom;
};

// ---- The turret routine ---------------------------------------------------------------

TEST_F(Carriers, TheTurretActsOnEverySixthCallAndFiresOnItsBeat) {
  // With the divider at 2 the beat falls on calls 3, 9 and 15. Timer and interval are both 0, so
  // each beat is also free to fire and the bullet count rises by one there.
  make(carriers[0]);
  const u32 t = entry(1);
  wr(turret_divider, t, u8{2});
  wr(fire_timer, t, u8{0});
  wr(fire_interval, t, u8{0});
  std::vector<size_t> shots;
  std::vector<u16> codes;
  for (int call = 1; call <= 15; call++) {
    // The picture is spoiled before each call. Finding 0x1111 afterwards proves that a call off
    // the beat left it alone, and 0x3427 + 16 that a beat wrote it.
    wr(body_sprite_code, t, u16{0x1111});
    aim(t);
    shots.push_back(enemy_rom::bullets().size());
    codes.push_back(rd(body_sprite_code, t));
  }
  EXPECT_EQ(shots, (std::vector<size_t>{0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3}));
  for (int call = 1; call <= 15; call++) {
    EXPECT_EQ(codes[call - 1], call % 6 == 3 ? 0x3427 + 16 : 0x1111) << call;
  }
  const u32 at = (u32{start_x} << 16 | start_y) + muzzle(16);
  EXPECT_EQ(enemy_rom::bullets()[0], (Bullet{0, 16, at}));
}

TEST_F(Carriers, HeadingSixtyTwoWithTheShipAtDirectionOneFiresInTheSameBeat) {
  make(carriers[0]);
  const u32 t = entry(1);
  // 0x4000 along x and 0x0600 along y is an angle of about 5.4 degrees. With 64 directions of
  // 5.625 degrees each, that is direction 1.
  enemy_rom::place_ship(p1_ship, start_x + 0x4000, start_y + 0x0600);
  u32 from = 0;
  on_fiber::run([&] { from = direction_to_ship<version_us>(slot, t); });
  // The rest of the test rests on this direction, so it stops here if the placement gives another
  // one.
  ASSERT_EQ(from, 1u);
  wr(body_direction, t, u8{62});
  wr(turret_divider, t, u8{0});
  wr(fire_timer, t, u8{0});
  aim(t);
  // The short way from 62 to 1 leads over 0, so the turn goes up to 63 and not down. 63 rounds to
  // 64, which is sector 0, and so does the ship's direction 1 round to 0: the sectors agree and
  // the shot leaves in the same call.
  EXPECT_EQ(rd(body_direction, t), 63);
  const u32 at = (u32{start_x} << 16 | start_y) + muzzle(0);
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{0, 0, at}}));
  EXPECT_EQ(rd(body_sprite_code, t), 0x3427);
}

// ---- The carriers' frames -------------------------------------------------------------

class EachCarrier : public Carriers, public testing::WithParamInterface<Carrier> {};

TEST_P(EachCarrier, PartsFollowTheHullAndDrawInOrder) {
  const Carrier& c = GetParam();
  make(c);
  // A small y makes the low word's carry visible. The parts' offsets are added as one long, so
  // whether y overflows decides the last unit of x.
  wr(body_y, body, u16{0x0080});
  frame(c);
  // Read after the frame, so that any movement of the hull during it is already included.
  const u32 hull = rd(body_position, body);
  if (c.parts == 2) {
    // A y below 0x100 gives no carry into x: x + 0x4FF, y + 0xFF00.
    EXPECT_EQ(rd(body_position, entry(1)), hull + 0x04FFFF00);
    EXPECT_EQ(rd(body_x, entry(2)), rd(body_x, body));
    // The second turret changes y alone: 0x0080 less 0x100 wraps to 0xFF80 and borrows nothing
    // from x. The first turret with a hull y of 0x1000 would instead carry, and land at x + 0x500.
    EXPECT_EQ(rd(body_y, entry(2)), static_cast<u16>(rd(body_y, body) - 0x100));
  } else {
    // Position longs added whole. The last one, for example, is x - 0x140 and y + 0x200.
    const u32 offsets[] = {0x007FFA80, 0x008000C0, 0x05000A00, 0xFEC00200};
    for (u32 k = 1; k <= 4; k++) EXPECT_EQ(rd(body_position, entry(k)), hull + offsets[k - 1]) << k;
  }
  std::vector<u16> want;
  for (const u8 k : c.draw_order) want.push_back(static_cast<u16>(0x100 + k));
  EXPECT_EQ(emitted_codes(), want);
}

TEST_P(EachCarrier, TheKillUndoesTheFlashAndBlastsHullAndTurrets) {
  const Carrier& c = GetParam();
  make(c);
  enemy_rom::hit_by_p1(body, 0xFFF0);
  // A non-zero scroll offset beforehand, so that the zero expected after the kill proves the blast
  // cleared it.
  for (u32 k = 0; k <= 2; k++) wr(body_scroll_step_offset, entry(k), u16{4});
  // Saved before the frame because the debris is drawn from the random state; the comparison below
  // replays two bursts from this same value.
  const u16 random = rd(random_state);
  frame(c);
  // The sum is done in decimal digits: 0x210 and 0x10 give 0x220.
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(c.points, 0x10));
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  for (u32 k = 0; k <= 2; k++) {
    EXPECT_TRUE(blasting(entry(k))) << k;
    EXPECT_EQ(rd(body_scroll_step_offset, entry(k)), 0) << k;
    // The fatal hit would flash as well, but the entries must start their blast in the normal
    // colour.
    EXPECT_EQ(rd(body_attributes_high, entry(k)), c.normal) << k;
  }
  // The animated parts get no blast of their own. For the carrier with two parts this loop has
  // nothing to check.
  for (u32 k = 3; k <= c.parts; k++) EXPECT_FALSE(blasting(entry(k))) << k;
  // Two bursts of debris in the normal colour; the blast scripts drew the blasts.
  const std::vector<u16> debris = enemy_rom::kinds_in_use(debris_pool.address, debris_pool.count, debris_pool.size);
  EXPECT_EQ(debris.size(), 10u);
  for (u32 k = 0; k < debris_pool.count; k++) {
    if (ram_read16(debris_pool.at(k)) != 0) {
      EXPECT_EQ(ram_read8(debris_pool.at(k) + 2), c.normal);
    }
  }
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [] {
                                          for (u32 k = 0; k < 2; k++) spawn_debris_burst<version_us>(body);
                                        },
                                        random));
  EXPECT_TRUE(enemy_rom::bullets().empty());
  for (const u16 code : emitted_codes()) EXPECT_EQ(code, enemy_rom::blast_code);
  if (c.parts == 2) {
    EXPECT_TRUE(enemy_rom::spawned().empty());
    EXPECT_TRUE(enemy_rom::kinds_in_use(event_object_pool.address, 30, 32).empty());
  } else {
    EXPECT_EQ(enemy_rom::spawned(), (std::vector<Spawned>{{0x18016500, body, 0x0A06, 0, 0xFDFFF600, 0, 0, 0},
                                                          {0x18016500, body, 0x0A3A, 0, 0xFE000A00, 0, 0, 0}}));
    const u32 at = rd(body_position, body);
    EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
              (std::vector<std::vector<u16>>{enemy_rom::picture_entry(2, 0x2210, 0x5D10, at, 0x0307, 0xFA00F200),
                                             enemy_rom::picture_entry(2, 0x3D10, 0x5D25, at, 0x0308, 0xF8C0F240)}));
  }
}

TEST_P(EachCarrier, AHitFlashesHullAndTurretsTogether) {
  const Carrier& c = GetParam();
  make(c);
  // Health 50 is still positive, so the entry is hit but not destroyed.
  enemy_rom::hit_by_p1(body, 50);
  frame(c);
  // Entry 3 flashes along with the hull and the turrets. The limit of 3 leaves out entry 4, the
  // opening part, which is checked on its own.
  for (u32 k = 0; k <= std::min<u32>(c.parts, 3); k++) {
    EXPECT_EQ(rd(body_attributes_high, entry(k)), c.normal ^ c.flash) << k;
  }
  if (c.parts == 4) {
    EXPECT_EQ(rd(body_attributes_high, entry(4)), 0x30);  // the opening part keeps its own
  }
  frame(c);
  for (u32 k = 0; k <= std::min<u32>(c.parts, 3); k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), c.normal) << k;
}

// An entry whose attribute word is 0 has finished its blast. Its script timer stays at 3, and once
// the hull and both turrets are at rest the object ends. Entries 3 and 4 neither get drawn nor
// keep the object alive.
TEST_P(EachCarrier, TheBlastEndsTheObjectOnceNoPartBlasts) {
  const Carrier& c = GetParam();
  make(c);
  for (u32 k = 0; k <= 2; k++) {
    wr(body_flags, entry(k), u16{0x8180});
    wr(body_script_pointer, entry(k), enemy_rom::blast_script);
    wr(body_script_timer, entry(k), u16{3});
  }
  // Entry 0 and 1 have rested (attribute word 0): only entry 2's script runs.
  wr(body_attributes, entry(0), u16{0});
  wr(body_attributes, entry(1), u16{0});
  frame(c);
  EXPECT_FALSE(ended());
  EXPECT_EQ(rd(body_script_timer, entry(0)), 3);
  EXPECT_EQ(rd(body_script_timer, entry(1)), 3);
  EXPECT_EQ(rd(body_script_timer, entry(2)), 2);
  EXPECT_EQ(emitted_codes(), (std::vector<u16>{0x102}));  // entry 2 by its script, nothing else
  wr(body_attributes, entry(2), u16{0});
  frame(c);
  EXPECT_TRUE(ended());
}

// GoogleTest accepts only letters, digits and underscores in the generated names, which is why
// each carrier carries a plain short name.
INSTANTIATE_TEST_SUITE_P(Types, EachCarrier, testing::ValuesIn(carriers),
                         [](const testing::TestParamInfo<Carrier>& i) { return std::string(i.param.name); });

// ---- 0x1BF3C's animated parts -----------------------------------------------------------

class AnimatedParts : public Carriers {
 protected:
  // The base set-up must run first, because it starts the ROM and places the ship before the
  // object is made.
  void SetUp() override {
    Carriers::SetUp();
    make(carriers[1]);
  }
  static u32 part(u32 k) { return entry(k); }
  // Byte +20 of the opening part. Bit 0 is set when the opening begins, and the value is 3 once
  // the part stands open.
  static u8 state() { return ram_read8(entry(4) + 20); }
  static void run(int frames) {
    for (int f = 0; f < frames; f++) frame(carriers[1]);
  }
};

// The codes run from 0x6E69 to 0x6E78. Starting at index 14 with no time left, the first frame
// goes to index 15, which holds for three frames, and then the index wraps to 0.
TEST_F(AnimatedParts, TheLoopingPartShowsSixteenPicturesEveryThirdFrame) {
  ram_write16(entry(3) + 18, 0);
  ram_write16(entry(3) + 16, 14);
  std::vector<u16> codes;
  for (int f = 0; f < 7; f++) {
    frame(carriers[1]);
    codes.push_back(rd(body_sprite_code, entry(3)));
  }
  EXPECT_EQ(codes, (std::vector<u16>{0x6E78, 0x6E78, 0x6E78, 0x6E69, 0x6E69, 0x6E69, 0x6E6A}));
}

TEST_F(AnimatedParts, TheModeWordTakesEffectOnlyAtTheLoopsEnd) {
  // Frame 24 just shown: the next pictures come at frames 5, 10 and 15.
  ram_write16(entry(4) + 16, 24);
  // Word +16 is the offset into the pictures, in steps of 24, and word +18 the frames left. A
  // countdown of 4 gives each picture five frames: offsets 48, 72 and then 0, where the loop ends.
  ram_write16(entry(4) + 18, 4);
  ram_write16(slot + 36, 0x0100);
  std::vector<u16> codes;
  int opening_from = 0;
  for (int f = 1; f <= 20 && opening_from == 0; f++) {
    frame(carriers[1]);
    codes.push_back(rd(body_sprite_code, entry(4)));
    if ((state() & 1) != 0) opening_from = f;
  }
  EXPECT_EQ(opening_from, 15);
  EXPECT_EQ(codes[4], 0x6C55 + 48);
  EXPECT_EQ(codes[9], 0x6C55 + 72);
  EXPECT_EQ(codes[14], 0x6C55);
  // Set and cleared within one loop: it never opens.
  make(carriers[1]);
  ram_write16(entry(4) + 16, 0);
  ram_write16(entry(4) + 18, 4);
  ram_write16(slot + 36, 0x0100);
  // Ten frames bring offset 48, short of the loop's end. The word is then cleared, and the 40
  // frames that follow pass that end with nothing left to act on.
  run(10);
  ram_write16(slot + 36, 0);
  run(40);
  EXPECT_EQ(state(), 0);
}

TEST_F(AnimatedParts, SevenOpeningPicturesEachForItsDelayPlusOneThenOpenForGood) {
  ram_write8(entry(4) + 20, 0x01);
  ram_write16(entry(4) + 16, 0);
  ram_write16(entry(4) + 18, 0);
  std::vector<std::pair<u16, int>> shown;  // each picture and its frames
  // The seven pictures last 2 to 8 frames, 35 in all. The 45 frames therefore run ten into the
  // open picture, which becomes the eighth group.
  for (int f = 0; f < 45; f++) {
    frame(carriers[1]);
    const u16 code = rd(body_sprite_code, entry(4));
    if (shown.empty() || shown.back().first != code) {
      shown.push_back({code, 1});
    } else {
      shown.back().second++;
    }
  }
  std::vector<std::pair<u16, int>> want;
  for (int k = 1; k <= 7; k++) want.push_back({static_cast<u16>(0x6C55 + 24 * k), k + 1});
  ASSERT_EQ(shown.size(), 8u);
  // The length of the last group depends on where the loop stops, so it is left out here and the
  // open picture is checked separately below.
  shown.pop_back();
  EXPECT_EQ(shown, want);
  EXPECT_EQ(state(), 0x03);
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x5CC5);
  EXPECT_EQ(rd(body_attributes_high, entry(4)), 0x3D);
  // Neither the flash nor the normal colour touches the open part.
  enemy_rom::hit_by_p1(body, 50);
  // One frame for the hit's flash and one for the return to the normal colour; neither may reach
  // the open part.
  frame(carriers[1]);
  frame(carriers[1]);
  EXPECT_EQ(rd(body_attributes_high, entry(4)), 0x3D);
  EXPECT_EQ(rd(body_sprite_code, entry(4)), 0x5CC5);
}

TEST_F(AnimatedParts, AHullWhoseAttributeWordTurnsZeroDrawsNothing) {
  // Its attribute byte the flash value with a low byte of 0: the hit leaves 0.
  wr(body_attributes, body, u16{0x3D00});
  enemy_rom::hit_by_p1(body, 50);
  frame(carriers[1]);
  // 0x3D ^ 0x3D clears the high byte, and with the low byte 0 the whole word is 0. That hides the
  // parts along with the hull for this frame; the next one writes the normal colour back and all
  // five entries return.
  EXPECT_EQ(rd(body_attributes, body), 0);
  EXPECT_TRUE(draw_fixture::emitted().empty());
  frame(carriers[1]);
  EXPECT_EQ(emitted_codes().size(), 5u);
}

}  // namespace enemies3_carriers_test
