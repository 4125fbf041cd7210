// The task slots and the scheduler: starting and ending tasks, the main loop's
// pass and frame-end work, the wait for the vblank and the sprite list's end.
#include <gtest/gtest.h>

#include "game/startup/least_forms.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"

namespace {

u16 status(u32 index) { return ram_read16(task_slot_address(index)); }

// A main loop started straight away, without the reset's boot screen.
void main_loop_body() { main_loop(); }

class Scheduler : public testing::Test {
 protected:
  void SetUp() override { rom.install_game(); }
  void start_main_loop() {
    game_rom::start_body(&main_loop_body);
    m68k_run_frame();
  }
  GameRom rom;
};

TEST_F(Scheduler, AFreeSlotWithOnlyTheSuspendedBitIsTakenWithAFreshStatus) {
  game_rom::start_body(&main_loop_body);
  ram_write16(task_slot_address(1), 0x4000);
  ram_write16(task_slot_address(1) + 2, 0xFFFF);
  const StartedTask t = start_task(1, 0x11111111, 0x22222222, 0x33333333);
  EXPECT_FALSE(t.failed);
  EXPECT_EQ(t.status, 0x8001);
  EXPECT_EQ(t.work_area, task_slot_address(1) + 16);
  EXPECT_EQ(status(1), 0x8001);
  EXPECT_EQ(ram_read16(task_slot_address(1) + 2), 0);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 4), 0x11111111u);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 8), 0x22222222u);
  EXPECT_EQ(ram_read32(task_slot_address(1) + 12), 0x33333333u);
}

TEST_F(Scheduler, AFullGroupOfFiftyFailsAndWritesNothing) {
  game_rom::start_body(&main_loop_body);
  for (u32 i = 5; i <= 54; i++) ram_write16(task_slot_address(i), static_cast<u16>(0x8000 | i));
  ram_write16(task_slot_address(55), 0);
  const StartedTask full = start_task(5, 1, 2, 3);
  EXPECT_TRUE(full.failed);
  EXPECT_EQ(status(55), 0);  // the next group is not reached
  for (u32 i = 5; i <= 54; i++) ASSERT_EQ(ram_read32(task_slot_address(i) + 4), 0u);

  end_task(54);
  const StartedTask last = start_task_without_params(5);
  EXPECT_FALSE(last.failed);
  EXPECT_EQ(last.status, 0x8036);
  // A slot that stands alone fails as soon as it is busy.
  ram_write16(task_slot_address(59), 0x803B);
  EXPECT_TRUE(start_task_without_params(59).failed);
}

TEST_F(Scheduler, EndTaskOfAStatusWordEndsTheSameSlotAndKeepsTheRestOfIt) {
  game_rom::start_body(&main_loop_body);
  const StartedTask t = start_task(3, 0xABCD, 0, 0);
  end_task(t.status);
  EXPECT_EQ(status(3), 0);
  EXPECT_EQ(ram_read32(task_slot_address(3) + 4), 0xABCDu);
}

TEST_F(Scheduler, SlotsRunEveryFrameInUseAndNotSuspended) {
  start_main_loop();
  EXPECT_EQ(status(0), 0x8000);
  EXPECT_EQ(status(60), 0x803C);
  ram_write16(task_slot_address(2), 0xC002);  // in use, suspended
  ram_write16(task_slot_address(2) + 4, 0x1234);
  ram_write16(task_slot_address(57), 0x4039);  // suspended but free
  for (int k = 0; k < 5; k++) m68k_run_frame();
  EXPECT_EQ(least_form_task_runs[2], 0u);
  EXPECT_EQ(least_form_task_runs[57], 0u);
  EXPECT_EQ(status(2), 0xC002);
  EXPECT_EQ(ram_read16(task_slot_address(2) + 4), 0x1234);
  EXPECT_EQ(least_form_task_runs[60], 6u);

  ram_write16(task_slot_address(2), 0x8002);
  for (int k = 0; k < 3; k++) m68k_run_frame();
  EXPECT_EQ(least_form_task_runs[2], 3u);
  EXPECT_EQ(rd(running_task), 0);
}

TEST_F(Scheduler, TheShipsAreHitTestedOnAlternateFrames) {
  start_main_loop();
  for (int k = 0; k < 6; k++) {
    m68k_run_frame();
    // The test of a frame runs before its count goes up.
    const bool tested_odd = ((rd(frame_count) - 1) & 1) != 0;
    ASSERT_EQ(rd(hit_test_ship_bits), tested_odd ? 0x0800 : 0x1000);
  }
}

TEST_F(Scheduler, PlayersOutFollowsThePlayerFlags) {
  start_main_loop();
  wr(player_flags, u16{0x00F5});
  m68k_run_frame();
  EXPECT_EQ(rd(players_out), 0x0030);
}

// The frame-end requests of the wait, by the first flag byte.
struct Request {
  u8 flags;
  bool resets;
};

class FrameEndRequest : public Scheduler, public testing::WithParamInterface<Request> {};

TEST_P(FrameEndRequest, ResetsOnlyWithoutBit5) {
  start_main_loop();
  for (int k = 0; k < 3; k++) m68k_run_frame();
  wr(game_mode_flags, GetParam().flags);
  m68k_run_frame();
  m68k_run_frame();
  if (GetParam().resets) {
    // The reset cleared work RAM and is on its way through the boot.
    EXPECT_EQ(status(60), 0);
    EXPECT_EQ(rd(frame_count), 0);
  } else {
    EXPECT_EQ(status(60), 0x803C);
    EXPECT_EQ(rd(frame_count), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, FrameEndRequest,
                         testing::Values(Request{0x20 | 0x40 | 0x18, false}, Request{0x20 | 0x08, false},
                                         Request{0x40, true}, Request{0x08, true}, Request{0x10, true},
                                         Request{0x00, false}));

// wait_frames waits count + 1 vblanks.
void wait_frames_body() {
  ram_write16(0x100300, 1);
  wait_frames(0);
  ram_write16(0x100300, 2);
  wait_frames(2);
  ram_write16(0x100300, 3);
  for (;;) wait_for_vblank();
}

TEST_F(Scheduler, WaitFramesOfZeroReturnsAfterOneVblank) {
  game_rom::start_body(&wait_frames_body);
  const u16 expected[] = {1, 2, 2, 2, 3, 3};
  for (u16 e : expected) {
    m68k_run_frame();
    ASSERT_EQ(ram_read16(0x100300), e);
  }
}

// close_sprite_list from a pointer, in the bank at 0x504000.
struct Closing {
  u32 pointer_offset;
  u32 first_hidden;
  u32 last_hidden;
};

class CloseSpriteList : public Scheduler, public testing::WithParamInterface<Closing> {};

TEST_P(CloseSpriteList, HidesTheRemainingEntriesButTheBanksLast) {
  game_rom::start_body(&main_loop_body);
  wr(sprite_bank_base, u32{0x504000});
  wr(sprite_write_pointer, u32{0x504000 + GetParam().pointer_offset});
  ram_write16(0x100400, 0);
  close_sprite_list();
  for (u32 off = 0x3F00; off <= 0x4000; off += 16) {
    const u32 e = 0x504000 + off;
    const bool hidden = off >= GetParam().first_hidden && off <= GetParam().last_hidden;
    ASSERT_EQ(game_rom::sprite_word(e + 4), hidden ? 0x02A0 : 0) << std::hex << off;
    ASSERT_EQ(game_rom::sprite_word(e + 6), hidden ? 0x02A0 : 0);
    ASSERT_EQ(game_rom::sprite_word(e + 8), hidden ? 0x0101 : 0);
    ASSERT_EQ(game_rom::sprite_word(e), 0);
  }
  EXPECT_EQ(rd(sprite_write_pointer), 0x504000 + GetParam().pointer_offset);
}

INSTANTIATE_TEST_SUITE_P(Pointers, CloseSpriteList,
                         testing::Values(Closing{0x3FC0, 0x3FC0, 0x3FE0}, Closing{0x3FF0, 0x3FF0, 0x3FF0},
                                         Closing{0x3FE0, 0x3FE0, 0x3FE0}));

}  // namespace
