// Destruction: the blast modes, destroying a whole object, debris bursts, the
// bosses' screen-wide damage, tagged parts, damage effects and the late
// bosses' fade; the shared kill steps of enemies (three parts blasted, a dying
// entry shaking, the blast frame of several parts).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace objects_destruction_test {

// The object under test lives in this one task slot, and the tests pass the slot beside the body
// because ending an object clears the slot's task_status as well as its entries.
constexpr u32 slot = task_slot_address(12);
// Entry 10 leaves free entries below it in pool A for the allocation test, which fills entries 0
// to 4 and expects entry 6. A three-entry object made here covers entries 10 to 12.
constexpr u32 body = body_pool_a + 10 * body_entry_size;
constexpr u32 plain_script = 0x030000;     // class 5: one step, no attribute commands
constexpr u32 attribute_script = 0x030020;  // class 6: the attribute bytes 0xAB and 0xCD
constexpr u32 ending_script = 0x030040;     // class 7: the end at once
constexpr u32 damage_list = 0x031000;
constexpr u32 damage_list_long = 0x031100;
constexpr u32 effect_record = 0x032000;
constexpr u32 debris_record = 0x032100;
// The two bytes differ, 0x3F and 0x2C, so a test can tell which half of the word a blast mode kept
// and which a script replaced.
constexpr u16 attributes = 0x3F2C;
// The debris record's picture, and the codes that stored kinds 4 and 5 pick from.
constexpr u16 debris_attribute = 0x0A12, debris_code = 0x0B34, debris_size = 0x0201;
constexpr u16 debris_offset_x = 0xFC00, debris_offset_y = 0xFE00;
constexpr u16 kind4_code(u32 k) { return static_cast<u16>(0x0C00 + k); }
constexpr u16 kind5_code(u32 k) { return static_cast<u16>(0x0D00 + k); }

// The fixture builds a small ROM of class tables, scripts, damage lists and debris pictures, then
// leaves a one-entry object of class 5 in the slot. Tests that need more entries or another class
// call make_object and blast_class again over the same body.
class Destruction : public testing::Test {
 protected:
  void SetUp() override {
    TestRom rom;
    // Each class has a word and a script pointer. The word 0x0300 + c splits into a blink count of
    // 3 in the high byte and a reload of c in the low byte, so class 5 gets 0x0305 and one shown
    // frame turns it into 0x0205.
    for (u32 c = 0; c < 16; c++) {
      rom.put16(0x012DA0 + 2 * c, static_cast<u16>(0x0300 + c));
      rom.put32(0x012DC0 + 4 * c, c == 6 ? attribute_script : c == 7 ? ending_script : plain_script);
    }
    put_words(rom, plain_script, {4, 0x0777, 1, 0x0778});
    // The command 0x8004 supplies the high attribute byte, 0xAB, and 0x8006 the low one, 0xCD.
    // Both are read before the step itself, so they already show on the first frame, with the
    // step's time of 4 and its code 0x0777.
    put_words(rom, attribute_script, {0x8004, 0xAB00, 0x8006, 0x00CD, 4, 0x0777});
    put_words(rom, ending_script, {0x8000, 1, 0x0779});
    // Thresholds 0x0400 and 0x0200, then the end; the long list: 0x00010000, then the end.
    put_words(rom, damage_list, {0x0400, 3, 0x0010, 0x0020, 0x0200, 4, 0x0030, 0x0040, 0x8000});
    // Here the threshold is a long, which makes a record 10 bytes. The end mark is a long too, so
    // it needs the second word of 0.
    put_words(rom, damage_list_long, {0x0001, 0x0000, 5, 0x0050, 0x0060, 0x8000, 0x0000});
    // All 16 kinds share one record, so a test tells kinds apart by the kind stored in the spawned
    // entry, not by its picture.
    for (u32 kind = 0; kind < 16; kind++) {
      rom.put32(0x0366A6 + 4 * kind, effect_record);
      rom.put32(0x02E60C + 4 * kind, debris_record);
    }
    put_words(rom, debris_record, {debris_attribute, debris_code, debris_size, debris_offset_x, debris_offset_y});
    // The two tables of eight words lie back to back: 0x02E5EC + 16 is 0x02E5FC. Their code
    // ranges, 0x0C00 and 0x0D00 upwards, do not meet, so a code picked from the wrong table shows.
    for (u32 k = 0; k < 8; k++) {
      rom.put16(0x02E5EC + 2 * k, kind4_code(k));
      rom.put16(0x02E5FC + 2 * k, kind5_code(k));
    }
    for (u32 k = 0; k < 64; k++) rom.put8(0x003F52 + k, 0x03);
    // With every byte of this table equal to 2, a random offset is the same whatever the state:
    // the dying entry's shake is 16 x 2 = 0x20 on each axis.
    for (u32 k = 0; k < 256; k++) rom.put8(0x003DAA + k, 0x02);
    // The ROM has to be complete before it is handed over here. The clears and the object that
    // follow are writes to RAM, so they come after the start.
    draw_fixture::start(rom);
    clear(body_pool_a, body_pool_a_entries);
    clear(body_pool_c, body_pool_c_entries);
    clear(effect_pool.address, effect_pool.count);
    clear(debris_pool.address, debris_pool.count);
    wr(effect_stagger, u16{0});
    // The state moves on by one for each draw, so it is put back to 0 to give every test the same
    // draws whichever test ran before.
    wr(random_state, u16{0});
    make_object(body, 0);
  }
  static void put_words(TestRom& rom, u32 at, const std::vector<u16>& words) {
    for (u32 k = 0; k < words.size(); k++) rom.put16(at + 2 * k, words[k]);
  }
  // The loop writes longs, so the range must be a multiple of four bytes; otherwise the last write
  // would run past its end.
  static void clear(u32 from, u32 entries) {
    for (u32 a = from; a < from + entries * body_entry_size; a += 4) ram_write32(a, 0);
  }
  // An object of n + 1 entries of blast class 5, targeting player 2.
  static void make_object(u32 first, u8 n) {
    wr(task_status, slot, u16{0x800C});
    wr(object_count, slot, n);
    wr(object_target, slot, u8{1});
    wr(object_body, slot, first);
    for (u32 k = 0; k <= n; k++) {
      const u32 e = first + k * body_entry_size;
      // The touch, hit and drift bits start set so that a test can see which of them a blast takes
      // away. The class sits in the low four bits.
      wr(body_flags, e, static_cast<u16>(body_in_use | body_touch_box | body_hittable | body_drift | 5));
      wr(body_attributes, e, attributes);
      wr(body_sprite_code, e, u16{0x1234});
      wr(body_health, e, u16{0x0100});
      wr(body_speed, e, u8{5});
      // Bit 7 is set on purpose: a blast start must drop it and leave 0x05.
      wr(body_direction, e, u8{0x85});
    }
  }
  // Only the low four bits are replaced, so c must be below 16 or it would spill into the flag
  // bits.
  static void blast_class(u32 e, u16 c) { wr(body_flags, e, static_cast<u16>((rd(body_flags, e) & 0xFFF0) | c)); }
};

// Each mode is run with two scripts because it decides two things: what happens to the attributes
// at the start, seen with the plain script, and which bytes the script's own commands may still
// change, seen with the attribute script.
struct ModeCase {
  const char* name;
  u32 mode;
  u16 plain_attributes;   // after the first frame of a script that sets no attribute
  u16 script_attributes;  // after the first frame of one that sets both bytes
  u16 code;
  u16 timer;
};

const ModeCase mode_cases[] = {
    {"zero_keeps_all", 0x00000000, attributes, 0xABCD, 0x0777, 4},
    {"low_modes_clear", 0x00000001, 0x0000, 0xABCD, 0x0777, 4},
    {"bit2_set_clears", 0x00008004, 0x0000, 0xABCD, 0x0777, 4},
    {"fffc_keeps_both_bytes", 0x0000FFFC, attributes, attributes, 0x0777, 4},
    {"fffd_keeps_the_palette", 0x0000FFFD, attributes, 0x3FCD, 0x0777, 4},
    {"fffe_keeps_the_flips", 0x0000FFFE, attributes, 0xAB2C, 0x0777, 4},
    {"ffff_keeps_nothing", 0x0000FFFF, attributes, 0xABCD, 0x0777, 4},
    // A delayed start: the small sprite, no step read yet.
    {"delayed_seven_frames", 0x0007FFFB, attributes, attributes, delayed_blast_sprite, 6},
};

class BlastModes : public Destruction, public testing::WithParamInterface<ModeCase> {};

TEST_P(BlastModes, AttributesCodeLockAndTimer) {
  const ModeCase& c = GetParam();
  // The expected sprite, not the mode, picks the delayed expectations: a delayed start loses the
  // drift bit and takes the small sprite's size and offsets, where an immediate one has size and
  // offsets of 0.
  const bool delayed = c.code == delayed_blast_sprite;
  for (u16 cls : {5, 6}) {
    // The start changes the flags, direction and attributes, so the object is made anew for each
    // class; without this the second class would start from the first one's result.
    make_object(body, 0);
    blast_class(body, cls);
    on_fiber::run([&] { start_blast_script<version_us>(c.mode, body, slot); });
    EXPECT_EQ(rd(body_attributes, body), cls == 5 ? c.plain_attributes : c.script_attributes) << cls;
    EXPECT_EQ(rd(body_sprite_code, body), c.code);
    EXPECT_EQ(rd(body_script_timer, body), c.timer);
    // The reload is the low byte of the class's word, for example 0x05 from 0x0305, so it equals
    // the class number in this ROM.
    EXPECT_EQ(rd(body_blink_reload, body), 0x00 + cls);
    // The touch and hit bits must be gone, so a blasting entry can no longer be touched or hit,
    // while the class stays in the low bits.
    EXPECT_EQ(rd(body_flags, body), body_in_use | body_script_running | (delayed ? 0 : body_drift) | cls);
    EXPECT_EQ(rd(body_direction, body), 0x05);
    EXPECT_EQ(rd(body_sprite_size, body), delayed ? 0x0101 : 0);
    EXPECT_EQ(rd(body_x_offset, body), delayed ? 0xFE00 : 0);
    EXPECT_EQ(rd(body_y_offset, body), delayed ? 0xFE00 : 0);
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Destruction, BlastModes, testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The delay of 7 already counts the frame that the start itself shows, which leaves the timer at
// 6. Five calls bring it down to 1, and the sixth finds it at 1 and reads the class's first step,
// so 0x4009 is seen six times in all.
TEST_F(Destruction, ADelayedBlastShowsItsSpriteForSixCallsThenTheClassesFirstStep) {
  std::vector<u16> codes;
  on_fiber::run([&] {
    start_blast_script<version_us>(0x0007FFFB, body, slot);
    codes.push_back(rd(body_sprite_code, body));
    for (u32 k = 0; k < 6; k++) {
      run_body_script<version_us>(slot, body, 0x60);
      codes.push_back(rd(body_sprite_code, body));
    }
  });
  EXPECT_EQ(codes, (std::vector<u16>{0x4009, 0x4009, 0x4009, 0x4009, 0x4009, 0x4009, 0x0777}));
}

TEST_F(Destruction, AOneEntryObjectKeepsItsCountAndTarget) {
  on_fiber::run([] { destroy_object<version_us>(0, body, slot); });
  EXPECT_EQ(rd(object_count, slot), 0);
  EXPECT_EQ(rd(object_target, slot), 1);
  // Word +24 took the mode, then the class's blink word, counted down by the frame shown.
  EXPECT_EQ(rd(body_health, body), 0x0205);
  EXPECT_EQ(rd(body_sprite_code, body), 0x0777);
}

// With more than one entry the mode passed in is only stored in the named entry's word +24, and
// the blast then takes its mode from the first entry's word. A one-entry object has both in the
// same word, which hides the difference.
TEST_F(Destruction, ALargerObjectFreesItsOtherEntriesAtOnceAndEndsWithItsBlast) {
  make_object(body, 2);
  for (u32 k = 0; k < 3; k++) blast_class(body + k * body_entry_size, 7);
  // The named entry's word +24 takes the mode; the first entry's is the mode used.
  wr(body_health, body, u16{0xFFFC});
  on_fiber::run([] { destroy_object<version_us>(0x0001, body + body_entry_size, slot); });
  EXPECT_EQ(rd(object_count, slot), 0);
  EXPECT_EQ(rd(object_target, slot), 0);
  EXPECT_EQ(rd(body_flags, body + body_entry_size), 0);
  EXPECT_EQ(rd(body_flags, body + 2 * body_entry_size), 0);
  EXPECT_EQ(rd(body_health, body + body_entry_size), 0x0001);
  // Class 7's script ends at once: the object ends with its first entry.
  EXPECT_EQ(rd(body_flags, body), 0);
  EXPECT_EQ(rd(task_status, slot), 0);
  // Mode 0x0001 would have cleared this word to 0, so the kept 0x3F2C shows that the first entry's
  // 0xFFFC was the mode used.
  EXPECT_EQ(rd(body_attributes, body), attributes);
}

TEST_F(Destruction, TheShortcutsSoundAndStopTheLayerScroll) {
  struct Case {
    u32 (*shortcut)(u32, u32);
    u16 sound;
  };
  for (const Case c : {Case{&stop_and_blast_small<version_us>, 0x6234}, Case{&stop_and_blast_quiet<version_us>, 0x6233}}) {
    SCOPED_TRACE(c.sound);
    make_object(body, 0);
    // A non-zero scroll step is needed here, since a cleared field could not show that the
    // shortcut stops the scroll.
    wr(body_scroll_step_offset, body, u16{4});
    sound_requests::clear();
    on_fiber::run([&] { c.shortcut(body, slot); });
    EXPECT_EQ(sound_requests::code(2), c.sound);
    EXPECT_EQ(rd(body_scroll_step_offset, body), 0);
    EXPECT_EQ(rd(body_attributes, body), attributes);
    // A timer of 4 means that the first step was read at once, so these shortcuts start their
    // blast without a delay.
    EXPECT_EQ(rd(body_script_timer, body), 4);
  }
}

// A debris piece as a burst leaves it, whole: in use, the record's picture in
// the source's palette and mirrored when it heads down, the sprite of stored
// kinds 4 and 5 one of their eight, at the source's place, the stored kind, a
// life and speed of 20 to 35, and the words it does not write still clear.
void expect_piece(u32 p, u16 stored_kind) {
  const u8 direction = rd(body_direction, p);
  EXPECT_EQ(rd(body_flags, p), 0x8000);
  // The high byte comes from the source and the low one from the debris record: 0x3F2C and 0x0A12
  // give 0x3F12, before the flip that directions below 32 add.
  EXPECT_EQ(rd(body_attributes, p), (attributes & 0xFF00) | (debris_attribute & 0xFF) |
                                        (direction < 32 ? attribute_vertical_flip : 0))
      << std::hex << p;
  const u16 code = rd(body_sprite_code, p);
  if (stored_kind == 4 || stored_kind == 5) {
    const u16 first = stored_kind == 4 ? kind4_code(0) : kind5_code(0);
    EXPECT_TRUE(code >= first && code < first + 8) << std::hex << code;
  } else {
    EXPECT_EQ(code, debris_code);
  }
  EXPECT_EQ(rd(body_x, p), 0x1234);
  EXPECT_EQ(rd(body_y, p), 0x0567);
  EXPECT_EQ(rd(body_sprite_size, p), debris_size);
  EXPECT_EQ(rd(body_x_offset, p), debris_offset_x);
  EXPECT_EQ(rd(body_y_offset, p), debris_offset_y);
  EXPECT_EQ(rd(debris_kind, p), stored_kind);
  EXPECT_GE(rd(debris_life, p), 20);
  EXPECT_LE(rd(debris_life, p), 35);
  EXPECT_GE(rd(body_speed, p), 20);
  EXPECT_LE(rd(body_speed, p), 35);
  for (u32 o : {20u, 22u, 24u, 28u, 30u}) EXPECT_EQ(ram_read16(p + o), 0) << o;
}

// The first two bursts both store kind 5, the general one kind 3 with this ROM's tables. The pool
// is cleared before each, so the pieces fall into slots 0 to 4 and everything after them must
// still be 0.
TEST_F(Destruction, DebrisBurstsThrowFivePiecesAndStepTheTableFiveTimesWhenFull) {
  struct Case {
    void (*burst)(u32);
    u16 stored_kind;
  };
  const Case cases[] = {{&spawn_debris_burst_k12<version_us>, 5},
                        {&spawn_debris_burst_k4<version_us>, 5},
                        {&spawn_debris_burst<version_us>, 3}};
  wr(body_x, body, u16{0x1234});
  wr(body_y, body, u16{0x0567});
  for (const Case& c : cases) {
    clear(debris_pool.address, debris_pool.count);
    on_fiber::run([&] { c.burst(body); });
    for (u32 k = 0; k < 5; k++) expect_piece(debris_pool.at(k), c.stored_kind);
    for (u32 a = debris_pool.at(5); a < debris_pool.end(); a += 2) ASSERT_EQ(ram_read16(a), 0) << std::hex << a;
  }
  // With no free slot nothing can be thrown, yet the state still moves from 0x0010 to 0x0015, one
  // step for each of the five pieces. A change that left early on a full pool would shift every
  // later random draw.
  for (u32 k = 0; k < debris_pool.count; k++) wr(body_flags, debris_pool.at(k), u16{0x8000});
  wr(random_state, u16{0x0010});
  on_fiber::run([] { spawn_debris_burst<version_us>(body); });
  EXPECT_EQ(rd(random_state), 0x0015);
}

u32 entry(u32 k) { return body + k * body_entry_size; }
// Each entry gets a place of its own, adding 0x0100 to the high word and 0x0010 to the low one:
// place(1) is 0x11002010. A piece's position then tells which entry threw it.
u32 place(u32 k) { return 0x10002000u + 0x01000010u * k; }

// The debris pieces in use, in pool order: {kind, position}.
std::vector<std::pair<u16, u32>> debris() {
  std::vector<std::pair<u16, u32>> out;
  for (u32 k = 0; k < debris_pool.count; k++)
    if (rd(body_flags, debris_pool.at(k)) != 0)
      out.push_back({rd(debris_kind, debris_pool.at(k)), rd(body_position, debris_pool.at(k))});
  return out;
}

// A three-part kill: five pieces of debris on each entry in turn, the one
// sound, and each entry's blast from its class in mode 0 (the attributes
// kept), the scroll stopped.
TEST_F(Destruction, AThreePartKillBurstsAndBlastsEachEntryWithOneSound) {
  make_object(body, 2);
  for (u32 k = 0; k < 3; k++) {
    wr(body_position, entry(k), place(k));
    wr(body_scroll_step_offset, entry(k), u16{4});
  }
  sound_requests::clear();
  on_fiber::run([] { blast_three_parts<version_us>(slot, body, 0x6236); });
  EXPECT_EQ(sound_requests::codes(), std::vector<u16>{0x6236});
  // The bursts fill the lowest free slots first, so pool order is also the order of the entries:
  // 15 pieces, five for each place in turn.
  std::vector<std::pair<u16, u32>> expected;
  for (u32 k = 0; k < 3; k++)
    for (u32 n = 0; n < 5; n++) expected.push_back({3, place(k)});
  EXPECT_EQ(debris(), expected);
  for (u32 k = 0; k < 3; k++) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rd(body_scroll_step_offset, entry(k)), 0);
    EXPECT_EQ(rd(body_attributes, entry(k)), attributes);
    EXPECT_EQ(rd(body_blink_reload, entry(k)), 0x05);  // class 5's word 0x0305, its count byte counting
    EXPECT_EQ(rd(body_sprite_code, entry(k)), 0x0777);
    EXPECT_EQ(rd(body_script_timer, entry(k)), 4);
  }
}

// A dying entry: on frames with frame_count & 7 = 0 a burst of kinds 4-5, on
// those with & 3 = 0 a burst of any kind, each 16 x a random byte (2 here) off
// its place on both axes and in its colour; it keeps its own place and attributes.
TEST_F(Destruction, ADyingEntryShakesOnlyItsDebris) {
  struct Case {
    u16 frame;
    u32 k4_pieces, any_pieces;
  };
  // Frame 8 passes both tests and throws ten pieces, frame 0x14 has 4 in its low three bits and
  // passes only the & 3 test, and frames 2 and 1 pass neither.
  for (const Case c : {Case{8, 5, 5}, Case{0x14, 0, 5}, Case{2, 0, 0}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.frame);
    clear(debris_pool.address, debris_pool.count);
    wr(body_position, body, place(1));
    wr(frame_count, c.frame);
    on_fiber::run([] { shake_dying_entry<version_us>(body, 0x19); });
    std::vector<std::pair<u16, u32>> expected;
    // The kinds 4-5 burst comes first in the pool, so it must run before the general one. With the
    // shake of 0x20 on each axis the pieces lie at 0x11002010 + 0x00200020 = 0x11202030.
    for (u32 n = 0; n < c.k4_pieces; n++) expected.push_back({5, place(1) + 0x00200020});
    for (u32 n = 0; n < c.any_pieces; n++) expected.push_back({3, place(1) + 0x00200020});
    EXPECT_EQ(debris(), expected);
    for (u32 k = 0; k < expected.size(); k++) EXPECT_EQ(rd(body_attributes_high, debris_pool.at(k)), 0x19) << k;
    // The debris copies its place and colour from the entry, so the entry holds the shaken values
    // during the bursts and must have its own back by the end.
    EXPECT_EQ(rd(body_position, body), place(1));
    EXPECT_EQ(rd(body_attributes, body), attributes);
  }
}

// The blast frame of two parts: each one's script, and the object ends (a
// large enemy leaving large_enemy_count) only once both attribute words are 0.
TEST_F(Destruction, PartsBlastUntilEveryAttributeWordIsZero) {
  struct Case {
    u16 first, second;
    bool large;
    bool ends;
  };
  // The second case is a large enemy with one part left: its count must stay at 3, since it drops
  // only when the object ends. The last two cases end alike but differ in that count.
  for (const Case c : {Case{attributes, 0, false, false}, Case{0, attributes, true, false}, Case{0, 0, false, true},
                       Case{0, 0, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.second << " " << c.large);
    make_object(body, 1);
    for (u32 k = 0; k < 2; k++) {
      wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | body_script_running | body_rest_at_end));
      wr(body_script_pointer, entry(k), plain_script);
      // A timer of 9 keeps both scripts between steps, so the frame only counts down to 8 and no
      // script command touches the attribute words set below.
      wr(body_script_timer, entry(k), u16{9});
    }
    wr(body_attributes, entry(0), c.first);
    wr(body_attributes, entry(1), c.second);
    wr(large_enemy_count, u16{3});
    on_fiber::run([&] { blast_parts_frame<version_us>(slot, body, 2, c.large); });
    // Both timers move in all four cases, so a part whose attribute word is already 0 still has
    // its script run, even on the frame that ends the object.
    EXPECT_EQ(rd(body_script_timer, entry(0)), 8);
    EXPECT_EQ(rd(body_script_timer, entry(1)), 8);
    EXPECT_EQ(rd(task_status, slot), c.ends ? 0 : 0x800C);
    EXPECT_EQ(rd(large_enemy_count), c.ends && c.large ? 2 : 3);
  }
}

// The damage depends on the hittable bit alone: an entry that is not in use but has the bit loses
// health as well, and one in use without it is left as it was. Two calls take 2 x 0x1000 from
// 0x3000 and leave 0x1000.
TEST_F(Destruction, TheScreenWideDamageHitsEveryHittableEntryEachCall) {
  const u32 hittable = body_pool_a + 40 * body_entry_size;
  const u32 untouchable = body_pool_a + 41 * body_entry_size;
  const u32 free_hittable = body_pool_a + 99 * body_entry_size;
  wr(body_flags, hittable, static_cast<u16>(body_in_use | body_hittable));
  wr(body_flags, untouchable, body_in_use);
  wr(body_flags, free_hittable, body_hittable);
  for (u32 e : {hittable, untouchable, free_hittable}) wr(body_health, e, u16{0x3000});
  DamageRegisters r{};
  on_fiber::run([&] {
    damage_all_bodies();
    r = damage_all_bodies();
  });
  EXPECT_EQ(r.damage, 4096);
  // This is -1 as a word, the value that a 68000 dbra loop leaves in its counter once it has run
  // through.
  EXPECT_EQ(r.count, 0xFFFF);
  EXPECT_EQ(rd(body_health, hittable), 0x1000);
  // The hit is marked as coming from both players, whoever caused the damage.
  EXPECT_EQ(rd(body_flags, hittable), body_in_use | body_hittable | body_hit_by_p1 | body_hit_by_p2);
  EXPECT_EQ(rd(body_health, untouchable), 0x3000);
  EXPECT_EQ(rd(body_flags, untouchable), body_in_use);
  EXPECT_EQ(rd(body_health, free_hittable), 0x1000);
}

// The cleared part also has tag 0 and so equals the object's tag, but 0 counts as no tag: nothing
// is marked, and the object does not end.
TEST_F(Destruction, TagZeroExposesNothingAndTheObjectGoesOn) {
  const u32 part = body_pool_a + 30 * body_entry_size;
  wr(body_flags, part, body_in_use);
  on_fiber::run([] { expose_tagged_bodies(slot, body); });
  EXPECT_EQ(rd(task_status, slot), 0x800C);
  EXPECT_EQ(rd(body_flags, part), body_in_use);
}

TEST_F(Destruction, ATaggedFreeEntryIsMarkedAndNoLongerHandedOut) {
  const u32 tagging = body_pool_c;
  make_object(tagging, 0);
  wr(body_tag, tagging, u8{7});
  // Entries 0 to 4 are taken so that entry 5, free but tagged, would be the next one handed out.
  // Once exposed its flag word is no longer 0, so the allocation has to pass it and return entry
  // 6.
  for (u32 k = 0; k < 5; k++) wr(body_flags, body_pool_a + k * body_entry_size, body_in_use);
  const u32 free_tagged = body_pool_a + 5 * body_entry_size;
  const u32 used_tagged = body_pool_a + 9 * body_entry_size;
  const u32 other_tag = body_pool_a + 11 * body_entry_size;
  wr(body_tag, free_tagged, u8{7});
  wr(body_flags, used_tagged, body_in_use);
  wr(body_tag, used_tagged, u8{7});
  wr(body_flags, other_tag, body_in_use);
  wr(body_tag, other_tag, u8{3});
  u32 taken = 0;
  on_fiber::run([&] {
    // The exposing must come before the allocation, and it also ends the tagging object: its slot
    // and its own entry are 0 afterwards.
    expose_tagged_bodies(slot, tagging);
    alloc_body_pool100(0, taken);
  });
  EXPECT_EQ(rd(task_status, slot), 0);
  EXPECT_EQ(rd(body_flags, tagging), 0);
  EXPECT_EQ(rd(body_flags, free_tagged), body_hittable);
  EXPECT_EQ(rd(body_flags, used_tagged), body_in_use | body_hittable);
  EXPECT_EQ(rd(body_flags, other_tag), body_in_use);
  EXPECT_EQ(taken, body_pool_a + 6 * body_entry_size);
}

TEST_F(Destruction, DamageEffectsFireAsHealthComesDownToEachThreshold) {
  wr(object_rom_data, slot, damage_list);
  // The health is read from this part, while the effect must hang on the object's first entry, so
  // the two are kept apart.
  const u32 part = body_pool_a + 20 * body_entry_size;
  std::vector<u32> lists;
  // 0x0500 is above the first threshold; 0x0400 equals it and fires. The repeated 0x0400 and
  // 0x0300 are above the next one, 0x0200, and 0x0100 fires that. The pointer then rests on the
  // end mark, where neither 0 nor a negative health fires anything.
  for (u16 health : {0x0500, 0x0400, 0x0400, 0x0300, 0x0100, 0x0000, 0xFFF0}) {
    wr(body_health, part, health);
    on_fiber::run([&] { spawn_damage_effect<version_us>(slot, part); });
    lists.push_back(rd(object_rom_data, slot));
  }
  EXPECT_EQ(lists, (std::vector<u32>{damage_list, damage_list + 8, damage_list + 8, damage_list + 8,
                                     damage_list + 16, damage_list + 16, damage_list + 16}));
  EXPECT_EQ(ram_read16(effect_pool.at(0)), 0x8003);
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 16), body);  // on the object's first entry
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 20), 0x00100020u);
  EXPECT_EQ(ram_read16(effect_pool.at(1)), 0x8004);
  EXPECT_EQ(ram_read32(effect_pool.at(1) + 20), 0x00300040u);
  EXPECT_EQ(ram_read16(effect_pool.at(2)), 0);
}

// As a signed word 0xFFF0 is -16, which is below the threshold 0x0400, so a plain comparison would
// fire. A negative health has to be turned away before the list is looked at.
TEST_F(Destruction, ADestroyedHealthNeverFiresADamageEffect) {
  wr(object_rom_data, slot, damage_list);
  wr(body_health, body, u16{0xFFF0});
  on_fiber::run([] { spawn_damage_effect<version_us>(slot, body); });
  EXPECT_EQ(rd(object_rom_data, slot), damage_list);
}

TEST_F(Destruction, LongDamageEffectsFireWhileTheThresholdIsNotBelowTheValue) {
  wr(object_rom_data, slot, damage_list_long);
  std::vector<u32> lists;
  // The value is passed in rather than read from an entry. 0x00010001 is just above the threshold,
  // 0x00010000 equals it and fires, and 0 then meets the end mark and leaves the pointer alone.
  for (u32 value : {0x00010001u, 0x00010000u, 0u}) {
    on_fiber::run([&] { spawn_damage_effect_long<version_us>(slot, value); });
    lists.push_back(rd(object_rom_data, slot));
  }
  EXPECT_EQ(lists, (std::vector<u32>{damage_list_long, damage_list_long + 10, damage_list_long + 10}));
  EXPECT_EQ(ram_read16(effect_pool.at(0)), 0x8005);
  EXPECT_EQ(ram_read32(effect_pool.at(0) + 20), 0x00500060u);
}

TEST_F(Destruction, TheBossFadeSetsStateTwentyFourAndItsRamp) {
  // A non-zero value is put in first so that the fade's clearing of it can be seen.
  wr(colour_cycle, u32{0x12345678});
  on_fiber::run([] { start_boss_fade(0x028B74); });
  EXPECT_EQ(rd(fade_state), 0x0024);
  EXPECT_EQ(rd(fade_ramp[0]), 0x0006);
  // Entry 0 holds a value of its own, so the ramp starts one later: entry 1 is 0, entry 2 is
  // 0x0100 and entry 31 is 30 x 256 = 0x1E00.
  for (u32 c = 1; c < 32; c++) EXPECT_EQ(rd(fade_ramp[c]), (c - 1) * 256) << c;
  EXPECT_EQ(rd(fade_source), 0x028B74u);
  EXPECT_EQ(rd(colour_cycle), 0u);
}

}  // namespace objects_destruction_test
