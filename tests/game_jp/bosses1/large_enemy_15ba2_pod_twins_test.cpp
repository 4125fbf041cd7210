// The launched part pair of the large enemy 0x15BA2 over the version: the
// pair's routine run by hand for its owner each frame, at the US places of a
// US ROM and at their Japanese images in a Japanese ROM, gives the same work
// RAM, sprite RAM, register writes and clock, until the pair reports itself
// finished. Then the addresses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/bosses1/bosses1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace large_enemy_15ba2_pod_twins_test {

using action_program::run;

constexpr u32 owner = task_slot_address(5);
constexpr u32 pod = body_pool_a + 40 * body_entry_size;
constexpr u32 second = pod + body_entry_size;

void put_pod(GameRom& rom) {
  enemy_twins::put_common(rom);
  for (u32 n = 0; n < 15; n++) {
    const u32 at = rom.at(0x165D0) + 8 * n;
    rom.put16(at, static_cast<u16>(0x0400 + n));
    rom.put16(at + 2, static_cast<u16>(0x20 * n));
    rom.put16(at + 4, static_cast<u16>(0x0101 + n));
    rom.put16(at + 6, static_cast<u16>(0xFC00 + n));
  }
  for (u32 m = 0; m < 27; m++) {
    const u32 at = rom.at(0x16648) + 8 * m;
    rom.put16(at, m == 20 ? u16{0} : static_cast<u16>(0x0480 + m));  // record 20: no picture
    rom.put16(at + 2, static_cast<u16>(0x10 * m));
    rom.put16(at + 4, 0x0202);
    rom.put16(at + 6, static_cast<u16>(0xFD00 + m));
  }
  for (u32 i = 0; i < 8; i++) {
    rom.put16(rom.at(0x16524) + 2 * i, static_cast<u16>(0x0500 + i));
    rom.put16(rom.at(0x164CC) + 2 * i, static_cast<u16>(0x0520 + i));
  }
  for (u32 i = 0; i < 4; i++) rom.put16(rom.at(0x16534) + 2 * i, static_cast<u16>(0x0510 + i));
}

struct Scene {
  u8 random;  // the set-up's random byte: the travel is 8 times it
  std::function<void(u32 f)> act = [](u32) {};
};

// The pair as the owner's set-up leaves it (that set-up comes with the owner).
template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    wr(scroll_base_step, u16{0x0010});
    enemy_rom::place_ship(p1_ship, 0x3000, 0x4800);
    wr(task_status, owner, u16{0x8005});
    for (const u32 e : {pod, second}) {
      wr(body_flags, e, u16{0xA000});
      wr(body_attributes, e, u16{0x3B00});
      wr(body_x, e, u16{0x3000});
      wr(body_y, e, u16{0x2000});
    }
    wr(body_health, pod, u16{0x0040});
    ram_write16(second + 24, 15);
    ram_write16(second + 26, 27);
    ram_write16(second + 16, static_cast<u16>(sc.random * 8));
  });
  for (u32 f = 1; f <= 200 && rd(body_attributes, pod) != 0; f++)
    run([&] {
      wr(frame_count, static_cast<u16>(f));
      sc.act(f);
      services_rom::new_output();
      large_enemy_15ba2_pod_update<V>(owner, pod);
    });
}

TwinOutcome run_twin(const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [](GameRom& rom) { put_pod(rom); },
      [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
}

TEST(Pod15ba2Twins, TheTimelineAndTheKill) {
  // Both travels to the last sequence's end.
  for (const u8 random : {u8{0}, u8{0xFF}}) {
    SCOPED_TRACE(random);
    expect_same_outcome(run_twin({random}, version_us), run_twin({random}, version_jp));
    EXPECT_EQ(rd(body_attributes, pod), 0);  // finished within the frames, not drawn
    EXPECT_EQ(rd(body_sprite_code, pod), 0x0527);
  }
  // Hits in the entry frames, the second through the health: the blast script.
  bool blasted = false;
  const Scene kill{0, [&](u32 f) {
                     if (f == 3 || f == 6) enemy_rom::hit_by_p1(pod, f == 6 ? 0x8000 : 0x0020);
                     if (f == 7) blasted = (rd(body_flags, pod) & body_script_running) != 0;
                   }};
  expect_same_outcome(run_twin(kill, version_us), run_twin(kill, version_jp));
  EXPECT_TRUE(blasted);
  EXPECT_EQ(enemy_rom::points(0), 0x0410u);  // BCD: the kill's 390 and two hits of 10
}

// The Japanese pod out of view ends only while its second entry's byte +26 is
// 0: with the count at 0x0100 it runs on through frame 1 (and steps the count
// to 0x00FF), then ends in frame 2.
TEST(Pod15ba2Japanese, TheViewTestWaitsForTheSecondEntrysHighByte) {
  for (const u16 count : {u16{0x0100}, u16{0x001B}}) {
    SCOPED_TRACE(count);
    u16 attributes = 0xFFFF, left = 0;
    u32 frames = 0;
    run_twin({0, [&, count](u32 f) {
                frames = f;
                if (f == 1) {
                  ram_write16(second + 26, count);
                  wr(body_x, pod, u16{0xC000});  // far outside the view
                }
                if (f == 2) {
                  attributes = rd(body_attributes, pod);
                  left = ram_read16(second + 26);
                }
              }},
             version_jp);
    if (count == 0x0100) {
      EXPECT_NE(attributes, 0);
      EXPECT_EQ(left, 0x00FF);
      EXPECT_EQ(frames, 2u);
    } else {
      EXPECT_EQ(frames, 1u);  // ended in frame 1
      EXPECT_EQ(ram_read16(second + 26), 0x001B);
    }
    EXPECT_EQ(rd(body_attributes, pod), 0);
  }
}

TEST(Pod15ba2Twins, Addresses) {
  const std::pair<u32, u32> pairs[] = {
      {0x165D0, 0x165CA}, {0x16648, 0x16642}, {0x16524, 0x1651E}, {0x16534, 0x1652E}, {0x164CC, 0x164C6},
      {0x163A4, 0x1639E},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace large_enemy_15ba2_pod_twins_test
