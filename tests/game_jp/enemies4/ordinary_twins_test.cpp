// The fourth block's ordinary enemies over the version: each scene (type
// table, part records, the type's tables, blast scripts, ships, hits and
// frames) at the US places of a US ROM and at their Japanese images in a
// Japanese ROM, run through its own program's object runner. Both give the
// same work RAM (the ROM addresses it keeps compared through the relation),
// sprite RAM and draw lists, register writes and clock. A Japanese ROM holds
// other bytes at the US places, so a read of a US place gives another result.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/enemies4/enemies4.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace ordinary_twins_test {

using action_program::run;
using enemy_rom::TemplateRecord;

constexpr u32 scene_slot = task_slot_address(12);
constexpr u32 parent_entry = body_pool_a + 60 * body_entry_size;  // a parent for the started types
constexpr u32 list_a = 0x031300;       // 0x203A8's release lists
constexpr u32 list_b = 0x031320;
constexpr u32 short_blast = 0x031400;  // class 5: one step of ten frames, then the end
constexpr u32 quiet_sound = 0x05F000;  // every sound's script: a stop

// ---- The types --------------------------------------------------------------------------

struct Type {
  u8 type;
  u32 init;
  u32 update;
  u32 records;
  std::vector<TemplateRecord> (*parts)(const GameRom& rom);
};

TemplateRecord part(const GameRom& rom, u16 flags, u16 attribute, u16 health, std::vector<u8> bytes = {0, 0, 0, 0},
                    u8 speed = 0, u8 direction = 0) {
  TemplateRecord r;
  r.flags = flags;
  r.attribute = attribute;
  r.code = static_cast<u16>(0x0500 + attribute / 0x100);
  r.timer = 3;
  r.script = rom.at(services_rom::script(flags & 0x0F));
  r.health = health;
  r.speed = speed;
  r.direction = direction;
  for (u32 k = 0; k < 4; k++) r.bytes[k] = bytes[k];
  return r;
}

const Type shooter{0x41, 0x1CF3E, 0x1CF9E, 0x1CF66, [](const GameRom& rom) {
                     return std::vector<TemplateRecord>{part(rom, 0xA000, 0x3000, 100, {0, 0, 2, 6}, 0x10, 8),
                                                        part(rom, 0x8000, 0x3000, 0, {0, 0, 0, 2})};
                   }};
const Type pair_a{0x42, 0x1DCAC, 0x1DD00, 0x1DCE4, [](const GameRom& rom) {
                    return std::vector<TemplateRecord>{part(rom, 0xA001, 0x2A00, 100)};
                  }};
const Type pair_b{0x43, 0x1DD94, 0x1DDE8, 0x1DDCC, [](const GameRom& rom) {
                    return std::vector<TemplateRecord>{part(rom, 0xA002, 0x2A00, 100)};
                  }};
const Type chain{0x44, 0x1DE82, 0x1DEF6, 0x1DEBE, [](const GameRom& rom) {
                   // Class 3's blast lasts for ever: the count ends it.
                   return std::vector<TemplateRecord>{part(rom, 0xA003, 0x2E00, 100, {0, 0, 0x30, 0}),
                                                      part(rom, 0x8000, 0x3400, 0, {0, 0, 0, 0})};
                 }};
const Type early_chain{0x49, 0x1DE82, 0x1DEF6, 0x1DEBE, [](const GameRom& rom) {
                         return std::vector<TemplateRecord>{part(rom, 0xA005, 0x2E00, 100, {0, 0, 0x30, 0}),
                                                            part(rom, 0x8000, 0x3400, 0, {0, 0, 0, 0})};
                       }};
const Type hatch{0x45, 0x1E038, 0x1E090, 0x1E074, [](const GameRom& rom) {
                   return std::vector<TemplateRecord>{part(rom, 0xA000, 0x2A00, 100, {0, 0, 1, 3})};
                 }};
const Type cross{0x46, 0x1D774, 0x1D810, 0x1D7BC, [](const GameRom& rom) {
                   return std::vector<TemplateRecord>{part(rom, 0xA080, 0x2B00, 700), part(rom, 0x8081, 0x2B00, 0),
                                                      part(rom, 0x8082, 0x2B00, 0, {0, 0, 0, 7})};
                 }};
const Type row{0x47, 0x1E1BE, 0x1E258, 0x1E204, [](const GameRom& rom) {
                 return std::vector<TemplateRecord>{part(rom, 0xA080, 0x3000, 3000, {0, 0, 0, 9}),
                                                    part(rom, 0x8081, 0x3000, 0, {0, 0, 0, 3}),
                                                    part(rom, 0x8082, 0x3000, 0)};
               }};
const Type twice{0x48, 0x1FF60, 0x1FFCE, 0x1FFB2, [](const GameRom& rom) {
                   return std::vector<TemplateRecord>{part(rom, 0xA000, 0x1000, 20, {0, 0, 0, 0}, 2, 8)};
                 }};
const Type child_9d{0x9D, 0x201CA, 0x20276, 0x2025A, [](const GameRom& rom) {
                      return std::vector<TemplateRecord>{part(rom, 0xA000, 0x1000, 20, {0, 12, 0, 0}, 2)};
                    }};
const Type child_9e{0x9E, 0x2030A, 0x203A8, 0x2038C, [](const GameRom& rom) {
                      return std::vector<TemplateRecord>{part(rom, 0xA001, 0x1000, 20, {0, 0, 0, 0}, 2)};
                    }};
const Type child_9f{0x9F, 0x20514, 0x205B0, 0x20594, [](const GameRom& rom) {
                      return std::vector<TemplateRecord>{part(rom, 0xA002, 0x1000, 20, {0, 8, 0, 0}, 2)};
                    }};

const Type* const all_types[] = {&shooter, &pair_a,   &pair_b,   &chain,    &early_chain, &hatch,
                                 &cross,   &row,      &twice,    &child_9d, &child_9e,    &child_9f};

void put_type(GameRom& rom, const Type& t) {
  const std::vector<TemplateRecord> parts = t.parts(rom);
  const u32 table = rom.at(0x012756);
  rom.put32(table + 8 * t.type, rom.at(t.init) - 2);
  rom.put32(table + 8 * t.type + 4, rom.at(t.update));
  rom.put16(rom.at(t.init) - 2, static_cast<u16>(parts.size() - 1));
  enemy_rom::put_template(rom, rom.at(t.records), parts);
}

// n words from the value on, one a step, at the version's place of the US address.
using enemy_twins::put_words;

// The types' own tables.
void put_tables(GameRom& rom) {
  for (u32 i = 0; i < 16; i++) {
    rom.put32(rom.at(0x01D138) + 4 * i, (0x0100 + i) << 16 | (0x0010 + i));
    rom.put16(rom.at(0x1D1AE) + 4 * i, static_cast<u16>(0x40 * i));
    rom.put16(rom.at(0x1D1AE) + 4 * i + 2, static_cast<u16>(-0x20 * static_cast<int>(i)));
  }
  put_words(rom, 0x1D178, 9, 0x0100);
  put_words(rom, 0x1D18A, 9, 0x0300);
  put_words(rom, 0x1D19C, 9, 0x0200);
  put_words(rom, 0x1E026, 8, 0x0700);
  put_words(rom, 0x1E198, 8, 0x0900);
  put_words(rom, 0x1E46C, 4, 0x0A00);
  put_words(rom, 0x1E4F4, 4, 0x0B00);
  put_words(rom, 0x2024A, 4, 0x0C00);
  put_words(rom, 0x20252, 4, 0x0C10);
  put_words(rom, 0x020374, 12, 0x0D00);
  put_words(rom, 0x020584, 8, 0x0E00);
  for (u32 i = 0; i < 64; i++) rom.put8(0x0040BC + i, static_cast<u8>((5 * i + 3) % 12));
  rom.put32(rom.at(0x020480), rom.at(list_a));
  rom.put32(rom.at(0x020480) + 4, rom.at(list_b));
  u32 at = rom.at(list_a);
  for (u16 w : {0x0001, 0x0102, 0x8000}) {
    rom.put16(at, w);
    at += 2;
  }
  rom.put16(rom.at(list_b), 0x0005);
  rom.put16(rom.at(list_b) + 2, 0x8000);
}

// ---- A scene ------------------------------------------------------------------------------

struct Scene {
  std::string name;
  const Type* type;
  u16 x = 0x3000;
  u16 y = 0x1000;
  std::vector<u8> script = {0x50, 0x00};  // standing still for ever
  u32 frames = 1;
  std::function<void()> setup = [] {};          // before the first run
  std::function<void(u32 frame)> before = [](u32) {};  // before each later frame's run
};

u32 body() { return rd(object_body, scene_slot); }

// Hit bits on entry 0 of the scene's object with its health set.
void hit(u8 bits, u16 health) {
  const u32 b = body();
  wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | bits));
  wr(body_health, b, health);
}
void lose(u8 bits, u16 damage) { hit(bits, static_cast<u16>(rd(body_health, body()) - damage)); }

void put_data(GameRom& rom, const Scene& sc) {
  services_rom::put_data(rom);
  game_rom::put_aim_tables(rom);
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);  // the starts search slots 7 to 54
  for (u32 n = 0; n < 256; n++) rom.put32(0x001304 + 4 * n, quiet_sound);
  rom.put16(quiet_sound, 0x0009);
  rom.put32(rom.at(0x012DC0) + 4 * 5, rom.at(short_blast));
  rom.put16(rom.at(short_blast), 10);
  rom.put16(rom.at(short_blast) + 2, 0x0777);
  rom.put16(rom.at(short_blast) + 4, 0x8000);
  for (const Type* t : all_types) put_type(rom, *t);
  put_type(rom, *sc.type);  // its records over those of a type with the same init
  put_tables(rom);
  enemy_rom::put_placement(rom, sc.x, sc.y, sc.script);
  enemy_rom::put_range_limits(rom, 0x0100);
}

template <int V>
void run_slots() {
  for (u32 s = 5; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    if ((rd(task_status, slot) & task_in_use) != 0) run_object<V>(slot);
  }
}

template <int V>
void play(const Scene& sc) {
  run([&] {
    enemy_rom::clear_play();
    services_rom::new_output();
    wr(bullet_rank, u16{0});
    enemy_rom::place_ship(p1_ship, 0x4400, 0x2C00);
    wr(task_status, scene_slot, u16{0x800C});
    wr(object_type, scene_slot, sc.type->type);
    sc.setup();
    run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, [&](u32 f) {
    sc.before(f);
  });
}

TwinOutcome run_twin(const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version, [&](GameRom& rom) { put_data(rom, sc); },
      [&](int v) { v == version_us ? play<version_us>(sc) : play<version_jp>(sc); });
}

// The scene in both programs; the board is then left as the Japanese one left it.
void expect_twins(const Scene& sc) {
  SCOPED_TRACE(sc.name);
  expect_same_outcome(run_twin(sc, version_us), run_twin(sc, version_jp));
}

u32 slots_of_type(u8 type) {
  u32 n = 0;
  for (u32 s = 5; s < 55; s++) {
    const u32 slot = task_slot_address(s);
    n += (rd(task_status, slot) & task_in_use) != 0 && rd(object_type, slot) == type;
  }
  return n;
}
bool scene_ended() { return (rd(task_status, scene_slot) & task_in_use) == 0; }
u32 in_use(RamRecords pool) {
  u32 n = 0;
  for (u32 k = 0; k < pool.count; k++) n += ram_read16(pool.at(k)) != 0;
  return n;
}
u32 bullets() { return static_cast<u32>(enemy_rom::bullets().size()); }

// A started type on the parent entry: its offset, the offsets from it, the
// direction and the variant as the starter leaves them.
void on_parent() {
  wr(body_flags, parent_entry, u16{0x8000});
  wr(body_x, parent_entry, u16{0x3000});
  wr(body_y, parent_entry, u16{0x1800});
  ram_write16(scene_slot + 10, static_cast<u16>(parent_entry - body_pool_a));
  ram_write16(scene_slot + 50, 0x0100);
  ram_write16(scene_slot + 52, 0xFF00);
  ram_write8(scene_slot + 54, 40);
  ram_write8(scene_slot + 55, 1);
}

// ---- The scenes -----------------------------------------------------------------------------

TEST(FourthBlockTwins, TheTurningShooter) {
  // Three frames on the script, then its own heading; shots every seven
  // frames, a turn every three; hits, then the kill.
  expect_twins({.name = "1CF98",
                .type = &shooter,
                .script = {0x08, 0x03, 0x50, 0x00},
                .frames = 60,
                .before = [](u32 f) {
                  if (f == 20) lose(0x10, 1);
                  if (f == 21) lose(0x08, 1);
                  if (f == 45) hit(0x18, 0xFFF0);
                }});
  EXPECT_NE(enemy_rom::points(0), 0u);
  EXPECT_TRUE(scene_ended());
}

TEST(FourthBlockTwins, ThePairWithRemains) {
  for (const Type* t : {&pair_a, &pair_b}) {
    const auto name = std::to_string(t->update);
    // A hit, a second one, then the kill with both players' bits.
    expect_twins({.name = name,
                  .type = t,
                  .script = {0xC0, 0x04, 0x10, 0x00},
                  .frames = 20,
                  .before = [](u32 f) {
                    if (f == 3 || f == 4) lose(0x10, 1);
                    if (f == 8) hit(0x18, 0xFFF0);
                  }});
    EXPECT_EQ(in_use(event_object_pool), 1u) << name;  // the remains
    EXPECT_NE(in_use(debris_pool), 0u) << name;
    EXPECT_EQ(in_use(pickup_pool), t == &pair_b ? 1u : 0u) << name;
    // Out of view on the frame of a lethal hit: ended, unscored.
    expect_twins({.name = name + " leaving",
                  .type = t,
                  .script = {0xC0, 0x04, 0x10, 0x00},
                  .frames = 6,
                  .before = [](u32 f) {
                    if (f != 3) return;
                    wr(body_x, body(), u16{0x7400});
                    hit(0x18, 0xFFF0);
                  }});
    EXPECT_TRUE(scene_ended());
    EXPECT_EQ(enemy_rom::points(0), 0u);
  }
}

// Tagged bodies of pool A: group 3 at places 0 to 10, place 5 with another
// word +20, a second place 2 already blasting; group 4 at place 1.
void tagged_bodies() {
  for (u32 p = 0; p <= 12; p++) {
    const u32 e = body_pool_a + (40 + p) * body_entry_size;
    const u8 tag = p == 12 ? 0x41 : static_cast<u8>(0x30 + (p == 11 ? 2 : p));
    wr(body_flags, e, static_cast<u16>(p == 11 ? 0x8100 : 0x8000));
    wr(body_tag, e, tag);
    ram_write16(e + 20, p == 5 ? 0x0241 : 0x0240);
    wr(body_health, e, u16{50});
  }
}

TEST(FourthBlockTwins, TheChainToCountEighty) {
  expect_twins({.name = "1DEF0",
                .type = &chain,
                .script = {0xC0, 0x04, 0x10, 0x00},
                .frames = 100,
                .setup = tagged_bodies,
                .before = [](u32 f) {
                  if (f == 5) lose(0x10, 1);
                  if (f == 6) hit(0x18, 0xFFF0);
                }});
  EXPECT_TRUE(scene_ended());
  for (u32 p = 0; p <= 10; p++) {
    const u32 e = body_pool_a + (40 + p) * body_entry_size;
    EXPECT_EQ(rd(body_health, e), p == 5 ? 50 : 0xFFFF) << p;
  }
  EXPECT_EQ(rd(body_health, body_pool_a + 51 * body_entry_size), 50);  // blasting already
  EXPECT_EQ(rd(body_health, body_pool_a + 52 * body_entry_size), 50);  // another group
}

// The blast script of class 5 ends the object in the frame in which the count
// would become 10, whose chain step would set off place 1.
template <int V>
void expect_early_end_touches_nothing() {
  GameRom rom(V);
  const Scene sc{.name = "early", .type = &early_chain, .script = {0xC0, 0x04, 0x10, 0x00}, .setup = tagged_bodies};
  put_data(rom, sc);
  action_program::start_version(rom, V);
  play<V>(sc);
  const u32 body0 = body();
  const u32 tail = body0 + body_entry_size;
  run([] {
    hit(0x10, 0xFFF0);
    run_slots<V>();
  });
  ASSERT_NE(rd(body_flags, body0) & body_script_running, 0);
  std::vector<u16> pool;
  const u32 place_1 = body_pool_a + 41 * body_entry_size;
  for (u32 f = 0; f < 20 && !scene_ended(); f++) {
    // Place 1, set off at count 8, whole again: the step at count 10 would set it off once more.
    wr(body_flags, place_1, u16{0x8000});
    wr(body_health, place_1, u16{50});
    pool.clear();
    for (u32 a = body_pool_a + 2 * body_entry_size; a < body_pool_a + body_pool_a_entries * body_entry_size; a += 2)
      pool.push_back(ram_read16(a));
    pool.push_back(ram_read16(tail + 30));
    run([] { run_slots<V>(); });
  }
  ASSERT_TRUE(scene_ended());
  EXPECT_EQ(ram_read16(tail + 30), 9);  // not 10
  EXPECT_EQ(ram_read16(tail + 30), pool.back());
  u32 k = 0;
  for (u32 a = body_pool_a + 2 * body_entry_size; a < body_pool_a + body_pool_a_entries * body_entry_size; a += 2)
    EXPECT_EQ(ram_read16(a), pool[k++]) << std::hex << a;
  EXPECT_EQ(rd(body_health, place_1), 50);
}

TEST(FourthBlockTwins, AChainBlastThatEndsTheObjectEarlyTouchesNoFreedEntry) {
  expect_early_end_touches_nothing<version_us>();
  expect_early_end_touches_nothing<version_jp>();
  expect_twins({.name = "early",
                .type = &early_chain,
                .script = {0xC0, 0x04, 0x10, 0x00},
                .frames = 30,
                .setup = tagged_bodies,
                .before = [](u32 f) {
                  if (f == 3) hit(0x10, 0xFFF0);
                }});
}

TEST(FourthBlockTwins, TheHatch) {
  // An accepted expiry: the opening, the shot with bullet_rank raised, the close.
  expect_twins({.name = "1E08A",
                .type = &hatch,
                .frames = 70,
                .setup = [] { wr(bullet_rank, u16{4}); }});
  EXPECT_EQ(bullets(), 1u);
  EXPECT_EQ(rd(bullet_rank), 4);
  // Expiries while the script moves it are called off.
  expect_twins({.name = "1E08A moving", .type = &hatch, .script = {0xC0, 0x04, 0x10, 0x00}, .frames = 12});
  EXPECT_EQ(ram_read8(scene_slot + 50), 0xFF);
  EXPECT_EQ(bullets(), 0u);
}

TEST(FourthBlockTwins, TheCrossGunByXBandWithItsDamage) {
  for (const u16 x : {u16{0x1E00}, u16{0x3000}, u16{0x3E00}}) {
    const bool damage = x == 0x3000;
    expect_twins({.name = "1D80A x " + std::to_string(x),
                  .type = &cross,
                  .x = x,
                  .frames = damage ? 80u : 52u,
                  .setup =
                      [] {
                        wr(bullet_rank, u16{5});
                        ram_write8(scene_slot + 52, 1);  // the volley turn keeps what the slot held
                      },
                  .before =
                      [damage](u32 f) {
                        if (!damage) return;
                        if (f == 45) hit(0x10, 630);
                        if (f == 47) hit(0x10, 420);
                        if (f == 49) hit(0x10, 200);
                        if (f == 60) hit(0x10, 0xFFF0);
                      }});
    EXPECT_EQ(rd(bullet_rank), 5);
    if (damage) {
      EXPECT_TRUE(scene_ended());  // after all three blasts
      EXPECT_EQ(in_use(effect_pool), 3u);
    } else {
      EXPECT_EQ(bullets(), 12u);  // three volleys
    }
  }
}

TEST(FourthBlockTwins, TheRowGunsAttackCycleAndWreck) {
  // One whole cycle of ten bursts while it moves, the damage shown on the way.
  expect_twins({.name = "1E252",
                .type = &row,
                .script = {0xC0, 0x02, 0x10, 0x00},
                .frames = 320,
                .before = [](u32 f) {
                  if (f == 100) hit(0x10, 2600);
                  if (f == 150) hit(0x10, 1700);
                  if (f == 200) hit(0x10, 800);
                }});
  EXPECT_FALSE(scene_ended());
  EXPECT_EQ(bullets(), 25u);
  EXPECT_EQ(in_use(effect_pool), 3u);
  // Outside the fire zone as the opening ends: closed at once, no burst.
  expect_twins({.name = "1E252 outside", .type = &row, .x = 0x1000, .frames = 100});
  EXPECT_EQ(bullets(), 0u);
  // The wreck by the random byte's bit 0.
  std::vector<u16> codes;
  for (const u16 r : {u16{0}, u16{1}}) {
    expect_twins({.name = "1E252 wreck " + std::to_string(r),
                  .type = &row,
                  .frames = 30,
                  .before = [r](u32 f) {
                    if (f != 5) return;
                    wr(random_state, r);
                    hit(0x18, 0xFFF0);
                  }});
    EXPECT_TRUE(scene_ended());
    ASSERT_EQ(in_use(event_object_pool), 1u);
    codes.push_back(ram_read16(event_object_pool.at(0) + 4));
  }
  EXPECT_NE(codes[0], codes[1]);
}

TEST(FourthBlockTwins, TheTypesStartedOnAParent) {
  // Shielded at first (a lethal hit then only flashes), turning, hit, killed.
  for (const Type* t : {&child_9d, &child_9f}) {
    expect_twins({.name = std::to_string(t->update),
                  .type = t,
                  .frames = 40,
                  .setup = on_parent,
                  .before = [](u32 f) {
                    if (f == 3) hit(0x10, 0xFFF0);
                    if (f == 20) lose(0x10, 5);
                    if (f == 25) hit(0x18, 0xFFF0);
                  }});
    EXPECT_EQ(enemy_rom::points(0), 0x10u);
  }
  // Two kills; the second releases the first list's objects, which run on.
  expect_twins({.name = "203A2",
                .type = &child_9e,
                .frames = 100,
                .setup = on_parent,
                .before = [](u32 f) {
                  if (f == 3) hit(0x10, 0xFFF0);
                  if (f == 40) hit(0x10, 0xFFF0);
                  if (f == 90) hit(0x18, 0xFFF0);
                }});
  EXPECT_EQ(slots_of_type(0x9F), 2u);
}

TEST(FourthBlockTwins, TheEnemyDestroyedTwiceMirroredAndNot) {
  for (const u16 y : {u16{0x1000}, u16{0x1E00}}) {
    expect_twins({.name = "1FFC8 y " + std::to_string(y),
                  .type = &twice,
                  .y = y,
                  .frames = 75,
                  .before = [](u32 f) {
                    if (f == 3) hit(0x10, 0xFFF0);
                    if (f == 30) hit(0x10, 0xFFF0);  // unhurt: only a flash
                    if (f == 62) hit(0x18, 0xFFF0);
                  }});
    EXPECT_TRUE(scene_ended() || (rd(body_flags, body()) & body_script_running) != 0);
    EXPECT_EQ(slots_of_type(0x9E) + slots_of_type(0x9D), 6u);
  }
}

// ---- Dispatch -------------------------------------------------------------------------------

TEST(FourthBlockDispatch, EachJapaneseLabelRunsItsRoutinesJapaneseInstance) {
  enemy_twins::expect_japanese_labels({
      {false, 0x1CF38, &enemy_init_1cf3e<version_jp>}, {true, 0x1CF98, &enemy_update_1cf9e<version_jp>},
      {false, 0x1DCA6, &enemy_init_1dcac<version_jp>}, {true, 0x1DCFA, &enemy_update_1dd00<version_jp>},
      {false, 0x1DD8E, &enemy_init_1dd94<version_jp>}, {true, 0x1DDE2, &enemy_update_1dde8<version_jp>},
      {false, 0x1DE7C, &enemy_init_1de82<version_jp>}, {true, 0x1DEF0, &enemy_update_1def6<version_jp>},
      {false, 0x1E032, &enemy_init_1e038<version_jp>}, {true, 0x1E08A, &enemy_update_1e090<version_jp>},
      {false, 0x1D76E, &enemy_init_1d774<version_jp>}, {true, 0x1D80A, &enemy_update_1d810<version_jp>},
      {false, 0x1E1B8, &enemy_init_1e1be<version_jp>}, {true, 0x1E252, &enemy_update_1e258<version_jp>},
      {false, 0x201C4, &enemy_init_201ca<version_jp>}, {true, 0x20270, &enemy_update_20276<version_jp>},
      {false, 0x20304, &enemy_init_2030a<version_jp>}, {true, 0x203A2, &enemy_update_203a8<version_jp>},
      {false, 0x2050E, &enemy_init_20514<version_jp>}, {true, 0x205AA, &enemy_update_205b0<version_jp>},
      {false, 0x1FF5A, &enemy_init_1ff60<version_jp>}, {true, 0x1FFC8, &enemy_update_1ffce<version_jp>},
  });
}

// The set-up of 0x203A2 run once more on the started object, in each program:
// the Japanese one first writes the pick to the list index (slot byte +42),
// a byte move of 12 cycles more, which the clear of words +22 to +46 takes
// back to 0 in both.
TEST(FourthBlockTwins, TheJapaneseTwoKillEnemysSetUpWritesItsPickBeforeTheClear) {
  u64 cycles[2] = {};
  for (int version : {version_us, version_jp}) {
    run_twin({.name = "203A2", .type = &child_9e, .frames = 1, .setup = on_parent}, version);
    run([&] {
      const u32 b = body();
      cycles[version == version_jp] = on_fiber::clock_across([&] {
        version == version_us ? enemy_init_2030a<version_us>(scene_slot, b) : enemy_init_2030a<version_jp>(scene_slot, b);
      });
    });
    EXPECT_EQ(ram_read8(scene_slot + 42), 0) << version;
  }
  EXPECT_EQ(cycles[1] - cycles[0], cost::move_w_rd.cycles);
}

}  // namespace ordinary_twins_test
