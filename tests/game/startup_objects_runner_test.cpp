#include <gtest/gtest.h>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies3/enemies3.h"
#include "game/enemies4/enemies4.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include <cstring>
#include <string>

#include "support/on_fiber.h"

namespace startup_objects_runner_test {

// Synthetic object types: init block address (count word, then the init
// routine's address) and update handler.
struct TypeDef {
  u8 type;
  u32 init_block;
  u16 count;
  u32 update;
};
constexpr u32 no_routine = 0x50000;  // an address that no list holds
constexpr TypeDef types[] = {
    {1, no_routine, 2, 0x117A0},              // health setter on later runs
    {2, 0x17514, 1, 0x117A0},                 // init ends the object at once
    {3, 0x11746, 1, no_routine},              // body template, fixed positions
    {4, no_routine + 0x10, 0, 0x23146},       // count down, then the attachment
    {5, no_routine + 0x20, 0, 0x17AF4},       // second scroll and the scrolled view test
    {6, no_routine + 0x30, 99, 0x117A0},      // a hundred entries
    {7, no_routine + 0x40, 0x0100, 0x117A0},  // whole count word 256, low byte 0
    {8, 0x4041A, 0, no_routine},              // template, position from the spawn parameters
    {9, 0x1C85E, 0, no_routine},              // template, speed 0x38, common init
    {10, 0x16726, 1, no_routine},             // part sprites from 0x1673A, then placed
    {11, 0x20E50, 0, no_routine},             // marks slot +48, then the part init
    {12, 0x1C874, 0, no_routine},             // template 0x1C902, speed 0x3D, common init
    {13, 0x1C88A, 0, no_routine},             // template 0x1C902, its own speed, common init
};

class ObjectRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    for (const TypeDef& t : types) {
      rom.put32(0x12756 + 8 * t.type, t.init_block);
      rom.put32(0x1275A + 8 * t.type, t.update);
      rom.put16(t.init_block, t.count);
    }
    // Template records of 28 bytes: word w of record r = 0x1000 r + w.
    for (u32 base : {0x11768u, 0x40436u, 0x1C902u, 0x1673Au})
      for (u32 r = 0; r < 2; r++)
        for (u32 w = 0; w < 14; w++)
          rom.put16(base + 28 * r + 2 * w, static_cast<u16>(0x1000 * (r + 1) + w));
    on_fiber::start(rom);
  }

  // Starts an object the way start_task does: status, clear flag bytes, parameter 3.
  static u32 start_object(u32 index, u8 type, u8 flags, u16 placement = 0) {
    u32 slot = task_slot_address(index);
    ram_write16(slot, static_cast<u16>(0x8000 | index));
    ram_write16(slot + 2, 0);
    ram_write32(slot + 12, u32{type} << 24 | u32{flags} << 16 | placement);
    ram_write16(slot + 62, 0xFFFF);
    return slot;
  }
  static u32 body_of(u32 slot) { return ram_read32(slot + 6); }
  // One run of the object's slot, on the program fiber.
  static void run(u32 slot) {
    on_fiber::run([=] { run_object<version_us>(slot); });
  }
};

// A generic handler is named with its 68000 address: the name's last five
// hexadecimal digits must be the address it is listed at.
void check_list(const ObjectRoutineEntry* list, u32 count, ObjectRoutine (*find)(u32)) {
  u32 named = 0;
  for (u32 i = 0; i < count; i++) {
    const ObjectRoutineEntry& e = list[i];
    ASSERT_NE(e.routine, nullptr) << e.name;
    EXPECT_EQ(find(e.address), e.routine) << e.name;
    if (i > 0) {
      EXPECT_LT(list[i - 1].address, e.address) << e.name;
    }
    const std::string name = e.name;
    const std::string tail = name.size() > 6 ? name.substr(name.size() - 6) : "";
    if (tail.size() == 6 && tail[0] == '_' && tail.find_first_not_of("0123456789abcdef", 1) == std::string::npos) {
      EXPECT_EQ(std::stoul(tail.substr(1), nullptr, 16), e.address) << e.name;
      named++;
    }
  }
  EXPECT_GT(named, count / 2);
}

TEST_F(ObjectRunnerTest, DispatchListsReachARoutineOfEachAddressesName) {
  check_list(object_update_list<version_us>(), object_update_count, &object_update_routine<version_us>);
  check_list(object_init_list<version_us>(), object_init_count, &object_init_routine<version_us>);
  // The runner's own entries and two of the shared routines.
  EXPECT_EQ(object_update_routine<version_us>(0x117A0), &object_update_117a0);
  EXPECT_EQ(object_update_routine<version_us>(0x23146), &object_update_23146<version_us>);
  EXPECT_EQ(object_init_routine<version_us>(0x17516), &object_init_17516);
  EXPECT_EQ(object_init_routine<version_us>(0x237E0), object_init_routine<version_us>(0x28664));  // boss_blast_init
  EXPECT_EQ(std::strcmp(object_update_list<version_us>()[object_update_count - 1].name,
                        "large_enemy_update_43676"), 0);
  for (u32 a : {0u, 0x0D1CCu, 0x0D1D0u, 0x43678u, no_routine}) {
    EXPECT_EQ(object_update_routine<version_us>(a), nullptr) << std::hex << a;
    EXPECT_EQ(object_init_routine<version_us>(a), nullptr) << std::hex << a;
  }
  EXPECT_EQ(object_init_routine<version_us>(0x0D246), object_update_routine<version_us>(0x0D246));  // end_object_now
}

TEST_F(ObjectRunnerTest, TypeZeroIsFreedAtItsFirstRun) {
  u32 slot = start_object(5, 0, 0);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(ram_read8(body_pool_a), 0);
}

TEST_F(ObjectRunnerTest, FirstRunTakesBodyThenLaterRunsScrollAndUpdate) {
  wr(scroll_base_step, u16{0x0040});
  ram_write16(0x102158, 0x8000);
  ram_write16(0x102198, 0x8000);
  ram_write8(body_pool_a, 0x80);  // entry 0 taken: the object gets entries 1 to 3
  u32 slot = start_object(7, 1, 0x00);
  run(slot);
  const u32 body = body_pool_a + 32;
  EXPECT_EQ(ram_read16(slot), 0x8007);
  EXPECT_EQ(ram_read8(slot + 2) & 1, 1);
  EXPECT_EQ(ram_read8(slot + 4), 2);
  EXPECT_EQ(ram_read8(slot + 5), 1);  // odd slot: player 2
  EXPECT_EQ(body_of(slot), body);
  EXPECT_EQ(ram_read16(slot + 62), 0);
  for (u32 e = 0; e < 3; e++) EXPECT_EQ(ram_read16(body + 32 * e), 0x8000) << e;
  EXPECT_EQ(ram_read16(body + 96), 0);
  EXPECT_EQ(ram_read16(body + 8), 0);   // not moved in the frame of its first run
  EXPECT_EQ(ram_read16(body + 24), 0);  // no update yet
  ram_write16(body + 8, 0x1000);
  run(slot);
  EXPECT_EQ(ram_read16(body + 8), 0x1000 - 0x40);
  EXPECT_EQ(ram_read16(body + 32 + 8), 0);  // only the first entry moves
  EXPECT_EQ(ram_read16(body + 24), 0x7FFF);
  EXPECT_EQ(ram_read16(body + 56), 0x7FFF);
  EXPECT_EQ(ram_read16(body + 88), 0);
}

TEST_F(ObjectRunnerTest, ScrollFlagsChooseWhatMovesWithTheGround) {
  wr(scroll_base, u16{0x0300});
  wr(scroll_base_step, u16{0x0010});
  struct Case {
    u8 flags;
    u16 after_init;
    u16 after_update;
  };
  const Case cases[] = {
      {0x00, 0x2000, 0x1FF0},
      {0x01, 0x1D00, 0x1CF0},  // on the ground: scroll_base once, after the init
      {0x05, 0x2000, 0x2000},  // bit 2: no correction, no scroll
      {0x41, 0x2000, 0x2000},  // bit 6 likewise
      {0x81, 0x1D00, 0x1CF0},  // pool B, on the ground
  };
  u32 index = 5;
  for (const Case& c : cases) {
    // This type takes its position from the spawn parameters at +16 and +18.
    u32 slot = start_object(index++, 8, c.flags);
    ram_write16(slot + 16, 0x1111);
    ram_write16(slot + 18, 0x2000);
    run(slot);
    u32 body = body_of(slot);
    EXPECT_EQ(ram_read16(body + 8), c.after_init) << int(c.flags);
    run(slot);
    EXPECT_EQ(ram_read16(body + 8), c.after_update) << int(c.flags);
    EXPECT_EQ(ram_read16(body + 6), 0x1111);
  }
}

TEST_F(ObjectRunnerTest, FlagsChooseThePool) {
  struct Case {
    u8 flags;
    u32 pool;
  };
  u32 index = 10;
  for (Case c : {Case{0x00, body_pool_a}, Case{0x04, body_pool_a}, Case{0x80, body_pool_b},
                 Case{0x84, body_pool_c}, Case{0xC4, body_pool_c}}) {
    board_reset_memory();
    u32 slot = start_object(index++, 1, c.flags);
    run(slot);
    EXPECT_EQ(body_of(slot), c.pool) << int(c.flags);
  }
}

TEST_F(ObjectRunnerTest, FullPoolDropsTheObjectWithoutInit) {
  // Pool C with a gap of two free entries: three are needed.
  for (u32 e = 0; e < body_pool_c_entries; e++)
    ram_write16(body_pool_c + 32 * e, e == 10 || e == 11 ? 0 : 0x8000);
  u32 slot = start_object(20, 1, 0x84);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(ram_read16(body_pool_c + 32 * 10), 0);
  EXPECT_EQ(ram_read8(slot + 5), 0);
  EXPECT_EQ(ram_read16(slot + 62), 0xFFFF);  // no further first-run work
  // Three free in a row at the pool's end fit.
  ram_write16(body_pool_c + 32 * 24, 0);
  ram_write16(body_pool_c + 32 * 23, 0);
  ram_write16(body_pool_c + 32 * 22, 0);
  slot = start_object(21, 1, 0x84);
  run(slot);
  EXPECT_EQ(body_of(slot), body_pool_c + 32 * 22);
}

TEST_F(ObjectRunnerTest, HundredEntriesFitOnlyAnEmptyPool) {
  u32 slot = start_object(5, 6, 0);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0x8005);
  EXPECT_EQ(ram_read8(slot + 4), 99);
  EXPECT_EQ(ram_read16(body_pool_a + 32 * 99), 0x8000);
  slot = start_object(6, 6, 0);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  // The whole count word is asked for: 257 entries do not fit, whatever the low byte.
  board_reset_memory();
  slot = start_object(7, 7, 0);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(ram_read16(body_pool_a), 0);
}

TEST_F(ObjectRunnerTest, InitThatEndsTheObjectSkipsTheRest) {
  u32 slot = start_object(8, 2, 0x01);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(ram_read16(body_pool_a), 0);
  EXPECT_EQ(ram_read16(body_pool_a + 32), 0);
}

TEST_F(ObjectRunnerTest, MissingUpdateStillScrolls) {
  wr(scroll_base_step, u16{0x0008});
  u32 slot = start_object(9, 3, 0);
  run(slot);
  u32 body = body_of(slot);
  // The template: record words into entry words, around the fixed positions.
  EXPECT_EQ(ram_read16(body + 0), 0x1000);
  EXPECT_EQ(ram_read16(body + 10), 0x1003);
  EXPECT_EQ(ram_read16(body + 30), 0x100D);
  EXPECT_EQ(ram_read16(body + 32 + 12), 0x2004);
  EXPECT_EQ(ram_read16(body + 6), 0x2800);
  EXPECT_EQ(ram_read16(body + 8), 0x1E00);
  EXPECT_EQ(ram_read16(body + 32 + 6), 0x3E00);
  EXPECT_EQ(ram_read16(body + 32 + 8), 0x1E00);
  run(slot);
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0x8009);
  EXPECT_EQ(ram_read16(body + 8), 0x1E00 - 16);
}

TEST_F(ObjectRunnerTest, CountDownBeforeTheAttachment) {
  u32 slot = start_object(11, 4, 0x40);
  run(slot);
  ram_write16(slot + 48, 2);
  run(slot);
  EXPECT_EQ(ram_read16(slot + 48), 1);
  run(slot);
  run(slot);
  run(slot);
  EXPECT_EQ(ram_read16(slot + 48), 0);
  EXPECT_EQ(ram_read16(slot), 0x800B);
}

TEST_F(ObjectRunnerTest, SecondScrollObjectEndsOutOfView) {
  ram_write16(0x1013C4, 0x0100);
  u32 slot = start_object(12, 5, 0x40);
  run(slot);
  u32 body = body_of(slot);
  ram_write16(body + 6, 0x2000);
  ram_write16(body + 8, 0x2000);
  run(slot);
  EXPECT_EQ(ram_read16(body + 6), 0x1F00);
  EXPECT_EQ(ram_read16(slot), 0x800C);
  ram_write16(body + 6, 0x6100);  // out of view once moved back: 0x6000
  run(slot);
  EXPECT_EQ(ram_read16(slot), 0);
  EXPECT_EQ(ram_read16(body), 0);
}

TEST_F(ObjectRunnerTest, RunnerInitsFromTemplates) {
  u32 slot = start_object(13, 8, 0x40);
  ram_write16(slot + 16, 0x0123);
  ram_write16(slot + 18, 0x0456);
  run(slot);
  u32 body = body_of(slot);
  EXPECT_EQ(ram_read16(body + 6), 0x0123);
  EXPECT_EQ(ram_read16(body + 8), 0x0456);
  EXPECT_EQ(ram_read16(body), 0x1000);
  slot = start_object(14, 9, 0x40, 0x0021);
  run(slot);
  body = body_of(slot);
  EXPECT_EQ(ram_read8(body + 26), 0x38);
  EXPECT_EQ(ram_read8(body + 27), 0x21);  // the launch direction, slot byte +15, over the record's
  slot = start_object(15, 10, 0x40);
  run(slot);
  body = body_of(slot);
  EXPECT_EQ(ram_read16(body + 32 + 10), 0x2003);
  EXPECT_EQ(ram_read32(body + 32 + 6), ram_read32(body + 6));  // placed with entry 0
  slot = start_object(16, 11, 0x40);
  ram_write16(slot + 48, 0x1230);
  run(slot);
  EXPECT_EQ(ram_read16(slot + 48), 0x1330);  // bit 0 of the byte at +48, the high byte
}

// The three inits of the launched craft take the template at 0x1C902; two set
// the first entry's speed byte over the template's.
TEST_F(ObjectRunnerTest, TheLaunchedCraftsInitsTakeTheirTemplateAndSpeed) {
  const std::pair<u8, u8> cases[] = {{9, 0x38}, {12, 0x3D}, {13, 0x10}};  // 0x10: template word 13's high byte
  for (const auto& [type, speed] : cases) {
    const u32 slot = start_object(14, type, 0x40, 0x0021);
    run(slot);
    const u32 body = body_of(slot);
    EXPECT_EQ(ram_read16(body), 0x1000) << int{type};
    EXPECT_EQ(ram_read16(body + 10), 0x1003) << int{type};
    EXPECT_EQ(ram_read8(body + 26), speed) << int{type};
    EXPECT_EQ(ram_read8(body + 27), 0x21) << int{type};
    on_fiber::run([=] { end_object(slot); });
  }
}

// A type the table does not define may hand the runner a pointer outside the
// program ROM and work RAM (the debug spawner passes any type): its count word
// is read through the bus as the board would, and the program goes on.
TEST(ObjectRunnerUndefinedType, AnUnmappedInitPointerStopsNothing) {
  TestRom rom;
  rom.put32(0x12756 + 8 * 0xC8, 0x00F00000);
  rom.put32(0x1275A + 8 * 0xC8, 0x00F00010);
  on_fiber::start(rom);
  const u32 slot = task_slot_address(20);
  ram_write16(slot, 0x8014);
  ram_write16(slot + 2, 0);
  ram_write32(slot + 12, 0xC8000000);
  ram_write16(slot + 62, 0xFFFF);
  on_fiber::run([=] { run_object<version_us>(slot); });
  EXPECT_EQ(board_memory.last_unmapped_read, 0x00F00000u);
  on_fiber::run([=] { run_object<version_us>(slot); });  // its update, if it lives, runs nothing
  SUCCEED();
}

}  // namespace startup_objects_runner_test
