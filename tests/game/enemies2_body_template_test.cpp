// The body template copy: n + 1 records into the entries, the positions kept,
// and the registers it leaves for the set-ups that read on behind the template.
#include <gtest/gtest.h>

#include "game/enemies2/enemies2.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/on_fiber.h"

namespace enemies2_body_template_test {

// The ROM address of the first template record; the expected source pointers are counted from
// here.
constexpr u32 records = 0x041000;
const u32 slot = task_slot_address(12);
constexpr u32 body = body_pool_a + 5 * body_entry_size;

// Record k: every field its own value.
enemy_rom::TemplateRecord record(u32 k) {
  // The high byte tells the record and the low byte the field: the code is 0x0104 in record 0 and
  // 0x0304 in record 2. A swapped field or a record read from the wrong place therefore shows up
  // as a wrong value.
  const u16 b = static_cast<u16>(0x100 * (k + 1));
  return {.flags = static_cast<u16>(0x8000 | k),
          .attribute = static_cast<u16>(b + 2),
          .code = static_cast<u16>(b + 4),
          .size = static_cast<u16>(b + 6),
          .x_offset = static_cast<u16>(b + 8),
          .y_offset = static_cast<u16>(b + 10),
          .timer = static_cast<u16>(b + 12),
          .scroll_step = static_cast<u16>(b + 14),
          .script = 0x00050000u + b,
          .health = static_cast<u16>(b + 20),
          .speed = static_cast<u8>(0x22 + k),
          .direction = static_cast<u8>(0x23 + k),
          .bytes = {static_cast<u8>(0x24 + k), static_cast<u8>(0x25 + k), static_cast<u8>(0x26 + k),
                    static_cast<u8>(0x27 + k)}};
}

// The parameter is the count as the routine takes it, one less than the number of entries copied.
class BodyTemplate : public testing::TestWithParam<u8> {
 protected:
  void SetUp() override {
    TestRom rom;
    std::vector<enemy_rom::TemplateRecord> list;
    // Six records are more than the largest case copies. A routine that ran too far would still
    // read a valid record and write it over a marked entry, where expect_copied finds it.
    for (u32 k = 0; k < 6; k++) list.push_back(record(k));
    enemy_rom::put_template(rom, records, list);
    enemy_rom::start(rom);
    // Every byte of the entries (and the one after them) marked.
    for (u32 a = body; a < body + 7 * body_entry_size; a++) ram_write8(a, 0xA5);
  }
  static void expect_copied(u32 n) {
    for (u32 k = 0; k <= n; k++) {
      const u32 e = body + k * body_entry_size;
      const enemy_rom::TemplateRecord r = record(k);
      SCOPED_TRACE(k);
      EXPECT_EQ(rd(body_flags, e), r.flags);
      EXPECT_EQ(rd(body_attributes, e), r.attribute);
      EXPECT_EQ(rd(body_sprite_code, e), r.code);
      EXPECT_EQ(rd(body_x, e), 0xA5A5);  // the positions are not written
      EXPECT_EQ(rd(body_y, e), 0xA5A5);
      EXPECT_EQ(rd(body_sprite_size, e), r.size);
      EXPECT_EQ(rd(body_x_offset, e), r.x_offset);
      EXPECT_EQ(rd(body_y_offset, e), r.y_offset);
      EXPECT_EQ(rd(body_script_timer, e), r.timer);
      EXPECT_EQ(rd(body_scroll_step_offset, e), r.scroll_step);
      EXPECT_EQ(rd(body_script_pointer, e), r.script);
      EXPECT_EQ(rd(body_health, e), r.health);
      EXPECT_EQ(rd(body_speed, e), r.speed);
      EXPECT_EQ(rd(body_direction, e), r.direction);
      // The last four bytes of the 32-byte entry, compared one by one because each enemy type
      // reads them in its own way.
      for (u32 b = 0; b < 4; b++) EXPECT_EQ(ram_read8(e + 28 + b), r.bytes[b]);
    }
    // Nothing past the last entry.
    EXPECT_EQ(ram_read16(body + (n + 1) * body_entry_size), 0xA5A5);
  }
};

TEST_P(BodyTemplate, CopiesNPlusOneRecordsAndLeavesItsRegisters) {
  const u8 n = GetParam();
  wr(object_count, slot, n);
  TemplateCopy copy{};
  on_fiber::run([&] { copy = load_body_template(slot, body, records); });
  expect_copied(n);
  // The low word has counted down past zero: for n = 3 it goes 3, 2, 1, 0 and ends at 0xFFFF.
  EXPECT_EQ(copy.count, 0x0000FFFFu);
  // A record is 28 bytes in ROM but an entry is 32 in RAM, the difference being the two position
  // words that are skipped. For n = 3 the source ends at 0x041070 and the destination at body +
  // 128.
  EXPECT_EQ(copy.source, records + 28u * (n + 1));
  EXPECT_EQ(copy.destination, body + 32u * (n + 1));
}

TEST_P(BodyTemplate, TheCountFormTakesTheCountAndKeepsItsHighWord) {
  const u8 n = GetParam();
  // A decoy: if the slot's count were used, six entries would be written and the mark behind entry
  // n would be gone.
  wr(object_count, slot, u8{5});  // not read
  // The loop must count with the low word alone. A high word of 0x1234 may not add rounds, and it
  // comes back untouched, as 0x1234FFFF.
  for (const u32 high : {0x12340000u, 0u}) {
    TemplateCopy copy{};
    on_fiber::run([&] { copy = load_body_template_count(high | n, body, records); });
    expect_copied(n);
    EXPECT_EQ(copy.count, high | 0xFFFFu);
    EXPECT_EQ(copy.source, records + 28u * (n + 1));
    EXPECT_EQ(copy.destination, body + 32u * (n + 1));
  }
}

// 0 is the smallest count and still copies one entry; 3 copies four. The test names show the
// number of entries, hence the added 1.
INSTANTIATE_TEST_SUITE_P(Entries, BodyTemplate, testing::Values(u8{0}, u8{3}),
                         [](const auto& info) { return std::to_string(info.param + 1) + "_entries"; });

}  // namespace enemies2_body_template_test
