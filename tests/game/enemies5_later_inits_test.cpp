// The set-ups of the later fifth-block types through the object runner: the
// template copied, the slot and entry words each writes, the rank lowering
// that wraps, the claim of a map_cell_flags word, 0x3F906's early end and
// per-heading record, 0x407D6's turn and launch picture, 0x3CE40's place on
// its parent. The part routines of 0x3F9B6 and 0x3FDC8 on their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"
#include "support/on_fiber.h"

namespace enemies5_later_inits_test {

namespace scene = object_scene;
using Sprite = draw_fixture::Sprite;

constexpr u8 type = 0x42;
constexpr u16 place_x = 0x3000, place_y = 0x1000;
constexpr u16 template_code = 0x1230;
constexpr u32 parent = scene::first_body + 20 * body_entry_size;  // an entry well past the body

// A value at a slot or entry offset after the init; entry -1 is the slot.
struct Word {
  int entry;
  u32 offset;
  u32 width;  // 1, 2 or 4 bytes
  u32 value;
};
u32 read(const Word& w) {
  const u32 at = (w.entry < 0 ? scene::slot() : scene::entry(static_cast<u32>(w.entry))) + w.offset;
  return w.width == 1 ? ram_read8(at) : w.width == 2 ? ram_read16(at) : ram_read32(at);
}

// A slot word from +16 on as a parent's spawn template fills it.
struct SpawnWord {
  u32 offset;
  u16 value;
};
std::vector<u8> spawn_bytes(const std::vector<SpawnWord>& words) {
  std::vector<u8> bytes(8, 0);
  for (const SpawnWord& w : words) {
    bytes.at(w.offset - 16) = static_cast<u8>(w.value >> 8);
    bytes.at(w.offset - 15) = static_cast<u8>(w.value);
  }
  return bytes;
}

struct InitCase {
  const char* name;
  u32 init;
  u32 records;
  u8 entries;
  bool placed;                            // place_enemy: every entry at the placement
  std::vector<SpawnWord> spawn;           // from a parent's spawn template
  std::vector<Word> words;
};

constexpr u8 rank_value = 0x20;  // rank and rank_effective; the template bytes are 0x10
const InitCase init_cases[] = {
    {"escort_pod_3cc0a", 0x3CC0A, 0x3CC34, 1, true, {},
     {{-1, 22, 2, 300}, {-1, 24, 2, 5}, {-1, 26, 2, 4}, {-1, 28, 2, 0}}},
    {"homing_turret_3ce40", 0x3CE40, 0x3CE78, 2, false,
     {{16, static_cast<u16>(parent >> 16)}, {18, static_cast<u16>(parent)}, {20, 0x0140}},
     {{0, 6, 2, 0x2140}, {0, 8, 2, 0x1800}, {-1, 22, 2, 240}, {-1, 24, 2, 0}, {-1, 26, 2, 16}, {-1, 28, 2, 128}}},
    {"ground_turret_43446", 0x43446, 0x4345E, 1, true, {{22, 0x5555}}, {{-1, 22, 2, 0}}},
    {"static_object_3f812", 0x3F812, 0x3F84A, 5, false, {},
     {{0, 6, 4, 0x32000800}, {1, 6, 4, 0x2E002800}, {2, 6, 4, 0x2A002800}, {3, 6, 4, 0x12002800},
      {4, 6, 4, 0x12000C00}}},
    {"enemy_3fd72", 0x3FD72, 0x3FD90, 1, true, {}, {{0, 30, 1, 0xF0}, {0, 31, 1, 0x10}}},
    {"enemy_3fc26", 0x3FC26, 0x3FC58, 1, true, {},
     {{0, 30, 1, 0x10}, {0, 31, 1, 0xF0}, {-1, 22, 2, 0}, {-1, 24, 2, 0}, {-1, 26, 2, 960}}},
    {"large_enemy_3c63e", 0x3C63E, 0x3C672, 2, true, {},
     {{0, 30, 1, 0xF0}, {1, 30, 1, 0x10}, {-1, 22, 2, 32}, {-1, 24, 2, 0x7012}, {-1, 30, 2, 0x7012},
      {-1, 32, 2, 0}}},
    {"homing_enemy_407d6", 0x407D6, 0x40830, 1, false,
     {{16, 0x2000}, {18, 0x1000}, {20, 0x0140}, {22, 0x0080}},
     {{0, 6, 2, 0x2140}, {0, 8, 2, 0x1080}, {-1, 24, 2, 0}, {-1, 26, 2, 600}}},
    {"orbiter_404f8", 0x404F8, 0x40530, 2, false, {{16, 0x2200}, {18, 0x0A00}},
     {{0, 6, 4, 0x22000A00}, {-1, 22, 2, 0}, {-1, 24, 4, p1_ship}, {-1, 28, 2, 32}}},
};

// The type's template: entries records of code template_code + k, bytes +28
// to +31 all 0x10; the random table all of one byte; the claim table free
// (every word 0) or full; the parent entry at (0x2000, 0x1800).
void start_type(u32 init, u32 records, u8 entries, u8 random = 0, bool table_full = false,
                std::vector<u8> script = {0x10, 0x00}, const std::function<void(TestRom&)>& extra = {}) {
  TestRom rom;
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < entries; k++)
    parts.push_back({.flags = 0x8000, .attribute = 0x3000, .code = static_cast<u16>(template_code + k),
                     .direction = 0x20, .bytes = {0x10, 0x10, 0x10, 0x10}});
  scene::put_type(rom, type, init, 0x3A39E, records, parts);
  enemy_rom::put_bytes(rom, 0x3C98, std::vector<u8>(256, random));
  if (extra) extra(rom);
  scene::start(rom, {.x = place_x, .y = place_y, .script = script});
  wr(rank, rank_value);
  wr(rank_effective, rank_value);
  for (u32 i = 0; i < map_cell_flags.count; i++) wr(map_cell_flags[i], static_cast<u16>(table_full ? 0x8000 : 0));
  wr(body_x, parent, u16{0x2000});
  wr(body_y, parent, u16{0x1800});
}

class LaterInits : public testing::TestWithParam<InitCase> {};

TEST_P(LaterInits, TemplateSlotWordsAndPlace) {
  const InitCase& c = GetParam();
  start_type(c.init, c.records, c.entries);
  scene::begin_spawned(type, spawn_bytes(c.spawn));
  ASSERT_FALSE(scene::ended());
  for (u32 k = 0; k < c.entries; k++) {
    EXPECT_EQ(rd(body_sprite_code, scene::entry(k)), template_code + k) << k;
    if (c.placed) {
      EXPECT_EQ(rd(body_x, scene::entry(k)), place_x) << k;
      EXPECT_EQ(rd(body_y, scene::entry(k)), place_y) << k;
    }
  }
  for (const Word& w : c.words) EXPECT_EQ(read(w), w.value) << "entry " << w.entry << " +" << w.offset;
}

INSTANTIATE_TEST_SUITE_P(Types, LaterInits, testing::ValuesIn(init_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two claimers: a free word gives its value (0) and is marked taken; a
// full table gives 0xFFFF.
TEST(LaterInits, ClaimOfAMapCellWord) {
  for (const u32 init : {0x3F906u, 0x3FC26u}) {
    const u32 records = init == 0x3F906 ? 0x3F99A : 0x3FC58;
    for (const bool full : {false, true}) {
      start_type(init, records, 1, 0, full);
      scene::begin(type);
      EXPECT_EQ(ram_read16(scene::slot() + 22), full ? 0xFFFF : 0) << std::hex << init << " full " << full;
      EXPECT_EQ(rd(map_cell_flags[0]), 0x8000) << std::hex << init;
      EXPECT_EQ(rd(map_cell_flags[1]), full ? 0x8000 : 0) << std::hex << init;
    }
  }
}

// While a large enemy lives, 0x3F906 ends before it claims or copies.
TEST(LaterInits, Enemy3f906EndsWhileALargeEnemyLives) {
  start_type(0x3F906, 0x3F99A, 1);
  wr(large_enemy_count, u16{1});
  scene::begin(type);
  EXPECT_TRUE(scene::ended());
  EXPECT_EQ(rd(map_cell_flags[0]), 0);
  EXPECT_NE(rd(body_sprite_code, scene::first_body), template_code);
}

// The record of each sixteenth of the turn: the code into the entry and slot
// word +36, word +26, long +28; slot byte +35 the heading; the mirror at 48.
constexpr u32 heading_records = 0x3F97A;
u16 record_code(u8 heading) { return static_cast<u16>(0x4000 + heading); }
TEST(LaterInits, Enemy3f906RecordByHeading) {
  const auto records = [](TestRom& rom) {
    for (u32 h = 0; h < 64; h += 16) {
      rom.put16(heading_records + h / 2, record_code(static_cast<u8>(h)));
      rom.put16(heading_records + h / 2 + 2, static_cast<u16>(0x100 + h));
      rom.put32(heading_records + h / 2 + 4, 0xABCD0000 + h);
    }
  };
  for (const u8 heading : {0x00, 0x10, 0x20, 0x30}) {
    start_type(0x3F906, 0x3F99A, 1, 0, false, {heading, 0x00}, records);
    scene::begin(type);
    const u32 s = scene::slot();
    EXPECT_EQ(rd(body_direction, scene::body()), heading);
    EXPECT_EQ(rd(body_sprite_code, scene::body()), record_code(heading)) << int{heading};
    EXPECT_EQ(ram_read16(s + 36), record_code(heading)) << int{heading};
    EXPECT_EQ(ram_read16(s + 26), 0x100 + heading) << int{heading};
    EXPECT_EQ(ram_read32(s + 28), 0xABCD0000u + heading) << int{heading};
    EXPECT_EQ(ram_read8(s + 35), heading);
    EXPECT_EQ(rd(body_attributes_low, scene::body()), heading == 0x30 ? 0x04 : 0x00) << int{heading};
    for (const u32 o : {24u, 32u, 40u}) EXPECT_EQ(ram_read16(s + o), 0) << o;
    EXPECT_EQ(ram_read8(s + 34), 0);  // word +34 cleared, its low byte then the heading
  }
}

// Half a signed random byte turns the launch heading (0x20 in the template):
// 0x7F gives +63, 0x80 gives -64; the launch picture at the start's cell.
TEST(LaterInits, Enemy407d6TurnAndLaunchPicture) {
  struct Turn {
    u8 random;
    u8 direction;
  };
  for (const Turn t : {Turn{0x7F, 0x5F}, Turn{0x80, 0xE0}}) {
    start_type(0x407D6, 0x40830, 1, t.random);
    scene::begin_spawned(type, spawn_bytes({{16, 0x2000}, {18, 0x1000}, {20, 0x0170}, {22, 0x00B0}}));
    EXPECT_EQ(rd(body_direction, scene::body()), t.direction) << int{t.random};
    EXPECT_EQ(draw_fixture::list_b(),
              (std::vector<Sprite>{{0x3630, 0x5B22, (0x2170 & 0xFFC0) - 0x400, (0x10B0 & 0xFFC0) - 0x400, 0x0202}}));
  }
}

// ---- Part routines ----------------------------------------------------------------------

struct NearestCase {
  const char* name;
  bool p1;
  u16 p1_x;
  bool p2;
  u16 p2_x;
  NearestShipX want;
};
constexpr u16 body_x_at = 0x3000;
constexpr u16 given_d2 = 0x1234;
constexpr u32 given_a0 = 0x00ABCDE0;
const NearestCase nearest_cases[] = {
    {"no_ship", false, 0x3400, false, 0x2C00, {0x7FFF, 0x7FFF, given_d2, given_a0}},
    {"player_1_only", true, 0x3401, false, 0x2C00, {0x0200, 0x7FFF, 0x3401, given_a0}},
    {"player_2_only", false, 0x3400, true, 0x2000, {0x0800, 0x7FFF, 0x2000, p2_ship}},
    {"both_player_1_nearer", true, 0x3400, true, 0x2000, {0x0200, 0x0200, 0x2000, p2_ship}},
    {"both_player_2_nearer", true, 0x3800, true, 0x2E00, {0x0100, 0x0400, 0x2E00, p2_ship}},
    {"both_a_tie", true, 0x3401, true, 0x2C00, {0x0200, 0x0200, 0x2C00, p2_ship}},
};

class NearestShip : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestShip, HalfXDistanceAndRegisters) {
  const NearestCase& c = GetParam();
  TestRom rom;
  on_fiber::start(rom);
  const u32 body = scene::first_body;
  wr(body_x, body, body_x_at);
  wr(body_y, body, u16{0x1000});
  enemy_rom::place_ship(p1_ship, c.p1_x, 0x7000, c.p1 ? 0x8000 : 0);
  enemy_rom::place_ship(p2_ship, c.p2_x, 0x0100, c.p2 ? 0x8000 : 0);
  NearestShipX got{};
  on_fiber::run([&] { got = enemy_3f9b6_nearest_ship(body, given_d2, given_a0); });
  EXPECT_EQ(got.d0, c.want.d0);
  EXPECT_EQ(got.d1, c.want.d1);
  EXPECT_EQ(got.d2, c.want.d2);
  EXPECT_EQ(got.a0, c.want.a0);
}

INSTANTIATE_TEST_SUITE_P(Ships, NearestShip, testing::ValuesIn(nearest_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The nine pictures of 0x3FDC8 at the edges of their sectors: the word used,
// its byte offset and the mirror bit (set beforehand, so that it is seen
// cleared).
TEST(PatternFromDirection, SectorEdges) {
  constexpr u32 table = 0x3FED2;
  TestRom rom;
  for (u32 k = 0; k < 9; k++) rom.put16(table + 2 * k, static_cast<u16>(0x7000 + k));
  on_fiber::start(rom);
  const u32 body = scene::first_body;
  struct Edge {
    u8 direction;
    u16 word;
    bool mirrored;
  };
  std::vector<Edge> edges;
  for (const u8 d : {62, 63, 0, 1}) edges.push_back({d, 0, false});
  for (const u8 d : {30, 31, 32, 33}) edges.push_back({d, 8, false});
  for (const u8 d : {34, 35, 36, 37}) edges.push_back({d, 7, true});
  for (const Edge& e : edges) {
    wr(body_attributes_low, body, u8{0x34});
    u16 offset = 0;
    on_fiber::run([&] { offset = enemy_3fdc8_pattern_from_direction(e.direction, table, body); });
    EXPECT_EQ(offset, 2 * e.word) << int{e.direction};
    EXPECT_EQ(rd(body_sprite_code, body), 0x7000 + e.word) << int{e.direction};
    EXPECT_EQ(rd(body_attributes_low, body), e.mirrored ? 0x34 : 0x30) << int{e.direction};
  }
}

}  // namespace enemies5_later_inits_test
