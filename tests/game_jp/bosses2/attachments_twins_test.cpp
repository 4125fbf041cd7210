// The boss fight's support objects over the version: the blast sequence of a
// beaten boss, the scrolling attachments (the beam chain, the three wrecks,
// the moving flash) and the aimed attachment. Each scene at the US places of a
// US ROM and at their Japanese images in a Japanese ROM, each run through its
// own program's object runner, gives the same work RAM, sprite RAM, register
// writes and clock. Then the labels and the addresses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/enemy_rom.h"
#include "support/enemy_twins.h"
#include "support/game_rom.h"
#include "support/object_twins.h"
#include "support/services_rom.h"
#include "support/twin_outcome.h"

namespace attachments_twins_test {

using object_twins::put_type;

constexpr u32 still = 0x117A0;
constexpr u32 first_slot = task_slot_address(5);

// The object types of the scenes; 0x73 and 0x50 are the ones the blast
// sequence starts, 0x18 its blasts (enemy_twins' common ROM).
constexpr u8 sequence_type = 0x68;
constexpr u8 stand_alone_type = 0x66;
constexpr u8 following_type = 0x6A;
constexpr u8 wreck_type = 0x50;
constexpr u8 breaking_type = 0x73;
constexpr u8 ground_breaking_type = 0x65;
constexpr u8 cluster_type = 0x67;
constexpr u8 still_flash_type = 0x5B;
constexpr u8 flash_type = 0x69;
constexpr u8 chain_type = 0x70;
constexpr u8 aimed_at_boss_type = 0x71;
constexpr u8 aimed_at_owner_type = 0x72;
constexpr u8 filler_type = 0x7E;  // a slot kept busy: shared 0x117A0 on one entry

// The tracked boss: ten entries far up body pool A, each at its own place.
constexpr u32 boss = body_pool_a + 80 * body_entry_size;
// The aimed attachment's owner entry, by its offset from body_pool_a.
constexpr u16 owner_offset = 60 * body_entry_size;

// The ROM that the scene's put adds to: what every scene shares.
void put_rom(GameRom& rom) {
  enemy_twins::put_common(rom);
  const struct {
    u8 type;
    u32 init;  // US labels
    u8 count;
    u32 update;
  } types[] = {
      {sequence_type, 0x28664, 0, 0x2868A},        {stand_alone_type, 0x237E0, 0, 0x23806},
      {following_type, 0x23D2A, 0, 0x23D50},       {wreck_type, 0x22ED2, 19, 0x23046},
      {breaking_type, 0x23358, 9, 0x23556},        {ground_breaking_type, 0x2341E, 9, 0x23556},
      {cluster_type, 0x23AD0, 16, 0x23C32},        {still_flash_type, 0x230DE, 3, 0x23146},
      {flash_type, 0x230DE, 3, 0x2333E},           {chain_type, 0x22C86, 7, 0x22D4E},
      {aimed_at_boss_type, 0x269DE, 0, 0x26AD8},   {aimed_at_owner_type, 0x26A52, 0, 0x26AD8},
      {filler_type, 0x0D128, 0, still},
  };
  for (const auto& t : types) put_type(rom, t.type, t.init, t.count, t.update);
  // The wrecks' offsets, velocities and paths, the cluster's offsets.
  for (u32 k = 0; k < 19; k++) rom.put32(rom.at(0x22FFA) + 4 * k, (0x0180u * (k + 1)) << 16 | (0x0FC0u - 0x90u * k));
  for (u32 k = 0; k < 10; k++) {
    rom.put32(rom.at(0x2364E) + 4 * k, (0x0020u * k - 0x60u) << 16 | (0x0030u + 0x10u * k));
    for (u32 n = 0; n < 9; n++) rom.put32(rom.at(0x23676) + 36 * k + 4 * n, (0x0100u * k + 0x20u * n) << 16 | 0x40u * n);
  }
  for (u32 k = 0; k < 17; k++) {
    rom.put16(rom.at(0x23CE4) + 4 * k, static_cast<u16>(0x0200 * k - 0x1000));
    rom.put16(rom.at(0x23CE6) + 4 * k, static_cast<u16>(0x0800 - 0x0100 * k));
  }
  // The flash's 16 frame records of 10 words.
  for (u32 i = 0; i < 16 * 10; i++) rom.put16(rom.at(0x231FE) + 2 * i, static_cast<u16>(0x3100 + i));
  // The aimed attachment's sprite codes and sparkle codes.
  for (u32 i = 0; i < 8; i++) {
    rom.put16(rom.at(0x26B60) + 2 * i, static_cast<u16>(0x0A10 + i));
    rom.put16(rom.at(0x26BE6) + 2 * i, static_cast<u16>(0x0B20 + i));
  }
}

// The blast scripts without their command of the attribute's low byte (0x8006
// becomes 0x8008, a sprite size): the scenes whose wreck pieces start their
// blasts with another option in each program (-2 for some pieces in the US
// program, 0 for every piece in the Japanese one) differ only in that command
// (the Japanese pieces' own test: BossSupportJapanese.EveryWreckPieceBlastsWithOption0).
void put_scripts_without_byte3_command(GameRom& rom) {
  for (u32 c = 0; c < 16; c++)
    for (u32 a = rom.at(services_rom::script(c)), n = 0; n < 24; n++, a += 2)
      if (rom.bytes.at(a) == 0x80 && rom.bytes.at(a + 1) == 0x06) rom.put16(a, 0x8008);
}

// The beam chain's part record, with its start direction.
void put_chain_record(GameRom& rom, u8 direction) {
  enemy_rom::put_template(rom, rom.at(0x22D32), {{.attribute = 0x2530, .code = 0x0444, .direction = direction}});
}

// The aimed attachment's templates: the aim countdown (byte +30) and interval (+31).
void put_aimed_templates(GameRom& rom, u8 countdown, u8 interval) {
  for (const u32 at : {0x2684Eu, 0x26ABCu})
    enemy_rom::put_template(rom, rom.at(at), {{.flags = 0x8000 | body_hittable, .attribute = 0x2620, .code = 0x0A10,
                                                .speed = 3, .direction = 0x0C, .bytes = {0, 0, countdown, interval}}});
}

void put_tracked_boss() {
  for (u32 k = 0; k < 10; k++) {
    const u32 e = boss + k * body_entry_size;
    wr(body_flags, e, u16{0x8000});
    wr(body_x, e, static_cast<u16>(0x2400 + 0x180 * k));
    wr(body_y, e, static_cast<u16>(0x1000 + 0x0C0 * k));
  }
  wr(tracked_boss, boss);
  const u32 owner = body_pool_a + owner_offset;
  wr(body_flags, owner, u16{0x8000});
  wr(body_x, owner, u16{0x2C00});
  wr(body_y, owner, u16{0x1A00});
}

void slot_word(u32 offset, u16 value) { ram_write16(first_slot + offset, value); }
void slot_byte(u32 offset, u8 value) { ram_write8(first_slot + offset, value); }

// Every task slot from 7 on busy with a still object.
void fill_task_slots() {
  for (u32 s = spawn_first_slot; s < task_slots.count; s++) {
    const u32 slot = task_slot_address(s);
    wr(task_status, slot, static_cast<u16>(task_in_use | s));
    wr(object_run_flags, slot, u8{1});
    wr(object_type, slot, filler_type);
    wr(object_count, slot, u8{0});
    wr(object_body, slot, body_pool_a + 99 * body_entry_size);
  }
}

struct Scene {
  u8 type;
  u32 frames;
  std::function<void(GameRom&)> put = [](GameRom&) {};
  std::function<void()> prepare = [] {};  // the slot as its spawner left it, before the first run
  std::function<void(u32 f)> each = nullptr;
  u16 stage = 1;
};

template <int V>
void play(const Scene& sc) {
  action_program::run([&] {
    enemy_twins::start_scene(0x10, sc.stage, 0x40, 1, 0x3000, false);
    wr(ground_scroll_step, u16{0x0140});
    wr(second_scroll_step, u16{0x00C0});
    put_tracked_boss();
    enemy_twins::start_object(sc.type);
    slot_word(32, 0x2A00);
    slot_word(34, 0x1800);
    sc.prepare();
    object_twins::run_slots<V>();
  });
  enemy_twins::run_frames<V>(sc.frames, sc.each);
}

TwinOutcome run_twin(const Scene& sc, int version) {
  return enemy_twins::run_twin(
      version,
      [&](GameRom& rom) {
        put_rom(rom);
        sc.put(rom);
      },
      [&](int v) {
        if (v == version_us) return play<version_us>(sc);
        // The voices, sounds, blasts and type table run on the Japanese copies alone.
        EXPECT_EQ(program_tables<version_us>().rom_003946.data, nullptr);
        EXPECT_EQ(program_tables<version_us>().rom_012DC0.data, nullptr);
        play<version_jp>(sc);
      });
}

// The two programs' outcomes; the Japanese one is handed back for checks of its own.
TwinOutcome expect_twins(const std::string& what, const Scene& sc) {
  SCOPED_TRACE(what);
  const TwinOutcome us = run_twin(sc, version_us);
  TwinOutcome jp = run_twin(sc, version_jp);
  expect_same_outcome(us, jp);
  return jp;
}

u32 phrase_writes(const TwinOutcome& o) {
  u32 n = 0;
  for (const RegisterWrite& w : o.writes)
    if (w.address == adpcm1 && w.value == 0x00C4) n++;
  return n;
}

// ---- The blast sequence -------------------------------------------------------------------

void beaten_from(u32 frame, u32 f) {
  if (f == frame) wr(boss_flags, static_cast<u8>(rd(boss_flags) | 0x02));
}

TEST(BossSupportTwins, BlastSequenceWaitsThenRunsItsTimetable) {
  const TwinOutcome waiting = expect_twins("waiting", {.type = sequence_type, .frames = 6});
  EXPECT_EQ(ram_read16(first_slot + 22), 0);  // not counted
  // Only the runner's scroll step moved it.
  EXPECT_EQ(rd(body_position, rd(object_body, first_slot)), 0x2A001800u - 5 * 0x40);
  EXPECT_EQ(phrase_writes(waiting), 0u);
  // Beaten on frame 3: each event of the timetable, the ring and the voice at 224.
  for (const u32 frames : {4u, 36u, 52u, 55u, 229u, 232u}) {
    const TwinOutcome jp = expect_twins("beaten, " + std::to_string(frames) + " frames",
                                        {.type = sequence_type, .frames = frames,
                                         .put = put_scripts_without_byte3_command,
                                         .each = [](u32 f) { beaten_from(3, f); }});
    EXPECT_EQ(phrase_writes(jp), frames > 227 ? 1u : 0u) << frames;
  }
}

TEST(BossSupportTwins, BlastSequenceEchoAndFailedStarts) {
  const struct {
    const char* what;
    u16 word_54;
    bool slots_full;
    u32 phrases;  // after 232 frames, beaten from frame 1
  } cases[] = {
      {"the echo word at 228", 228, false, 1 + 232},  // voice 1 on every frame of the running state
      {"the echo word at 0", 0, false, 1},
      {"every task slot from 7 in use", 0, true, 1},
  };
  for (const auto& c : cases) {
    const TwinOutcome jp = expect_twins(c.what, {.type = sequence_type, .frames = 233,
                                                 .put = put_scripts_without_byte3_command, .prepare = [&] {
                                                   slot_word(54, c.word_54);
                                                   wr(boss_flags, u8{0x03});
                                                   if (c.slots_full) fill_task_slots();
                                                 }});
    EXPECT_EQ(phrase_writes(jp), c.phrases) << c.what;
    if (!c.slots_full) continue;
    for (u32 s = spawn_first_slot; s < task_slots.count; s++) EXPECT_EQ(rd(object_type, task_slot_address(s)), filler_type);
  }
}

// The two other blast sequences, at their Japanese labels: the stand-alone one
// to its stage clear, the boss-following one to its end.
TEST(BossSupportTwins, TheOtherBlastSequences) {
  expect_twins("the stand-alone sequence",
               {.type = stand_alone_type, .frames = 180, .put = put_scripts_without_byte3_command});
  EXPECT_EQ(rd(stage_clear_flag), 1);
  expect_twins("the boss-following sequence",
               {.type = following_type, .frames = 300, .put = put_scripts_without_byte3_command});
}

// ---- The scrolling attachments ------------------------------------------------------------

TEST(BossSupportTwins, BeamChainSweepsAndHolds) {
  for (const u32 frames : {2u, 30u, 57u, 58u}) {
    expect_twins("from 0x1F, " + std::to_string(frames) + " frames",
                 {.type = chain_type, .frames = frames, .put = [](GameRom& rom) { put_chain_record(rom, 0x1F); }});
    EXPECT_EQ((rd(task_status, first_slot) & task_in_use) != 0, frames < 58) << frames;
  }
  expect_twins("from 0x20", {.type = chain_type, .frames = 40, .put = [](GameRom& rom) { put_chain_record(rom, 0x20); }});
  EXPECT_EQ(ram_read16(first_slot + 24), 0);  // still sweeping
}

TEST(BossSupportTwins, WrecksBlastOnTheirCountdowns) {
  const struct {
    const char* what;
    u8 type;
    u32 frames;
    u16 stage;
    bool ended;  // else every piece's blast script runs
  } cases[] = {
      {"the wreck of 20 in stage 4", wreck_type, 70, 4, false},
      {"the wreck of 20 in stage 2", wreck_type, 70, 2, false},
      {"the breaking wreck", breaking_type, 40, 1, false},
      {"the breaking wreck on the ground", ground_breaking_type, 40, 1, false},
      {"the blast cluster", cluster_type, 70, 1, true},
  };
  for (const auto& c : cases) {
    expect_twins(c.what, {.type = c.type, .frames = c.frames, .put = put_scripts_without_byte3_command,
                          .stage = c.stage});
    EXPECT_EQ(rd(task_status, first_slot) == 0, c.ended) << c.what;
    if (c.ended) continue;
    const u32 body = rd(object_body, first_slot);
    for (u32 k = 0; k <= rd(object_count, first_slot); k++)
      EXPECT_NE(rd(body_flags, body + k * body_entry_size) & body_script_running, 0) << c.what << " " << k;
  }
}

// The Japanese breaking wreck starts every piece's blast with option 0, so the
// blast script's command of the attribute's low byte (0 in the scripts of
// classes 7 and 11) replaces the byte +3 that the init gave (0x20 for pieces
// 0 and 6-9, 0x30 for 1-5), which the US wreck's option -2 keeps. After 40
// frames pieces 2-4 (classes 8 and 10) have ended their blasts.
TEST(BossSupportJapanese, EveryWreckPieceBlastsWithOption0) {
  run_twin({.type = breaking_type, .frames = 40}, version_jp);
  const u32 body = rd(object_body, first_slot);
  std::vector<u16> attributes;
  for (u32 k = 0; k < 10; k++) attributes.push_back(rd(body_attributes, body + k * body_entry_size));
  EXPECT_EQ(attributes, (std::vector<u16>{0x2700, 0x2700, 0, 0, 0, 0x2700, 0x2700, 0x2700, 0x2700, 0x2700}));
}

TEST(BossSupportTwins, MovingFlashWaitsThenDrifts) {
  for (const u16 wait : {u16{0}, u16{5}})
    for (const u32 frames : {3u, 18u, 24u})
      expect_twins("wait " + std::to_string(wait) + ", " + std::to_string(frames) + " frames",
                   {.type = flash_type, .frames = frames, .prepare = [wait] {
                      slot_word(46, 0x0A14);
                      slot_word(48, wait);
                      slot_word(50, 0x2600);
                      slot_word(52, 0x1C00);
                    }});
  EXPECT_EQ(rd(task_status, first_slot), 0);  // ended after its 16 frames
}

// ---- The aimed attachment -----------------------------------------------------------------

TEST(BossSupportTwins, AimedAttachment) {
  const auto at_owner = [] {
    slot_word(10, owner_offset);
    slot_word(50, 0x0300);
    slot_word(52, 0xFE00);
    slot_byte(54, 0x24);
    slot_byte(55, 0);
  };
  const struct {
    const char* what;
    u8 type;
    u8 interval;
    std::function<void()> prepare;
    std::function<void(u32 f)> each;
  } cases[] = {
      {"at the boss's entry 5, an even interval", aimed_at_boss_type, 6, [] { slot_word(14, 0); }, nullptr},
      {"at the boss's entry 6, an odd interval", aimed_at_boss_type, 7, [] { slot_word(14, 1); }, nullptr},
      {"at the owner, an odd interval", aimed_at_owner_type, 5, at_owner, nullptr},
      {"at the owner, never aiming", aimed_at_owner_type, 6, [&] {
         at_owner();
         slot_byte(55, 1);
       }, nullptr},
      {"hits, then a bomb in a hit frame", aimed_at_boss_type, 6, [] { slot_word(14, 0); },
       [](u32 f) {
         const u32 body = rd(object_body, first_slot);
         if (f == 5 || f == 9) enemy_rom::hit_by_p1(body, 0x0010);
         if (f == 9) wr(bomb_flags, u16{0x8000});
       }},
  };
  for (const auto& c : cases)
    expect_twins(c.what, {.type = c.type, .frames = 60, .put = [&](GameRom& rom) { put_aimed_templates(rom, 3, c.interval); },
                          .prepare = c.prepare, .each = c.each});
  EXPECT_EQ(rd(task_status, first_slot), 0);  // the bomb ended it
  EXPECT_EQ(enemy_rom::points(0), 0x10u);     // the first hit alone scored
}

// ---- Labels and addresses -----------------------------------------------------------------

TEST(BossSupportTwins, LabelsAndAddresses) {
  object_twins::expect_japanese_labels({
      {true, 0x2866C, &boss_blast_sequence_2868a<version_jp>},
      {true, 0x237E8, &boss_blast_sequence_23806<version_jp>},
      {true, 0x23D32, &boss_blast_sequence_23d50<version_jp>},
      {true, 0x23028, &boss_part_update_23046<version_jp>},
      {true, 0x23538, &boss_part_update_23556<version_jp>},
      {true, 0x23C14, &boss_part_update_23c32<version_jp>},
      {true, 0x23320, &boss_part_update_2333e<version_jp>},
      {true, 0x26ABA, &boss_part_update_26ad8<version_jp>},
      {false, 0x22C68, &boss_part_init_22c86<version_jp>},
      {false, 0x22EB4, &boss_part_init_22ed2<version_jp>},
      {false, 0x269C0, &boss_part_init_269de<version_jp>},
      {false, 0x26A34, &boss_part_init_26a52<version_jp>},
      // The routines that serve both programs.
      {true, 0x22D30, &boss_part_update_22d4e},
      {false, 0x23400, &boss_part_init_2341e},
      {false, 0x2333A, &boss_part_init_23358},
      {false, 0x23AB2, &boss_part_init_23ad0},
      {false, 0x237C2, &boss_blast_init},
      {false, 0x23D0C, &boss_blast_init},
      {false, 0x28646, &boss_blast_init},
      {false, 0x230C0, &area1_boss_attachment_init},
  });
  // The US labels are none of the Japanese program's.
  for (const u32 us : {0x2868Au, 0x23806u, 0x23D50u, 0x23046u, 0x23556u, 0x23C32u, 0x2333Eu, 0x26AD8u})
    EXPECT_EQ(object_update_routine<version_jp>(us), nullptr) << std::hex << us;
  for (const u32 us : {0x22C86u, 0x22ED2u, 0x269DEu, 0x26A52u})
    EXPECT_EQ(object_init_routine<version_jp>(us), nullptr) << std::hex << us;
  const std::pair<u32, u32> pairs[] = {
      {0x2868A, 0x2866C}, {0x28664, 0x28646}, {0x22C86, 0x22C68}, {0x22D32, 0x22D14}, {0x22ED2, 0x22EB4},
      {0x22FFA, 0x22FDC}, {0x23046, 0x23028}, {0x23556, 0x23538}, {0x2364E, 0x23630}, {0x23676, 0x23658},
      {0x23C32, 0x23C14}, {0x23CE4, 0x23CC6}, {0x2333E, 0x23320}, {0x231FE, 0x231E0}, {0x269DE, 0x269C0},
      {0x26A52, 0x26A34}, {0x26AD8, 0x26ABA}, {0x2684E, 0x26830}, {0x26ABC, 0x26A9E}, {0x26B60, 0x26B42},
      {0x26BE6, 0x26BC8},
  };
  for (const auto& [us, jp] : pairs) EXPECT_EQ(rom_address<version_jp>(us), jp) << std::hex << us;
}

}  // namespace attachments_twins_test
