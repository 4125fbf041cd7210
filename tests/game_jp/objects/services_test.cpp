// The object services in the Japanese program: where their tables lie, that
// they read the program's own copies, that their versioned callees serve them
// with only those copies filled, and the mends that their US routines carry.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/random.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/register_log.h"
#include "support/services_rom.h"
#include "support/sound_requests.h"

namespace services_test {

using action_program::frames;
using action_program::run;
using namespace services_rom;

constexpr u32 slot = task_slot_address(12);
constexpr u32 body = body_pool_a + 5 * body_entry_size;
constexpr u32 bullet = enemy_bullets.address;

TEST(ObjectServicePlaces, TheBlastDebrisAndScriptTablesMoveTheOthersStay) {
  struct Pair {
    u32 us;
    u32 jp;
  };
  constexpr Pair pairs[] = {
      {0x0136DE, 0x0136D8}, {0x013692, 0x01368C},  // the body script's two jump tables
      {0x012DA0, 0x012D9A}, {0x012DC0, 0x012DBA},  // blink words and scripts of the blasts
      {0x02E60C, 0x02E5DC}, {0x02E5EC, 0x02E5BC}, {0x02E5FC, 0x02E5CC},  // debris records and codes
      {0x00BEE8, 0x00BEE8}, {0x00C0A8, 0x00C0A8}, {0x007846, 0x007846}, {0x003FA8, 0x003FA8},
  };
  for (const Pair& p : pairs) EXPECT_EQ(rom_address<version_jp>(p.us), p.jp) << std::hex << p.us;
}

// Play with player 1's ship at (x, y), or out of play with x 0.
void begin_play(u16 ship_x_value = 0, u16 ship_y_value = 0) {
  bullet_rom::clear_play();
  wr(ship_flags, p1_ship, ship_x_value != 0 ? ship_in_play : u16{0});
  wr(ship_x, p1_ship, ship_x_value);
  wr(ship_y, p1_ship, ship_y_value);
  wr(object_target, slot, u8{0});
  new_output();
}

struct CopyReads {
  u16 pattern_code;     // a spawned kind-1 bullet's code, from its pattern through 0xBEE8
  u16 plain_code;       // a kind-0 bullet's first pass, from 0xC286
  u16 sector_code;      // sprite_for_direction32 of direction 0, from 0x7D24
  u16 random;           // random_byte at state 0x12FF, from 0x3F52
};

CopyReads reads;

template <int V>
void copy_reads() {
  begin_play();
  spawn_enemy_bullet<V>(1, 0, 0x20001000, 0, 0, slot);
  reads.pattern_code = rd(bullet_sprite_code, bullet);
  wr(bullet_control, bullet, bullet_in_use);
  bullet_start_plain<V>(bullet);
  reads.plain_code = rd(bullet_sprite_code, bullet);
  reads.sector_code = sprite_for_direction32<V>(0x30, 0).code;
  wr(random_state, u16{0x12FF});
  reads.random = random_byte<V>().value;
}

CopyReads reads_of(int version) {
  // The two ROMs differ at the four places, the Japanese one by 0x11 a byte.
  GameRom rom(version);
  put_data(rom);
  const u8 d = version == version_jp ? 0x11 : 0x00;
  bullet_rom::put_pattern(rom, 1, 0x8001, 0x2101, static_cast<u16>(0x0A00 + d));
  rom.put32(0x00BEE8 + 4, 0x061000 + 0x100 * d);
  bullet_rom::put_pattern(rom, 40, 0x8001, 0x2101, static_cast<u16>(0x0B00 + d));  // a second record
  rom.put16(0x061000 + 0x100 * d, 0x8001);
  rom.put16(0x061000 + 0x100 * d + 4, static_cast<u16>(0x0C00 + d));
  rom.put16(0x00C286, static_cast<u16>(0x0D00 + d));
  rom.put16(0x007D24, static_cast<u16>(0x0E00 + d));
  rom.put8(0x003F52, static_cast<u8>(0x21 + d));
  action_program::start_version(rom, version);
  run(version == version_us ? &copy_reads<version_us> : &copy_reads<version_jp>);
  return reads;
}

TEST(ObjectServicePlaces, EachProgramReadsItsOwnCopiesOfTheTablesAtOneAddress) {
  const CopyReads us = reads_of(version_us);
  EXPECT_EQ(us.pattern_code, 0x0C00);
  EXPECT_EQ(us.plain_code, 0x0D00);
  EXPECT_EQ(us.sector_code, 0x0E00);
  EXPECT_EQ(us.random, 0x21);
  const CopyReads jp = reads_of(version_jp);
  EXPECT_EQ(jp.pattern_code, 0x0C11);
  EXPECT_EQ(jp.plain_code, 0x0D11);
  EXPECT_EQ(jp.sector_code, 0x0E11);
  EXPECT_EQ(jp.random, 0x32);
}

// The Japanese program on the services' ROM, with a pattern of its own when
// the kind is not 0.
void start_jp(u16 kind = 0, u16 control = 0, u16 code = 0) {
  GameRom rom(version_jp);
  put_data(rom);
  if (kind != 0) bullet_rom::put_pattern(rom, kind, control, 0x2100, code);
  action_program::start_jp(rom);
}

void pass_jp(u32 n) {
  static u32 count;
  count = n;
  run([] {
    for (u32 k = 0; k < count; k++) {
      new_output();
      run_enemy_bullets<version_jp>();
      wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    }
  });
}

// A body blast with its sound: the request goes through the Japanese queue and
// the Japanese driver plays it on the following frames.
TEST(JapaneseCallees, ABlastsSoundIsFiledAndPlayed) {
  std::vector<u32> writes;
  for (const bool sound : {false, true}) {
    start_jp();
    sound_requests::clear();
    RegisterLog log;
    static bool with_sound;
    with_sound = sound;
    run([] {
      begin_play();
      wr(object_status, slot, u16{0x8000});
      wr(object_count, slot, u8{0});
      wr(object_body, slot, body);
      wr(body_flags, body, static_cast<u16>(body_in_use | body_hittable | 2));
      wr(body_attributes, body, u16{0x2512});
      if (with_sound) stop_and_blast_small<version_jp>(body, slot);
      else stop_and_blast<version_jp>(body, slot);
    });
    EXPECT_EQ(sound_requests::code(2), sound ? 0x6234 : 0);
    frames(8);
    writes.push_back(static_cast<u32>(log.all().size()));
    EXPECT_NE(rd(body_flags, body) & body_script_running, 0) << sound;
  }
  EXPECT_GT(writes[1], writes[0]);  // the sound chip's writes
}

TEST(JapaneseCallees, AKind9BulletWaitsAimsTurnsAndFlies) {
  start_jp();
  run([] {
    begin_play(0x2000, 0x3400);
    spawn_enemy_bullet<version_jp>(9, 8, 0x20000800, 0, 0, slot);
  });
  pass_jp(41);
  EXPECT_NE(rd(bullet_turn_flags, bullet) & 1, 0);  // aimed once
  const u8 target = rd(bullet_turn_target, bullet);
  EXPECT_GT(target, 8);
  EXPECT_LT(target, 24);
  pass_jp(20);
  EXPECT_EQ(rd(bullet_direction, bullet), target);
  EXPECT_EQ(rd(bullet_turn_countdown, bullet), 0);
  EXPECT_NE(rd(bullet_velocity_y, bullet), 0);
}

// ---- The US routines' mends, in the Japanese program ----

TEST(JapaneseMends, AKindOutsideTheTableRunsNothing) {
  start_jp();
  run([] {
    begin_play();
    draw_fixture::put_words(bullet, {bullet_in_use | bullet_started | 40, 0x2233, 0x0456, 0x2000, 0x2000, 0x0101});
    wr(bullet_speed, bullet, u8{0});
  });
  pass_jp(3);
  EXPECT_EQ(draw_fixture::words(bullet, 6),
            (std::vector<u16>{bullet_in_use | bullet_started | 40, 0x2233, 0x0456, 0x2000, 0x2000, 0x0101}));
}

TEST(JapaneseMends, HomingKindsWithoutAShipKeepTheirDirection) {
  struct Case {
    u16 kind;
    u16 control;
    u16 code;
    u32 passes;
    u8 direction;
  };
  // Kind 17 charges from 0x7FF0 for 16 passes, flies 32 straight and then
  // aims; kind 23, held by objects_frozen, homes from its 97th pass on.
  for (const Case c : {Case{17, 0x8091, 0x7FF0, 50, 0}, Case{23, 0x8017, 0x5A3C, 110, 20}}) {
    start_jp(c.kind, c.control, c.code);
    static Case now;
    now = c;
    run([] {
      begin_play();
      wr(body_flags, body, u16{0});
      wr(body_x, body, u16{0x2000});
      wr(body_y, body, u16{0x1000});
      spawn_enemy_bullet<version_jp>(now.kind, now.direction, 0x20001000, now.kind == 17 ? body : 0, 0x01000000,
                                     slot);
      wr(objects_frozen, now.kind == 23 ? u16{1} : u16{0});
    });
    pass_jp(c.passes);
    EXPECT_NE(rd(bullet_control, bullet), 0) << c.kind;
    EXPECT_EQ(rd(bullet_direction, bullet), c.direction) << c.kind;
    if (c.kind == 17) {
      EXPECT_EQ(rd(bullet_byte_50, bullet), 1);  // past its first aim
    }
  }
}

TEST(JapaneseMends, TheDebugStageValueReadsBeforeTheMapTables) {
  for (const u16 before : {u16{0}, u16{1}}) {
    GameRom rom(version_jp);
    put_data(rom);
    rom.put16(0x007844, before);
    action_program::start_jp(rom);
    run([] {
      new_output();
      colour_map();
      wr(stage, u16{0xFFFF});
      check_map_cell_and_draw<version_jp>(0x1000, 0x2000, 0x3F21, 0x0456, 0x0101);
    });
    // 0 before the first table draws without a test; else the long before the
    // second table names no test, and nothing is drawn.
    EXPECT_EQ(draw_fixture::list_a().size(), before == 0 ? 1u : 0u) << before;
  }
}

}  // namespace services_test
