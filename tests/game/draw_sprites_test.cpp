// The sprite path: entries into the bank being built, the draw lists and their
// walks, the bank swap from a reset, and the bank and list bounds.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"

namespace draw_sprites_test {

using game_rom::sprite_word;

constexpr u32 bank0 = 0x500000;
// Directly above bank 0. A bank is 0x4000 bytes, 1024 entries of 16 bytes.
constexpr u32 bank1 = 0x504000;
constexpr u32 record = 0x10E000;  // a drawable record in work RAM

// A record's words +0 to +14: flags, attribute, code, x, y, size, x and y offsets.
void put_record(u32 at, const std::vector<u16>& words) {
  for (u32 k = 0; k < words.size(); k++) ram_write16(at + 2 * k, words[k]);
}

std::vector<u16> entry_words(u32 entry) {
  std::vector<u16> w;
  for (u32 k = 0; k < 8; k++) w.push_back(sprite_word(entry + 2 * k));
  return w;
}

void fill_sprite_ram(u32 from, u32 to, u16 value) {
  // Writes the array behind sprite RAM directly, so nothing passes over the bus. The end address
  // is not included.
  for (u32 a = from; a < to; a += 2) board_memory.sprite_ram[(a - 0x500000) / 2] = value;
}

bool sprite_ram_holds(u32 from, u32 to, u16 value) {
  for (u32 a = from; a < to; a += 2)
    if (sprite_word(a) != value) return false;
  return true;
}

class Sprites : public testing::Test {
 protected:
  void SetUp() override {
    on_fiber::start(rom);
    // Bank 1 is built, as from the reset; both lists empty.
    on_fiber::run([] {
      // The start and the write pointer are set together, because the pointer has to lie in the
      // bank being built.
      wr(sprite_bank_start, bank1);
      wr(sprite_write_pointer, bank1);
      reset_draw_lists();
    });
  }
  GameRom rom;
};

struct PixelCase {
  u16 position, offset, pixel;
};

class SpritePixels : public Sprites, public testing::WithParamInterface<PixelCase> {};

TEST_P(SpritePixels, APositionPlusItsOffsetIsASixteenBitSumInWholePixels) {
  const PixelCase c = GetParam();
  // The same position and offset go into x and y, so one case checks both sums.
  put_record(record, {0, 0x0130, 0x0042, c.position, c.position, 0x0101, c.offset, c.offset});
  on_fiber::run([] { emit_sprite(record); });
  EXPECT_EQ(sprite_word(bank1 + 4), c.pixel);
  EXPECT_EQ(sprite_word(bank1 + 6), c.pixel);
}

// Positions are in 1/64 pixel. 0x1234 + 0x0100 = 0x1334 gives pixel 0x4C. 0xFFE0 + 0x0040 wraps to
// 0x0020, pixel 0, and 0xF000 is shifted without a sign to 0x03C0.
INSTANTIATE_TEST_SUITE_P(Sums, SpritePixels,
                         testing::Values(PixelCase{0xF000, 0x0000, 0x03C0}, PixelCase{0xFFE0, 0x0040, 0},
                                         PixelCase{0x0040, 0xFFC0, 0}, PixelCase{0x1234, 0x0100, 0x004C}));

TEST_F(Sprites, EmitSpriteWritesWordsZeroToFourAndLeavesFiveToSeven) {
  fill_sprite_ram(bank1, bank1 + 16, 0x7777);
  // x is 0x0400 + 0x0040 = 0x0440, pixel 0x11. The y offset 0xFFC0 acts as -0x40, so 0x0800
  // becomes 0x07C0, pixel 0x1F. The flags word 0xFFFF must not reach the entry.
  put_record(record, {0xFFFF, 0x0130, 0x0042, 0x0400, 0x0800, 0x0203, 0x0040, 0xFFC0});
  on_fiber::run([] { emit_sprite(record); });
  EXPECT_EQ(entry_words(bank1),
            (std::vector<u16>{0x0130, 0x0042, 0x0011, 0x001F, 0x0203, 0x7777, 0x7777, 0x7777}));
  EXPECT_EQ(rd(sprite_write_pointer), bank1 + 16);
  EXPECT_EQ(ram_read16(record), 0xFFFF);  // the record is not changed
}

TEST_F(Sprites, EmitSpriteWordsWritesAWholeEntryWithoutOffsets) {
  fill_sprite_ram(bank1, bank1 + 32, 0x7777);
  put_record(record, {0, 0, 0, 0, 0, 0, 0x0040, 0x0040});  // offsets nearby are not read
  on_fiber::run([] {
    emit_sprite_words(0x0A31, 0x1234, 0x0FC0, 0xF000, 0x0102);
    emit_sprite_words(0x0001, 0x0002, 0x003F, 0x0040, 0x0101);
  });
  // Words 5 to 7 are cleared here, where emit_sprite leaves them as they are. The x of 0x0FC0 is
  // pixel 0x3F.
  EXPECT_EQ(entry_words(bank1), (std::vector<u16>{0x0A31, 0x1234, 0x003F, 0x03C0, 0x0102, 0, 0, 0}));
  EXPECT_EQ(entry_words(bank1 + 16), (std::vector<u16>{0x0001, 0x0002, 0, 1, 0x0101, 0, 0, 0}));
  EXPECT_EQ(rd(sprite_write_pointer), bank1 + 32);
}

TEST_F(Sprites, QueuedRequestsComeOutInTheirOrderWithTheirOffsetsAdded) {
  for (u32 k = 0; k < 3; k++)
    put_record(record + 32 * k, {static_cast<u16>(0x1234 + k), static_cast<u16>(0x0120 + k),
                                 static_cast<u16>(0x0300 + k), 0x0400, static_cast<u16>(0x0800 + 0x40 * k),
                                 0x0101, 0x0040, 0xFFC0});
  std::vector<u32> ends;
  on_fiber::run([&] {
    for (u32 k = 0; k < 3; k++) ends.push_back(queue_draw_entry_a(record + 32 * k));
  });
  // Each call returns the address just past its request, where the next one goes. List A starts at
  // 0x50C000 with 16 bytes a request.
  EXPECT_EQ(ends, (std::vector<u32>{0x50C010, 0x50C020, 0x50C030}));
  EXPECT_EQ(rd(draw_list_a_pointer), 0x50C030u);
  // The request: the mark in place of the record's own word +0, the rest as it was.
  EXPECT_EQ(entry_words(0x50C010),
            (std::vector<u16>{0x8000, 0x0121, 0x0301, 0x0400, 0x0840, 0x0101, 0x0040, 0xFFC0}));
  // Queueing also writes a zero word after the last request. The walk ends there, so old requests
  // further on are not drawn.
  EXPECT_EQ(sprite_word(0x50C030), 0);
  on_fiber::run([] { emit_draw_list_a(); });
  // The offsets are added during the walk and not when queueing. For k = 1, y is 0x0840 - 0x0040 =
  // 0x0800, pixel 0x20.
  for (u32 k = 0; k < 3; k++) {
    const u32 e = bank1 + 16 * k;
    EXPECT_EQ(sprite_word(e), 0x0120 + k);
    EXPECT_EQ(sprite_word(e + 2), 0x0300 + k);
    EXPECT_EQ(sprite_word(e + 4), 0x0011);
    EXPECT_EQ(sprite_word(e + 6), 0x001F + k);
  }
  EXPECT_EQ(rd(sprite_write_pointer), bank1 + 48);
}

TEST_F(Sprites, ListBTakesWordsWithNoOffsetsAndAnEmptyListEmitsNothing) {
  std::vector<u32> ends;
  on_fiber::run([&] {
    ends.push_back(queue_draw_words_b(0x0030, 0x0500, 0x0100, 0x0200, 0x0202));
    ends.push_back(queue_draw_words_b(0x0031, 0x0501, 0x0140, 0x0240, 0x0101));
  });
  EXPECT_EQ(ends, (std::vector<u32>{0x50E010, 0x50E020}));
  // The five words are stored behind the mark and followed by two zero offsets, so the walk can
  // treat them like a request made from a record.
  EXPECT_EQ(entry_words(0x50E010), (std::vector<u16>{0x8000, 0x0031, 0x0501, 0x0140, 0x0240, 0x0101, 0, 0}));
  on_fiber::run([] { emit_draw_list_a(); });
  // List B already holds two requests here, so an unmoved pointer also shows that the walk of list
  // A does not run into it.
  EXPECT_EQ(rd(sprite_write_pointer), bank1);
  on_fiber::run([] { emit_draw_list_b(); });
  EXPECT_EQ(entry_words(bank1), (std::vector<u16>{0x0030, 0x0500, 4, 8, 0x0202, 0, 0, 0}));
  EXPECT_EQ(entry_words(bank1 + 16), (std::vector<u16>{0x0031, 0x0501, 5, 9, 0x0101, 0, 0, 0}));
  EXPECT_EQ(rd(sprite_write_pointer), bank1 + 32);
}

// The bounds: a frame keeps to 1023 entries, a list to 511 requests.
TEST_F(Sprites, EmitsBeyondTheBankAreDroppedAndTheParkStaysInTheBank) {
  fill_sprite_ram(bank1, bank1 + 0x4000, 0x5555);  // bank 1 on screen
  on_fiber::run([] {
    // Toggle 1 means that bank 1 is shown while bank 0 is built. An overrun of bank 0 would go
    // straight into the bank on screen.
    wr(sprite_bank_toggle, u8{1});
    wr(sprite_bank_start, bank0);
    wr(sprite_write_pointer, bank0);
  });
  on_fiber::run([] {
    // 1100 is more than the 1023 entries allowed. The surplus emits must be dropped without moving
    // the pointer.
    for (u32 k = 0; k < 1100; k++) emit_sprite_words(0x0100, static_cast<u16>(k), 0x1000, 0x1000, 0x0101);
    close_sprite_list();
  });
  EXPECT_TRUE(sprite_ram_holds(bank1, bank1 + 0x4000, 0x5555));
  EXPECT_EQ(rd(sprite_write_pointer), bank0 + 0x3FF0);
  // Each entry carries its number as its code. The last one kept is 1022, at 1022 * 16 = 0x3FE0.
  EXPECT_EQ(sprite_word(bank0 + 0x3FE0 + 2), 1022);
  // The entry at 0x3FF0 stays free for the park, which writes the position 0x02A0 and the size.
  // Without that bound the park would land in bank 1.
  EXPECT_EQ(entry_words(bank0 + 0x3FF0), (std::vector<u16>{0, 0, 0x02A0, 0x02A0, 0x0101, 0, 0, 0}));
}

TEST_F(Sprites, RequestsBeyondAListAreDroppedAndItsWalkStopsAtItsClosingWord) {
  // List B begins where list A ends, so a request or closing word too many would change this
  // pattern.
  fill_sprite_ram(0x50E000, 0x510000, 0x1234);  // list B's space
  u32 last_end = 0;
  on_fiber::run([&] {
    for (u32 k = 0; k < 600; k++)
      last_end = queue_draw_words_a(0x0100, static_cast<u16>(k), 0x1000, 0x1000, 0x0101);
  });
  // A list has room for 512 slots, and one is kept for the closing word: 0x50C000 + 511 * 16 =
  // 0x50DFF0. A dropped request returns this same end.
  EXPECT_EQ(last_end, 0x50DFF0u);
  EXPECT_EQ(rd(draw_list_a_pointer), 0x50DFF0u);
  EXPECT_EQ(sprite_word(0x50DFF0), 0);
  EXPECT_TRUE(sprite_ram_holds(0x50E000, 0x510000, 0x1234));
  on_fiber::run([] { emit_draw_list_a(); });
  EXPECT_EQ(rd(sprite_write_pointer), bank1 + 511 * 16);
  // The codes count up from 0, so the last sprite is request 510: the first 511 are kept and the
  // later ones dropped.
  EXPECT_EQ(sprite_word(bank1 + 510 * 16 + 2), 510);
}

// From the reset's state (bank 1 built, the toggle clear), the game's vblank
// shows the first finished frame in bank 1 and starts bank 0.
void one_frame_body() {
  wr(sprite_bank_start, bank1);
  wr(sprite_write_pointer, bank1);
  wait_for_vblank<version_us>();
  // The body must not return. It idles and takes interrupts, so the vblank can still run after the
  // wait is over.
  for (;;) {
    m68k_idle_skip();
    m68k_take_interrupts();
  }
}

TEST(SpriteBanks, AFrameWithNoSpriteParksAllButTheLastEntryAndTheFlipShowsBankOne) {
  GameRom rom;
  rom.install_game();
  game_rom::start_body(&one_frame_body);
  // 0x5555 is a value the park does not write, so the words it leaves alone can be told from those
  // it sets.
  fill_sprite_ram(bank1, bank1 + 0x4000, 0x5555);
  RegisterLog log;
  m68k_run_frame();
  m68k_run_frame();
  EXPECT_EQ(log.values_at(sprite_bank_select), (std::vector<u16>{1}));
  EXPECT_EQ(rd(sprite_bank_toggle) & 1, 1);
  EXPECT_EQ(rd(sprite_bank_start), bank0);
  EXPECT_EQ(rd(sprite_write_pointer), bank0);
  // Parking moves an entry to 0x02A0 on both axes with size 0x0101. The attribute, the code and
  // words 5 to 7 keep what they held.
  const std::vector<u16> parked = {0x5555, 0x5555, 0x02A0, 0x02A0, 0x0101, 0x5555, 0x5555, 0x5555};
  for (u32 e = bank1; e < bank1 + 0x3FF0; e += 16) ASSERT_EQ(entry_words(e), parked) << std::hex << e;
  EXPECT_TRUE(sprite_ram_holds(bank1 + 0x3FF0, bank1 + 0x4000, 0x5555));
}

// The flips alternate: bank 0 shown with select 0 and bank 1 built next, and back.
TEST(SpriteBanks, EveryFlipShowsTheBankJustBuiltAndPointsAtTheOther) {
  GameRom rom;
  on_fiber::start(rom);
  RegisterLog log;
  std::vector<u32> starts;
  on_fiber::run([&] {
    for (u32 k = 0; k < 3; k++) {
      // A pointer outside both banks, so the check below passes only if the flip itself sets it
      // again.
      wr(sprite_write_pointer, u32{0x1234});
      flip_sprite_bank();
      starts.push_back(rd(sprite_bank_start));
      EXPECT_EQ(rd(sprite_write_pointer), rd(sprite_bank_start));
    }
  });
  EXPECT_EQ(starts, (std::vector<u32>{bank0, bank1, bank0}));
  // The select names the bank just built and the start moves to the other one, so select 1 goes
  // with bank 0 as the next to be built.
  EXPECT_EQ(log.values_at(sprite_bank_select), (std::vector<u16>{1, 0, 1}));
  EXPECT_EQ(ram_read32(0x10120A), 0u);  // nothing beside the bank's start and pointer
}

// The reset's own state: the first flip after the boot's set-up shows bank 1.
TEST(SpriteBanks, AfterTheResetTheFirstFlipSelectsBankOne) {
  GameRom rom;
  rom.install_game();
  game_rom::start_us_program();
  RegisterLog log;
  bool seen_reset_state = false;
  // Runs until the select has been written twice, with a limit of 100 frames so that a program
  // that does not flip ends in a failed check and not in an endless loop.
  for (u32 n = 0; n < 100 && log.values_at(sprite_bank_select).size() < 2; n++) {
    if (log.values_at(sprite_bank_select).size() == 1) {
      // Looked at between the two writes and before each further frame, so the value that remains
      // describes the state just before the flip.
      seen_reset_state = rd(sprite_bank_start) == bank1 && rd(sprite_bank_toggle) == 0;
    }
    m68k_run_frame();
  }
  EXPECT_TRUE(seen_reset_state);
  EXPECT_EQ(log.values_at(sprite_bank_select), (std::vector<u16>{0, 1}));  // the set-up's 0, then the flip
  EXPECT_EQ(rd(sprite_bank_start), bank0);
}

}  // namespace draw_sprites_test
