// Body scripts: steps and their timers, the end and the rest, the lock word,
// the commands, drift, scroll following, blinking, the bomb blink and the
// drawing path; scripts read from ROM and from RAM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace objects_body_script_test {

// Feeds short scripts to run_body_script and checks the entry after each call: flags, timer,
// sprite code, attributes and position, and where it was drawn. A test first calls start, which
// puts the script words into ROM and RAM and resets the drawing pointers, then put_object, which
// builds an object in one task slot with its script pointer, and then call, once per frame. Where
// an entry was drawn is not reported by the runner; call finds it from which of three write
// pointers moved. The tables cover the script format, and the later tests cover long waits, pokes,
// drift and blinking.
constexpr u32 rom_script = 0x030000;
constexpr u32 ram_script = 0x10F000;
constexpr u32 slot = task_slot_address(5);
// Entry 1 of pool A, so that pokes at negative offsets stay inside the pool.
constexpr u32 body = body_pool_a + body_entry_size;
constexpr u32 bank = 0x504000;

// Bits 4 and 5 of the attribute word choose the destination: 0 and 1 go to sprite RAM, 2 to list A
// and 3 to list B, so 0x0130 lands on list B. none stands for an entry that is hidden, resting,
// ended or without attributes.
enum class Drawn { none, sprite_ram, list_a, list_b };

struct EntryStart {
  u16 flags = body_in_use | body_script_running;
  u16 attributes = 0x0100;
  // Written to the body_health word: the high byte is the blink count and the low byte its reload.
  u16 blink = 0;
  u8 speed = 0;
  u8 direction = 0;
  u16 scroll_offset = 0;
};

// The entry after one call.
struct After {
  u16 flags;
  // The frames left in the step, counting the one just run: a step of 3 reads 3, 2, 1 over three
  // calls, and the next call takes the following step.
  u16 timer;
  u16 code;
  u16 attributes;
  u16 x;
  u16 y;
  Drawn drawn;
};

struct ScriptCase {
  const char* name;
  // A word with bit 15 set is a command, with its operands after it; otherwise the word is a
  // step's length and the next one its sprite code. Commands run on until a step is reached, all
  // within one call.
  std::vector<u16> words;
  EntryStart start;
  // Bit 0 keeps the low attribute byte from opcode 6 and bit 1 keeps the high byte from opcode 4;
  // the values 4 and 8 lock nothing. From 0xAB0C, a script that sets 0x12 and 0x24 gives 0x120C
  // under lock 1 and 0xAB24 under lock 2.
  u16 lock;
  std::vector<After> calls;
};

constexpr u16 running = body_in_use | body_script_running;

// The entries start with timer 1, so the first call already takes the first step. Where x or y
// changes, it moves from 0x2000 or 0x1000: a y shift of 0x0100 gives 0x1100, or 0x0F00 when
// attribute bit 2 flips the entry vertically.
const ScriptCase script_cases[] = {
    {"steps_of_length_1",
     {1, 0x0A00, 1, 0x0A01, 1, 0x0A02},
     {},
     8,
     {{running, 1, 0x0A00, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram},
      {running, 1, 0x0A01, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram},
      {running, 1, 0x0A02, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram}}},
    {"a_step_of_3_then_the_next",
     {3, 0x0B00, 1, 0x0B01},
     {},
     8,
     {{running, 3, 0x0B00, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram},
      {running, 2, 0x0B00, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram},
      {running, 1, 0x0B00, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram},
      {running, 1, 0x0B01, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram}}},
    // The step after the end is taken, then the object ends in the same call.
    {"end_ends_the_object",
     {0x8000, 5, 0x0C00},
     {},
     8,
     {{0, 5, 0x0C00, 0x0100, 0x2000, 0x1000, Drawn::none}}},
    // With rest_at_end: hidden, hits cleared, the timer at 32767; resting, it
    // neither follows the scroll nor draws.
    {"end_with_rest_at_end_rests",
     {0x8000, 5, 0x0C00, 1, 0x0C01},
     {.flags = running | body_rest_at_end | body_hit_by_p1 | body_hit_by_p2 | body_follow_scroll_base},
     8,
     {{running | body_rest_at_end | body_follow_scroll_base, 0x7FFF, 0x0C00, 0, 0x2000, 0x1000, Drawn::none},
      {running | body_rest_at_end | body_follow_scroll_base, 0x7FFE, 0x0C00, 0, 0x2000, 0x1000, Drawn::none}}},
    // Opcode 4 writes the high attribute byte, 6 the low byte (priority 2 from it).
    {"lock_0", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 0,
     {{running, 1, 0x0D00, 0x1224, 0x2000, 0x1000, Drawn::list_a}}},
    {"lock_1_keeps_the_low_byte", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 1,
     {{running, 1, 0x0D00, 0x120C, 0x2000, 0x1000, Drawn::sprite_ram}}},
    {"lock_2_keeps_the_high_byte", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 2,
     {{running, 1, 0x0D00, 0xAB24, 0x2000, 0x1000, Drawn::list_a}}},
    {"lock_3_keeps_both", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 3,
     {{running, 1, 0x0D00, 0xAB0C, 0x2000, 0x1000, Drawn::sprite_ram}}},
    {"lock_4", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 4,
     {{running, 1, 0x0D00, 0x1224, 0x2000, 0x1000, Drawn::list_a}}},
    {"lock_8", {0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00}, {.attributes = 0xAB0C}, 8,
     {{running, 1, 0x0D00, 0x1224, 0x2000, 0x1000, Drawn::list_a}}},
    // Opcode 12 moves y the other way under the vertical flip; 14 never looks
    // at a flip. Only bits 1-4 of a command word count (0xFFEE is 14).
    {"shift_y_and_x", {0x800C, 0x0100, 0xFFEE, 0x0040, 1, 0x0E00}, {}, 8,
     {{running, 1, 0x0E00, 0x0100, 0x2040, 0x1100, Drawn::sprite_ram}}},
    {"shift_y_vertically_flipped", {0x800C, 0x0100, 0xFFEE, 0x0040, 1, 0x0E00}, {.attributes = 0x0104}, 8,
     {{running, 1, 0x0E00, 0x0104, 0x2040, 0x0F00, Drawn::sprite_ram}}},
    {"shift_y_horizontally_flipped", {0x800C, 0x0100, 0xFFEE, 0x0040, 1, 0x0E00}, {.attributes = 0x0108}, 8,
     {{running, 1, 0x0E00, 0x0108, 0x2040, 0x1100, Drawn::sprite_ram}}},
    {"opcodes_20_to_30_are_skipped", {0x8014, 0x8016, 0x8018, 0x801A, 0x801C, 0x801E, 2, 0x0F00}, {}, 8,
     {{running, 2, 0x0F00, 0x0100, 0x2000, 0x1000, Drawn::sprite_ram}}},
    {"priority_1", {1, 0x1000}, {.attributes = 0x0110}, 8,
     {{running, 1, 0x1000, 0x0110, 0x2000, 0x1000, Drawn::sprite_ram}}},
    {"priority_3", {1, 0x1000}, {.attributes = 0x0130}, 8,
     {{running, 1, 0x1000, 0x0130, 0x2000, 0x1000, Drawn::list_b}}},
    // x follows the ground step (offset 0) or the second layer's (offset 4), y the scroll base.
    {"follows_the_ground_scroll", {1, 0x1100}, {.flags = running | body_follow_layer_scroll | body_follow_scroll_base}, 8,
     {{running | 0x50, 1, 0x1100, 0x0100, 0x1F00, 0x0FE0, Drawn::sprite_ram}}},
    {"follows_the_second_layer", {1, 0x1100}, {.flags = running | body_follow_layer_scroll, .scroll_offset = 4}, 8,
     {{running | 0x40, 1, 0x1100, 0x0100, 0x1D00, 0x1000, Drawn::sprite_ram}}},
    // A zero attribute word: the step and the end test only.
    {"not_drawn_without_attributes", {1, 0x1200}, {.flags = running | body_follow_scroll_base, .attributes = 0}, 8,
     {{running | 0x10, 1, 0x1200, 0, 0x2000, 0x1000, Drawn::none}}},
};

struct Where {
  const char* name;
  u32 script;
};
// Every script case runs from both addresses and must give the same results, since start writes
// the same words to each.
const Where wheres[] = {{"rom", rom_script}, {"ram", ram_script}};

// Writes the entry of a one- or two-entry object in slot 5.
void put_object(const EntryStart& e, u32 script, u16 timer, u8 count) {
  ram_write16(slot, 0x8005);
  // This is the number of entries after the first, hence the loop below that includes k equal to
  // count.
  wr(object_count, slot, count);
  wr(object_body, slot, body);
  wr(object_type, slot, u8{1});
  // Marks the further entries as in use, so that a test can see them being freed. The first
  // entry's own flags must be written after this loop, which would otherwise overwrite them.
  for (u32 k = 0; k <= count; k++) wr(body_flags, body + body_entry_size * k, body_in_use);
  wr(body_flags, body, e.flags);
  wr(body_attributes, body, e.attributes);
  // Starts at 0 so that a code seen later can be told to come from the script.
  wr(body_sprite_code, body, u16{0});
  wr(body_x, body, u16{0x2000});
  wr(body_y, body, u16{0x1000});
  wr(body_sprite_size, body, u16{0x0101});
  // A timer of 1 runs out on the first call, which then reads the script; a larger one keeps the
  // script unread for that many calls less one.
  wr(body_script_timer, body, timer);
  wr(body_scroll_step_offset, body, e.scroll_offset);
  wr(body_script_pointer, body, script);
  wr(body_health, body, e.blink);
  wr(body_speed, body, e.speed);
  wr(body_direction, body, e.direction);
}

class BodyScript : public testing::Test {
 protected:
  void start(const std::vector<u16>& words) {
    TestRom rom;
    // The words have to be in the ROM image before it is handed to on_fiber::start; the RAM copy
    // is written once the program's memory has been set up.
    for (u32 k = 0; k < words.size(); k++) rom.put16(rom_script + 2 * k, words[k]);
    on_fiber::start(rom);
    for (u32 k = 0; k < words.size(); k++) ram_write16(ram_script + 2 * k, words[k]);
    on_fiber::run([] {
      wr(sprite_bank_start, bank);
      // With the write pointer at the start of the bank, the first sprite drawn lands at bank
      // itself, where the tests read it.
      wr(sprite_write_pointer, bank);
      reset_draw_lists();
    });
    // Three different steps, so that a position tells which one was followed: y goes from 0x1000
    // to 0x0FE0 with the base, and x from 0x2000 to 0x1F00 with the ground or to 0x1D00 with the
    // second layer.
    wr(scroll_base_step, u16{0x0020});
    wr(ground_scroll_step, u16{0x0100});
    wr(second_scroll_step, u16{0x0300});
  }

  // One call on the program fiber at a frame count; where the entry went.
  static Drawn call(u16 frame, u16 lock, u32* result = nullptr) {
    wr(frame_count, frame);
    // The pointers must be read before the run, as the entry's destination is told from how far
    // they have moved afterwards.
    const u32 sprites = rd(sprite_write_pointer);
    const u32 list_a = rd(draw_list_a_pointer);
    const u32 list_b = rd(draw_list_b_pointer);
    u32 r = 0;
    on_fiber::run([&r, lock] { r = run_body_script<version_us>(slot, body, lock); });
    if (result != nullptr) *result = r;
    // A drawn entry takes 16 bytes in whichever place it goes to.
    if (rd(sprite_write_pointer) == sprites + 16) return Drawn::sprite_ram;
    if (rd(draw_list_a_pointer) == list_a + 16) return Drawn::list_a;
    if (rd(draw_list_b_pointer) == list_b + 16) return Drawn::list_b;
    return Drawn::none;
  }
};

class BodyScriptCases : public BodyScript, public testing::WithParamInterface<std::tuple<ScriptCase, Where>> {};

TEST_P(BodyScriptCases, EachCallLeavesTheEntryAsExpected) {
  const auto& [c, where] = GetParam();
  start(c.words);
  // Timer 1 makes the first call read the script, and count 1 gives the object a second entry.
  put_object(c.start, where.script, 1, 1);
  u16 frame = 1;
  for (const After& a : c.calls) {
    SCOPED_TRACE("call " + std::to_string(frame));
    // The frame count starts at 1 and rises with each call. It has no effect on these cases, which
    // neither drift nor blink and run without a bomb.
    EXPECT_EQ(call(frame++, c.lock), a.drawn);
    EXPECT_EQ(rd(body_flags, body), a.flags);
    EXPECT_EQ(rd(body_script_timer, body), a.timer);
    EXPECT_EQ(rd(body_sprite_code, body), a.code);
    EXPECT_EQ(rd(body_attributes, body), a.attributes);
    EXPECT_EQ(rd(body_x, body), a.x);
    EXPECT_EQ(rd(body_y, body), a.y);
  }
}

// Crosses the scripts with the two addresses; the name joins both parts, as in lock_0_rom, to keep
// the test names distinct.
INSTANTIATE_TEST_SUITE_P(Scripts, BodyScriptCases, testing::Combine(testing::ValuesIn(script_cases), testing::ValuesIn(wheres)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(BodyScript, TheEndFreesEveryEntryAndTheSlotAndGivesThePointerPastTheObject) {
  start({0x8000, 5, 0x0C00});
  put_object({}, rom_script, 1, 1);
  u32 result = 0;
  EXPECT_EQ(call(1, 8, &result), Drawn::none);
  // The object has two entries, so the address just past it is two entry sizes on from its first.
  EXPECT_EQ(result, body + 2 * body_entry_size);
  EXPECT_EQ(ram_read16(slot), 0);
  // The second entry has no script running, yet it is freed together with the first.
  EXPECT_EQ(rd(body_flags, body + body_entry_size), 0);
  // A running entry hands its own address back.
  start({1, 0x0C00});
  put_object({}, rom_script, 1, 1);
  EXPECT_EQ(call(1, 8, &result), Drawn::sprite_ram);
  EXPECT_EQ(result, body);
}

TEST_F(BodyScript, DrawnEntriesCarryTheirWordsToTheirPath) {
  // Attributes 0x0520 send the entry to list A on the first call; 0x0500 sends it to sprite RAM on
  // the second.
  start({1, 0x1234});
  put_object({.attributes = 0x0520}, rom_script, 1, 0);
  wr(body_x_offset, body, u16{0x0040});
  ASSERT_EQ(call(1, 8), Drawn::list_a);
  EXPECT_EQ(bus_read16(draw_list_a_base, lane_word), draw_request_mark);
  EXPECT_EQ(bus_read16(draw_list_a_base + 2, lane_word), 0x0520);
  EXPECT_EQ(bus_read16(draw_list_a_base + 4, lane_word), 0x1234);
  EXPECT_EQ(bus_read16(draw_list_a_base + 12, lane_word), 0x0040);
  // With 2 left the next call only counts down. At 1 it would read beyond the two words of this
  // script.
  wr(body_script_timer, body, u16{2});
  wr(body_attributes, body, u16{0x0500});
  ASSERT_EQ(call(2, 8), Drawn::sprite_ram);
  EXPECT_EQ(game_rom::sprite_word(bank), 0x0500);
  EXPECT_EQ(game_rom::sprite_word(bank + 2), 0x1234);
  // Sprite RAM takes the position with the offset added and shifted right by 6: 0x2040 becomes
  // 0x81 and the y of 0x1000 becomes 0x40. The list instead carries the offset as a word of its
  // own.
  EXPECT_EQ(game_rom::sprite_word(bank + 4), (0x2000 + 0x40) >> 6);
  EXPECT_EQ(game_rom::sprite_word(bank + 6), 0x1000 >> 6);
}

TEST_F(BodyScript, AStepOfLengthZeroLasts65536Frames) {
  // The timer is decremented before it is tested, so a length of 0 first wraps to 0xFFFF and has
  // to count all the way down.
  start({0, 0x0100, 1, 0x0101});
  put_object({}, rom_script, 1, 0);
  on_fiber::run([] {
    run_body_script<version_us>(slot, body, 8);
    for (u32 k = 0; k < 65535; k++) run_body_script<version_us>(slot, body, 8);
  });
  // The first call loads 0 and the 65535 after it bring the timer to 1, still on the first step;
  // one more call moves on.
  EXPECT_EQ(rd(body_script_timer, body), 1);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0100);
  call(0, 8);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0101);
}

TEST_F(BodyScript, ARestingEntryGoesOnAfterTheEndCommand32767FramesLater) {
  // After the rest the script sets the attributes again and is drawn on list A.
  start({0x8000, 5, 0x0C00, 0x8004, 0x0300, 0x8006, 0x0020, 2, 0x0C01});
  put_object({.flags = running | body_rest_at_end}, rom_script, 1, 0);
  EXPECT_EQ(call(1, 8), Drawn::none);
  on_fiber::run([] {
    for (u32 k = 0; k < 32766; k++) run_body_script<version_us>(slot, body, 8);
  });
  // The rest began with the timer at 32767, and 32766 calls leave 1.
  EXPECT_EQ(rd(body_script_timer, body), 1);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0C00);
  EXPECT_EQ(call(1, 8), Drawn::list_a);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0C01);
  EXPECT_EQ(rd(body_attributes, body), 0x0320);
  EXPECT_EQ(rd(body_script_timer, body), 2);
  // The slot keeps its word: with rest_at_end the end command does not free the object.
  EXPECT_EQ(ram_read16(slot), 0x8005);
}

TEST_F(BodyScript, PokesReachWordsAndBytesAtNegativeOffsets) {
  // Opcode 16 takes an offset and a word, opcode 18 an offset and a word whose low byte is
  // written. The offsets are signed and count from the entry: 0xFFFE is -2, and 0xFFE1 is -31.
  start({0x8010, 0xFFFE, 0xBEEF, 0x8012, 0xFFE1, 0x5577, 0x8010, 0x001C, 0x1234, 1, 0x0600});
  put_object({}, rom_script, 1, 0);
  // Gives entry 0 a known first byte, to show that the byte poke at the odd address beside it
  // leaves it alone.
  ram_write16(body_pool_a, 0x8000);
  call(1, 8);
  EXPECT_EQ(ram_read16(body - 2), 0xBEEF);  // word +30 of entry 0
  EXPECT_EQ(ram_read8(body - 31), 0x77);    // byte +1 of entry 0
  EXPECT_EQ(ram_read8(body - 32), 0x80);
  EXPECT_EQ(ram_read16(body + 28), 0x1234);
}

// Drift at direction 0 (+x, 8 x speed a frame) from x 0x2000.
struct DriftCase {
  const char* name;
  u8 blast_class;
  u8 speed;
  u16 frame;
  bool frozen;
  // Even frames take 1 off the speed, or add 1 for class 3, in a byte that wraps: 0 becomes 255,
  // which ends the drift, while class 3 goes from 0xFF to 0 and drifts on.
  u8 speed_after;
  bool drifting_after;
  // The move uses the speed as already changed in this frame: from speed 4, an even frame moves 3
  // x 8 = 24 and an odd one 4 x 8 = 32.
  u16 x_after;
};

class BodyScriptDrift : public BodyScript, public testing::WithParamInterface<DriftCase> {};

TEST_P(BodyScriptDrift, SlowsOnEvenFramesAndMovesEveryFrame) {
  const DriftCase c = GetParam();
  start({0, 0x0100});
  // The timer of 5 keeps the script out of the way, so that the single call shows the drift alone.
  put_object({.flags = static_cast<u16>(running | body_drift | c.blast_class), .speed = c.speed}, rom_script, 5, 0);
  // Freezing stops the move but not the change of speed.
  wr(objects_frozen, static_cast<u16>(c.frozen ? 1 : 0));
  call(c.frame, 8);
  EXPECT_EQ(rd(body_speed, body), c.speed_after);
  EXPECT_EQ((rd(body_flags, body) & body_drift) != 0, c.drifting_after);
  EXPECT_EQ(rd(body_x, body), c.x_after);
  EXPECT_EQ(rd(body_y, body), 0x1000);
}

INSTANTIATE_TEST_SUITE_P(
    Drift, BodyScriptDrift,
    testing::Values(DriftCase{"speed_0_even_frame_ends_the_drift", 0, 0, 2, false, 255, false, 0x2000},
                    DriftCase{"even_frame_slows_then_moves", 0, 4, 2, false, 3, true, 0x2000 + 24},
                    DriftCase{"odd_frame_moves_at_the_speed", 0, 4, 3, false, 4, true, 0x2000 + 32},
                    DriftCase{"class_3_speeds_up", 3, 4, 2, false, 5, true, 0x2000 + 40},
                    DriftCase{"class_3_wraps_to_speed_0", 3, 0xFF, 2, false, 0, true, 0x2000},
                    DriftCase{"frozen_slows_without_moving", 0, 4, 2, true, 3, true, 0x2000}),
    [](const auto& info) { return std::string(info.param.name); });

// Six calls at frame counts 0 to 5: '+' drawn, '-' hidden.
struct VisibilityCase {
  const char* name;
  // A count of 0 hides the entry for the frame and reloads the count; any other count is drawn and
  // drops by 1. From 0x0102 the word goes to 0x0002 drawn, 0x0202 hidden, then 0x0102 and 0x0002
  // drawn, which gives the pattern of one hidden frame in three.
  u16 blink;
  bool bomb;
  const char* pattern;
  u16 blink_after;
};

class BodyScriptVisibility : public BodyScript, public testing::WithParamInterface<VisibilityCase> {};

TEST_P(BodyScriptVisibility, HiddenFramesFollowTheBlinkAndTheBomb) {
  const VisibilityCase c = GetParam();
  start({0, 0x0100});
  // The timer of 100 outlasts the six calls, so no script step interferes.
  put_object({.blink = c.blink}, rom_script, 100, 0);
  wr(bomb_flags, static_cast<u16>(c.bomb ? 0x8000 : 0));
  std::string seen;
  // Under a bomb the frame count decides, with even frames hidden, so the loop has to start at 0
  // to match the patterns.
  for (u16 frame = 0; frame < 6; frame++) seen += call(frame, 8) == Drawn::sprite_ram ? '+' : '-';
  EXPECT_EQ(seen, c.pattern);
  EXPECT_EQ(rd(body_health, body), c.blink_after);
  EXPECT_EQ((rd(body_direction, body) & body_bomb_blink) != 0, c.bomb);
}

INSTANTIATE_TEST_SUITE_P(
    Blink, BodyScriptVisibility,
    testing::Values(
        // Count and reload 0 make a zero word: no blinking at all.
        VisibilityCase{"count_0_reload_0", 0x0000, false, "++++++", 0x0000},
        VisibilityCase{"count_0_reload_1", 0x0001, false, "-+-+-+", 0x0001},
        VisibilityCase{"count_1_reload_2", 0x0102, false, "+-++-+", 0x0102},
        // With a reload of 0 the word reaches 0 with the count: never hidden.
        VisibilityCase{"count_2_reload_0", 0x0200, false, "++++++", 0x0000},
        // Under a bomb: odd frames only, and the count is not stepped.
        VisibilityCase{"bomb_blink", 0x0001, true, "-+-+-+", 0x0001}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyScript, TheBombBlinkBitFollowsTheBomb) {
  start({0, 0x0100});
  // Bit 7 of the direction byte is the bomb blink and the low bits are the direction, 5 here,
  // which must survive both changes.
  put_object({.direction = 0x85}, rom_script, 100, 0);
  call(1, 8);
  EXPECT_EQ(rd(body_direction, body), 0x05);
  wr(bomb_flags, u16{0x8000});
  call(1, 8);
  EXPECT_EQ(rd(body_direction, body), 0x85);
}

TEST_F(BodyScript, TheLockWordThatTheRunnerHandsOnLocksNothing) {
  start({0x8004, 0x1200, 0x8006, 0x0024, 1, 0x0D00});
  put_object({.attributes = 0xAB0C}, rom_script, 1, 0);
  // The lock word is eight times the type, so its bits 0 and 1 are clear whatever the type is.
  // Type 1 gives the 8 that the other tests pass.
  for (u8 type : {u8{1}, u8{0x20}, u8{0xFF}}) {
    wr(object_type, slot, type);
    EXPECT_EQ(object_lock_word(slot), type * 8);
  }
  // The last type written, 0xFF, gives 0x07F8, and both attribute bytes are still set by the
  // script.
  call(1, object_lock_word(slot));
  EXPECT_EQ(rd(body_attributes, body), 0x1224);
}

}  // namespace objects_body_script_test
