// The two targets fixed to the second scroll layer: each kill list with what
// it leaves (0x1BABC's lifted 8 pixels first), a hit that does not destroy,
// and a kill that finds every pool and task slot full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies1/enemies1.h"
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

namespace enemies3_targets_test {

using enemy_rom::Spawned;
using Routine = void (*)(u32, u32);

// Slot 5 of the 64-byte task slots. The full-pools test marks slots as taken from spawn_first_slot
// up, so the target's own state here survives that.
constexpr u32 slot = 0x100002 + 64 * 5;  // below the spawns' first slot
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 start_x = 0x3000, start_y = 0x1000;

struct Target {
  const char* name;
  Routine update;
  // Both are values for the high byte of the attribute word. The flash is XORed into the normal
  // colour rather than replacing it: 0x34 ^ 0x2B and 0x29 ^ 0x36 both give 0x1F.
  u8 normal, flash;
  // Packed decimal, without the 0x10 the hit itself scores: 0x1400 here means a score of 0x1410
  // after the kill.
  u32 points;
  // Pool entries, not bursts. One burst makes five, so 10 stands for two bursts.
  size_t debris;
  std::vector<u16> pickups;  // kind words of the pickup pool
  std::vector<u16> remains;  // kind words of the event pool
  std::vector<Spawned> blasts;
  // SetUp writes 0x0410 there, so the first row expects the word untouched and the second expects
  // the kill to change it.
  u16 drift;  // word +26 after the kill
};

// The lists are compared as whole vectors, so the order of kinds and blasts counts as well as
// their number. An empty remains list also tells the kill test to expect no lift.
const Target targets[] = {
    {"1b1ec", &enemy_update_1b1ec<version_us>, 0x34, 0x2B, 0x110, 10, {}, {}, {}, 0x0410},
    {"1babc", &enemy_update_1babc<version_us>, 0x29, 0x36, 0x1400, 0, {0x8001}, {0x8006, 0x8002},
     {{0x18016705, body, 0x040A, 0, 0xF8000600, 0, 0, 0},
      {0x18016805, body, 0x0305, 0, 0x03FFF800, 0, 0, 0},
      {0x18016802, body, 0x0B09, 0, 0x02000400, 0, 0, 0},
      {0x18016802, body, 0x0200, 0, 0xF9FFFB40, 0, 0, 0}},
     0x0808},
};

class Targets : public testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    TestRom rom;
    enemy_rom::start(rom);
    enemy_rom::place_ship(p1_ship, start_x, 0x3000);
    enemy_rom::make_object(slot, body, 0, 0x20);
    wr(body_flags, body, u16{0xA000});
    wr(body_attributes, body, static_cast<u16>(GetParam().normal << 8));
    wr(body_sprite_code, body, u16{0x0600});
    wr(body_position, body, u32{start_x} << 16 | start_y);
    wr(body_health, body, u16{100});
    ram_write16(body + 26, 0x0410);
    sound_requests::clear();
  }
  // Starts a fresh sprite record, then runs one update on a fiber, so emitted() afterwards holds
  // that frame's sprites alone.
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([&] { GetParam().update(slot, body); });
  }
  static std::vector<u16> kinds(RamRecords pool) {
    return enemy_rom::kinds_in_use(pool.address, pool.count, pool.size);
  }
};

TEST_P(Targets, TheKillList) {
  const Target& t = GetParam();
  // Has to be set before the frame, because the layer's step moves the target before it leaves
  // anything: x goes from 0x3000 to 0x2EC0.
  wr(second_scroll_step, u16{0x0140});
  // 0xFFF0 is -16 as a signed word, and both kill tests pass it. The flash test passes 0, which
  // the target must survive.
  enemy_rom::hit_by_p1(body, 0xFFF0);
  // Taken before the update, since the debris draws on the random state. The comparison below
  // replays its bursts from this same value.
  const u16 random = rd(random_state);
  frame();
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(t.points, 0x10));
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  EXPECT_EQ(ram_read16(body + 26), t.drift);
  EXPECT_EQ(kinds(debris_pool).size(), t.debris);
  EXPECT_EQ(kinds(pickup_pool), t.pickups);
  EXPECT_EQ(kinds(event_object_pool), t.remains);
  EXPECT_EQ(enemy_rom::spawned(), t.blasts);
  // What it leaves lies at its place after the layer's step, 0x1BABC's 8 pixels up.
  const u32 at = u32{start_x - 0x140} << 16 | static_cast<u16>(start_y - (t.remains.empty() ? 0 : 0x200));
  // For 0x1BABC the y is 0x1000 - 0x200 = 0x0E00, so each position long must be 0x2EC00E00. A pool
  // with nothing in use gives the loop no passes.
  for (const u32 p : enemy_rom::positions_in_use(event_object_pool.address, 30, 32)) EXPECT_EQ(p, at);
  for (const u32 p : enemy_rom::positions_in_use(pickup_pool.address, 26, 32)) EXPECT_EQ(p, at);
  if (!t.remains.empty()) {
    // Entry 1 is the second of the remains, the one of kind 0x8002.
    EXPECT_EQ(enemy_rom::entries_in_use(event_object_pool)[1],
              enemy_rom::picture_entry(2, 0x2910, 0x0D67, at, 0x0605, 0xF400F600));
  }
  // The debris bursts at its place, in its normal colour.
  EXPECT_EQ(object_scene::debris(), object_scene::debris_made_by(
                                        [&] {
                                          // Two bursts for 10 entries and none for 0, so the
                                          // second target is compared with an empty result.
                                          for (size_t k = 0; k < t.debris / 5; k++) spawn_debris_burst<version_us>(body);
                                        },
                                        random));
  // 0x0600 is the code SetUp gave the body: on the frame of the kill its own picture must already
  // be gone.
  for (const draw_fixture::Sprite& s : draw_fixture::emitted()) EXPECT_NE(s.code, 0x0600);
}

TEST_P(Targets, AHitThatDoesNotDestroyDrawsTheFlash) {
  const Target& t = GetParam();
  enemy_rom::hit_by_p1(body, 0);
  frame();
  EXPECT_EQ(rd(body_flags, body) & body_script_running, 0);
  // Stops the test here if nothing was drawn, as the next check indexes the first sprite.
  ASSERT_EQ(draw_fixture::emitted().size(), 1u);
  EXPECT_EQ(draw_fixture::emitted()[0].attribute >> 8, t.normal ^ t.flash);
  EXPECT_EQ(enemy_rom::points(0), 0x10u);
  // No new hit comes before this second frame, so the flash must last one frame and the stored
  // colour must return.
  frame();
  EXPECT_EQ(draw_fixture::emitted()[0].attribute >> 8, t.normal);
  EXPECT_TRUE(draw_fixture::list_a().empty());
  EXPECT_TRUE(draw_fixture::list_b().empty());
}

TEST_P(Targets, FullPoolsLeaveTheRestOfTheKill) {
  const Target& t = GetParam();
  for (const RamRecords pool : {pickup_pool, event_object_pool, debris_pool}) {
    // 0x8077 is a kind neither row leaves, so an entry overwritten by the kill would show up in
    // the last loop.
    for (u32 k = 0; k < pool.count; k++) ram_write16(pool.at(k), 0x8077);
  }
  // With these slots taken the blasts find no room, yet score, sound, drift and the script flag
  // must come out as in an ordinary kill.
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) wr(task_status, task_slot_address(i), u16{0x8000});
  enemy_rom::hit_by_p1(body, 0xFFF0);
  frame();
  EXPECT_EQ(enemy_rom::points(0), enemy_rom::bcd_add(t.points, 0x10));
  EXPECT_EQ(sound_requests::code(2), 0x6234);
  EXPECT_EQ(ram_read16(body + 26), t.drift);
  EXPECT_NE(rd(body_flags, body) & body_script_running, 0);
  // The four blasts of 0x1BABC have 0x18 as the top byte of their start long, which separates them
  // from the slots marked as taken above.
  for (const Spawned& s : enemy_rom::spawned()) EXPECT_NE(s.start_long >> 24, 0x18u);
  for (const RamRecords pool : {pickup_pool, event_object_pool}) {
    for (u32 k = 0; k < pool.count; k++) EXPECT_EQ(ram_read16(pool.at(k)), 0x8077);
  }
}

// The row's name becomes the test's suffix. GoogleTest accepts just letters, digits and
// underscores there and needs each name to be unique.
INSTANTIATE_TEST_SUITE_P(Types, Targets, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<Target>& i) { return std::string(i.param.name); });

}  // namespace enemies3_targets_test
