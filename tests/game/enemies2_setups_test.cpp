// The set-ups of the second block's types: the template (a fixed count where
// the type has one, whatever its header says), the entries written directly,
// the slot words, the countdowns shortened by a rank byte (wrapping), the
// claim, the data behind the template and the placement; the type that faces
// the other way low in the stage and waits longer on a round progress.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies2_setups_test {

constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u16 pattern = 0x5A5A;
constexpr u8 template_byte = 20;

using EntryByte = std::pair<u8, u8>;        // entry, byte offset
using EntryWord = std::tuple<u8, u8, u16>;  // entry, word offset, value
using SlotWord = std::pair<u8, u16>;        // offset, value

struct SetupCase {
  const char* name;
  void (*init)(u32, u32);
  u32 records;
  u8 n;       // the header's count: entries less one
  u8 copied;  // template records copied
  std::vector<EntryByte> rank_steps;
  std::vector<EntryByte> effective_steps;
  std::vector<SlotWord> slot_words;
  std::vector<EntryWord> words;  // written directly
  bool data_pointer = false;     // slot long +54 = just past the template
  bool claim = false;            // slot word +22 = the claim
  u16 large_count = 0;           // large_enemy_count afterwards, from 0
};

const std::vector<EntryWord> entries_16aae = {
    {3, 0, 0x8000}, {3, 2, 0x2E10}, {3, 4, 0x006C}, {3, 10, 0x0301}, {3, 12, 0xFA00}, {3, 14, 0xFE00},
    {4, 0, 0x8000}, {4, 2, 0x2E10}, {4, 4, 0x00AE}, {4, 10, 0x0202}, {4, 12, 0xFC00}, {4, 14, 0xF200},
    {5, 0, 0x8000}, {5, 2, 0x2E10}, {5, 4, 0x00B2}, {5, 10, 0x0203}, {5, 12, 0xFC00}, {5, 14, 0x0600}};
const std::vector<EntryWord> entries_1702c = {
    {0, 28, 41},     {1, 0, 0x8000},  {1, 2, 0x3320}, {1, 4, 0x03C1}, {1, 10, 0x0302}, {1, 12, 0}, {1, 14, 0xFC00},
    {2, 0, 0x8000},  {2, 2, 0x3420},  {2, 4, 0x03F1}, {2, 10, 0x0302}, {2, 12, 0},     {2, 14, 0xFC00}};

// Entries set up as sprites: word +0, the attribute, code, size and offsets.
std::vector<EntryWord> sprites(std::initializer_list<u8> entries, u16 flags, u16 attribute, u16 code, u16 size,
                               u16 x_offset, u16 y_offset) {
  std::vector<EntryWord> out;
  for (const u8 k : entries)
    for (const auto& [o, v] : {std::pair<u8, u16>{0, flags}, {2, attribute}, {4, code}, {10, size}, {12, x_offset},
                               {14, y_offset}})
      out.push_back({k, o, v});
  return out;
}
std::vector<EntryWord> joined(std::initializer_list<std::vector<EntryWord>> parts) {
  std::vector<EntryWord> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Entries of which the set-up writes only word +0 (in use) and the attribute.
std::vector<EntryWord> plain(std::initializer_list<u8> entries, u16 attribute) {
  std::vector<EntryWord> out;
  for (const u8 k : entries) out.insert(out.end(), {{k, 0, 0x8000}, {k, 2, attribute}});
  return out;
}
std::vector<EntryWord> words_of(std::initializer_list<u8> entries, std::initializer_list<std::pair<u8, u16>> words) {
  std::vector<EntryWord> out;
  for (const u8 k : entries)
    for (const auto& [o, v] : words) out.push_back({k, o, v});
  return out;
}

// The three large enemies' entries past their records: launchers, trail
// sprites and the turrets that rest on their blast scripts' ends.
const std::vector<EntryWord> entries_146fe = {
    {3, 0, 0x8000}, {3, 2, 0x3730}, {3, 10, 0x0201}, {3, 12, 0x0400}, {3, 14, 0xFA00},
    {4, 0, 0x8000}, {4, 2, 0x3734}, {4, 10, 0x0201}, {4, 12, 0x0400}, {4, 14, 0x0200}};
const std::vector<EntryWord> entries_14a94 = joined(
    {{{5, 0, 0x8000}, {5, 2, 0x2434}, {5, 10, 0x0302}, {5, 12, 0x0200}, {5, 14, 0xF800},
      {6, 0, 0x8000}, {6, 2, 0x2430}, {6, 10, 0x0302}, {6, 12, 0x0201}, {6, 14, 0x0000}},
     plain({7, 8}, 0x3730), sprites({9, 10}, 0x8093, 0x2430, 0x3775, 0x0202, 0xFC00, 0xFC00),
     words_of({9, 10}, {{16, 0}, {18, 0}, {20, 0}, {22, 0}, {24, 0}, {26, 0x0020}, {28, 0x0080}, {30, 0x2002}})});
const std::vector<EntryWord> entries_15272 = joined(
    {sprites({3}, 0x8000, 0x2E34, 0x046F, 0x0402, 0xF000, 0xF600),
     sprites({4}, 0x8000, 0x2E30, 0x046F, 0x0402, 0xF001, 0x0200),
     sprites({5, 6}, 0x8083, 0x2E30, 0x3775, 0x0202, 0xFC00, 0xFC00),
     words_of({5, 6}, {{20, 0}, {22, 0}, {26, 0x0020}, {28, 0x0080}, {30, 0x2003}}), plain({7, 8}, 0x3730)});

const SetupCase setup_cases[] = {
    {"init_146fe", &large_enemy_init_146fe<version_us>, 0x14762, 4, 3, {}, {},
     {{24, 0}, {32, 0}, {40, 6}, {48, 2}}, entries_146fe},
    {"init_14a94", &large_enemy_init_14a94<version_us>, 0x14B68, 10, 5, {}, {}, {{24, 0}, {26, 0}, {28, 0}},
     entries_14a94, false, false, 1},
    {"init_15272", &large_enemy_init_15272<version_us>, 0x15356, 8, 3, {}, {},
     {{24, 0}, {26, 0}, {28, 0}, {32, 0}, {34, 0}, {40, 0}, {42, 0}, {48, 0x0100}, {50, 0}}, entries_15272},
    {"init_16aae", &large_enemy_init_16aae<version_us>, 0x16B3C, 5, 3, {}, {{0, 31}},
     {{24, 0}, {26, 0}, {28, 0}, {30, 0}, {32, 144}, {34, 0}, {46, 0}, {56, 0}}, entries_16aae},
    {"init_1702c", &large_enemy_init_1702c<version_us>, 0x1709E, 2, 1, {}, {{0, 31}},
     {{24, 0}, {26, 0}, {28, 0}, {30, 0}, {32, 112}, {34, 0}}, entries_1702c},
    {"init_1742c", &enemy_init_1742c<version_us>, 0x1746A, 1, 2, {}, {}, {}, {{0, 2, 0x2B14}, {0, 28, 0x342B}}},
    {"init_1744c", &enemy_init_1744c<version_us>, 0x1746A, 1, 2, {}, {}, {}, {{0, 2, 0x3014}, {0, 28, 0x2F30}}},
    {"init_113d4", &enemy_init_113d4<version_us>, 0x1140A, 2, 3, {{1, 30}, {1, 31}, {2, 30}, {2, 31}}, {}, {}, {},
     true, true},
    {"init_17c50", &enemy_init_17c50<version_us>, 0x17C70, 0, 1, {}, {}, {{22, 0}, {24, 0}, {32, 168}}, {}},
    {"init_18878", &enemy_init_18878<version_us>, 0x188A2, 1, 2, {}, {},
     {{22, 0}, {24, 0xFFFF}, {26, 0}, {28, 0}, {32, 112}}, {}},
    {"init_190d8", &enemy_init_190d8<version_us>, 0x1912C, 1, 2, {}, {},
     {{22, 0}, {24, 0}, {26, 0}, {28, 0}, {32, 15}, {40, 0}}, {}},
};

class Setups : public testing::Test {
 protected:
  static u32 object() { return task_slot_address(10); }
  // Records of flags 0x8000 and every other byte 20 (but the attribute word,
  // where given), and one more record past them that a copy of the header's
  // count would take.
  void start(u32 records, u8 copied, u16 y = 0x0E00, u16 attribute = 0x1414) {
    TestRom rom;
    std::vector<enemy_rom::TemplateRecord> list;
    for (u32 k = 0; k < copied; k++) {
      enemy_rom::TemplateRecord r{.flags = 0x8000};
      r.code = r.size = r.x_offset = r.y_offset = r.timer = r.scroll_step = r.health = 0x1414;
      r.attribute = attribute;
      r.script = 0x14141414;
      r.speed = r.direction = template_byte;
      for (u8& b : r.bytes) b = template_byte;
      list.push_back(r);
    }
    list.push_back({.flags = 0x8123, .code = 0x0BAD, .timer = 0x0BAD});
    enemy_rom::put_template(rom, records, list);
    enemy_rom::put_placement(rom, 0x1000, y, {0x10, 0x01});
    enemy_rom::start(rom);
    for (u32 a = body; a < body + 12 * body_entry_size; a++) ram_write8(a, 0xA5);
    enemy_rom::make_init_slot(object(), body, pattern);
    wr(map_cell_flags[0], u16{0x8000});
    wr(map_cell_flags[1], u16{0x0ABC});
  }
  void run(void (*init)(u32, u32), u8 n) { enemy_rom::run_init(init, object(), body, n); }
  static u8 entry_byte(u32 k, u32 offset) { return ram_read8(body + k * body_entry_size + offset); }
  static u16 entry_word(u32 k, u32 offset) { return ram_read16(body + k * body_entry_size + offset); }
};

class SetupTable : public Setups, public testing::WithParamInterface<SetupCase> {};

TEST_P(SetupTable, TemplateDirectEntriesSlotWordsRankStepsAndPlacement) {
  const SetupCase& c = GetParam();
  start(c.records, c.copied);
  wr(rank, u8{63});
  wr(rank_effective, u8{7});
  wr(stage_progress, u16{1});
  run(c.init, c.n);
  const u32 s = object();
  auto written = [&](u32 k, u32 offset) {
    for (const auto& [entry, o, value] : c.words)
      if (entry == k && (o == offset || o + 1u == offset)) return true;
    return false;
  };
  for (u32 k = 0; k <= c.n; k++) {
    SCOPED_TRACE(k);
    if (k < c.copied) {
      if (!written(k, 0)) {
        EXPECT_EQ(entry_word(k, 0), 0x8000);
      }
      for (u32 b = 2; b < 32; b++) {
        if (b == 6 || b == 7 || b == 8 || b == 9 || written(k, b)) continue;
        u8 want = template_byte;
        for (const EntryByte& e : c.rank_steps)
          if (e.first == k && e.second == b) want = 213;  // 20 - 63, wrapped
        for (const EntryByte& e : c.effective_steps)
          if (e.first == k && e.second == b) want = template_byte - 7;
        EXPECT_EQ(entry_byte(k, b), want) << "+" << b;
      }
    } else {
      // Beyond the fixed count: only the direct words, the rest as the pool held it.
      for (const u32 o : {16u, 24u}) {
        if (!written(k, o)) {
          EXPECT_EQ(entry_word(k, o), 0xA5A5) << "+" << o;
        }
      }
    }
    EXPECT_EQ(entry_word(k, 6), 0x1000);  // every entry placed
    EXPECT_EQ(entry_word(k, 8), 0x0E00);
  }
  for (const auto& [entry, offset, value] : c.words) EXPECT_EQ(entry_word(entry, offset), value);
  // The entry past the last is left as the pool held it, every byte.
  for (u32 b = 0; b < 32; b++) EXPECT_EQ(entry_byte(c.n + 1, b), 0xA5) << "entry past the last, +" << b;
  // The slot words it names, and no other (long +54 is the words +54 and +56).
  const u32 past_template = c.records + 28u * c.copied;
  for (u32 o = 22; o <= 60; o += 2) {
    u16 want = pattern;
    if (c.claim && o == 22) want = 0x0ABC;
    if (c.data_pointer && o == 54) want = static_cast<u16>(past_template >> 16);
    if (c.data_pointer && o == 56) want = static_cast<u16>(past_template);
    for (const SlotWord& w : c.slot_words)
      if (w.first == o) want = w.second;
    EXPECT_EQ(ram_read16(s + o), want) << "slot +" << o;
  }
  EXPECT_EQ(rd(large_enemy_count), c.large_count);
  EXPECT_EQ(rd(object_motion_script, s), 0x046004u);
  EXPECT_EQ(ram_read8(s + 63), 1);
}

INSTANTIATE_TEST_SUITE_P(Setups, SetupTable, testing::ValuesIn(setup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The flip bit (0x04 of byte +3) on both entries, from records without it,
// and not on the pool entry after them.
TEST_F(Setups, Init190d8FacesTheOtherWayFromY0x1E00) {
  for (const auto& [y, flipped] : {std::pair<u16, bool>{0x1DFF, false}, {0x1E00, true}}) {
    SCOPED_TRACE(y);
    start(0x1912C, 2, y, 0x1410);
    ram_write8(body + 2 * body_entry_size + 3, 0x10);
    run(&enemy_init_190d8<version_us>, 1);
    EXPECT_EQ(rd(object_word_40, object()), flipped ? 1 : 0);
    for (u32 k = 0; k < 2; k++) EXPECT_EQ(entry_byte(k, 3), flipped ? 0x14 : 0x10) << k;
    EXPECT_EQ(entry_byte(2, 3), 0x10);
  }
}

TEST_F(Setups, Init190d8Waits79FramesWhenTheProgressIsAMultipleOf8) {
  for (const auto& [progress, wait] : {std::pair<u16, u16>{0x0138, 79}, {0x0139, 15}}) {
    start(0x1912C, 2);
    wr(stage_progress, progress);
    run(&enemy_init_190d8<version_us>, 1);
    EXPECT_EQ(rd(object_word_32, object()), wait) << progress;
  }
}

TEST_F(Setups, Init113d4WithEveryClaimTakenKeeps0xFFFF) {
  start(0x1140A, 3);
  for (u32 k = 0; k < map_cell_flags.count; k++) wr(map_cell_flags[k], u16{0x8000});
  run(&enemy_init_113d4<version_us>, 2);
  EXPECT_EQ(rd(object_word_22, object()), 0xFFFF);
  EXPECT_EQ(rd(object_rom_data, object()), 0x1140Au + 3 * 28);
}

}  // namespace enemies2_setups_test
