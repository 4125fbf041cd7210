// The third block's tanks on synthetic templates: the turreted tank 0x194A8
// over its type bytes and stages (turn rate, fire, position test, remains), its
// two kills and flashes, the six-bullet spread and the fire check off the aim
// beat; the large tank's turret routine (aim beat, volleys, pause, holds); the
// large tank 0x19A64 (its kills, the launcher's wait and crosses, the tracks,
// the shifted view test and its end).
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies3_tanks_test {

using enemy_rom::Bullet;

constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 entry(u32 k) { return body + k * body_entry_size; }
constexpr u32 turret = entry(1);

bool blasting(u32 e) { return (rd(body_flags, e) & body_script_running) != 0; }
bool ended() { return (rd(task_status, slot) & task_in_use) == 0; }
// ---- The turreted tank 0x194A8 ---------------------------------------------------------

constexpr u16 hull_x = 0x1000, hull_y = 0x1000;  // on screen, outside the fire zone
constexpr u32 hull_at = u32{hull_x} << 16 | hull_y;
constexpr u32 turret_at = hull_at + 0x02000000;
constexpr u32 single_muzzle(u32 k) { return 0x00100000u + 4 * k; }
constexpr u32 spread_muzzle(u32 k, u32 i) { return 0x00200000u + 0x100 * k + i; }

class TurretedTank : public testing::Test {
 protected:
  // The type and stage set, the hull on a script of the heading at speed 0.
  void start(u8 type, u16 stage_value, u8 heading = 8, u16 x = hull_x) {
    for (u32 k = 0; k < 16; k++) {
      rom.put32(0x0197C6 + 4 * k, single_muzzle(k));
      for (u32 i = 0; i < 6; i++) rom.put32(0x019806 + 24 * k + 4 * i, spread_muzzle(k, i));
    }
    enemy_rom::start_placed(
        rom, 0x19470,
        {{.flags = 0xA080, .attribute = 0x2A30, .code = 0x6000, .health = 20, .bytes = {0x05, 0x2A, 0, 0}},
         {.flags = 0x8080, .attribute = 0x2A30, .code = 0x3000, .timer = 0x3000, .health = 0x3007,
          .direction = 16, .bytes = {0, 0, 0x00, 0x40}}},
        slot, body, x, hull_y, {heading, 0x00}, static_cast<u16>(hull_y + 0x1000));
    wr(stage, stage_value);
    enemy_rom::run_init([](u32 s, u32 b) { enemy_init_19434<version_us>(s, b); }, slot, body, 1);
    wr(object_type, slot, type);
    sound_requests::clear();
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_194a8<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  static void hit(u32 e, u16 health) { enemy_rom::hit_by_p1(e, health); }
  static void hit_hull(u16 health) { hit(body, health); }
  static u16 reserve() { return ram_read16(turret + 30); }
  static u8 turret_timer() { return ram_read8(turret + 24); }
  TestRom rom;
};

struct TankCase {
  u8 type;
  u16 stage;
  int turns;     // in 8 frames toward a ship far round
  u32 shots;     // bullets in those frames, the timer as the init left it
  u16 remains;   // event-pool kind word, 0 for none
};
class TurretedTankTable : public TurretedTank, public testing::WithParamInterface<TankCase> {};

TEST_P(TurretedTankTable, TurnRateFirePositionAndRemains) {
  const TankCase& c = GetParam();
  start(c.type, c.stage);
  EXPECT_EQ(turret_timer(), c.stage >= 3 ? 0 : 0x30);
  EXPECT_EQ(ram_read16(body + 28), c.stage == 0 ? 0x3728 : 0x052A);
  enemy_rom::place_ship(p1_ship, static_cast<u16>(hull_x + 0x1000), hull_y);  // direction 0, the turret at 16
  int turns = 0;
  for (int f = 0; f < 8; f++) {
    const u8 before = rd(body_direction, turret);
    frame();
    if (rd(body_direction, turret) != before) turns++;
  }
  EXPECT_EQ(turns, c.turns);
  // On an aim beat the direction check passes: with the timer run out the
  // first beat fires where the position test allows.
  EXPECT_EQ(enemy_rom::bullets().size(), c.shots);

  hit_hull(0xFFFF);
  frame();
  hit_hull(0xFFFF);
  frame();
  EXPECT_TRUE(blasting(body));
  const std::vector<u16> kinds = enemy_rom::kinds_in_use(event_object_pool.address, 30, 32);
  EXPECT_EQ(kinds, c.remains == 0 ? std::vector<u16>{} : std::vector<u16>{c.remains});
  // The remains (the kind's own picture) where the hull blew up.
  EXPECT_EQ(enemy_rom::positions_in_use(event_object_pool.address, 30, 32),
            c.remains == 0 ? std::vector<u32>{} : std::vector<u32>{rd(body_position, body)});
}

INSTANTIATE_TEST_SUITE_P(
    TypesAndStages, TurretedTankTable,
    testing::Values(TankCase{0x93, 0, 2, 0, 0}, TankCase{0x93, 1, 4, 0, 0}, TankCase{0x93, 3, 4, 1, 0},
                    TankCase{0x94, 0, 2, 0, 0x8007}, TankCase{0x94, 1, 4, 0, 0x8007},
                    TankCase{0x94, 3, 4, 6, 0x8007}, TankCase{0x97, 0, 2, 0, 0x8007},
                    TankCase{0x97, 1, 4, 0, 0x8007}, TankCase{0x97, 3, 4, 0, 0x8007},  // outside the zone
                    TankCase{0x42, 0, 2, 0, 0x8000}, TankCase{0x42, 1, 4, 0, 0x8000},
                    TankCase{0x42, 3, 4, 0, 0x8000}));

TEST_F(TurretedTank, TurretFallsFirstThenTheHullEachFlashingInTurn) {
  start(0x42, 2);
  hit_hull(10);  // not destroyed: the turret flashes, the hull keeps its colour
  frame();
  EXPECT_EQ(rd(body_attributes_high, turret), 0x2A ^ 0x05);
  EXPECT_EQ(rd(body_attributes_high, body), 0x2A);
  frame();
  EXPECT_EQ(rd(body_attributes_high, turret), 0x2A);

  hit_hull(0xFFFF);
  frame();
  EXPECT_FALSE(blasting(body));
  EXPECT_TRUE(blasting(turret));
  EXPECT_EQ(rd(body_health, body), 0x40);  // the turret's reserve
  EXPECT_EQ(reserve(), 0);
  EXPECT_EQ(rd(body_attributes_low, turret) & 0x30, 0x20);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, 40, 32), (std::vector<u16>{0x8006}));
  EXPECT_TRUE(sound_requests::heard(0x6256));

  hit_hull(10);
  frame();
  EXPECT_EQ(rd(body_attributes_high, body), 0x2A ^ 0x05);  // now the hull flashes
  hit_hull(0xFFFF);
  frame();
  EXPECT_TRUE(blasting(body));
  // Four hits, the turret's 60 and the hull's 270 with the chain bonus of the kill before it.
  EXPECT_EQ(enemy_rom::points(0), 0x430u);
}

TEST_F(TurretedTank, SpreadOfSixInPairsWithBulletRankPutBack) {
  start(0x94, 3);
  wr(bullet_rank, u16{0x20});
  frame();  // off the beat: the turret's sector 16 is not the hit bits' 0
  frame();  // the aim beat
  const std::vector<Bullet> shots = enemy_rom::bullets();
  ASSERT_EQ(shots.size(), 6u);
  for (u32 i = 0; i < 6; i++) {
    EXPECT_EQ(shots[i], (Bullet{0, static_cast<u8>(i % 2 == 0 ? 17 : 15), turret_at + spread_muzzle(4, i)})) << i;
  }
  // The pairs leave at the pattern's speed plus 4, plus 2 and plus 0, whatever the rank.
  const u32 first = enemy_bullets.address;
  constexpr u8 plus[6] = {4, 4, 2, 2, 0, 0};
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(ram_read8(first + 64 * i + 26), bullet_rom::base_speed + plus[i]) << i;
  EXPECT_EQ(rd(bullet_rank), 0x20);
}

struct BeatCase {
  u16 frame;
  u8 direction;
  bool hit;
  bool fires;
};
class TurretedTankBeat : public TurretedTank, public testing::WithParamInterface<BeatCase> {};

TEST_P(TurretedTankBeat, OffTheBeatOnlyAtTheHitBitsSector) {
  const BeatCase& c = GetParam();
  start(0x93, 3, 8, 0x3000);
  enemy_rom::place_ship(p1_ship, 0x3000, static_cast<u16>(hull_y + 0x1000));
  wr(frame_count, c.frame);
  wr(body_direction, turret, c.direction);
  if (c.hit) hit_hull(10);
  frame();
  ASSERT_EQ(enemy_rom::bullets().size(), c.fires ? 1u : 0u);
  if (c.fires) {
    const u8 r = gun_sector(rd(body_direction, turret));
    EXPECT_EQ(enemy_rom::bullets()[0], (Bullet{0, r, (u32{0x3000} << 16 | hull_y) + 0x02000000 + single_muzzle(r / 4)}));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, TurretedTankBeat,
                         testing::Values(BeatCase{0, 0, false, true},     // sector 0 without a hit
                                         BeatCase{0, 16, false, false},
                                         BeatCase{0, 16, true, true},     // the hit bits 0x10 read as sector 16
                                         BeatCase{1, 40, false, true}));  // on the beat any sector passes

TEST_F(TurretedTank, HullDirectionZeroSkipsThePositionTest) {
  for (const u8 heading : {u8{0}, u8{8}}) {
    start(0x42, 3, heading);
    wr(frame_count, u16{1});
    frame();
    EXPECT_EQ(enemy_rom::bullets().size(), heading == 0 ? 1u : 0u) << int{heading};
  }
}

// Standing, the hull shows 0x6000 + 2 x ((direction + 2) & 0x3C), offset 16 pixels up and left.
TEST_F(TurretedTank, TheHullsPictureByItsDirection) {
  for (const auto& [heading, code] : {std::pair<u8, u16>{1, 0x6000}, {2, 0x6008}, {8, 0x6010}, {61, 0x6078}}) {
    start(0x42, 2, heading);
    frame();
    ASSERT_FALSE(draw_fixture::emitted().empty());
    EXPECT_EQ(draw_fixture::emitted()[0].code, code) << int{heading};
    EXPECT_EQ(rd(body_x_offset, body), 0xFC00);
    EXPECT_EQ(rd(body_y_offset, body), 0xFC00);
  }
}

// ---- The large tank's turret routine ------------------------------------------------------

constexpr u32 muzzles = 0x048000;
constexpr u16 base = 0x313B;
constexpr u16 tx = 0x3000, ty = 0x1000;
constexpr u32 pair_muzzle(u32 row, u32 n) { return 0x00400000u * (n + 1) + row; }

class TankTurret : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 r = 0; r < 16; r++)
      for (u32 n = 0; n < 2; n++) rom.put32(muzzles + 8 * r + 4 * n, pair_muzzle(r, n));
    game_rom::put_aim_tables(rom);
    enemy_rom::put_range_limits(rom, 0x0100);
    enemy_rom::start(rom);
    enemy_rom::make_object(slot, body, 1, 0x40);
    wr(body_flags, turret, u16{0x8000});
    wr(body_x, turret, tx);
    wr(body_y, turret, ty);
    wr(body_direction, turret, u8{16});
    enemy_rom::place_ship(p1_ship, tx, 0x3000);  // direction 16
  }
  static void call() { on_fiber::run([] { turret_19a64_aim_fire<version_us>(slot, turret, base, muzzles); }); }
  static u8 shots() { return ram_read8(turret + 29); }
  static u8 timer() { return ram_read8(turret + 30); }
  static void set(u8 interval, u8 t = 0) {
    ram_write8(turret + 31, interval);
    ram_write8(turret + 30, t);
  }
  TestRom rom;
};

TEST_F(TankTurret, AimsOnEverySixthCallKeepingTheSpriteBetween) {
  wr(body_direction, turret, u8{0});
  set(0, 50);
  std::vector<u8> directions;
  for (int c = 0; c < 7; c++) {
    call();
    directions.push_back(rd(body_direction, turret));
    if (c == 0) wr(body_sprite_code, turret, u16{0x1111});
  }
  EXPECT_EQ(directions, (std::vector<u8>{1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(rd(body_sprite_code, turret), base + 4);  // rewritten only on the seventh
  EXPECT_EQ(timer(), 50 - 7);
}

TEST_F(TankTurret, VolleyOpensAtSectorZeroFromDirection63) {
  wr(body_direction, turret, u8{63});
  enemy_rom::place_ship(p1_ship, static_cast<u16>(tx + 0x1000), static_cast<u16>(ty + 0x200));  // direction 1
  set(0);
  call();
  EXPECT_EQ(enemy_rom::bullets(), (std::vector<Bullet>{{7, 0, (u32{tx} << 16 | ty) + pair_muzzle(0, 0)},
                                                       {7, 0, (u32{tx} << 16 | ty) + pair_muzzle(0, 1)}}));
  EXPECT_EQ(shots(), 1);
  EXPECT_EQ(rd(body_sprite_code, turret), base);
}

TEST_F(TankTurret, TenShotsOneWayWhileTheShipMovesThenThePause) {
  set(0);
  for (int c = 0; c < 55; c++) {  // shots on calls 0, 6 ... 54
    call();
    if (c == 0) enemy_rom::place_ship(p1_ship, static_cast<u16>(tx + 0x1000), ty);  // the ship goes to direction 0
  }
  EXPECT_EQ(enemy_rom::bullet_directions(), std::vector<u8>(20, 16));
  EXPECT_EQ(rd(body_direction, turret), 16);
  EXPECT_EQ(shots(), 0);
  EXPECT_EQ(timer(), 0x50);
  for (int c = 0; c < 5; c++) call();
  EXPECT_EQ(rd(body_direction, turret), 16);  // nothing between beats
  call();
  EXPECT_EQ(rd(body_direction, turret), 15);  // the turn resumes
  EXPECT_EQ(enemy_rom::bullets().size(), 20u);
}

struct IntervalCase {
  u8 interval;
  u32 calls_between;
};
class TankTurretInterval : public TankTurret, public testing::WithParamInterface<IntervalCase> {};

TEST_P(TankTurretInterval, ShotsComeOnlyOnAimBeats) {
  set(GetParam().interval);
  std::vector<u32> at;
  for (u32 c = 0; c < 40; c++) {
    const size_t before = enemy_rom::bullets().size();
    call();
    if (enemy_rom::bullets().size() != before) at.push_back(c);
  }
  ASSERT_GE(at.size(), 2u);
  for (size_t i = 1; i < at.size(); i++) EXPECT_EQ(at[i] - at[i - 1], GetParam().calls_between);
}

INSTANTIATE_TEST_SUITE_P(Intervals, TankTurretInterval,
                         testing::Values(IntervalCase{0, 6}, IntervalCase{6, 6}, IntervalCase{7, 12}));

TEST_F(TankTurret, ZoneAndRangeFailuresHoldTheVolley) {
  set(0);
  ram_write8(turret + 29, 3);
  for (const int hold : {0, 1}) {
    if (hold == 0) {
      wr(body_x, turret, u16{0x1000});  // outside the fire zone
    } else {
      enemy_rom::place_ship(p1_ship, tx, static_cast<u16>(ty + 0x40));  // nearer than the limit
    }
    for (int c = 0; c < 12; c++) call();
    EXPECT_TRUE(enemy_rom::bullets().empty()) << hold;
    EXPECT_EQ(shots(), 3) << hold;
    EXPECT_EQ(timer(), 0) << hold;
    wr(body_x, turret, tx);
    enemy_rom::place_ship(p1_ship, tx, 0x3000);
  }
  for (int c = 0; c < 6; c++) call();
  EXPECT_EQ(enemy_rom::bullets().size(), 2u);
  EXPECT_EQ(shots(), 4);
}

// ---- The large tank 0x19A64 -------------------------------------------------------------

constexpr u16 tank_x = 0x3000, tank_y = 0x1800;
constexpr u16 track_code(u32 i) { return static_cast<u16>(0x0500 + i); }

class LargeTank : public testing::Test {
 protected:
  void start(u8 heading = 16, u8 speed = 0) {
    for (u32 i = 0; i < 3; i++) rom.put16(0x19FAC + 2 * i, track_code(i));
    for (u32 i = 0; i < 4; i++) rom.put32(0x019F58 + 4 * i, 0x00100000u * (i + 1));
    const enemy_rom::TemplateRecord track{.flags = 0x8080, .attribute = 0x3130, .code = track_code(0)};
    enemy_rom::start_placed(
        rom, 0x199C8,
        {{.flags = 0xA080, .attribute = 0x3130, .code = 0x7000, .health = 20, .speed = speed},
         {.flags = 0x8080, .attribute = 0x3130, .code = 0x313B, .direction = 16, .bytes = {0, 0, 0xFF, 0xFF}},
         {.flags = 0x8080, .attribute = 0x3130, .code = 0x7100, .bytes = {0, 0, 0, 0}}, track, track},
        slot, body, tank_x, tank_y, {heading, 0x00}, 0x3800);
    enemy_rom::run_init([](u32 s, u32 b) { enemy_init_19988<version_us>(s, b); }, slot, body, 4);
    sound_requests::clear();
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { enemy_update_19a64<version_us>(slot, body); });
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  }
  TestRom rom;
};

TEST_F(LargeTank, TurretFirstThenTheTank) {
  start();
  enemy_rom::hit_by_p1(body, 10);
  frame();
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x31 ^ 0x2E) << k;
  frame();
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rd(body_attributes_high, entry(k)), 0x31) << k;

  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame();
  EXPECT_TRUE(blasting(turret));
  EXPECT_FALSE(blasting(body));
  EXPECT_EQ(rd(body_health, body), 0x200);
  EXPECT_EQ(enemy_rom::kinds_in_use(effect_pool.address, 40, 32), (std::vector<u16>{0x8002, 0x8002, 0x8002}));
  // Tied to the hull (+16) at their offsets (+20), in order.
  const u32 turret_effects[3] = {0x027FFB40, 0x02FFFC40, 0x03BFFB80};
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(ram_read32(effect_pool.at(i) + 16), body) << i;
    EXPECT_EQ(ram_read32(effect_pool.at(i) + 20), turret_effects[i]) << i;
  }
  EXPECT_EQ(enemy_rom::points(0), 0x20u + 0x60u);

  enemy_rom::hit_by_p1(body, 0xFFFF);
  frame();
  for (const u32 k : {0u, 2u, 3u, 4u}) EXPECT_TRUE(blasting(entry(k))) << k;
  EXPECT_EQ(enemy_rom::kinds_in_use(event_object_pool.address, 30, 32),
            (std::vector<u16>{0x8004, 0x8001, 0x8001, 0x8001, 0x8001}));
  // The wreck at the hull, the four remains around it.
  const u16 hx = rd(body_x, body), hy = rd(body_y, body);
  const i16 remains[5][2] = {{0, 0}, {-0x580, -0x340}, {0x6C0, -0x700}, {0x880, 0x500}, {-0x300, 0x8C0}};
  for (u32 i = 0; i < 5; i++) {
    EXPECT_EQ(rd(body_x, event_object_pool.at(i)), static_cast<u16>(hx + remains[i][0])) << i;
    EXPECT_EQ(rd(body_y, event_object_pool.at(i)), static_cast<u16>(hy + remains[i][1])) << i;
  }
  EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool)[0],
            enemy_rom::picture_entry(4, 0x3110, 0x7308, u32{hx} << 16 | hy, 0x0707, 0xF200F200));
  const std::vector<std::array<u32, 3>> table = {
      {0x18016502, 0x0C0A, 0xF6000780}, {0x18016504, 0x0E05, 0xFAFFF600}, {0x18016805, 0x0B09, 0x02800A00},
      {0x18016708, 0x0C06, 0xFD7FFB00}, {0x1801670C, 0x0709, 0x02800280}, {0x18016810, 0x0A04, 0xFFFFF880},
      {0x18016712, 0x0E06, 0x03BFFD80}, {0x1801681D, 0x0609, 0x00000500}, {0x18016720, 0x0A03, 0x027FF9C0}};
  std::vector<std::array<u32, 3>> blasts;
  for (const enemy_rom::Spawned& b : enemy_rom::spawned()) {
    EXPECT_EQ(b.parent, body);
    blasts.push_back({b.start_long, b.heading, b.offset});
  }
  EXPECT_EQ(blasts, table);
  EXPECT_TRUE(sound_requests::heard(0xE25C));  // 0xA25C after the turret's held 0x6256: both marks stand
  // Three hits, the turret's 60 and the tank's 1,500 with the chain bonus of the kill before it.
  EXPECT_EQ(enemy_rom::points(0), 0x1650u);
}

// Entries 1 to 4 sit at the hull's place plus their offset longs.
TEST_F(LargeTank, ThePartsAtTheirOffsetsFromTheHull) {
  const u32 offsets[] = {0x01000100, 0x02000200, 0x03000300, 0x04000400};
  for (u32 k = 0; k < 4; k++) rom.put32(0x19A54 + 4 * k, offsets[k]);
  start();
  frame();
  for (u32 k = 1; k <= 4; k++) EXPECT_EQ(rd(body_position, entry(k)), rd(body_position, body) + offsets[k - 1]) << k;
}

// The turret's picture: 0x313B plus its sector, 16 toward the ship straight below.
TEST_F(LargeTank, TheTurretsPictureFromItsCodeBase) {
  start();
  frame();
  EXPECT_EQ(rd(body_direction, turret), 16);
  EXPECT_EQ(rd(body_sprite_code, turret), 0x313B + 16);
}

// The turret's pairs leave from the two muzzle longs of its sector's row.
TEST_F(LargeTank, TheTurretFiresFromItsMuzzleTable) {
  std::set<u32> muzzles;
  for (u32 i = 0; i < 32; i++) {
    const u32 m = 0x00100000u * (i + 1) + 0x10 * i;
    rom.put32(0x1A0B6 + 4 * i, m);
    muzzles.insert(m);
  }
  start();
  u32 fired = 0;
  for (int f = 0; f < 400 && fired == 0; f++) {
    enemy_rom::clear_bullets();
    frame();
    for (const enemy_rom::Bullet& b : enemy_rom::take_bullets(7)) {
      fired++;
      EXPECT_EQ(muzzles.count(b.position - rd(body_position, turret)), 1u) << std::hex << b.position;
    }
  }
  EXPECT_EQ(fired, 2u);
}

// Nothing placed or coloured past its five entries, on a frame without a hit or with one.
TEST_F(LargeTank, EachKillsSoundAndNothingPlacedPastItsEntries) {
  start();
  wr(body_attributes_high, entry(5), u8{0x11});
  frame();
  EXPECT_EQ(rd(body_position, entry(5)), 0u);  // another object's entry
  enemy_rom::hit_by_p1(body, 0xFFFF);
  sound_requests::clear();
  frame();
  EXPECT_EQ(rd(body_attributes_high, entry(5)), 0x11);
  EXPECT_EQ(sound_requests::code(2), 0x6256);  // the turret
  enemy_rom::hit_by_p1(body, 0xFFFF);
  sound_requests::clear();
  frame();
  EXPECT_EQ(sound_requests::code(2), 0xA25C);  // the tank
}

TEST_F(LargeTank, LauncherSilent276FramesThenTurningCrosses) {
  start();
  for (int f = 0; f < 276; f++) {
    frame();
    ASSERT_TRUE(enemy_rom::take_bullets(0).empty()) << f;
  }
  EXPECT_EQ(ram_read8(slot + 44), 5);
  EXPECT_EQ(ram_read32(slot + 40), 0x014003C0u);
  const u32 launcher_at = (u32{tank_x} << 16 | tank_y) + 0x014003C0u;
  for (int cross = 0; cross < 5; cross++) {
    const u8 c = static_cast<u8>(rd(frame_count) & 3);
    frame();
    const std::vector<Bullet> b = enemy_rom::take_bullets(0);
    if (cross == 4) {  // the pause after a volley of four
      EXPECT_TRUE(b.empty());
      EXPECT_EQ(ram_read8(entry(2) + 30), 31);
      break;
    }
    ASSERT_EQ(b.size(), 4u) << cross;
    for (u32 i = 0; i < 4; i++)
      EXPECT_EQ(b[i], (Bullet{0, static_cast<u8>(c + 16 * i), launcher_at + 0x00100000u * (i + 1)})) << cross;
  }
}

struct TrackCase {
  u8 heading;
  std::vector<u16> codes;  // entry 3's code after frames 1, 6, 11
};
class LargeTankTracks : public LargeTank, public testing::WithParamInterface<TrackCase> {};

TEST_P(LargeTankTracks, StepEveryFifthFrameWithTheYStep) {
  start(GetParam().heading, 2);
  std::vector<u16> codes;
  for (int f = 1; f <= 11; f++) {
    frame();
    if (f % 5 == 1) codes.push_back(rd(body_sprite_code, entry(3)));
    EXPECT_EQ(rd(body_sprite_code, entry(4)), rd(body_sprite_code, entry(3)));
  }
  EXPECT_EQ(codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LargeTankTracks,
    testing::Values(TrackCase{48, {track_code(1), track_code(2), track_code(0)}},   // toward negative y
                    TrackCase{0, {track_code(0), track_code(0), track_code(0)}},    // no y step
                    TrackCase{16, {track_code(2), track_code(1), track_code(0)}}));  // toward positive y

TEST_F(LargeTank, ViewTestShiftedAlongXAfterBeingSeen) {
  for (const u16 x : {u16{0x6ADF}, u16{0x6AE0}}) {
    start();
    wr(body_x, body, x);
    frame();  // not seen yet: never ended
    EXPECT_FALSE(ended());
    EXPECT_EQ(rd(body_x, body), x);
    wr(body_x, body, tank_x);
    frame();
    wr(body_x, body, x);
    frame();
    EXPECT_EQ(ended(), x == 0x6AE0) << x;
  }
}

TEST_F(LargeTank, EndsOnTheHullAndTracksOnly) {
  start();
  for (const u32 k : {1u, 2u}) {
    wr(body_flags, entry(k), u16{0x8180});
    wr(body_script_pointer, entry(k), enemy_rom::blast_script);
    wr(body_script_timer, entry(k), u16{3});
  }
  for (const u32 k : {0u, 3u, 4u}) {
    wr(body_flags, entry(k), u16{0x8180});
    wr(body_attributes, entry(k), u16{0});
  }
  wr(body_attributes, entry(3), u16{0x3130});  // a track's script still plays
  wr(body_script_pointer, entry(3), enemy_rom::blast_script);
  wr(body_script_timer, entry(3), u16{3});
  frame();
  EXPECT_FALSE(ended());
  wr(body_attributes, entry(3), u16{0});
  frame();
  EXPECT_TRUE(ended());
  EXPECT_NE(rd(body_attributes, turret), 0);  // its script had not ended
}

}  // namespace enemies3_tanks_test
