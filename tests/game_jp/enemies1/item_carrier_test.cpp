// The Japanese program's item carrier: a hit flashes the body and the fourth
// entry but not the first gun, whose colour on the kill's frame (the one frame
// in which it keeps it) stays the body's colour of the frame before.
#include <gtest/gtest.h>

#include "first_block_scene.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "support/enemy_twins.h"
#include "support/services_rom.h"

namespace jp_item_carrier_test {

using namespace first_block_scene;

u32 entry(u32 k) { return entry_at(rd(object_body, first_slot), k); }

// The first gun's blast class 1, its script one long step that leaves the
// colour as it is.
void colour_keeping_blasts(GameRom& rom) {
  rom.put16(rom.at(0x0EC40) + 28, static_cast<u16>(body_in_use | body_hittable | 1));
  const u16 script[] = {0x8006, 0x0010, 0x0040, 0x0631};  // the attribute's low byte; 64 frames
  for (u32 w = 0; w < 4; w++) rom.put16(rom.at(services_rom::script(1)) + 2 * w, script[w]);
}

TEST(JapaneseItemCarrier, TheKillLeavesTheFirstGunsColour) {
  twin(kind_of(0x0EC0A), Scene{.hit_frame = 4, .frames = 4, .put_more = colour_keeping_blasts}, version_jp);
  ASSERT_EQ(rd(body_attributes_high, entry(0)), 0x28);
  ASSERT_EQ(rd(body_attributes_high, entry(1)), 0x28);
  ASSERT_EQ(rd(body_attributes_high, entry(3)), 0x2F);
  twin(kind_of(0x0EC0A), Scene{.hit_frame = 4, .frames = 5, .put_more = colour_keeping_blasts}, version_jp);
  EXPECT_NE(rd(body_flags, entry(0)) & body_script_running, 0);  // shot down
  EXPECT_EQ(rd(body_attributes_high, entry(1)), 0x28);
}

}  // namespace jp_item_carrier_test
