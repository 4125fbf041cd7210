// The Japanese program's two-part ground target 0x0D61C: the five blasts along
// the second part when it goes, 0x400 apart as in the US program (the third
// at x offset 0).
#include <gtest/gtest.h>

#include <vector>

#include "first_block_scene.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/enemy_twins.h"

namespace jp_two_part_ground_target_test {

using namespace first_block_scene;

TEST(JapaneseTwoPartGroundTarget, TheFiveBlastsOfTheSecondPart) {
  twin(kind_of(0x0D5BC), Scene{.hit_frame = 4, .frames = 5}, version_jp);
  const u32 second = entry_at(rd(object_body, first_slot), 1);
  std::vector<u32> offsets;
  for (u32 s = spawn_first_slot; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    if (rd(task_status, slot) != 0 && rd(object_type, slot) == blast_type && rd(blast_parent, slot) == second)
      offsets.push_back(rd(blast_offset, slot));
  }
  // The first blast, without a delay, has already gone off in the same pass;
  // the four delayed ones still hold the words they were spawned with.
  EXPECT_EQ(offsets, (std::vector<u32>{0xFC00FE40, 0x0000FE40, 0x0400FE40, 0x0800FE40}));
  EXPECT_NE(rd(p1_point_counter), 0u);  // the kill was paid
}

}  // namespace jp_two_part_ground_target_test
