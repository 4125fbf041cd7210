// The set-ups of the scripted carrier, the large four-gun enemy and the
// walking figure: the template by its count, the entries and slot words they
// write, and the placement.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies3_setups_test {

constexpr u32 body = body_pool_a + 10 * body_entry_size;
// Stands in every slot word before the set-up runs, so a word that no case lists must still read
// 0x5A5A afterwards.
constexpr u16 pattern = 0x5A5A;

using EntryWord = std::tuple<u8, u8, u16>;  // entry, word offset, value
using SlotWord = std::pair<u8, u16>;        // offset, value

// One set-up routine with the results expected of it; an unlisted slot word counts as a claim that
// the routine leaves it alone.
struct SetupCase {
  const char* name;
  void (*init)(u32, u32);
  u32 records;
  u8 n;       // the header's count: entries less one
  // May be less than n + 1: init_1bbb6 has n 3, so four entries, but copies two records, and
  // entries 2 and 3 are checked through words instead.
  u8 copied;  // template records copied
  std::vector<SlotWord> slot_words;
  std::vector<EntryWord> words;  // written directly
};

// The expected 0x5A03 at +26 for init_1c5ae means that only the word's low byte is written, with
// the pattern's high byte kept.
const SetupCase cases[] = {
    {"init_1be96", &enemy_init_1be96<version_us>, 0x1BEB0, 4, 5, {{36, 0}}, {}},
    {"init_1bbb6", &enemy_init_1bbb6<version_us>, 0x1BC2A, 3, 2, {{24, 0}, {32, 0}, {40, 6}, {48, 2}},
     {{2, 0, 0x8000}, {2, 2, 0x3730}, {2, 10, 0x0201}, {2, 12, 0}, {2, 14, 0xF200},
      {3, 0, 0x8000}, {3, 2, 0x3730}, {3, 10, 0x0201}, {3, 12, 0}, {3, 14, 0xF600}}},
    {"init_1c5ae", &enemy_init_1c5ae<version_us>, 0x1C5E8, 0, 1,
     {{22, 0}, {26, static_cast<u16>((pattern & 0xFF00) | 3)}}, {}},
};

class Setups : public testing::TestWithParam<SetupCase> {};

TEST_P(Setups, TemplateEntriesSlotWordsAndPlacement) {
  const SetupCase& c = GetParam();
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> list;
  for (u32 k = 0; k < c.copied; k++) list.push_back({.flags = 0x8000, .code = static_cast<u16>(0x100 + k)});
  // Where copied is n + 1, copying this record too would disturb the entry checked for 0xA5A5
  // below.
  list.push_back({.flags = 0x8123, .code = 0x0BAD});  // one record past the type's count
  enemy_rom::put_template(rom, c.records, list);
  enemy_rom::put_placement(rom, 0x1000, 0x0E00, {0x10, 0x01});
  enemy_rom::start(rom);
  // Six entries cover the largest case, n 4: five in use and one after them as a guard.
  for (u32 a = body; a < body + 6 * body_entry_size; a++) ram_write8(a, 0xA5);
  const u32 s = task_slot_address(10);
  enemy_rom::make_init_slot(s, body, pattern);
  enemy_rom::run_init(c.init, s, body, c.n);
  for (u32 k = 0; k <= c.n; k++) {
    const u32 e = body + k * body_entry_size;
    if (k < c.copied) {
      EXPECT_EQ(rd(body_sprite_code, e), 0x100 + k) << k;
    }
    // Holds for entries without a template record too, so the placement must reach all n + 1.
    EXPECT_EQ(rd(body_x, e), 0x1000) << k;
    EXPECT_EQ(rd(body_y, e), 0x0E00) << k;
  }
  EXPECT_EQ(ram_read16(body + (c.n + 1) * body_entry_size), 0xA5A5);
  for (const auto& [entry, offset, value] : c.words) {
    EXPECT_EQ(ram_read16(body + entry * body_entry_size + offset), value) << int{entry} << " +" << int{offset};
  }
  // Goes through the twenty words from +22 to +60, so a stray write fails as well as a missing
  // one.
  for (u32 o = 22; o <= 60; o += 2) {
    u16 want = pattern;
    for (const SlotWord& w : c.slot_words)
      if (w.first == o) want = w.second;
    EXPECT_EQ(ram_read16(s + o), want) << "slot +" << o;
  }
  EXPECT_EQ(rd(object_motion_script, s), 0x046004u);
}

INSTANTIATE_TEST_SUITE_P(Types, Setups, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace enemies3_setups_test
