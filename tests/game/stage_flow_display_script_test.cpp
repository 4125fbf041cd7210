// The stage display scripts on synthetic scripts: entries met, passed over and
// run at once, and the commands' effects on each layer.
#include <gtest/gtest.h>

#include <vector>

#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace stage_flow_display_script_test {

// Runs a layer's display script against small scripts written into ROM and checks the RAM it
// leaves behind. The fixture's load writes the entries, starts the fiber and aims the layer's
// record at the first entry, so a test seeds flags, streams or speeds after load and before frame.
// Each frame call then stores one progress value and runs the script once for one layer. Layers 0
// and 1 have separate script and strip records, and several commands act differently on each.
constexpr u32 script = 0x057000;
constexpr u32 slot = stage_task_slot;

// Eight bytes in ROM: position at +0, command at +2, operand at +4. Entry k's command word
// therefore lies at script + 8k + 2, which explains the 10, 18, 26 and 34 in the tests.
struct Entry {
  u16 position, command;
  u32 op;
};

u32 record_of(u16 layer) { return layer == 0 ? display_script_record : display_script_record_layer1; }
u32 strips_of(u16 layer) { return layer == 0 ? layer0_strip_record : layer1_strip_record; }

class DisplayScript : public testing::Test {
 protected:
  void SetUp() override { on_fiber::start(rom); }
  // Puts the entries (and an entry never reached) in the ROM, restarts the
  // fiber on it and points the layer's record at the first.
  void load(const std::vector<Entry>& entries, u16 layer = 0) {
    u32 a = script;
    for (const Entry& e : entries) {
      rom.put16(a, e.position);
      rom.put16(a + 2, e.command);
      rom.put32(a + 4, e.op);
      a += 8;
    }
    // Running the last entry loads the position after it, so the list needs a closing position
    // that no test's progress reaches.
    rom.put16(a, 0xFFFF);
    on_fiber::start(rom);
    on_fiber::run([=] {
      const u32 r = record_of(layer);
      // The record holds the pending entry's position by value, but the pending and following
      // entries as addresses of their command words, not of their starts.
      wr(script_position, r, entries.front().position);
      wr(script_command, r, script + 2);
      wr(script_next, r, script + 10);
    });
  }
  static void frame(u16 progress, u16 layer = 0) {
    on_fiber::run([=] {
      wr(stage_progress, progress);
      run_layer_display_script<version_us>(record_of(layer), slot, layer, progress);
    });
  }
  static u32 stream(u16 layer) { return rd(strip_stream, strips_of(layer)); }
  // The address of the pending command word; it moves by 8 for each entry run or passed over.
  static u32 pending(u16 layer = 0) { return rd(script_command, record_of(layer)); }
  GameRom rom;
};

// Both streams at position 10 are taken in one frame, so the later 0x061000 stands. Three entries
// done leave the fourth pending at 3 * 8 + 2 = 26.
TEST_F(DisplayScript, EntriesAtOnePositionRunInOrderInOneFrame) {
  load({{10, 12, 0x060000}, {10, 12, 0x061000}, {10, 32, 0x12340000}, {11, 12, 0x062000}});
  frame(9);
  EXPECT_EQ(stream(0), 0u);
  frame(10);
  EXPECT_EQ(stream(0), 0x061000u);
  EXPECT_EQ(rd(display_layer_words[0]), 0x1234);
  EXPECT_EQ(rd(script_position, display_script_record), 11);
  EXPECT_EQ(pending(), script + 26);
  EXPECT_EQ(rd(script_next, display_script_record), script + 34);
  frame(11);
  EXPECT_EQ(stream(0), 0x062000u);
}

// Position 9 is already behind progress 10, so the script moves on to the entry that matches and
// runs it in the same frame.
TEST_F(DisplayScript, AnEntryThePositionJumpedPastIsPassedOver) {
  load({{9, 32, 0x11110000}, {10, 32, 0x22220000}, {12, 32, 0x33330000}});
  frame(10);
  EXPECT_EQ(rd(display_layer_words[0]), 0x2222);
  EXPECT_EQ(rd(script_position, display_script_record), 12);
}

// Bit 0 of the flags serves for one command: at progress 10 the entry for 40 runs, the bit is
// cleared, and the entry for 50 waits for its position again.
TEST_F(DisplayScript, TheRunNowBitRunsThePendingCommandWhateverItsPosition) {
  load({{40, 32, 0x44440000}, {50, 32, 0x55550000}});
  on_fiber::run([] { wr(stage_flow_flags, u8{0x01}); });
  frame(10);
  EXPECT_EQ(rd(display_layer_words[0]), 0x4444);
  EXPECT_EQ(rd(stage_flow_flags), 0);
  EXPECT_EQ(rd(script_position, display_script_record), 50);
}

// The low six bits are a fraction of a pixel, 64 units to one. Setting a speed drops them: 0x01FF
// becomes 0x01C0 (7 pixels) and 0x00C5 becomes 0x00C0 (3 pixels). The speed is the operand's high
// word.
TEST_F(DisplayScript, SetSpeedKeepsTheWholePixelsOfTheAccumulatorAndTheStep) {
  load({{5, 0, 0x00500000}}, 1);
  on_fiber::run([] {
    wr(layer_step_sum(1), slot, u16{0x01FF});
    wr(scroll_steps[scroll_accumulators + 2], u16{0x00C5});
  });
  frame(5, 1);
  EXPECT_EQ(rd(layer_speed(1), slot), 0x50);
  EXPECT_EQ(rd(layer_step_sum(1), slot), 0x01C0);
  EXPECT_EQ(rd(scroll_steps[scroll_accumulators + 2]), 0x00C0);
  EXPECT_EQ(rd(layer_speed(0), slot), 0);
}

// A zero operand means looping from the strip just drawn, so both values go back by one: step 37
// to 36, and the stream by one strip of 40 bytes, from 400 to 360 past its base. A nonzero operand
// is stored as the loop's stream directly.
TEST_F(DisplayScript, LoopWithOperandZeroAtStep37StoresTheStripDrawnAtStep36) {
  for (u16 layer : {0, 1}) {
    load({{5, 16, 0}}, layer);
    on_fiber::run([=] {
      wr(strip_step, strips_of(layer), u16{37});
      wr(strip_stream, strips_of(layer), u32{0x060000 + 40 * 10});
    });
    frame(5, layer);
    EXPECT_EQ(rd(layer_loop_stream(layer), slot), 0x060000u + 40 * 9) << layer;
    EXPECT_EQ(rd(layer_loop_step(layer), slot), 36) << layer;
    EXPECT_EQ(rd(stage_flow_flags), layer == 0 ? 0x40 : 0x04) << layer;
  }
  load({{5, 16, 0x065000}});
  frame(5);
  EXPECT_EQ(rd(layer_loop_stream(0), slot), 0x065000u);
}

// On layer 1 only 0x40, layer 0's loop flag, goes, and the zero operand leaves the stream alone.
// On layer 0 both loop flags stay, bit 2 of the pool's high flag byte is cleared (0xFF to 0xFB),
// and the nonzero operand becomes the stream.
TEST_F(DisplayScript, EndLoopOnLayerOneEndsLayerZerosLoopOnLayerZeroItClearsThePoolBit) {
  load({{5, 20, 0}}, 1);
  on_fiber::run([] {
    wr(stage_flow_flags, u8{0x44});
    wr(strip_stream, layer1_strip_record, u32{0x060000});
  });
  frame(5, 1);
  EXPECT_EQ(rd(stage_flow_flags), 0x04);
  EXPECT_EQ(stream(1), 0x060000u);

  load({{5, 20, 0x066000}});
  const RamByte pool_flags = high_byte(body_flags.of(body_pool_a));
  on_fiber::run([=] {
    wr(stage_flow_flags, u8{0x44});
    wr(pool_flags, u8{0xFF});
  });
  frame(5);
  EXPECT_EQ(rd(stage_flow_flags), 0x44);
  EXPECT_EQ(rd(pool_flags), 0xFB);
  EXPECT_EQ(stream(0), 0x066000u);
}

// Twelve strips of 40 bytes are 480. Layer 1 goes back once to -480, then forward twice in one
// frame to +480; a nonzero operand replaces the stream whatever the direction. Layer 0 only steps
// past both entries.
TEST_F(DisplayScript, StreamBackAndForwardMoveLayerOneOnlyByTwelveStrips) {
  load({{5, 24, 0}, {5, 28, 0}, {6, 0, 0}});
  on_fiber::run([] { wr(strip_stream, layer0_strip_record, u32{0x061000}); });
  frame(5);
  EXPECT_EQ(stream(0), 0x061000u);
  EXPECT_EQ(pending(), script + 18);

  load({{5, 24, 0}, {6, 28, 0}, {6, 28, 0}, {7, 28, 0x068000}, {8, 24, 0x069000}}, 1);
  on_fiber::run([] { wr(strip_stream, layer1_strip_record, u32{0x061000}); });
  frame(5, 1);
  EXPECT_EQ(stream(1), 0x061000u - 480);
  frame(6, 1);
  EXPECT_EQ(stream(1), 0x061000u + 480);
  frame(7, 1);
  EXPECT_EQ(stream(1), 0x068000u);
  frame(8, 1);
  EXPECT_EQ(stream(1), 0x069000u);
}

// Bit 15 of the operand's high word makes the command set flag 0x20 on layer 1 instead of storing
// the word; the second entry, without that bit, stores 0x0007 as usual.
TEST_F(DisplayScript, LayerWordWithBitFifteenFreesLayerOneFromTheSideScrollAndOnLayerZeroOnlyAdvances) {
  load({{5, 32, 0x80000000}, {6, 0, 0}});
  frame(5);
  EXPECT_EQ(rd(stage_flow_flags), 0);
  EXPECT_EQ(rd(display_layer_words[0]), 0);
  EXPECT_EQ(pending(), script + 10);
  load({{5, 32, 0x80000000}, {5, 32, 0x00070000}}, 1);
  frame(5, 1);
  EXPECT_EQ(rd(stage_flow_flags), 0x20);
  EXPECT_EQ(rd(display_layer_words[1]), 0x0007);
}

TEST_F(DisplayScript, ChangeMusicOutsideAttractPlayOnly) {
  load({{5, 8, 0x80050000}});
  on_fiber::run([] {
    wr(game_mode_flags_2, attract_play);
    wr(stage_music_code, u16{0x8001});
  });
  // The whole channel table is compared word by word, so a request on whichever channel would
  // show, not just one on the music's.
  std::vector<u16> before;
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 2) before.push_back(ram_read16(a));
  frame(5);
  EXPECT_EQ(rd(stage_music_code), 0x8001);
  std::vector<u16> after;
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 2) after.push_back(ram_read16(a));
  EXPECT_EQ(after, before);
  EXPECT_EQ(pending(), script + 10);

  load({{5, 8, 0x80050000}});
  u16 music = 0;
  on_fiber::run([&] {
    wr(game_mode_flags_2, u8{0});
    wr(stage_progress, u16{5});
    run_layer_display_script<version_us>(display_script_record, slot, 0, 5);
    music = sound_requests::code(4);  // the music requested last
  });
  EXPECT_EQ(rd(stage_music_code), 0x8005);
  EXPECT_EQ(music, 0x8005);
}

// Before the new music the playing one fades out: sound 0xE09C, a priority
// sound on channel 2 (its hold bit is not kept beside the priority's).
TEST_F(DisplayScript, ChangeMusicRequestsTheFadeOut) {
  load({{5, 8, 0x80050000}});
  sound_requests::clear();
  on_fiber::run([] {
    wr(game_mode_flags_2, u8{0});
    wr(stage_progress, u16{5});
    run_layer_display_script<version_us>(display_script_record, slot, 0, 5);
  });
  // 0xE09C without its 0x4000 bit is 0xA09C.
  EXPECT_EQ(sound_requests::code(2), 0xA09C);
}

// The operand 0x2A400005 splits into type 0x2A, flags 0x40 and a low word of 5, which is widened
// to a long at +8. The slot's first word is its in-use bit 0x8000 with its number, 7.
TEST_F(DisplayScript, StartObjectTakesTypeAndFlagsFromTheHighWordAndPlacementOne) {
  load({{5, 68, 0x2A400005}});
  frame(5);
  const u32 s7 = task_slot_address(7);
  EXPECT_EQ(ram_read16(s7), 0x8007);
  EXPECT_EQ(ram_read32(s7 + 4), 0u);
  EXPECT_EQ(ram_read32(s7 + 8), 5u);
  EXPECT_EQ(ram_read8(s7 + 12), 0x2A);
  EXPECT_EQ(ram_read8(s7 + 13), 0x40);
  EXPECT_EQ(ram_read16(s7 + 14), 1);
}

// The four entries share position 5, so the last one's speed is set only if each command before it
// advances. The argument starts at 0x77 to show that the jump command clears it.
TEST_F(DisplayScript, JumpAddressAndTheCommandsOfNothingAdvance) {
  load({{5, 60, 0x0012345A}, {5, 64, 0xFFFFFFFF}, {5, 72, 0xFFFFFFFF}, {5, 0x0083, 0x00200000}});
  on_fiber::run([] { wr(display_jump_arg, u32{0x77}); });
  frame(5);
  EXPECT_EQ(rd(display_jump_address), 0x0012345Au);
  EXPECT_EQ(rd(display_jump_arg), 0u);
  // Only bits 2-6 of the command word choose: 0x0083 is command 0.
  EXPECT_EQ(rd(layer_speed(0), slot), 0x20);
}

// Each fade state equals its command less 40: 44 gives 0x04 and 56 gives 0x10. The operand is kept
// as the fade's source address.
TEST_F(DisplayScript, ThePaletteCommandsHandTheirOperandToTheFadesAndLoads) {
  struct Case {
    u16 command, state;
  };
  for (const Case c : {Case{44, 0x04}, Case{48, 0x08}, Case{52, 0x0C}, Case{56, 0x10}}) {
    load({{5, c.command, 0x058000}, {6, 0, 0}});
    frame(5);
    EXPECT_EQ(rd(fade_state), c.state) << c.command;
    EXPECT_EQ(rd(fade_source), 0x058000u) << c.command;
    EXPECT_EQ(pending(), script + 10) << c.command;
  }
  // Command 40: one row of one colour at offset 0x60 (a record in work RAM).
  load({{5, 40, 0x10E000}});
  on_fiber::run([] {
    ram_write16(0x10E000, 1);
    ram_write16(0x10E002, 0x0060);
    ram_write16(0x10E004, 0x1234);
  });
  frame(5);
  EXPECT_EQ(ram_read16(palette_image.at(0x60)), 0x1234);
  // 0x7E is the last of the row's sixteen two-byte colours, 0x60 + 30.
  EXPECT_EQ(ram_read16(palette_image.at(0x7E)), 0x1234);
}

// 0x004C is command 76, the first past the table. The reported address is the entry's start, not
// its command word: 0x057008 for the second entry, 0x057000 for the first. The exit happens in the
// death test's child process, so the fixture can load again afterwards.
TEST_F(DisplayScript, ACommandBeyondSeventyTwoStopsTheProgramAtItsEntry) {
  load({{5, 32, 0x00010000}, {5, 0x004C, 0}});
  EXPECT_EXIT(frame(5), testing::ExitedWithCode(3),
              "^68000 stopped: no code of the program starts at 057008 \\(frame [0-9]+\\)\n$");
  load({{5, 0x007C, 0}});
  EXPECT_EXIT(frame(5), testing::ExitedWithCode(3), "no code of the program starts at 057000");
}

}  // namespace stage_flow_display_script_test
