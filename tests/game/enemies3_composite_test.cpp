// The composite ground enemy 0x1A668 on a synthetic plan of thirty entries:
// the init's grid placement, the activation window, the fire groups by update
// count, the end at entry 26 once seen, the armoured parts by their codes (the
// core's blasts, effects and fade), the launchers hidden with part 17, and the
// turret routine's twin kind and fixed direction.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "game/draw/draw.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_frames.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_composite_test {

using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 entry(u32 k) { return body + k * body_entry_size; }
// One 16-byte descriptor for each of the first sixteen entries, the ones the pointer table in the
// fixture covers.
constexpr u32 descriptor(u32 k) { return 0x04A000 + 16 * k; }
constexpr u32 muzzles = 0x04B000;
// A different x for each entry, 0x100 apart, so that a part placed from the wrong table row is
// noticed.
constexpr u16 part_x(u32 k) { return static_cast<u16>(0x2000 + 0x100 * k); }
constexpr u16 part_y = 0x1000;
constexpr u16 turret_base = 0x3000;

// The task's in-use bit is cleared when the object ends; the entries themselves are not looked at.
bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
// Bit 0x02 of the high flag byte marks an entry still waiting to be activated. This replaces the
// whole flag word and the x, so it must come after any other set-up of those fields.
void dormant(u32 k, u16 x) {
  wr(body_flags, entry(k), u16{0x8200});
  wr(body_x, entry(k), x);
}

class Composite : public testing::Test {
 protected:
  // Every entry drawn at its place; the parts' routines run only where the
  // test gives an entry its attribute.
  void SetUp() override {
    std::vector<enemy_rom::TemplateRecord> records(30);
    for (u32 k = 0; k < 30; k++) {
      // Attribute 0 keeps the parts inactive until a test arms one. The codes 0x0100 to 0x011D
      // tell the thirty entries apart in the emitted sprites.
      records[k] = {.flags = 0x8000, .attribute = 0, .code = static_cast<u16>(0x0100 + k), .health = 10,
                    .direction = 16};
      rom.put32(0x1A592 + 4 * k, u32{part_x(k)} << 16 | part_y);
    }
    enemy_rom::put_template(rom, 0x1A24A, records);
    for (u32 k = 0; k < 16; k++) {
      // Thirty position longs at 0x1A592 take up 0x78 bytes, so this pointer table begins exactly
      // where they end.
      rom.put32(0x1A60A + 4 * k, descriptor(k));
      rom.put16(descriptor(k), 0x0005);  // flash 0x05
      rom.put16(descriptor(k) + 2, 0x0028);
      rom.put16(descriptor(k) + 4, turret_base);
      rom.put32(descriptor(k) + 6, muzzles);
      rom.put16(0x1AD90 + 2 * k, static_cast<u16>(0x0E00 + k));
    }
    // Entry i moves a bullet 0x10 * (i + 1) in x and not at all in y. A single turret reads entry
    // sector / 4, so sector 16 gives 0x50; a twin one reads the pair at twice that index.
    for (u32 i = 0; i < 32; i++) rom.put32(muzzles + 4 * i, 0x00100000u * (i + 1));
    for (u32 p = 0; p < 10; p++) rom.put16(0x1A8B0 + 2 * p, static_cast<u16>(0x0A00 + p));
    for (u32 f = 0; f < 6; f++) {
      rom.put16(0x1A92A + 2 * f, static_cast<u16>(0x0B00 + f));
      rom.put16(0x1A97E + 2 * f, static_cast<u16>(0x0C00 + f));
    }
    game_rom::put_aim_tables(rom);
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    // With both scroll steps at zero the parts stay where they are put, so the positions in the
    // tests hold over many updates.
    wr(second_scroll_step, u16{0});
    wr(scroll_base_step, u16{0});
  }
  // The placement word has to be in the slot before the init runs, since the init moves the parts
  // by it. The 29 is the number of entries after the first.
  static void init(u16 placement = 0) {
    enemy_rom::make_init_slot(slot, body, 0);
    ram_write16(slot + 10, placement);
    enemy_rom::run_init([](u32 s, u32 b) { enemy_init_1a1b8<version_us>(s, b); }, slot, body, 29);
  }
  static void update() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_1a668<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  // A turret (or armoured part) that runs: drawn, its start delay 0, its shot reload 0.
  static void arm(u32 k) {
    wr(body_attributes, entry(k), u16{0x2830});
    ram_write8(entry(k) + 28, 0);
    ram_write8(entry(k) + 30, 0);
    ram_write8(entry(k) + 31, 0);
  }
  // Calls the turret's routine without the update around it, so activation, fire groups and
  // drawing play no part. Each entry is paired with the descriptor of the same number.
  static void turret_call(u32 k) {
    on_fiber::run([k] { enemy_1a668_turret<version_us>(slot, body, entry(k), descriptor(k)); });
  }
  TestRom rom;
};

TEST_F(Composite, InitLaysThePartsOnLayerOnesGrid) {
  wr(scroll_base, u16{0x0100});
  for (const u16 scroll : {u16{0x0000}, u16{0x0013}}) {
    // The word holds 0x0120 together with the scroll, and only the scroll may show in the result.
    // For 0x13 the shift is 0x13 << 6 = 0x4C0, which puts entry 1 at x 0x2100 - 0x4C0 = 0x1C40.
    wr(scroll_steps[2], static_cast<u16>(0x0120 | scroll));
    init(2);
    // Entry 0 takes the placement, 2 for 0x400 in y, but neither the scroll in x nor the 0x100 in
    // y that the other 29 entries lose.
    EXPECT_EQ(rd(body_x, entry(0)), part_x(0));
    EXPECT_EQ(rd(body_y, entry(0)), part_y + 0x400);
    for (u32 k = 1; k < 30; k++) {
      EXPECT_EQ(rd(body_x, entry(k)), static_cast<u16>(part_x(k) - (scroll << 6))) << k;
      EXPECT_EQ(rd(body_y, entry(k)), part_y + 0x400 - 0x100) << k;
    }
    EXPECT_EQ(ram_read32(slot + 32), 0x00000300u);
    EXPECT_EQ(ram_read32(slot + 36), 0x10000300u);
    EXPECT_EQ(ram_read16(slot + 48), 0x2030);
    EXPECT_EQ(ram_read8(slot + 63), 1);
  }
}

TEST_F(Composite, ActivationWindowAndADormantTurretKeepsItsClearedPermission) {
  init();
  // The values on both sides of each edge. Read as a signed word, an entry wakes from -0x800 up to
  // but not including 0x5C00.
  const u16 xs[4] = {0xF7FF, 0xF800, 0x5BFF, 0x5C00};
  for (u32 k = 0; k < 4; k++) dormant(8 + k, xs[k]);
  update();
  for (u32 k = 0; k < 4; k++) {
    const u8 flags = rd(body_flags_high, entry(8 + k));
    const bool active = k == 1 || k == 2;
    // Waking is two changes in one: bit 0x02 goes off and bit 0x20 comes on.
    EXPECT_EQ(flags & 0x22, active ? 0x20 : 0x02) << k;
  }

  // Turret 4 (fire group 2) dormant while its group clears its permission.
  init();
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3000);
  arm(4);
  // A non-zero byte +30 holds the turret's fire. The 25 updates below are just enough for its
  // group to clear it, which must happen even though the turret is dormant.
  ram_write8(entry(4) + 30, 0x50);
  // Comes after arm, with an x of 0x6000 beyond the window, so the turret stays asleep until it is
  // moved.
  dormant(4, 0x6000);
  for (int u = 0; u < 25; u++) update();
  EXPECT_EQ(ram_read8(entry(4) + 30), 0);
  EXPECT_TRUE(enemy_rom::take_bullets(0).empty());
  wr(body_x, entry(4), u16{0x3000});
  update();  // active and run in the same update: it fires at once
  // Sector 16 reads muzzle entry 4, so the bullet starts at x 0x3000 + 0x50.
  EXPECT_EQ(enemy_rom::take_bullets(0), (std::vector<Bullet>{{0, 16, (u32{0x3000} << 16 | part_y) + 0x00100000u * 5}}));
}

// The thirty entries scroll and are drawn; the entry after them is another object's.
TEST_F(Composite, TheEntryPastTheThirtyIsNeitherScrolledNorDrawn) {
  init();
  const u32 next = entry(30);
  wr(body_flags, next, body_in_use);
  wr(body_attributes, next, u16{0x2830});
  wr(body_sprite_code, next, u16{0x0999});
  wr(body_position, next, 0x30001000u);
  // A real scroll step this time; with the fixture's zero the neighbour's unchanged position would
  // prove nothing.
  wr(scroll_base_step, u16{0x0040});
  update();
  EXPECT_EQ(rd(body_position, next), 0x30001000u);
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) EXPECT_NE(s.code, 0x0999);
}

// Only the first 22 entries wake up in the window: entry 22 and on are pieces.
TEST_F(Composite, EntriesPast21AreNeverActivated) {
  init();
  wr(body_flags_high, entry(22), u8{0x82});
  wr(body_x, entry(22), u16{0x3000});
  update();
  EXPECT_EQ(rd(body_flags_high, entry(22)) & 0x22, 0x02);
}

TEST_F(Composite, FireGroupsClearByUpdateCount) {
  // Every entry keeps attribute 0, so no turret routine runs and a change in byte +30 comes from
  // the fire groups.
  init();
  std::vector<int> cleared[3];
  const u32 watched[3] = {0, 15, 7};
  const std::vector<u32> group[3] = {{0, 1, 2, 3}, {4, 5, 6, 15}, {7, 8, 9, 10, 11, 12, 13, 14}};
  for (int u = 1; u <= 130; u++) {
    for (u32 k = 0; k < 16; k++)
      if (ram_read8(entry(k) + 30) == 0) ram_write8(entry(k) + 30, 0x50);
    update();
    for (u32 g = 0; g < 3; g++) {
      if (ram_read8(entry(watched[g]) + 30) != 0) continue;
      cleared[g].push_back(u);
      // One entry is watched for each group, and when it clears, the rest of its group must have
      // cleared in the same update.
      for (const u32 k : group[g]) EXPECT_EQ(ram_read8(entry(k) + 30), 0) << g << " " << k;
    }
  }
  // The first and third groups repeat after 49 updates and the second after 97. The next turn of
  // the first would be update 131, just past the end of the loop.
  EXPECT_EQ(cleared[0], (std::vector<int>{33, 82}));
  EXPECT_EQ(cleared[1], (std::vector<int>{25, 122}));
  EXPECT_EQ(cleared[2], (std::vector<int>{17, 66, 115}));
}

TEST_F(Composite, EndsAtEntry26OnlyAfterBeingSeenAndRunsNoPartThen) {
  init();
  arm(0);
  // Entry 26 out of view decides the end, but not before it has been in view once. The three
  // updates here show that starting out of view is harmless.
  wr(body_x, entry(26), u16{0x8000});
  for (int u = 0; u < 3; u++) update();
  EXPECT_FALSE(ended());
  wr(body_x, entry(26), u16{0x3000});
  update();
  EXPECT_FALSE(ended());
  wr(body_x, entry(26), u16{0x8000});
  // Entry 0 is armed and hit, so it would score if its routine ran. No points and no sprites show
  // that the end comes before the parts and the drawing.
  enemy_rom::hit_by_p1(entry(0), 5);
  update();
  EXPECT_TRUE(ended());
  EXPECT_TRUE(draw_fixture::emitted().empty());
  EXPECT_EQ(enemy_rom::points(0), 0u);  // the hit is dropped
}

// One kill of an armoured part, chosen by the picture code it shows. The counts are of objects
// started and pool entries in use afterwards.
struct ArmourCase {
  u16 code;
  bool flipped;
  u16 code_after;
  u8 hidden;        // byte +29 after the kill
  size_t blasts;
  size_t effects;
  size_t pickups;
  // Whether the kill also starts the fade, seen by the source address it leaves behind.
  bool fade;
};
// An armoured part's normal colour 0x28 on a frame without a hit, XOR 0x37 on one.
TEST_F(Composite, TheArmoursColourAndFlash) {
  init();
  arm(16);
  // An armoured part flashes with 0x37 here, although the descriptors in this ROM hold 0x05.
  expect_colour_and_flash(entry(16), 0x28, 0x37, [] { update(); });
}

class CompositeArmour : public Composite, public testing::WithParamInterface<ArmourCase> {};

TEST_P(CompositeArmour, KillByCode) {
  const ArmourCase& c = GetParam();
  init();
  arm(16);
  wr(body_sprite_code, entry(16), c.code);
  // Attribute low byte 0x34 in place of the 0x30 from arm: the extra bit 0x04 is the flip. It
  // selects the code 0x0E1F instead of 0x0E2F, and the kill must clear it.
  if (c.flipped) wr(body_attributes_low, entry(16), u8{0x34});
  enemy_rom::hit_by_p1(entry(16), 0);
  update();  // health 0: it flashes and lives
  EXPECT_EQ(rd(body_attributes_high, entry(16)), 0x28 ^ 0x37);
  // 0xFFFF is -1, the first health value that destroys the part. The two hits score 10 each, which
  // is the 0x20 added to the kill's 800 below.
  enemy_rom::hit_by_p1(entry(16), 0xFFFF);
  update();
  EXPECT_NE(rd(body_flags_high, entry(16)) & 0x01, 0);
  EXPECT_EQ(rd(body_sprite_code, entry(16)), c.code_after);
  EXPECT_EQ(ram_read8(entry(16) + 29), c.hidden);
  EXPECT_EQ(enemy_rom::spawned().size(), c.blasts);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, 40, 32).size(), c.effects);
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, 26, 32).size(), c.pickups);
  // Compares two truths, so the rows without a fade also fail if one is started.
  EXPECT_EQ(rd(fade_source) == 0x1AC7A, c.fade);
  if (c.code == 0x0B06) {  // the core's blasts and effects in their order
    const std::vector<enemy_rom::Spawned> blasts = enemy_rom::spawned();
    EXPECT_EQ(blasts[0].start_long, 0x18010600u);
    EXPECT_EQ(blasts[1].offset, 0x06000000u);
    EXPECT_EQ(blasts[16].start_long, 0x1801080Cu);
    EXPECT_EQ(blasts[16].offset, 0x07BFF980u);
    // All seventeen blasts hang on the destroyed part itself, and their offsets are relative to
    // it.
    for (const enemy_rom::Spawned& b : blasts) EXPECT_EQ(b.parent, entry(16));
    EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, 40, 32),
              (std::vector<u16>{0x8001, 0x8000, 0x8001, 0x8000, 0x8001, 0x8000, 0x8000, 0x8001, 0x8001, 0x8001,
                                0x8000, 0x8001, 0x8000, 0x8001}));
  }
  if (c.code == 0x0B54) {
    EXPECT_EQ(rd(body_attributes_low, entry(16)) & 0x04, 0);
  }
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(0x20, 0x800));
  EXPECT_FALSE(ended());  // the other parts go on
}

INSTANTIATE_TEST_SUITE_P(Codes, CompositeArmour,
                         testing::Values(ArmourCase{0x0B06, false, 0x0DE1, 0, 17, 14, 0, true},
                                         ArmourCase{0x0AFD, false, 0x0DD1, 0, 1, 0, 0, false},
                                         ArmourCase{0x0B54, true, 0x0E1F, 0, 1, 0, 1, false},
                                         ArmourCase{0x0B54, false, 0x0E2F, 0, 1, 0, 1, false},
                                         ArmourCase{0x0123, false, 0x0123, 0xFF, 1, 0, 0, false}));

TEST_F(Composite, AnArmouredPartsKillSoundsTheArmourBlast) {
  for (const u16 code : {u16{0x0B06}, u16{0x0AFD}, u16{0x0B54}, u16{0x0123}}) {
    init();
    arm(16);
    wr(body_sprite_code, entry(16), code);
    enemy_rom::hit_by_p1(entry(16), 0xFFFF);
    // Cleared after the set-up, so the code read back comes from this update alone; it must be the
    // same for the core and the plainer parts.
    sound_requests::clear();
    update();
    EXPECT_EQ(sound_requests::code(2), 0xA25C) << code;
  }
}

TEST_F(Composite, EveryEntryIsDrawnTheFirstToo) {
  init();
  update();
  std::vector<u16> codes;
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) codes.push_back(s.code);
  // Counted and not just searched for, so a first entry drawn twice fails as well.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), u16{0x0100}), 1);
}

TEST_F(Composite, LaunchersHiddenOncePart17IsDestroyed) {
  init();
  arm(17);
  update();
  // The launchers' state, saved after a normal update. If it is the same six updates later, their
  // step has stopped running.
  const u32 state = ram_read32(slot + 32);
  EXPECT_EQ(ram_read8(entry(28) + 29), 0);
  enemy_rom::hit_by_p1(entry(17), 0xFFFF);
  update();
  for (int u = 0; u < 5; u++) update();
  for (const u32 k : {28u, 29u}) EXPECT_EQ(ram_read8(entry(k) + 29), 0xFF) << k;
  EXPECT_EQ(ram_read32(slot + 32), state);  // part 17 falls before the launchers' step
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) {
    // Code 0x0A01 comes from the picture table at 0x1A8B0, and 0x011D is the template's own code
    // for entry 29.
    EXPECT_NE(s.code, 0x0A01);  // entries 28 and 29 not drawn
    EXPECT_NE(s.code, 0x011D);
  }
}

TEST_F(Composite, TwinTurretFiresTwoVolleysThenWaits255Calls) {
  // The word at +4 of the descriptor is the turret's picture base, and the value 0x360C makes it a
  // twin. The ROM has changed since the fixture started, so it is started again before the init.
  rom.put16(descriptor(2) + 4, 0x360C);
  enemy_rom::start(rom);
  init();
  arm(2);
  wr(body_x, entry(2), u16{0x3000});
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3000);
  std::vector<u32> fired;
  for (u32 c = 0; c < 260; c++) {
    // Bullets pile up over the calls, so a growing count marks the calls that fired.
    const size_t before = enemy_rom::bullets().size();
    turret_call(2);
    if (enemy_rom::bullets().size() != before) fired.push_back(c);
  }
  EXPECT_EQ(fired, (std::vector<u32>{0, 1, 256, 257}));  // then the next two volleys
  const std::vector<Bullet> b = enemy_rom::bullets();
  ASSERT_GE(b.size(), 2u);
  const u32 at = u32{0x3000} << 16 | part_y;
  // Sector 16 is index 4, and two muzzles per sector put its pair at entries 8 and 9, which add
  // 0x90 and 0xA0 to x. The twin's bullets are of kind 7, where the single turret fires kind 0.
  EXPECT_EQ(b[0], (Bullet{7, 16, at + 0x00100000u * 9}));
  EXPECT_EQ(b[1], (Bullet{7, 16, at + 0x00100000u * 10}));
  EXPECT_EQ(rd(body_sprite_code, entry(2)), 0x360C + 4 * 9);
}

TEST_F(Composite, AShotDownTurretPays800WithTheSmallBlastAndAPickup) {
  init();
  arm(5);
  // The health is already negative, so this one call both counts the hit and destroys the turret.
  enemy_rom::hit_by_p1(entry(5), 0xFFF0);
  sound_requests::clear();
  turret_call(5);
  EXPECT_EQ(enemy_rom::points(0), 0x810u);  // the hit and the kill
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_EQ(enemy_rom::kinds_in_use(pickup_pool.address, pickup_pool.count, pickup_pool.size),
            std::vector<u16>{0x8001});
}

// A launcher's burst from phase 5 with three shots left: one bullet of pattern
// 1 on the aimed line, then two a step to either side.
TEST_F(Composite, TheLaunchersBurstIsPattern1) {
  init();
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3000);
  const u32 state = slot + 32;
  const u32 launcher = entry(28);
  // Byte 0 of the state is the wait before the next shot, byte 1 the phase and byte 2 the shots
  // left. The launcher stores its aim in byte 3.
  ram_write8(state, 0);
  ram_write8(state + 1, 5);
  ram_write8(state + 2, 3);
  enemy_rom::clear_bullets();
  on_fiber::run([&] { enemy_1a668_launcher<version_us>(slot, body, launcher, state); });
  // Read after the first call, which sets it. The second pair is measured from this same aim, one
  // direction to either side.
  const u8 aim = ram_read8(state + 3);
  EXPECT_EQ(enemy_rom::take_bullets(1), (std::vector<Bullet>{{1, aim, rd(body_position, launcher)}}));
  // The first shot left a wait behind; clearing it lets the next call fire at once.
  ram_write8(state, 0);
  on_fiber::run([&] { enemy_1a668_launcher<version_us>(slot, body, launcher, state); });
  const u32 at = rd(body_position, launcher);
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{1, static_cast<u8>(aim + 1), at},
                                                       {1, static_cast<u8>(aim - 1), at}}));
}

TEST_F(Composite, TurretWithAFixedDirectionTurnsOntoIt) {
  // One word per turret, so turret 5 reads offset 10. The non-zero 8 takes the place of the
  // direction to the ship.
  rom.put16(0x1AE9A + 2 * 5, 8);
  enemy_rom::start(rom);
  init();
  arm(5);
  wr(body_x, entry(5), u16{0x3000});
  enemy_rom::place_ship(p1_ship, 0x3000, 0x3000);  // direction 16: not looked at
  std::vector<u8> directions;
  for (int c = 0; c < 8; c++) {
    turret_call(5);
    directions.push_back(rd(body_direction, entry(5)));
  }
  EXPECT_EQ(directions, (std::vector<u8>{15, 14, 13, 12, 11, 10, 9, 8}));
  // It fired once its sector met the fixed direction's (9 rounds to 8).
  ASSERT_FALSE(enemy_rom::bullets().empty());
  // The ship is at direction 16, so a first shot at 8 shows that the fire test uses the fixed
  // direction as well as the turning does.
  EXPECT_EQ(enemy_rom::bullets()[0].direction, 8);
  EXPECT_EQ(enemy_rom::bullets()[0].kind, 0);
  EXPECT_EQ(rd(body_sprite_code, entry(5)), turret_base + 8);
}

}  // namespace enemies3_composite_test
