// The boss turrets frame by frame: the hatch's cycle with its frame counts and
// pictures, the volleys (patterns, bullet counts and start points in both
// loops), the range step with a ship too near and with no ship to target, the
// attached turret kept shut while it moves in, a hatch timer of 0, the blow-up
// when shot down or when the boss is beaten, and the colours of hits and the
// low-health blink.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace enemies2_boss_turrets_test {

constexpr u8 placed_type = 0x30;
constexpr u8 attached_type = 0x31;
constexpr u32 turret_template = 0x11AFE;
constexpr u16 base_x = 0x3000, base_y = 0x1000;
constexpr u16 stage_limit = 0x0800;
constexpr u32 parent = body_pool_a + 40 * body_entry_size;

class BossTurrets : public testing::Test {
 protected:
  // The template: a base of 2000 health in colour 0x32, and a hatch shut
  // (0x72BA) with a timer of 32, two volleys (word +28 = 1) 16 steps apart.
  void SetUp() override { start(0x2000, stage_limit); }
  void start(u16 hatch_timer_word, u16 limit) {
    TestRom rom;
    enemy_rom::put_type(rom, placed_type, 0x11A8A, 1, 0x11B82);
    enemy_rom::put_type(rom, attached_type, 0x11AB8, 1, 0x11B48);
    const u32 end = enemy_rom::put_template(
        rom, turret_template,
        {{.flags = 0xA005, .attribute = 0x3220, .code = 0x0F00, .health = 2000},
         {.flags = 0x8000, .attribute = 0x3220, .code = 0x72BA, .health = hatch_timer_word, .bytes = {0, 1, 16, 0}}});
    rom.put16(end, 0xFFFF);  // an empty damage-effect list
    enemy_rom::put_placement(rom, base_x, base_y, {0x10, 0x00});
    enemy_rom::put_range_limits(rom, limit);
    enemy_rom::start_with_attribute_blast(rom);
    wr(boss_turret_count, u16{0});
    enemy_rom::place_ship(p1_ship, 0x1800, 0x3800);
    sound_requests::clear();
  }
  // A turret started as the stage or its boss starts it, and its first frame (the init).
  u32 start_turret(u8 type) {
    wr(body_flags, parent, body_in_use);
    wr(body_y, parent, u16{0x0C40});
    wr(template_parent, spawn_template.address, parent);
    StartedTask started{};
    on_fiber::run([&] { started = spawn_from_template(spawn_first_slot, 0, 0, u32{type} << 24); });
    const u32 slot = started.work_area - task_work_area;
    frame(slot);
    return slot;
  }
  static void frame(u32 slot) {
    draw_fixture::new_frame();
    on_fiber::run([&] { run_object<version_us>(slot); });
  }
  static void step(u32 slot) {
    draw_fixture::new_frame();
    on_fiber::run([&] { boss_turret_step<version_us>(slot, rd(object_body, slot)); });
  }
  static u32 base(u32 slot) { return rd(object_body, slot); }
  static u32 hatch(u32 slot) { return rd(object_body, slot) + body_entry_size; }
  // The hatch ready to fire at its next frame: no steps, the volley timer at 1.
  static void ready_volley(u32 slot, u16 volleys_left) {
    wr(hatch_timer_word, hatch(slot), u16{0});
    wr(hatch_volley_timer, hatch(slot), u8{1});
    wr(hatch_volleys, hatch(slot), volleys_left);
  }
  static u16 aim_from(u32 position, u32 ship) {
    Aim aim{};
    on_fiber::run([&] {
      aim = direction_between_points<version_us>(position >> 16, position & 0xFFFF, rd(ship_x, ship), rd(ship_y, ship));
    });
    return static_cast<u16>(aim.y1);
  }
};

TEST_F(BossTurrets, ThePlacedTurretsInitCountsItAndPlacesItsEntries) {
  const u32 slot = start_turret(placed_type);
  EXPECT_EQ(rd(boss_turret_count), 1);
  EXPECT_EQ(rd(turret_attached, slot), 0);
  EXPECT_EQ(rd(object_rom_data, slot), turret_template + 56);
  EXPECT_EQ(rd(body_position, base(slot)), u32{base_x} << 16 | base_y);
  EXPECT_EQ(rd(body_sprite_code, hatch(slot)), 0x72BA);
}

TEST_F(BossTurrets, BothInitsLowerTheBasesByte30ByTheRank) {
  for (const u8 type : {placed_type, attached_type}) {
    SetUp();
    wr(rank, u8{5});
    const u32 slot = start_turret(type);
    EXPECT_EQ(rd(body_byte_30, base(slot)), 0xFB) << int{type};  // 0 in the template
    EXPECT_EQ(rd(body_byte_30, hatch(slot)), 16);
  }
}

TEST_F(BossTurrets, TheHatchCycle) {
  const u32 slot = start_turret(placed_type);
  wr(body_byte_31, hatch(slot), u8{0x5A});
  const u8 first_target = rd(object_target, slot);
  std::vector<std::pair<u32, u16>> changes;  // update, new hatch code
  std::vector<std::pair<u32, u32>> volleys;  // update, bullets
  u16 code = 0x72BA;
  u32 bullets = 0;
  for (u32 f = 1; f <= 314; f++) {
    frame(slot);
    const std::vector<draw_fixture::Sprite> drawn = draw_fixture::list_a();
    ASSERT_EQ(drawn.size(), 2u) << f;  // the base, then the hatch 8 pixels along x
    EXPECT_EQ(drawn[1].x, base_x + 0x200);
    EXPECT_EQ(drawn[1].y, base_y);
    if (drawn[1].code != code) changes.push_back({f, code = drawn[1].code});
    const u32 now = enemy_rom::bullets().size();
    if (now != bullets) volleys.push_back({f, now - bullets});
    bullets = now;
    if (f == 103) {
      EXPECT_EQ(rd(object_target, slot), first_target);
    }
  }
  // Opening in five steps 2 frames apart after 32 frames shut, volleys 32
  // frames apart (one bullet, then the last pair), closing, 192 frames shut.
  const std::vector<std::pair<u32, u16>> want_changes = {
      {32, 0x72BC},  {34, 0x72BE},  {36, 0x72C0},  {38, 0x72C2},  {40, 0x72C4},  {106, 0x72C2},
      {108, 0x72C0}, {110, 0x72BE}, {112, 0x72BC}, {114, 0x72BA}, {306, 0x72BC}, {308, 0x72BE},
      {310, 0x72C0}, {312, 0x72C2}, {314, 0x72C4}};
  EXPECT_EQ(changes, want_changes);
  EXPECT_EQ(volleys, (std::vector<std::pair<u32, u32>>{{72, 1}, {104, 2}}));
  EXPECT_EQ(rd(object_target, slot), first_target ^ 1);  // switched after the opening
  EXPECT_EQ(rd(hatch_volleys, hatch(slot)), 1);         // two volleys next time
  EXPECT_EQ(rd(hatch_volley_timer, hatch(slot)), 16);
  EXPECT_EQ(rd(body_byte_31, hatch(slot)), 0x5A);  // the close writes the volley timer's byte alone
}

struct VolleyCase {
  const char* name;
  u16 loop;
  u16 volleys_left;
  u16 pattern;
  i32 start_dx;  // from the hatch
  std::vector<i32> turns;
};

const VolleyCase volley_cases[] = {
    {"loop1_first", 0, 1, 1, -0x100, {0}},
    {"loop1_last", 0, 0, 14, 0x100, {-3, 3}},
    {"loop2_first", 1, 1, 1, -0x100, {0, 4, -4}},
    {"loop2_last", 1, 0, 14, 0x100, {-3, 3, 6, 9, -6, -9}},
};

class Volleys : public BossTurrets, public testing::WithParamInterface<VolleyCase> {};

TEST_P(Volleys, PatternBulletsAndStartPoint) {
  const VolleyCase& c = GetParam();
  const u32 slot = start_turret(placed_type);
  wr(loop, c.loop);
  ready_volley(slot, c.volleys_left);
  frame(slot);
  const u32 from = rd(body_position, hatch(slot)) + static_cast<u32>(c.start_dx << 16);
  const u16 aim = aim_from(rd(body_position, hatch(slot)), p1_ship);
  std::vector<enemy_rom::Bullet> want;
  for (const i32 t : c.turns) want.push_back({c.pattern, static_cast<u8>(aim + t), from});
  EXPECT_EQ(enemy_rom::bullets(), want);
  EXPECT_EQ(rd(hatch_volleys, hatch(slot)), static_cast<u16>(c.volleys_left - 1));
  EXPECT_EQ(rd(hatch_closing, hatch(slot)), c.volleys_left == 0 ? 1 : 0);
  EXPECT_EQ(rd(hatch_volley_timer, hatch(slot)), 16);
}

INSTANTIATE_TEST_SUITE_P(BossTurrets, Volleys, testing::ValuesIn(volley_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTurrets, AShipTooNearRefusesTheShotButTheVolleyCountsAndTheTargetSwitches) {
  const u32 slot = start_turret(placed_type);
  enemy_rom::place_ship(p1_ship, base_x + 0x200, base_y + 0x100);
  const u8 target = rd(object_target, slot);
  ready_volley(slot, 1);
  frame(slot);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(hatch_volleys, hatch(slot)), 0);
  ready_volley(slot, 0);
  frame(slot);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  EXPECT_EQ(rd(hatch_closing, hatch(slot)), 1);
  EXPECT_EQ(rd(object_target, slot), target ^ 1);
}

TEST_F(BossTurrets, WithNoShipToTargetTheFireZoneWordIsTheDistance) {
  // The hatch at x 0x3200 leaves 0xE200: a stage limit below it fires toward
  // the ship record the target choice hands back, one above it does not.
  for (const auto& [limit, fires] : {std::pair<u16, bool>{stage_limit, true}, {0xE201, false}}) {
    SCOPED_TRACE(limit);
    start(0x2000, limit);
    const u32 slot = start_turret(placed_type);
    enemy_rom::place_ship(p1_ship, 0x1800, 0x3800, 0x0000);  // both out of play
    enemy_rom::place_ship(p2_ship, 0x2000, 0x3800, 0x0000);
    ready_volley(slot, 1);
    frame(slot);
    const u32 record = rd(object_target, slot) != 0 ? p2_ship : p1_ship;
    const u32 at = rd(body_position, hatch(slot));
    std::vector<enemy_rom::Bullet> want;
    if (fires) want.push_back({1, static_cast<u8>(aim_from(at, record)), at - 0x01000000u});
    EXPECT_EQ(enemy_rom::bullets(), want);
    EXPECT_EQ(rd(hatch_volleys, hatch(slot)), 0);
  }
}

TEST_F(BossTurrets, TheAttachedTurretStaysShutWhileItMovesIn) {
  const u32 slot = start_turret(attached_type);
  EXPECT_EQ(rd(boss_turret_count), 1);
  EXPECT_EQ(rd(turret_attached, slot), 1);
  EXPECT_EQ(rd(object_rom_data, slot), turret_template + 56);
  EXPECT_EQ(rd(body_x, base(slot)), 0xEC00);
  EXPECT_EQ(rd(body_y, base(slot)), 0x0C40);  // the parent's
  EXPECT_EQ(rd(turret_move_in, base(slot)), 320);
  EXPECT_EQ(rd(hatch_timer_word, hatch(slot)), 0x2000);
  // Its update moves it in and counts word +28 down; the step keeps the hatch
  // shut and silent meanwhile, with its volley due at once.
  wr(hatch_timer_word, hatch(slot), u16{0});
  wr(hatch_volley_timer, hatch(slot), u8{1});
  for (u32 f = 0; f < 40; f++) step(slot);
  EXPECT_EQ(rd(hatch_volley_timer, hatch(slot)), 1);
  EXPECT_TRUE(enemy_rom::bullets().empty());
  ASSERT_EQ(draw_fixture::list_a().size(), 2u);
  EXPECT_EQ(draw_fixture::list_a()[1].code, 0x72BA);
  EXPECT_EQ(draw_fixture::list_a()[1].x, 0xEC00 + 0x200);
  wr(turret_move_in, base(slot), u16{0});
  step(slot);
  EXPECT_EQ(enemy_rom::bullets().size(), 1u);
}

TEST_F(BossTurrets, AHatchTimerOf0RunsTheVolleyTimerEveryFrameWithoutSteps) {
  start(0x0000, stage_limit);
  const u32 slot = start_turret(placed_type);
  std::vector<u32> volley_frames;
  for (u32 f = 1; f <= 40; f++) {
    const u32 before = enemy_rom::bullets().size();
    frame(slot);
    if (enemy_rom::bullets().size() != before) volley_frames.push_back(f);
    EXPECT_EQ(draw_fixture::list_a()[1].code, 0x72BA) << f;
  }
  EXPECT_EQ(volley_frames, (std::vector<u32>{16, 32}));
}

struct BlowUpCase {
  const char* name;
  u8 type;
  bool boss_beaten;  // else shot down
  bool wreck;
};

const BlowUpCase blow_up_cases[] = {
    {"placed_shot_down", placed_type, false, true},
    {"placed_boss_beaten", placed_type, true, true},
    {"attached_shot_down", attached_type, false, false},
    {"attached_boss_beaten", attached_type, true, false},
};

class BlowUps : public BossTurrets, public testing::WithParamInterface<BlowUpCase> {};

TEST_P(BlowUps, NoPointsTheSoundTheCountBackAndAWreckOnlyForThePlacedOne) {
  const BlowUpCase& c = GetParam();
  const u32 slot = start_turret(c.type);
  const u32 b = base(slot);
  ASSERT_EQ(rd(boss_turret_count), 1);
  if (c.boss_beaten) {
    wr(boss_flags, u8{0x03});
  } else {
    wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | hit_bits_p1));
    wr(body_health, b, u16{0xFFF0});
  }
  step(slot);
  EXPECT_EQ(rd(boss_turret_count), 0);
  EXPECT_EQ(sound_requests::code(2), 0xA25C);  // 0xA25C
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_NE(rd(body_flags, b) & body_script_running, 0);
  // Kept, on draw list B, through the blast script's own low byte.
  EXPECT_EQ(rd(body_attributes, b), c.boss_beaten ? 0x3230 : 0x1F30);
  EXPECT_EQ(rd(body_scroll_step_offset, b), 0);
  EXPECT_EQ(rd(body_flags, b + body_entry_size), 0);  // the hatch freed
  const std::vector<u16> wrecks = enemy_rom::kinds_in_use(event_object_pool.address, event_object_pool.count, 32);
  if (c.wreck) {
    ASSERT_EQ(wrecks, std::vector<u16>{0x8002});
    EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool),
              (std::vector<std::vector<u16>>{
                  enemy_rom::picture_entry(2, 0x3210, 0x0F82, u32{base_x} << 16 | base_y, 0x0303, 0xFA00FA00)}));
  } else {
    EXPECT_TRUE(wrecks.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BossTurrets, BlowUps, testing::ValuesIn(blow_up_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTurrets, HitsAlternateTheFlashAndTheBlinkShowsOnlyOnFramesWithoutAHit) {
  const u32 slot = start_turret(placed_type);
  const u32 b = base(slot);
  struct Frame {
    u16 frame_count;
    bool hit;
    u16 health;
    u8 colour;
  };
  const Frame frames[] = {
      {0x0000, false, 1000, 0x32}, {0x0000, false, 999, 0x35}, {0x0001, false, 999, 0x35},
      {0x0002, false, 999, 0x32},  {0x0010, false, 999, 0x35}, {0x0010, true, 999, 0x1F},
      {0x0010, true, 999, 0x32},   {0x0010, true, 999, 0x1F},  {0x0010, false, 999, 0x35},
      {0x0010, true, 999, 0x1F},   {0x000E, false, 999, 0x32},
  };
  for (const Frame& f : frames) {
    wr(frame_count, f.frame_count);
    wr(body_health, b, f.health);
    if (f.hit) wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | hit_bits_p2));
    step(slot);
    EXPECT_EQ(rd(body_attributes_high, b), f.colour) << std::hex << f.frame_count << " " << f.hit << " " << f.health;
    EXPECT_EQ(rd(body_attributes_high, hatch(slot)), f.colour);
    EXPECT_EQ(rd(body_flags_high, b) & 0x18, 0);
  }
  EXPECT_EQ(enemy_rom::points(1), 0u);  // hits pay nothing, not even the hit sound
  for (u32 channel = 0; channel < 5; channel++) EXPECT_EQ(sound_requests::code(channel), 0) << channel;
}

// ---- The attached turret's update -------------------------------------------------------

class AttachedTurret : public BossTurrets {
 protected:
  // The attached turret started, sliding at speed 4 along direction 0.
  u32 start_sliding() {
    const u32 slot = start_turret(attached_type);
    wr(body_speed, base(slot), u8{4});
    wr(body_direction, base(slot), u8{0});
    return slot;
  }
};

TEST_F(AttachedTurret, SlidesFor320UnfrozenFramesOnItsParentsY) {
  const u32 slot = start_sliding();
  const u32 b = base(slot);
  frame(slot);
  const u16 step = static_cast<u16>(rd(body_x, b) - 0xEC00);
  ASSERT_NE(step, 0);
  EXPECT_EQ(rd(turret_move_in, b), 319);
  // Frozen frames count nothing and move nothing.
  wr(objects_frozen, u16{1});
  for (u32 f = 0; f < 10; f++) frame(slot);
  EXPECT_EQ(rd(turret_move_in, b), 319);
  EXPECT_EQ(rd(body_x, b), static_cast<u16>(0xEC00 + step));
  wr(objects_frozen, u16{0});
  for (u32 f = 1; f < 320; f++) {
    wr(body_y, parent, static_cast<u16>(0x0C40 + f));
    frame(slot);
    ASSERT_EQ(rd(body_y, b), static_cast<u16>(0x0C40 + f)) << f;
  }
  EXPECT_EQ(rd(turret_move_in, b), 0);
  const u16 rest = static_cast<u16>(0xEC00 + 320 * step);
  EXPECT_EQ(rd(body_x, b), rest);
  frame(slot);
  EXPECT_EQ(rd(body_x, b), rest);
  EXPECT_EQ(rd(body_y, b), rd(body_y, parent));
  EXPECT_EQ(rd(boss_turret_count), 1);
}

TEST_F(AttachedTurret, BlowsUpWithoutPointsWhenTheBossIsBeatenWhileItSlides) {
  const u32 slot = start_sliding();
  const u32 b = base(slot);
  frame(slot);
  const u16 x = rd(body_x, b);
  wr(boss_flags, u8{0x02});
  frame(slot);
  EXPECT_NE(rd(body_flags, b) & body_script_running, 0);
  EXPECT_EQ(rd(body_x, b), x);  // no slide step in that frame
  EXPECT_EQ(rd(turret_move_in, b), 319);
  EXPECT_EQ(rd(boss_turret_count), 0);
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_EQ(sound_requests::code(2), 0xA25C);
  // From then on only its blast runs: the count stays.
  frame(slot);
  EXPECT_EQ(rd(boss_turret_count), 0);
}

}  // namespace enemies2_boss_turrets_test
