// The blast sequences through the object runner, counter by counter: what
// each starts on which update, with its sounds; the lowered start's long
// arithmetic; the three blast lists row by row; the boss-following sequence's
// positions from a moving boss; the waiting sequence idle through the fight,
// its random phase and its voice echo by the slot's left-over word; failed
// starts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/late_boss_parts.h"
#include "support/object_scene.h"
#include "support/register_log.h"

namespace bosses2_blast_sequences_test {

namespace scene = object_scene;

constexpr u16 x0 = 0x2400, y0 = 0x1800;
// The tracked body: two entries far up body pool A.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;
constexpr u32 boss_entry1 = boss + body_entry_size;

void put_boss(u16 x, u16 y) {
  wr(body_flags, boss, u16{0x8000});
  wr(body_x, boss, x);
  wr(body_y, boss, y);
  wr(body_flags, boss_entry1, u16{0x8000});
  wr(body_x, boss_entry1, static_cast<u16>(x + 0x300));
  wr(body_y, boss_entry1, static_cast<u16>(y - 0x200));
  wr(tracked_boss, boss);
}

// The starter's words: the start point in slot words +32/+34, and +54.
std::vector<u8> start_words(u16 word_54 = 0) {
  std::vector<u8> bytes(40, 0);
  bytes[16] = x0 >> 8;
  bytes[17] = x0 & 0xFF;
  bytes[18] = y0 >> 8;
  bytes[19] = y0 & 0xFF;
  bytes[38] = static_cast<u8>(word_54 >> 8);
  bytes[39] = static_cast<u8>(word_54);
  return bytes;
}

// With fenced_entries: the pool entry past a body of that many entries fenced
// before the first run.
std::optional<fence::Fence> past_body;
void start(u8 type, u16 word_54 = 0, u32 fenced_entries = 0) {
  TestRom rom;
  put_fight_objects(rom);
  for (u32 v = 0; v < 4; v++) rom.put16(voice_word_table + 2 * v, static_cast<u16>(0x0100 * (v + 1)));
  scene::put_debris_records(rom);
  scene::start(rom, {});
  put_boss(0x3000, 0x2000);
  if (fenced_entries != 0) past_body = scene::fence_past_body(fenced_entries);
  scene::begin_spawned(type, start_words(word_54), 0x40);
}

// Every object the sequence started freed again, slot and all.
void free_started() {
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if (s == scene::slot()) continue;
    for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(s + b, 0);
  }
}

// What one update did: the objects it started (type and its slot's words
// +32, +34, +46 and +50), the blasts it spawned and its sounds.
struct Start {
  u8 type;
  u16 x, y;  // +32/+34, or +50/+52 for the flashes
  u16 heading = 0;  // +46 of the moving flash
  bool operator==(const Start&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Start& s) {
  return os << std::hex << "{" << int{s.type} << " " << s.x << "," << s.y << " " << s.heading << "}";
}
struct Update {
  std::vector<Start> starts;
  std::vector<enemy_rom::Spawned> blasts;
  std::vector<u16> sounds;
  u32 debris = 0;  // pieces in use
  std::vector<u16> debris_kinds;
  u16 frame = 0;  // frame_count as the update began
  // With one blast: its five pieces whole, each of the kind the frame's bit 1
  // picks, thrown from the blast's point (the body moved by its offset) in
  // the body's colour 0x30.
  testing::AssertionResult debris_whole = testing::AssertionSuccess();
};

Update collect() {
  Update out;
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if (s == scene::slot() || (rd(task_status, s) & task_in_use) == 0) continue;
    const u8 type = rd(object_type, s);
    if (type == 0x18) continue;
    const bool flash = type == 0x5B || type == 0x69;
    EXPECT_EQ(rd(task_param2, s), 0x800u);
    if (flash) { EXPECT_EQ(ram_read16(s + 48), 0); }
    out.starts.push_back({type, ram_read16(s + (flash ? 50 : 32)), ram_read16(s + (flash ? 52 : 34)),
                          type == 0x69 ? ram_read16(s + 46) : u16{0}});
    EXPECT_EQ(ram_read32(s + 12), u32{type} << 24 | 0x010001);  // every type long: flags 1, placement 1
  }
  for (const enemy_rom::Spawned& b : enemy_rom::spawned())
    if (b.start_long >> 24 == 0x18) out.blasts.push_back(b);
  out.sounds = scene::sounds();
  out.debris = scene::debris_pieces();
  for (u32 i = 0; i < debris_pool.count; i++)
    if (ram_read16(debris_pool.at(i)) != 0) out.debris_kinds.push_back(rd(debris_kind, debris_pool.at(i)));
  return out;
}

// The updates that did something, by update number.
std::map<u32, Update> run(u32 updates, const std::function<void(u32)>& before = nullptr) {
  std::map<u32, Update> out;
  for (u32 u = 1; u <= updates && !scene::ended(); u++) {
    if (before) before(u);
    for (u32 i = 0; i < debris_pool.count; i++) ram_write16(debris_pool.at(i), 0);
    const u16 frame = rd(frame_count);
    scene::frame();
    Update d = collect();
    d.frame = frame;
    if (d.blasts.size() == 1) {
      const u32 offset = d.blasts[0].offset;
      const u16 x = static_cast<u16>(rd(body_x, scene::body()) + (offset >> 16));
      const u16 y = static_cast<u16>(rd(body_y, scene::body()) + offset);
      d.debris_whole = scene::debris_are(scene::debris_of(5, {(frame & 2) == 0 ? u16{4} : u16{0}, 0x30, x, y}));
    }
    if (!d.starts.empty() || !d.blasts.empty() || !d.sounds.empty()) out[u] = d;
    free_started();
  }
  return out;
}

// The three lists as the blasts' template fields read back.
struct Row {
  u32 type_long;
  u16 word;
  u32 offset;
};
const std::vector<Row> list_1 = {
    {0x18014510, 0x0A28, 0xFDFFFE00}, {0x18014713, 0x0A28, 0x05FFFA00}, {0x18014512, 0x0A28, 0x00000F00},
    {0x18014510, 0x0A28, 0xF6000800}, {0x18014810, 0x0A28, 0xEC000700}, {0x18014510, 0x0A28, 0xECFFF500},
    {0x18014512, 0x0A28, 0xF5FFF800}, {0x18014711, 0x0A28, 0xF9FFF200}, {0x18014510, 0x0A28, 0x07FFEF00},
    {0x18014810, 0x0A28, 0x10FFF600}, {0x18014511, 0x0A28, 0x0E000200}, {0x18014512, 0x0A28, 0x10001000},
    {0x18016518, 0x1A2F, 0xFFFFF800}, {0x18016216, 0x1022, 0xFA000000}, {0x18016D1A, 0x1213, 0xFE000400},
    {0x1801621C, 0x1538, 0x07FFF600}, {0x18016518, 0x073C, 0x07FFFE00}, {0x1801621C, 0x1F03, 0x06000400},
    {0x18016D1A, 0x1209, 0x04000800}, {0x18016717, 0x2016, 0xF8000900}, {0x18016819, 0x1828, 0xF7FFF600}};
std::vector<Row> list_2() {
  std::vector<Row> rows(list_1.begin(), list_1.begin() + 16);
  rows.push_back({0x18016518, 0x173C, 0x07FFFE00});  // speed 23
  return rows;
}
const std::vector<Row> list_3 = {
    {0x18012510, 0x0328, 0xFDFFFE00}, {0x18012713, 0x033A, 0x05FFFA00}, {0x18012512, 0x0508, 0x00000F00},
    {0x18012510, 0x051C, 0xF6000800}, {0x18012810, 0x0A1F, 0xEC000700}, {0x18012510, 0x0A23, 0xECFFF500},
    {0x18012512, 0x0E29, 0xF5FFF800}, {0x18012711, 0x0E2A, 0xF9FFF200}, {0x18012510, 0x1233, 0x07FFEF00},
    {0x18012810, 0x123E, 0x10FFF600}, {0x18012511, 0x1602, 0x0E000200}, {0x18012512, 0x160A, 0x10001000},
    {0x18012518, 0x1A30, 0xFFFFF800}, {0x18012216, 0x1A21, 0xFA000000}, {0x18012D1A, 0x200D, 0x02000400},
    {0x1801221C, 0x2039, 0x07FFF600}, {0x18012518, 0x2017, 0xF8000A00}};

void expect_list(const std::vector<enemy_rom::Spawned>& blasts, const std::vector<Row>& rows) {
  ASSERT_EQ(blasts.size(), rows.size());
  for (u32 i = 0; i < rows.size(); i++) {
    EXPECT_EQ(blasts[i].start_long, rows[i].type_long) << "row " << i + 1;
    EXPECT_EQ(blasts[i].heading, rows[i].word) << "row " << i + 1;
    EXPECT_EQ(blasts[i].offset, rows[i].offset) << "row " << i + 1;
    EXPECT_EQ(blasts[i].parent, scene::body()) << "row " << i + 1;
  }
}

std::vector<u32> keys(const std::map<u32, Update>& m) {
  std::vector<u32> out;
  for (const auto& [u, d] : m) out.push_back(u);
  return out;
}

constexpr u16 sound_a865 = 0xA865, sound_a25c = 0xA25C, sound_a736 = 0xA736, sound_6233 = 0x6233;
// The lowered start from (x, y) with word +36 of the new slot 0: y - 0x481.
constexpr u16 lowered_y(u16 y) { return static_cast<u16>(y - 0x481); }

TEST(StandAloneSequence, StartsAt0_10_60_FlashesIn96thUpdateAndClearsTheStageIn176th) {
  start(0x66);
  EXPECT_EQ(rd(body_flags, scene::body()), 0x8000);
  EXPECT_EQ(rd(body_position, scene::body()), u32{x0} << 16 | y0);
  u32 cleared_at = 0;
  const auto updates = run(200, [&](u32 u) {
    if (cleared_at == 0 && rd(stage_clear_flag) != 0) cleared_at = u - 1;
  });
  EXPECT_EQ(keys(updates), (std::vector<u32>{1, 11, 61, 96}));
  EXPECT_EQ(updates.at(1).starts, (std::vector<Start>{{0x65, x0, lowered_y(y0)}}));
  EXPECT_EQ(updates.at(1).sounds, (std::vector<u16>{sound_a865}));
  EXPECT_EQ(updates.at(11).starts, (std::vector<Start>{{0x67, x0, y0}}));
  EXPECT_EQ(updates.at(11).sounds, (std::vector<u16>{sound_a25c}));
  EXPECT_EQ(updates.at(61).starts, (std::vector<Start>{{0x65, x0, y0}}));
  EXPECT_EQ(updates.at(96).starts, (std::vector<Start>{{0x5B, x0, y0}}));
  EXPECT_EQ(updates.at(96).sounds, (std::vector<u16>{sound_a25c}));
  expect_list(updates.at(96).blasts, list_1);
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(stage_clear_flag), 1);
  EXPECT_EQ(cleared_at, 0u);  // not before its last update
}

struct LoweredCase {
  u16 word_36;  // what an earlier object left in the new slot
  u16 y;
  u16 word_36_after;
};
class LoweredStart : public testing::TestWithParam<LoweredCase> {};

TEST_P(LoweredStart, AddsFB7FFC00ToTheLongAtPlus34) {
  start(0x66);
  ram_write16(task_slot_address(7) + 36, GetParam().word_36);
  scene::frame();
  const u32 s = task_slot_address(7);
  EXPECT_EQ(rd(object_type, s), 0x65);
  EXPECT_EQ(ram_read16(s + 32), x0);
  EXPECT_EQ(ram_read16(s + 34), GetParam().y);
  EXPECT_EQ(ram_read16(s + 36), GetParam().word_36_after);
}

INSTANTIATE_TEST_SUITE_P(Words, LoweredStart,
                         testing::Values(LoweredCase{0x0400, y0 - 0x480, 0x0000}, LoweredCase{0x03FF, y0 - 0x481, 0xFFFF},
                                         LoweredCase{0x0000, y0 - 0x481, 0xFC00}));

TEST(FollowingSequence, StartsOnItsCountsAtTheBossOfThatFrameAndEndsAt448) {
  start(0x6A);
  // The boss moves every frame: 0x10 right and 0x08 down.
  const auto at = [](u32 u) { return std::pair<u16, u16>{static_cast<u16>(0x3000 + 0x10 * u), static_cast<u16>(0x2000 + 8 * u)}; };
  const auto updates = run(500, [&](u32 u) { put_boss(at(u).first, at(u).second); });
  EXPECT_EQ(keys(updates), (std::vector<u32>{1, 37, 85, 113, 141, 225, 235, 245, 265, 275, 295}));
  const auto x = [&](u32 u, u16 dx) { return static_cast<u16>(at(u).first + dx); };
  const auto y = [&](u32 u) { return at(u).second; };
  struct Expected {
    u32 update;
    std::vector<Start> starts;
    std::vector<u16> sounds;
  };
  const Expected expected[] = {
      {1, {{0x50, x(1, 0), lowered_y(y(1))}}, {sound_a865}},
      {37, {}, {sound_a25c}},
      {85, {{0x67, x(85, 0xA00), y(85)}}, {}},
      {113, {{0x67, x(113, 0xC00), y(113)}}, {}},
      {141, {{0x67, x(141, 0xE00), y(141)}}, {}},
      {225, {{0x5B, x(225, 0), y(225)}}, {sound_a25c}},
      {235, {{0x69, x(235, 0), y(235), 0x2038}}, {sound_a25c}},
      {245, {{0x69, x(245, 0), y(245), 0x2808}}, {}},
      {265, {{0x69, x(265, 0), y(265), 0x2515}}, {}},
      {275, {{0x50, x(275, 0x400), y(275)}}, {sound_a736}},
      {295, {{0x65, x(295, 0x200), y(295)}}, {sound_a736}},
  };
  for (const Expected& e : expected) {
    EXPECT_EQ(updates.at(e.update).starts, e.starts) << e.update;
    EXPECT_EQ(updates.at(e.update).sounds, e.sounds) << e.update;
  }
  expect_list(updates.at(225).blasts, list_2());
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(scene::slot_word(22), 448);
}

TEST(WaitingSequence, IdlesThroughTheFightThenFollowsEntry1) {
  start(0x68);
  const auto idle = run(300);
  EXPECT_TRUE(idle.empty());
  EXPECT_EQ(scene::slot_word(22), 0);
  EXPECT_EQ(rd(body_position, scene::body()), u32{x0} << 16 | y0);
  wr(boss_flags, u8{0x03});
  const auto updates = run(260);
  const u16 bx = 0x3300, by = 0x1E00;  // entry 1
  EXPECT_EQ(updates.at(1).starts, (std::vector<Start>{{0x73, static_cast<u16>(bx - 0xA00), by}}));
  EXPECT_EQ(updates.at(1).sounds, (std::vector<u16>{sound_a865}));
  EXPECT_EQ(updates.at(33).starts, (std::vector<Start>{{0x73, bx, by}}));
  EXPECT_EQ(updates.at(33).sounds, (std::vector<u16>{sound_a25c}));
  EXPECT_EQ(updates.at(225).starts, (std::vector<Start>{{0x50, bx, by}}));
  EXPECT_TRUE(updates.at(225).sounds.empty());
  expect_list(updates.at(225).blasts, list_3);
  // The random phase: one blast on each even count from 48 while below 216,
  // the small blast sound on every other one; none on any other count but the
  // list of 224.
  u32 blasts = 0, sounds = 0;
  for (u32 n = 0; n < 260; n++) {
    if (n == 224) continue;
    const auto found = updates.find(n + 1);
    const Update d = found == updates.end() ? Update{} : found->second;
    const bool random_count = n >= 48 && n < 216 && n % 2 == 0;
    ASSERT_EQ(d.blasts.size(), random_count ? 1u : 0u) << n;
    if (!random_count) continue;
    const enemy_rom::Spawned& b = d.blasts[0];
    // Draws r, r + 1, r + 2, r + 3: the kind by r & 3, the speed r + 1 plus 15
    // or 9, the offsets 4 (r + 2 - 0x80) and 64 (r + 3 - 0x80).
    const u8 r = static_cast<u8>((b.offset >> 16) / 4 + 0x80 - 2);
    constexpr u32 kinds[4] = {0x18016500, 0x18016700, 0x18016B00, 0x18016300};
    EXPECT_EQ(b.start_long, kinds[r & 3]) << n;
    EXPECT_EQ(b.heading, static_cast<u16>(static_cast<u8>(r + 1 + (n % 4 == 0 ? 15 : 9)) << 8 | 0x20)) << n;
    EXPECT_EQ(static_cast<u16>(b.offset >> 16), static_cast<u16>((static_cast<u8>(r + 2) - 0x80) * 4)) << n;
    EXPECT_EQ(static_cast<u16>(b.offset), static_cast<u16>((static_cast<u8>(r + 3) - 0x80) * 64)) << n;
    blasts++;
    // On frames with bit 1 of frame_count clear a burst of kinds 12-13, else
    // five pieces of 8 + a random byte: with random bytes of 0, kinds 12 and 8,
    // each kept as the kind less 8.
    EXPECT_EQ(d.debris_kinds, std::vector<u16>(5, (d.frame & 2) == 0 ? 4 : 0)) << n;
    EXPECT_TRUE(d.debris_whole) << n;
    const bool small = d.sounds == std::vector<u16>{sound_6233};
    EXPECT_EQ(small, n % 4 == 0) << n;
    sounds += small;
  }
  EXPECT_EQ(blasts, 84u);
  EXPECT_EQ(sounds, 42u);
  // The body back on entry 1 after each blast, its colour byte set.
  EXPECT_EQ(rd(body_position, scene::body()), u32{bx} << 16 | by);
  EXPECT_EQ(rd(body_attributes_high, scene::body()), 0x30);
  EXPECT_FALSE(scene::ended());
  EXPECT_EQ(scene::slot_word(22), 260);
}

struct EchoCase {
  u16 word_54;
  std::vector<u16> per_frame;  // the chip's port writes of a frame after 224
};
class WaitingEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(WaitingEcho, SpeaksThePhraseAt224AndEchoesWhileWord54Matches) {
  start(0x68, GetParam().word_54);
  wr(boss_flags, u8{0x02});
  for (u32 u = 0; u < 224; u++) {
    scene::frame();
    free_started();
  }
  RegisterLog log;
  scene::frame();  // n = 224
  // Every voice stopped, then the phrase on voice 0.
  std::vector<u16> at_224 = {0, 0x0080, 0, 0x0100, 0, 0x0180, 0, 0x0200, 0x78, 0xC4, 0x0100};
  at_224.insert(at_224.end(), GetParam().per_frame.begin(), GetParam().per_frame.end());
  std::vector<u16> written;
  for (const RegisterWrite& w : log.all())
    if (w.address == adpcm1 || w.address == adpcm1 + 2) written.push_back(w.value);
  EXPECT_EQ(written, at_224);
  log.clear();
  free_started();
  scene::frame();
  written.clear();
  for (const RegisterWrite& w : log.all())
    if (w.address == adpcm1 || w.address == adpcm1 + 2) written.push_back(w.value);
  EXPECT_EQ(written, GetParam().per_frame);
}

INSTANTIATE_TEST_SUITE_P(LeftOver, WaitingEcho,
                         testing::Values(EchoCase{228, {0xC4, 0x0202}}, EchoCase{236, {0xC4, 0x0406}},
                                         EchoCase{0, {}}));

// Each init clears and fills its own entries alone, and its frames write
// only into them: the pool entry past the body is untouched.
TEST(BlastSequences, NothingIsWrittenPastTheBody) {
  const struct {
    u8 type;
    u32 entries;
  } types[] = {{0x66, 1}, {0x68, 1}, {0x6A, 1}, {0x50, 20}, {0x65, 10}, {0x73, 10}, {0x67, 17}};
  for (const auto& t : types) {
    start(t.type, 0, t.entries);
    ASSERT_EQ(scene::body(), scene::first_body) << int{t.type};
    EXPECT_TRUE(past_body->intact()) << int{t.type};
    for (u32 f = 0; f < 40 && !scene::ended(); f++) {
      scene::frame();
      ASSERT_TRUE(past_body->intact()) << int{t.type} << " frame " << f;
    }
  }
}

TEST(BlastSequences, FailedStartsWriteNothingAndSoundNothingAndTheCounterGoesOn) {
  for (const u8 type : {u8{0x66}, u8{0x6A}}) {
    start(type);
    // Every other slot taken, its words a pattern.
    for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
      const u32 s = task_slot_address(i);
      if (s == scene::slot()) continue;
      for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(s + b, 0x8000 | i);
    }
    scene::frame();
    EXPECT_TRUE(scene::sounds().empty()) << int{type};
    EXPECT_EQ(scene::slot_word(22), 1) << int{type};
    for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
      const u32 s = task_slot_address(i);
      if (s == scene::slot()) continue;
      for (u32 b = 0; b < task_slots.size; b += 2) EXPECT_EQ(ram_read16(s + b), 0x8000 | i) << i << " " << b;
    }
  }
}

}  // namespace bosses2_blast_sequences_test
