// Spawning through the spawn template: one object with the template carried
// over, the groups of blast effects around a parent, and failed starts.
#include <gtest/gtest.h>

#include <vector>

#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/fence.h"
#include "support/on_fiber.h"

namespace objects_spawning_test {

// Runs the spawn functions on RAM and ROM prepared so that each source of a slot's contents can be
// recognised: the arguments, the two ROM lists, the parent's attribute byte and words left over in
// the spawn template. A spawn takes the first free slot from 7 up and gives it the task parameters
// and a copy of the template, so a word left in the template reaches later objects too. The carry
// reports a failed start. The group tests rely on the fixture emptying the slots, since they look
// for object k in slot 7 + k.
constexpr u32 parent = body_pool_a + 3 * body_entry_size;
// The two lists lie back to back: four longs fill 0x012654 to 0x012663 and the second list starts
// right after, so reading too far in the first yields longs of the second.
constexpr u32 group_list = 0x012654;
constexpr u32 fixed_list = 0x012664;

// Gives a different long for each k, so a wrong index or list shows up: k 0 gives 0x01200102, and
// k 4, the first of the fixed list, gives 0x05200502.
u32 list_long(u32 k) { return 0x01000100u * (k + 1) + 0x00200002u; }

class Spawning : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // The byte is one less than the number of slots: 47 for 48 slots.
    rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);  // slots 7 to 54
    for (u32 k = 0; k < 4; k++) rom.put32(group_list + 4 * k, list_long(k));
    for (u32 k = 0; k < 8; k++) rom.put32(fixed_list + 4 * k, list_long(k + 4));
    on_fiber::start(rom);
    // A zero status word marks a slot as free, so the first spawn of each test lands in slot 7.
    for (u32 i = 0; i < task_slots.count; i++) {
      for (u32 b = 0; b < task_slots.size; b += 4) ram_write32(task_slots.at(i) + b, 0);
    }
    // Filler that shows which template words a spawn leaves alone: they reach the slot as 0x5A5A,
    // like the groups' word +38.
    for (u32 b = 0; b < spawn_template.bytes; b += 2) ram_write16(spawn_template.at(b), 0x5A5A);
    // Comes back as the low byte of the fixed group's debris word 0x0109.
    wr(body_attributes_high, parent, u8{0x09});
  }
  static u32 slot(u32 index) { return task_slot_address(index); }
  // Copies the status words too, so one comparison catches a change to any byte of any slot.
  static std::vector<u8> all_slots() {
    std::vector<u8> bytes;
    for (u32 a = task_slots.address; a < task_slots.end(); a++) bytes.push_back(ram_read8(a));
    return bytes;
  }
};

TEST_F(Spawning, UnwrittenTemplateWordsAreCarriedIntoEverySpawn) {
  // Written once but expected at +38 of both slots, so the first spawn must leave it in the
  // template for the second.
  wr(template_last, spawn_template.address, u16{0x1234});
  // The free slot after the two, past its status word, and the slot before them.
  // Also the two slots' bytes past the copied template.
  constexpr u32 past = task_work_area + spawn_template.bytes;
  const fence::Fence neighbours = fence::Fence::over(slot(9) + 2, task_slots.size - 2)
                                      .also(slot(6) + 2, task_slots.size - 2)
                                      .also(slot(7) + past, task_slots.size - past)
                                      .also(slot(8) + past, task_slots.size - past);
  StartedTask first{}, second{};
  on_fiber::run([&] {
    first = spawn_with_template(0x18000305, parent, 0x0420, 0xFE000400);
    second = spawn_with_template(0x18000905, parent, 0x0421, 0xFA000800);
  });
  EXPECT_TRUE(neighbours.intact());
  // A failed start fills no slot, so the test ends here rather than check slots that were never
  // spawned.
  ASSERT_FALSE(first.flags.c);
  ASSERT_FALSE(second.flags.c);
  EXPECT_EQ(first.work_area, slot(7) + task_work_area);
  EXPECT_EQ(second.work_area, slot(8) + task_work_area);
  for (u32 i : {7u, 8u}) {
    const u32 s = slot(i);
    // Bit 15 together with the slot's own index: 0x8007 and 0x8008.
    EXPECT_EQ(rd(task_status, s), 0x8000 | i);
    EXPECT_EQ(rd(task_param1, s), 0u);
    EXPECT_EQ(rd(task_param2, s), 0u);
    EXPECT_EQ(ram_read32(s + 16), parent);
    // The zeros here and at +24, +32 and +34 have to come from the spawn, since the fixture left
    // 0x5A5A in the template.
    EXPECT_EQ(ram_read16(s + 20), 0);
    EXPECT_EQ(ram_read32(s + 24), 0u);
    EXPECT_EQ(ram_read16(s + 32), 0);
    EXPECT_EQ(ram_read32(s + 34), 0u);
    EXPECT_EQ(ram_read16(s + 38), 0x1234) << i;
  }
  EXPECT_EQ(rd(task_param3, slot(7)), 0x18000305u);
  EXPECT_EQ(ram_read16(slot(7) + 22), 0x0420);
  EXPECT_EQ(ram_read32(slot(7) + 28), 0xFE000400u);
  EXPECT_EQ(rd(task_param3, slot(8)), 0x18000905u);
  EXPECT_EQ(ram_read16(slot(8) + 22), 0x0421);
  EXPECT_EQ(ram_read32(slot(8) + 28), 0xFA000800u);
}

// Holds only what differs between the groups. first_long is an index for list_long, so 4 means the
// fixed list; an odd_attribute of 0x25 means that the attribute does not alternate.
struct GroupCase {
  const char* name;
  void (*spawn)(u32, u32, u32, u32&);
  u32 count;
  u32 first_long;  // the list long of the first object
  u16 debris;      // slot words +34 and +36
  u16 debris_kind;
  u8 odd_attribute;  // slot byte +14 of the second, fourth ... object
};

const GroupCase group_cases[] = {
    {"four", &spawn_object_group<version_us>, 4, 0, 0, 0, 0x25},
    {"eight_fixed", &spawn_object_group_fixed<version_us>, 8, 4, 0x0109, 1, 0x2D},
};

class Groups : public Spawning, public testing::WithParamInterface<GroupCase> {};

TEST_P(Groups, OnlyTheFirstObjectTakesTheCallersHeading) {
  const GroupCase& c = GetParam();
  // The high word is the heading: 5 goes to +22 of the first object and the others get 0.
  u32 d0 = 0x00050123;
  on_fiber::run([&] { c.spawn(parent, 0x11111111, 0x22222222, d0); });
  // The same 7 is expected after four objects and after eight, so it is not a count of them.
  EXPECT_EQ(d0, 7u);
  for (u32 k = 0; k < c.count; k++) {
    const u32 s = slot(7 + k);
    EXPECT_EQ(rd(task_param1, s), 0x11111111u);
    EXPECT_EQ(rd(task_param2, s), 0x22222222u);
    EXPECT_EQ(rd(object_type, s), 0x18);
    EXPECT_EQ(rd(object_flags, s), 0);
    EXPECT_EQ(ram_read8(s + 14), k % 2 == 0 ? 0x25 : c.odd_attribute) << k;
    EXPECT_EQ(ram_read8(s + 15), 3 * k) << k;
    EXPECT_EQ(ram_read32(s + 16), parent);
    EXPECT_EQ(ram_read16(s + 20), 0);
    EXPECT_EQ(ram_read16(s + 22), k == 0 ? 5 : 0) << k;
    EXPECT_EQ(ram_read16(s + 24), 0xFFFE);
    EXPECT_EQ(ram_read16(s + 26), 0);
    EXPECT_EQ(ram_read32(s + 28), list_long(c.first_long + k));
    EXPECT_EQ(ram_read16(s + 32), 0);
    EXPECT_EQ(ram_read16(s + 34), c.debris);
    EXPECT_EQ(ram_read16(s + 36), c.debris_kind);
    EXPECT_EQ(ram_read16(s + 38), 0x5A5A);
  }
  // The slot after the group is still free, so no extra object was started.
  EXPECT_EQ(rd(task_status, slot(7 + c.count)), 0);
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Spawning, Groups, testing::ValuesIn(group_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spawning, TheFixedGroupAlternatesItsAttributeAndScattersDebrisInTheParentsPalette) {
  u32 d0 = 0;
  on_fiber::run([&] { spawn_object_group_fixed<version_us>(parent, 0, 0, d0); });
  EXPECT_EQ(d0, 7u);
  for (u32 k = 0; k < 8; k++) {
    const u32 s = slot(7 + k);
    EXPECT_EQ(rd(object_type, s), 0x18);
    EXPECT_EQ(rd(object_flags, s), 0);
    EXPECT_EQ(ram_read8(s + 14), k % 2 == 0 ? 0x25 : 0x2D) << k;
    EXPECT_EQ(ram_read8(s + 15), 3 * k) << k;
    EXPECT_EQ(ram_read32(s + 28), list_long(k + 4));
    EXPECT_EQ(ram_read16(s + 34), 0x0109);
    EXPECT_EQ(ram_read16(s + 36), 1);
  }
}

TEST_F(Spawning, AFailedStartChangesNoSlotAndTheGroupGoesOn) {
  // Takes all 48 slots that a spawn may search, so every start below must fail.
  for (u32 i = 7; i < 55; i++) wr(task_status, slot(i), u16{0x8000});
  const std::vector<u8> before = all_slots();
  StartedTask t{};
  u32 d0 = 0x00030000;
  on_fiber::run([&] {
    t = spawn_from_template(spawn_first_slot, 1, 2, 0x18000000);
    spawn_object_group<version_us>(parent, 1, 2, d0);
  });
  EXPECT_TRUE(t.flags.c);
  EXPECT_EQ(all_slots(), before);
  // Every object was tried: the template holds the last one's offset.
  EXPECT_EQ(rd(template_offset, spawn_template.address), list_long(3));
  // The 3 from d0's high word is gone although the first object never started, so clearing the
  // heading does not depend on a successful start.
  EXPECT_EQ(rd(template_heading, spawn_template.address), 0);
}

}  // namespace objects_spawning_test
