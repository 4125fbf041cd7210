// The stage curtain call by call in sprite RAM, on short synthetic paths: the
// layout, the delays, the closing and the closed grid, the send-off on both
// sides of the leave test, the clear after the 107th has left, and a restart.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace stage_flow_curtain_test {

constexpr u32 delays = 0x03ABC2;
constexpr u32 even_path = 0x03AC46;
constexpr u32 odd_path = 0x03AD88;
constexpr u32 bank = 0x500000;

struct Sprite {
  u16 attribute, code, x, y, size;
  bool operator==(const Sprite&) const = default;
};

u32 record(u32 r) { return curtain_records.at(r); }

// One call; the sprites it emitted from the start of the bank.
std::vector<Sprite> call() {
  on_fiber::run([] {
    wr(sprite_bank_start, bank);
    wr(sprite_write_pointer, bank);
    run_stage_curtain<version_us>();
  });
  std::vector<Sprite> s;
  for (u32 e = bank; e < rd(sprite_write_pointer); e += 16) {
    s.push_back(Sprite{game_rom::sprite_word(e), game_rom::sprite_word(e + 2), game_rom::sprite_word(e + 4),
                       game_rom::sprite_word(e + 6), game_rom::sprite_word(e + 8)});
  }
  return s;
}

Sprite curtain_sprite(u16 code, u16 x, u16 y) {
  return Sprite{0x1830, code, static_cast<u16>(static_cast<u16>(x & 0xFFC0) >> 6),
                static_cast<u16>(static_cast<u16>(y - 0x600) >> 6), 0x0203};
}

class Curtain : public testing::Test {
 protected:
  void SetUp() override {
    // Record 1 waits two calls; every other record starts at once.
    rom.put8(delays + 1, 2);
    // Two pairs a row. Sent off, even record 0 meets e = 0x5800 and leaves,
    // odd records 0 meet e = 0x57FF and stay; the words before the tables take
    // every record out at its next step back.
    const u16 even[] = {0x1000, 0xAE00, 0x1001, 0x0200, 0x8000};
    const u16 odd[] = {0x2000, 0xA781, 0x2001, 0x0040, 0x8000};
    for (u32 k = 0; k < 5; k++) {
      rom.put16(even_path + 2 * k, even[k]);
      rom.put16(odd_path + 2 * k, odd[k]);
    }
    rom.put16(even_path - 2, 0x8600);
    rom.put16(odd_path - 2, 0x7F80);
    on_fiber::start(rom);
    on_fiber::run([] { wr(curtain_control, curtain_start); });
  }
  GameRom rom;
};

TEST_F(Curtain, LaysItselfOutWithoutDrawing) {
  EXPECT_TRUE(call().empty());
  EXPECT_EQ(rd(curtain_count), 108);
  EXPECT_EQ(rd(curtain_control), 0x8101);
  // Row 1 begins at record 13 (14 records, odd); row 7's last is record 107.
  EXPECT_EQ(rd(curtain_flags, record(13)), 0x8100);
  EXPECT_EQ(rd(curtain_y, record(13)), 0x180 + 0x840);
  EXPECT_EQ(rd(curtain_x, record(26)), 0x640 * 13);
  EXPECT_EQ(rd(curtain_path, record(26)), odd_path);
  EXPECT_EQ(rd(curtain_flags, record(27)), 0x8101);
  EXPECT_EQ(rd(curtain_y, record(107)), 0x180 + 0x840 * 7);
  EXPECT_EQ(rd(curtain_path, record(107)), odd_path);
  EXPECT_EQ(rd(curtain_code, record(50)), 0x3D9C);
  EXPECT_EQ(rd(curtain_close_delay, record(1)), 2);
  EXPECT_EQ(rd(curtain_leave_delay, record(1)), 2);
  EXPECT_EQ(rd(curtain_word14, record(5)), 0);
}

TEST_F(Curtain, ClosesAlongThePathsAfterEachRecordsDelayThenHoldsAllOfThem) {
  call();
  std::vector<Sprite> s = call();
  ASSERT_EQ(s.size(), 107u);  // record 1 waits
  EXPECT_EQ(s[0], curtain_sprite(0x1000, 0xAE00 - 0x400, 0x180));
  EXPECT_EQ(s[1], curtain_sprite(0x1000, 0x640 * 2 + 0xAE00 - 0x400, 0x180));
  EXPECT_EQ(rd(curtain_count), 108);  // every path has a pair to go
  s = call();
  ASSERT_EQ(s.size(), 107u);
  EXPECT_EQ(s[0], curtain_sprite(0x1001, 0x200 - 0x400, 0x180));
  EXPECT_EQ(rd(curtain_count), 1);
  s = call();
  ASSERT_EQ(s.size(), 108u);
  EXPECT_EQ(s[1], curtain_sprite(0x1000, 0x640 + 0xAE00 - 0x400, 0x180));
  s = call();
  EXPECT_EQ(rd(curtain_count), 0);
  EXPECT_EQ(rd(curtain_flags, record(1)), 0x8501);
  for (u32 k = 0; k < 3; k++) {
    s = call();
    ASSERT_EQ(s.size(), 108u);
    EXPECT_EQ(s[0], curtain_sprite(0x1001, 0x200 - 0x400, 0x180));
    EXPECT_EQ(s[13], curtain_sprite(0x2001, 0x40 - 0x400, 0x180 + 0x840));
  }
}

TEST_F(Curtain, SentOffTheRecordsReplayTheirPathsUntilTheyLeaveAndThenItClears) {
  for (u32 k = 0; k < 6; k++) call();
  on_fiber::run([] {
    wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
    wr(curtain_count, u16{107});
  });
  std::vector<Sprite> s = call();
  // Record 0 at e = 0x5800 has left; the odd rows' first records at e = 0x57FF
  // step back and show the first move-off code; record 1 waits at its pair.
  EXPECT_EQ(rd(curtain_flags, record(0)) & 0x0800, 0x0800);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], curtain_sprite(0x1001, 0x640 + 0x200 - 0x400, 0x180));
  EXPECT_EQ(s[1], curtain_sprite(0x3D9C, 0x57FF - 0x400, 0x180 + 0x840));
  EXPECT_EQ(rd(curtain_path, record(13)), odd_path);
  EXPECT_EQ(rd(curtain_code, record(13)), 0x3DA2);
  EXPECT_EQ(rd(curtain_count), 107 - 103);
  EXPECT_EQ(rd(curtain_leave_delay, record(1)), 1);
  s = call();
  ASSERT_EQ(s.size(), 1u);  // record 1 alone, still waiting
  EXPECT_EQ(rd(curtain_count), 0);
  EXPECT_EQ(rd(curtain_flags, record(1)) & 0x0800, 0);
  // The 107th has left: the next call clears every record, record 1 included.
  s = call();
  EXPECT_TRUE(s.empty());
  for (u32 r = 0; r < 108; r++) ASSERT_EQ(rd(curtain_flags, record(r)), 0) << r;
  EXPECT_TRUE(call().empty());
}

// A record leaves when its mirrored x lies in 0x5800..0xF7FF, past either end
// it is drawn on.
TEST_F(Curtain, ARecordLeavesWithinTheStripBehindTheScreen) {
  const struct {
    u16 e;
    bool gone;
  } cases[] = {{0x57FF, false}, {0x5800, true}, {0xF7FF, true}, {0xF800, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.e);
    SetUp();
    for (u32 k = 0; k < 6; k++) call();
    on_fiber::run([&] {
      wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
      wr(curtain_count, u16{107});
      // Record 13 mirrors to 0x57FF from where it was laid out.
      wr(curtain_x, record(13), static_cast<u16>(rd(curtain_x, record(13)) + (c.e - 0x57FF)));
    });
    call();
    EXPECT_EQ((rd(curtain_flags, record(13)) & 0x0800) != 0, c.gone);
  }
}

TEST_F(Curtain, TheMoveOffCodesCycleThroughSixteen) {
  for (u32 k = 0; k < 6; k++) call();
  on_fiber::run([] {
    wr(curtain_control, static_cast<u16>(rd(curtain_control) | curtain_send_off));
    wr(curtain_count, u16{107});
    wr(curtain_code, record(13), u16{0x3DF6});
  });
  call();
  EXPECT_EQ(rd(curtain_code, record(13)), 0x3D9C);
}

TEST_F(Curtain, AStartWrittenWhileItClosesLaysItOutAgain) {
  call();
  call();
  call();
  on_fiber::run([] { wr(curtain_control, curtain_start); });
  EXPECT_TRUE(call().empty());
  EXPECT_EQ(rd(curtain_count), 108);
  EXPECT_EQ(rd(curtain_path, record(0)), even_path);
  EXPECT_EQ(rd(curtain_flags, record(0)), 0x8101);
  EXPECT_EQ(rd(curtain_close_delay, record(1)), 2);
  EXPECT_EQ(call().size(), 107u);
}

}  // namespace stage_flow_curtain_test
