// The set-up routines of the block's types: each fills its template, lowers
// its named countdowns by the rank, keeps the address past its template where
// its update reads further data, claims, writes only its own slot words, is
// tougher outside stage 0 where its type is, and places the object.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies1_setups_test {

constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 pattern = 0x5A5A;
constexpr u8 template_byte = 20;
constexpr u16 template_health = 0x1414;
// A marker for the expected values only: the table test replaces it with the stage of the current
// pass before it compares.
constexpr u16 the_stage = 0xEEEE;  // a slot word that holds the stage
constexpr u16 claimed = 0x0ABC;    // the free claim word's value
constexpr u32 placement_base = 0x046000;

using EntryByte = std::pair<u8, u8>;            // entry, byte offset
using EntryWord = std::tuple<u8, u8, u16>;      // entry, word offset, value
using SlotWord = std::pair<u8, u16>;            // offset, value

// What one set-up must leave behind. n is the number of the last entry, so the template has n + 1
// records. rank_steps name bytes lowered by rank and effective_steps bytes lowered by
// rank_effective. Slot words not listed are expected to be untouched, so a set-up that writes a
// new one needs its row changed.
struct SetupCase {
  const char* name;
  void (*init)(u32, u32);
  u32 records;
  u8 n;
  bool data_pointer;  // slot long +54 = just past the template
  std::vector<EntryByte> rank_steps;
  std::vector<EntryByte> effective_steps;
  std::vector<SlotWord> slot_words;
  std::vector<EntryWord> words;        // in every stage
  std::vector<EntryWord> stage_words;  // outside stage 0 only
  bool claim = false;
  bool large = false;  // large_enemy_count + 1
  u16 y = 0x0E00;
};

// Most values are given relative to the template: template_health + 800 means that the set-up adds
// 800 outside stage 0. Rows without the large flag expect large_enemy_count to stay 0.
const SetupCase setup_cases[] = {
    {"init_0df0c", &enemy_init_0df0c<version_us>, 0x0DF38, 2, true, {{1, 31}, {2, 31}}, {}, {{24, 2}, {26, 3}}, {}, {}},
    {"init_0e27c", &large_enemy_init_0e27c<version_us>, 0x0E2A0, 0, true, {{0, 30}, {0, 31}}, {}, {}, {}, {}},
    {"init_0e5d6", &large_enemy_init_0e5d6<version_us>, 0x0E622, 3, true, {{1, 30}, {1, 31}}, {}, {{32, the_stage}}, {},
     {{0, 24, template_health + 800}, {1, 24, template_health + 400}, {1, 28, 0x0404}, {2, 18, 0x0606}, {3, 18, 0x0606}}},
    {"init_0ec0a", &item_carrier_init_0ec0a<version_us>, 0x0EC40, 2, true, {{1, 30}, {1, 31}, {2, 30}, {2, 31}}, {}, {}, {},
     {}, true},
    {"init_0efae", &enemy_init_0efae<version_us>, 0x0EFF4, 0, true, {{0, 31}}, {}, {{24, 0xFFFF}, {26, 6}}, {}, {}, true},
    {"init_0f47a", &large_enemy_init_0f47a<version_us>, 0x0F510, 3, true, {{0, 31}}, {{3, 31}},
     {{24, 0x2A35}, {26, 7000}, {28, 0x060E}, {30, 2}, {32, 0}, {34, 0x6400}, {36, 0}}, {}, {}, true, true},
    {"init_0fa72", &large_enemy_init_0fa72<version_us>, 0x0FAA6, 4, true, {{1, 21}, {2, 21}, {3, 21}, {4, 21}}, {},
     {{22, 0}, {36, 0}}, {}, {}},
    {"init_101c8", &enemy_init_101c8<version_us>, 0x101DE, 0, true, {}, {}, {}, {}, {}},
    {"init_10526", &enemy_init_10526<version_us>, 0x10564, 0, false, {}, {}, {{22, 0}, {24, 0}},
     {{0, 0, 0x8445}, {0, 4, 0x0C2E}, {0, 28, 0}}, {}, false, false, 0x0EA0},
    {"init_1068e", &large_enemy_init_1068e<version_us>, 0x106BA, 0, true, {{0, 30}}, {}, {{24, 0}, {26, 0}}, {}, {},
     false, true},
    {"init_0db34", &enemy_init_0db34<version_us>, 0x0DB86, 3, false, {{2, 28}, {2, 29}}, {}, {{26, the_stage}}, {},
     {{1, 24, template_health + 4000}, {2, 30, 0x0606}}},
    {"init_11682", &enemy_init_11682<version_us>, 0x11698, 0, false, {}, {}, {{22, 0}}, {}, {}},
    {"init_117b0", &enemy_init_117b0<version_us>, 0x117D2, 0, false, {{0, 30}}, {}, {{24, 0}}, {}, {}},
    {"init_11920", &enemy_init_11920<version_us>, 0x11958, 0, false, {{0, 30}}, {}, {{24, 0}}, {}, {}},
    {"init_11d54", &enemy_init_11d54<version_us>, 0x11D70, 0, true, {}, {}, {{24, 0}}, {}, {}},
    {"init_12000", &enemy_init_12000<version_us>, 0x1203A, 0, false, {{0, 28}, {0, 29}}, {}, {{26, the_stage}, {28, 0}},
     {}, {{0, 24, template_health + 300}, {0, 30, 0x0404}}},
    {"init_1219c", &enemy_init_1219c<version_us>, 0x121C0, 0, false, {{0, 28}, {0, 29}}, {}, {{28, 0}}, {}, {}},
    {"init_12308", &object_init_12308<version_us>, 0x1231C, 0, false, {}, {}, {}, {}, {}},
    {"init_1237e", &enemy_init_1237e<version_us>, 0x123A2, 0, false, {{0, 28}, {0, 29}}, {}, {{22, 0}}, {}, {}},
    // The two-part ground enemy's set-ups write its kill's points, 2000, into
    // slot long +24; the carriers' set-ups lower their guns' delay and reload.
    {"init_0d5bc", &enemy_init_0d5bc<version_us>, 0x0D5E4, 1, false, {{0, 30}}, {}, {{22, 0}, {24, 0}, {26, 0x2000}}, {},
     {}},
    {"init_0d7fe", &enemy_init_0d7fe<version_us>, 0x0D822, 1, false, {{0, 30}}, {}, {{24, 0}, {26, 0x2000}}, {}, {}},
    {"init_0d85c", &enemy_init_0d85c<version_us>, 0x0D8AE, 2, false, {{1, 28}, {1, 29}}, {}, {{26, the_stage}}, {},
     {{0, 24, template_health + 2000}, {1, 30, 0x0404}}},
    {"init_0dcb4", &enemy_init_0dcb4<version_us>, 0x0DCD4, 1, false, {{1, 28}, {1, 29}}, {}, {}, {}, {}},
};

class Setups : public testing::Test {
 protected:
  static u32 object() { return task_slot_address(10); }
  // Every template record: flags 0x8000, every other byte 20.
  static void put_template(TestRom& rom, u32 records, u8 n) {
    // Runs to n inclusive. With 20 in every byte after the flags each template word reads 0x1414,
    // so the expected values need no knowledge of which record byte goes to which place in the
    // entry.
    for (u32 k = 0; k <= n; k++) {
      const u32 r = records + 28 * k;
      rom.put16(r, 0x8000);
      for (u32 b = 2; b < 28; b++) rom.put8(r + b, template_byte);
    }
  }
  // Stage 0 and 1 place from one record at index 0: x 0x1000, y 0x0E00, a
  // script of one step in direction 16.
  static void put_placement(TestRom& rom) {
    // The stages share one record, so the position checks are the same for each stage value a test
    // sets.
    for (u32 s = 0; s < 5; s++) {
      rom.put32(placement_offset_table + 4 * s, placement_base - 0x100);
      rom.put32(placement_base_table + 4 * s, placement_base);
    }
    rom.put16(placement_base, 0x2000);
    rom.put16(placement_base + 2, 0x3000);
    rom.put8(placement_base + 4, 0x10);
    rom.put8(placement_base + 5, 0x01);
  }
  // The template must already be in the ROM, since the ROM is loaded here. Stage and rank are set
  // to 0 here, so a test writes its own values after this call.
  void start(TestRom& rom) {
    put_placement(rom);
    on_fiber::start(rom);
    // The pool is zeroed, so each entry is free to claim and a write past an object's last entry
    // shows as a word other than 0.
    for (u32 a = body_pool_a; a < body_pool_a + body_pool_a_entries * body_entry_size; a += 2) ram_write16(a, 0);
    enemy_rom::make_init_slot(object(), body, pattern);
    // Cells with bit 15 set count as taken. Only cell 1 is left free, so a claim must find that
    // one and store its value, 0x0ABC, in slot word +22.
    for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
    wr(map_cell_flags[1], claimed);
    for (const RamWord w : {stage, stage_progress, large_enemy_count, objects_frozen, random_state}) wr(w, u16{0});
    wr(rank, u8{0});
    wr(rank_effective, u8{0});
  }
  void run(void (*init)(u32, u32), u8 n) { enemy_rom::run_init(init, object(), body, n); }
  static u8 entry_byte(u32 k, u32 offset) { return ram_read8(body + k * body_entry_size + offset); }
  static u16 entry_word(u32 k, u32 offset) { return ram_read16(body + k * body_entry_size + offset); }
};

class SetupTable : public Setups, public testing::WithParamInterface<SetupCase> {};

TEST_P(SetupTable, RankStepsSlotWordsStagesAndPlacement) {
  const SetupCase& c = GetParam();
  // Stage 0 must leave the words in stage_words at their template value and stage 1 must change
  // them, so each row checks both sides of that choice.
  for (const u16 stage_value : {u16{0}, u16{1}}) {
    SCOPED_TRACE(stage_value);
    TestRom rom;
    put_template(rom, c.records, c.n);
    start(rom);
    wr(stage, stage_value);
    // The two ranks differ, so a byte lowered by the wrong one shows: 20 less 63 wraps to 213,
    // while 20 less 7 is 13.
    wr(rank, u8{63});
    wr(rank_effective, u8{7});
    run(c.init, c.n);
    const u32 s = object();
    // Rank steps wrap below 0: 20 less 63 is 213.
    for (u32 k = 0; k <= c.n; k++)
      for (u32 b = 28; b < 32; b++) {
        u8 want = template_byte;
        for (const EntryByte& e : c.rank_steps)
          if (e.first == k && e.second == b) want = 213;
        for (const EntryByte& e : c.effective_steps)
          if (e.first == k && e.second == b) want = template_byte - 7;
        // A byte that lies in a listed word is skipped here, since the word loops below compare it
        // whole. A word at +28, for example, covers bytes 28 and 29.
        bool written = false;
        for (const std::vector<EntryWord>* list : {&c.words, &c.stage_words})
          for (const auto& [entry, offset, value] : *list)
            if (entry == k && (offset == b || offset + 1u == b)) written = true;
        if (!written) {
          EXPECT_EQ(entry_byte(k, b), want) << "entry " << k << " +" << b;
        }
      }
    // Byte 21 lies outside the range of 28 to 31 checked above, so its rank steps are compared
    // separately.
    for (const EntryByte& e : c.rank_steps)
      if (e.second == 21) {
        EXPECT_EQ(entry_byte(e.first, 21), 213);
      }
    for (const auto& [entry, offset, value] : c.words) EXPECT_EQ(entry_word(entry, offset), value);
    for (const auto& [entry, offset, value] : c.stage_words) {
      // Both arms come to 0x1414, as the template holds the same byte throughout; the rows only
      // name the health word on its own.
      const u16 template_word = offset == 24 ? template_health : static_cast<u16>(template_byte * 0x0101);
      EXPECT_EQ(entry_word(entry, offset), stage_value != 0 ? value : template_word) << "entry " << u32{entry};
    }
    // The slot words it names, and no other.
    for (u32 o = 22; o <= 36; o += 2) {
      // Each word starts out as the fill pattern and is replaced only if the row names it, so an
      // unlisted write by a set-up fails here.
      u16 want = pattern;
      if (c.claim && o == 22) want = claimed;
      for (const SlotWord& w : c.slot_words)
        if (w.first == o) want = w.second == the_stage ? stage_value : w.second;
      EXPECT_EQ(ram_read16(s + o), want) << "slot +" << o;
    }
    // The pointer is the address just after n + 1 records of 28 bytes: for 0x0E622 with n = 3 that
    // is 0x0E692. Types that keep no pointer must leave the pattern in the slot long.
    EXPECT_EQ(rd(object_rom_data, s), c.data_pointer ? c.records + 28u * (c.n + 1) : 0x5A5A5A5Au);
    EXPECT_EQ(rd(large_enemy_count), c.large ? 1 : 0);
    EXPECT_EQ(rd(body_x, body), 0x1000);
    EXPECT_EQ(rd(body_y, body), c.y);
    EXPECT_EQ(rd(object_motion_script, s), placement_base + 4);
  }
}

// A set-up writes only its own object's entries: the entry just past the
// last one belongs to another object.
TEST_P(SetupTable, NothingPastTheLastEntry) {
  const SetupCase& c = GetParam();
  TestRom rom;
  // One record more than the set-up needs is put in the ROM. A loop that runs one entry too far
  // would find valid data there and leave traces in the zeroed entry that is checked.
  put_template(rom, c.records, static_cast<u8>(c.n + 1));
  start(rom);
  // Stage 1 and ranks above 0 make the set-ups take their extra steps too, so those writes are
  // checked for overrun as well.
  wr(stage, u16{1});
  wr(rank, u8{63});
  wr(rank_effective, u8{7});
  run(c.init, c.n);
  for (u32 b = 0; b < body_entry_size; b += 2) EXPECT_EQ(entry_word(c.n + 1u, b), 0) << "+" << b;
}

INSTANTIATE_TEST_SUITE_P(Setups, SetupTable, testing::ValuesIn(setup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Setups, RankZeroLeavesTheTemplate) {
  TestRom rom;
  put_template(rom, 0x0FAA6, 4);
  start(rom);
  run(&large_enemy_init_0fa72<version_us>, 4);
  for (u32 k = 1; k <= 4; k++) EXPECT_EQ(entry_byte(k, 21), template_byte);
}

// The late value replaces the word before the rank is taken off, so both cases end 5 lower: 0x1414
// gives 0x140F and 0x4080 gives 0x407B. 0x017F is the last progress value that keeps the
// template's word.
TEST_F(Setups, Init0efaeTakesTheLateWord30FromStageProgress0x180) {
  for (const auto& [progress, word30] : {std::pair<u16, u16>{0x017F, 0x1414 - 5}, {0x0180, 0x4080 - 5}}) {
    TestRom rom;
    put_template(rom, 0x0EFF4, 0);
    start(rom);
    wr(stage_progress, progress);
    wr(rank, u8{5});
    run(&enemy_init_0efae<version_us>, 0);
    EXPECT_EQ(entry_word(0, 30), word30) << progress;
  }
}

// Stage 3 has its own set of the seven slot words from +24 to +36, and its own health and
// attribute byte. That byte goes to entries 0 and 3 only, which the check of entry 1 confirms. The
// rank stays 0, so the values appear without a rank step.
TEST_F(Setups, Init0f47aInStage3) {
  TestRom rom;
  put_template(rom, 0x0F510, 3);
  start(rom);
  wr(stage, u16{3});
  run(&large_enemy_init_0f47a<version_us>, 3);
  const u32 s = object();
  const std::vector<u16> words = {0x1B04, 0x0300, 0x0183, 0, 0, 0x3400, 1};
  for (u32 k = 0; k < words.size(); k++) EXPECT_EQ(ram_read16(s + 24 + 2 * k), words[k]) << k;
  EXPECT_EQ(entry_byte(0, 2), 0x1B);
  EXPECT_EQ(entry_byte(3, 2), 0x1B);
  EXPECT_EQ(entry_byte(1, 2), template_byte);
  EXPECT_EQ(entry_word(0, 24), 0x0400);
  EXPECT_EQ(entry_byte(0, 30), 1);
}

// Here the health is set outright to 400 and not added to the template's 0x1414. The rank step
// still applies to byte 30: 20 less 2 is 18.
TEST_F(Setups, Init11920InStage4HasHealth400) {
  TestRom rom;
  put_template(rom, 0x11958, 0);
  start(rom);
  wr(stage, u16{4});
  wr(rank, u8{2});
  run(&enemy_init_11920<version_us>, 0);
  EXPECT_EQ(entry_word(0, 24), 400);
  EXPECT_EQ(entry_word(0, 28), 3);
  EXPECT_EQ(entry_byte(0, 30), template_byte - 2);
}

// The random byte is read as signed and its sign dropped: 0x80 gives 128, 0xFF gives 1 and 5 stays
// 5. Each unit adds 9 to the word at +4 and takes 2 off the one at +18, so 128 turns 0x1414 into
// 0x1894 and 0x1314.
TEST_F(Setups, Init0db34StartPhaseByTheRandomBytesMagnitude) {
  for (const auto& [random, grow] : {std::pair<u8, u16>{0x80, 128}, {0xFF, 1}, {0x05, 5}}) {
    TestRom rom;
    put_template(rom, 0x0DB86, 3);
    // Put before start(), which loads the ROM and sets random_state to 0, so that each pass draws
    // from the same state and only this byte differs.
    rom.put8(0x3C99, random);
    start(rom);
    run(&enemy_init_0db34<version_us>, 3);
    EXPECT_EQ(entry_word(3, 4), static_cast<u16>(template_health + 9 * grow)) << u32{random};
    EXPECT_EQ(entry_word(3, 18), static_cast<u16>(template_health - 2 * grow)) << u32{random};
  }
}

TEST_F(Setups, NoFreeClaimLeaves0xFFFFAndTheObjectIsPlaced) {
  TestRom rom;
  put_template(rom, 0x0EC40, 2);
  start(rom);
  // This takes the one cell that start() left free. The set-up then records 0xFFFF in place of a
  // cell's value and carries on, so code that uses slot word +22 has to expect it.
  wr(map_cell_flags[1], u16{0x8000});
  run(&item_carrier_init_0ec0a<version_us>, 2);
  EXPECT_EQ(rd(object_word_22, object()), 0xFFFF);
  EXPECT_EQ(rd(body_x, body), 0x1000);
}

// A step in direction 16 adds 8 times the speed to y: 8 times 20 is 0xA0, which turns 0x0E00 into
// 0x0EA0. The table row for this type expects the same y, so the two must be changed together.
TEST_F(Setups, Init10526TakesItsFirstMotionStepInTheSetUpFrame) {
  TestRom rom;
  put_template(rom, 0x10564, 0);
  start(rom);
  run(&enemy_init_10526<version_us>, 0);
  // Placed at y 0x0E00, then one step in direction 16 at speed 20.
  EXPECT_EQ(rd(body_y, body), 0x0E00 + 8 * template_byte);
  EXPECT_EQ(rd(object_motion_counter, object()), 1);
}

}  // namespace enemies1_setups_test
