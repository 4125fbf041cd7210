// The intro frame by frame on synthetic ROM data: each step's frames and
// calls, the fades, the voice chip, the flashes, the last frame, the order of
// each step's sprites, and the objects' placements.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"
#include "support/register_log.h"
#include "support/sound_requests.h"

namespace modes_intro_test {

constexpr u32 slot60 = 0x100F02;
constexpr u32 offsets = 0x058000;   // stage 5's placement offsets
constexpr u32 entries = 0x059000;   // and entries
constexpr u32 sprite_set = 0x05A000;
constexpr u32 colours = 0x05B000;   // the copy blocks' sources

// The palette blocks of the steps, each on a palette row of its own.
struct Block {
  u32 address;
  bool fill;
};
constexpr Block blocks[] = {
    {0x0410CE, true},  {0x0410D4, false}, {0x041912, true},  {0x041920, true},  {0x04192E, true},
    {0x04193C, true},  {0x041918, false}, {0x041926, false}, {0x041934, false}, {0x041942, false},
    {0x04197A, true},  {0x041A02, false}, {0x041A0A, false},
};
constexpr u32 block_count = sizeof(blocks) / sizeof(blocks[0]);
u32 row_of(u32 i) { return palette_image.address + 32 * (i + 1); }

enum Kind { particle, object, flicker, logo, picture, other };
Kind kind(const draw_fixture::Sprite& s) {
  if ((s.attribute & 0x00FF) == 0x0020 && (s.attribute >> 8) != 0x0A) return particle;
  if (s.attribute == 0x0A20) return flicker;
  if (s.attribute == 0x0500) return object;
  if (s.attribute == 0x1330) return logo;
  if (s.attribute == 0x1400 || s.attribute == 0x1100) return picture;
  return other;
}
// The runs of one kind in a frame's sprites: kind and count.
std::vector<std::pair<Kind, u32>> runs(const std::vector<draw_fixture::Sprite>& sprites) {
  std::vector<std::pair<Kind, u32>> r;
  for (const auto& s : sprites) {
    const Kind k = kind(s);
    if (!r.empty() && r.back().first == k) r.back().second++;
    else r.push_back({k, 1});
  }
  return r;
}

struct IntroRom : GameRom {
  IntroRom() {
    game_rom::put_aim_tables(*this);
    put32(0x041BBE + 4 * 5, offsets);
    put32(0x041BD6 + 4 * 5, entries);
    put32(0x0410D8 + 4 * 3, sprite_set);
    // The sprite set: attribute 0x0500, codes 0x0600..0x0604 by 2, final pose.
    const u16 set[10] = {0x0500, 0x0600, 0x0101, 0, 0, 2, 0x0604, 0x1000, 0x1000, 0};
    for (u32 w = 0; w < 10; w++) put16(sprite_set + 2 * w, set[w]);
    // Every object: at x 0x2000 + 0x100 k, y 0x1000, set 3, a step held for ever.
    for (u32 k = 0; k < 30; k++) {
      put16(offsets + 2 * k, static_cast<u16>(16 * k));
      const u32 e = entries + 16 * k;
      put16(e, static_cast<u16>(0x2000 + 0x100 * k));
      put16(e + 2, 0x1000);
      put16(e + 4, 3);
      put8(e + 6, 0x00);
      put8(e + 7, 0x00);
    }
    put16(0x04159E, 0x00FF);  // the backdrop script: its end at once (its timer counts the calls)
    for (u32 j = 0; j < 10; j++) put16(0x04170E + 2 * j, static_cast<u16>(0x0800 + 0x20 * j));  // the strip's codes
    for (u32 i = 0; i < block_count; i++) {
      put16(blocks[i].address, 1);
      put16(blocks[i].address + 2, static_cast<u16>(32 * (i + 1)));
      if (blocks[i].fill) {
        put16(blocks[i].address + 4, static_cast<u16>(0x100 + i));
      } else {
        put32(blocks[i].address + 4, colours + 32 * i);
        for (u32 c = 0; c < 16; c++) put16(colours + 32 * i + 2 * c, static_cast<u16>(0x200 + i));
      }
    }
  }
};

class Intro : public testing::Test {
 protected:
  void SetUp() override {
    draw_fixture::start(rom);
    on_fiber::run([] {
      wr(game_mode, u16{mode_intro});
      start_task(60, 0, 0, 0);
    });
  }
  // One frame of the screen: the blocks written in it, its sprites.
  struct FrameSeen {
    std::set<u32> blocks;
    std::vector<draw_fixture::Sprite> sprites;
    bool voice_chip;
    u16 sound;
  };
  FrameSeen frame() {
    draw_fixture::new_frame();
    sound_requests::clear();
    on_fiber::run([] {
      for (u32 i = 0; i < block_count; i++) ram_write16(row_of(i), 0);
      wr(frame_count, u16{1});  // odd: the flicker sprites draw
    });
    RegisterLog log;
    on_fiber::run([] { intro_screen<version_us>(slot60); });
    FrameSeen seen{};
    for (u32 i = 0; i < block_count; i++)
      if (ram_read16(row_of(i)) != 0) seen.blocks.insert(blocks[i].address);
    seen.sprites = draw_fixture::emitted();
    for (const RegisterWrite& w : log.all()) seen.voice_chip |= w.address == 0xB00028;
    seen.sound = sound_requests::code(0);
    return seen;
  }
  IntroRom rom;
};

TEST_F(Intro, PlaysItsEightStepsOver477FramesAndGoesToTheTitleOnTheLast) {
  std::map<u32, FrameSeen> seen;
  std::vector<u16> states, timers;
  for (u32 f = 1; f <= 477; f++) {
    // The fades end when the test says so: at frames 130, 265 and 266 (step
    // frames 8, 143 and 144) and before frame 417.
    if (f == 130 || f == 265 || f == 266 || f == 417) on_fiber::run([] { wr(fade_state, u16{0}); });
    seen[f] = frame();
    states.push_back(rd(intro_state));
    timers.push_back(rd(intro_backdrop_timer));
    if (f == 1) {
      EXPECT_EQ(rd(screen_frames, slot60), 0xFF01);
      EXPECT_EQ(rd(intro_setup_done), 0);
      EXPECT_EQ(rd(game_mode_flags_2) & attract_play, attract_play);
    }
    if (f == 2) {
      EXPECT_EQ(rd(stage), 5);
      EXPECT_EQ(rd(intro_setup_done) & 0xFF00, 0xFF00);
    }
    if (f == 153) {
      // The scene's objects in task slots 7 to 36, each with its index; slot 37 left alone.
      for (u32 slot = 7; slot <= 37; slot++) {
        EXPECT_EQ(rd(intro_index, task_slot_address(slot)), slot <= 36 ? slot - 7 : 0) << slot;
        EXPECT_EQ(rd(intro_row_offset, task_slot_address(slot)), slot <= 36 ? 5 : 0) << slot;
      }
    }
    if (f == 130 || f == 265) {
      EXPECT_EQ(rd(fade_state), 0x0C) << f;
      EXPECT_EQ(rd(fade_source), 0x0417ECu) << f;
    }
    if (f == 266) {
      EXPECT_EQ(rd(fade_state), 0) << f;
    }
    if (f == 417) {
      EXPECT_EQ(rd(fade_source), 0x041972u);
    }
    if (f < 477) {
      ASSERT_EQ(rd(game_mode), mode_intro) << f;
    }
  }
  // Each state's frames.
  const auto state_at = [&](u32 f) { return states[f - 1]; };
  const u32 state_end[8] = {118, 120, 122, 330, 359, 417, 469, 477};
  for (u32 s = 0; s < 8; s++) {
    EXPECT_EQ(state_at(state_end[s]), 4 * (s + 1)) << s;
    EXPECT_EQ(state_at(state_end[s] - 1), s == 0 ? 0 : 4 * s) << s;
  }
  // The backdrop step: once in state 4, once in state 8, then every frame.
  EXPECT_EQ(timers[118 - 1], 0);
  EXPECT_EQ(timers[119 - 1], 1);
  EXPECT_EQ(timers[120 - 1], 1);
  EXPECT_EQ(timers[121 - 1], 2);
  EXPECT_EQ(timers[122 - 1], 2);
  EXPECT_EQ(timers[330 - 1], 2 + 208);
  EXPECT_EQ(timers[331 - 1], 2 + 208);
  EXPECT_EQ(seen[118].sound, 0x413F);
  EXPECT_EQ(seen[330].sound, 0x4031);
  // The voice chip at frame 186 only.
  for (u32 f = 1; f <= 477; f++) ASSERT_EQ(seen[f].voice_chip, f == 186) << f;
  // The flashes: the first set, the second, ... on frames 331 + 4k, the end on 359.
  const std::set<u32> first = {0x041912, 0x041926, 0x041934, 0x041942};
  const std::set<u32> second = {0x041920, 0x041918, 0x04192E, 0x04193C};
  for (u32 f = 331; f <= 359; f++) {
    const u32 k = (f - 331) / 4;
    std::set<u32> expected;
    if ((f - 331) % 4 == 0) expected = f == 359 ? std::set<u32>{0x041926, 0x041918} : (k % 2 == 0 ? first : second);
    EXPECT_EQ(seen[f].blocks, expected) << f;
  }
  EXPECT_EQ(seen[2].blocks, (std::set<u32>{0x0410CE, 0x0410D4}));
  EXPECT_EQ(seen[469].blocks, std::set<u32>{0x04197A});
  EXPECT_EQ(seen[477].blocks, (std::set<u32>{0x041A02, 0x041A0A}));
  // The last frame: its sounds (the last on channel 3 after 0x5415 and 0x4442), the end and the title.
  EXPECT_EQ(rd(high_byte(intro_done)), 0xFF);
  EXPECT_EQ(rd(intro_state), 32);
  EXPECT_EQ(rd(game_mode), mode_title);
  EXPECT_EQ(rd(screen_frames, slot60), 0);
  EXPECT_EQ(sound_requests::code(3), 0x3B86);
  // The sprites of each state, in order.
  using R = std::vector<std::pair<Kind, u32>>;
  EXPECT_EQ(runs(seen[100].sprites), R{});
  EXPECT_EQ(runs(seen[119].sprites), (R{{particle, 200}}));
  EXPECT_EQ(runs(seen[153].sprites), (R{{particle, 200}, {object, 30}}));
  EXPECT_EQ(runs(seen[154].sprites), (R{{particle, 200}, {object, 30}, {flicker, 20}}));
  EXPECT_EQ(runs(seen[340].sprites), (R{{particle, 200}, {flicker, 20}, {logo, 3}}));
  EXPECT_EQ(runs(seen[400].sprites), (R{{particle, 200}, {logo, 3}}));
  EXPECT_EQ(runs(seen[450].sprites), (R{{particle, 200}, {logo, 3}}));
  EXPECT_EQ(runs(seen[475].sprites), (R{{picture, 2}}));
  // The last frame's four sounds, each whole on its channel.
  const u16 last_sounds[4] = {0x4442, 0x5415, 0xA759, 0x3B86};
  for (u32 c = 0; c < 4; c++) EXPECT_EQ(sound_requests::code(c), last_sounds[c]) << c;
}

// Each frame the scene's strip goes in a column further on, its first tile
// the code of its frame 0-9 in turn.
TEST_F(Intro, TheScenesStripTakesTheCodeOfItsFrame) {
  u32 strips = 0;
  for (u32 f = 1; f <= 330 && strips < 12; f++) {
    const u16 j = rd(intro_strip_frame);
    frame();
    const u16 column = rd(intro_strip_column);
    if (rd(intro_strip_frame) == j) continue;
    EXPECT_EQ(bus_read32(0x300000 + column), 0x4C000800u + 0x20 * j) << f;
    strips++;
  }
  EXPECT_EQ(strips, 12u);
}

TEST_F(Intro, AStateThatIsNoStepRunsNothing) {
  frame();
  frame();
  for (u16 s : {u16{2}, u16{32}, u16{36}}) {
    on_fiber::run([=] { wr(intro_state, s); });
    const FrameSeen f = frame();
    EXPECT_TRUE(f.sprites.empty()) << s;
    EXPECT_EQ(rd(intro_state), s);
    EXPECT_EQ(rd(game_mode), mode_intro);
  }
}

// ---- Placements ----

struct PlacementCase {
  std::vector<u8> flags;  // the bytes after x and y
  bool override_set;
  u16 y;
  u16 hittable;  // body word +0 bit 13
  u32 script;    // offset of the script from the entry
};

class IntroPlacement : public Intro, public testing::WithParamInterface<PlacementCase> {};

TEST_P(IntroPlacement, ReadsTheEntryOfItsIndexAndItsFlag) {
  const PlacementCase c = GetParam();
  const u32 table = c.override_set ? 0x000800 : offsets;
  const u32 base = c.override_set ? 0x001000 : entries;
  rom.put16(table + 2 * 7, 0x0040);
  rom.put16(base + 0x40, 0x1234);
  rom.put16(base + 0x42, 0x1000);
  for (u32 i = 0; i < c.flags.size(); i++) rom.put8(base + 0x44 + i, c.flags[i]);
  draw_fixture::start(rom);
  const u32 record = task_slot_address(8), body = body_pool_a + 32;
  on_fiber::run([&] {
    wr(stage, u16{5});
    wr(scroll_base, u16{0x0400});
    wr(placement_override, u16{c.override_set ? u16{1} : u16{0}});
    wr(intro_index, record, u16{7});
    wr(intro_row_offset, record, u16{5});
    wr(body_flags, body, u16{0x8000});
    place_intro_object<version_us>(record, body);
  });
  EXPECT_EQ(rd(body_x, body), 0x1234);
  EXPECT_EQ(rd(body_y, body), c.y);
  EXPECT_EQ(rd(body_flags, body) & 0x2000, c.hittable);
  EXPECT_EQ(rd(intro_script, record), base + 0x40 + c.script);
  EXPECT_EQ(rd(intro_new_step, record), 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, IntroPlacement,
                         testing::Values(PlacementCase{{0x00, 0x03}, false, 0x1000, 0, 4},
                                         PlacementCase{{0x83, 0x00}, false, 0x0C00, 0, 6},
                                         PlacementCase{{0x82, 0x01}, false, 0x1000, 0, 6},
                                         PlacementCase{{0x82, 0x02}, false, 0x1000, 0x2000, 6},
                                         PlacementCase{{0x83, 0x00}, true, 0x0C00, 0, 6}));

}  // namespace modes_intro_test
