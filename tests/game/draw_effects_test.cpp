// The effect pool over synthetic templates and frame tables: the chains of
// kinds with their offsets, long timers, the stagger, the source's end, the
// borrowing offset, the lists by kind and a beaten boss.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_effects_test {

using draw_fixture::emitted;
using draw_fixture::list_b;
using draw_fixture::Sprite;

// The record the effects follow: in-use flags in its first word, its place as one long at offset
// 6, x in the high word and y in the low.
constexpr u32 source = 0x10E000;
constexpr u32 entry = 0x106914;  // the pool's first entry

// Templates lie 0x20 bytes apart, which leaves room for the nine words written to each, the last
// at offset 16.
u32 template_of(u32 kind) { return 0x053000 + 0x20 * kind; }

// The four words at offsets 10 to 16 of a template: frames until the first table frame, the byte
// index of that frame, frames until the kind ends, and the index step between effects made
// together.
struct Template {
  u16 timer, index, life, stagger;
};

struct EffectRom : GameRom {
  EffectRom() {
    // 10-byte tables: code = 0x4000 | table number << 8 | index, 3 frames each.
    const u32 timed[4] = {0x036848, 0x0368E2, 0x036C08, 0x036CA2};
    for (u32 t = 0; t < 4; t++)
      for (u32 j = 0; j <= 60; j += 10) {
        put16(timed[t] + j, static_cast<u16>(0x4000 | t << 8 | j));
        put16(timed[t] + j + 2, 3);
        put16(timed[t] + j + 4, 0x0202);
      }
    // These tables have 8-byte rows without a time word, so the size follows the code directly.
    // Table 1 at index 32 holds code 0x5120.
    const u32 plain[3] = {0x036996, 0x036A34, 0x036AB0};
    for (u32 t = 0; t < 3; t++)
      for (u32 j = 0; j <= 48; j += 8) {
        put16(plain[t] + j, static_cast<u16>(0x5000 | t << 8 | j));
        put16(plain[t] + j + 2, 0x0202);
      }
    // By default the first timer of 100 outlasts the short tests, so an entry keeps its template's
    // code and the low digit of a drawn sprite tells its kind. The life of 3 makes a kind chain or
    // end on its third frame.
    for (u32 k = 0; k < 16; k++) {
      put32(0x0366A6 + 4 * k, template_of(k));
      set(k, {100, 0, 3, 2});
      put16(template_of(k), static_cast<u16>(0x1100 + k));
      put16(template_of(k) + 2, static_cast<u16>(0x0A00 + k));
      put16(template_of(k) + 4, 0x0101);
    }
  }
  // Tests call this before start(), which hands the ROM to the fixture.
  void set(u32 kind, Template t) {
    put16(template_of(kind) + 10, t.timer);
    put16(template_of(kind) + 12, t.index);
    put16(template_of(kind) + 14, t.life);
    put16(template_of(kind) + 16, t.stagger);
  }
};

class Effects : public testing::Test {
 protected:
  // Frees the whole pool and zeroes the shared stagger count, so that start indices don't depend
  // on an earlier fill. The source is in use at x 0x1000, y 0x2000.
  void start() {
    draw_fixture::start(rom);
    for (u32 k = 0; k < effect_pool.count; k++) ram_write16(effect_pool.at(k), 0);
    wr(boss_flags, u8{0});
    wr(effect_stagger, u16{0});
    draw_fixture::put_words(source, {0x8000, 0, 0, 0x1000, 0x2000});
  }
  static void fill(u32 at, u16 kind, u32 offset) {
    on_fiber::run([=] { fill_effect_entry<version_us>(source, offset, at, kind); });
  }
  static void frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { run_effect_pool<version_us>(); });
  }
  // The kind is the low four bits of the entry's flag word, so a freed entry also reads as kind 0;
  // tests for freeing compare the whole word.
  static u16 kind() { return ram_read16(entry) & 0xF; }
  static u32 offset() { return ram_read32(entry + 20); }
  EffectRom rom;
};

struct Link {
  u16 kind;
  u32 offset;
  u32 frames;  // frames run in this kind
};

// The offsets are sums of longs: kind 3 adds 0x02000400 to 0x00000100, and kind 4 then adds
// 0x00FFFF00, giving 0x03000400. The second chain is filled over the kind 4 entry that still runs.
TEST_F(Effects, KindsChainWithTheirOffsets) {
  start();
  const std::vector<std::vector<Link>> chains = {
      {{2, 0x00000100, 3}, {3, 0x02000500, 3}, {4, 0x03000400, 5}},
      {{9, 0x01000100, 3}, {10, 0x00000200, 3}, {6, 0xFDFFFE00, 3}},
  };
  for (const auto& chain : chains) {
    fill(entry, chain[0].kind, chain[0].offset);
    for (const Link& l : chain) {
      EXPECT_EQ(kind(), l.kind);
      EXPECT_EQ(offset(), l.offset);
      for (u32 f = 0; f < l.frames; f++) frame();
    }
  }
  // Kind 4 loops on; kind 6 freed the entry at the end of its lifetime.
  EXPECT_EQ(ram_read16(entry), 0);
}

TEST_F(Effects, TheFollowStepAddsTheOffsetLongAndEndsWithTheSource) {
  start();
  fill(entry, 4, 0x01FFFF00);                     // x + 0x200, y - 0x100: the y part borrows from x
  EXPECT_EQ(ram_read32(entry + 6), 0x10002000u);  // the source's place at first
  frame();
  EXPECT_EQ(ram_read32(entry + 6), 0x12001F00u);
  // The screen place is the sum shifted right by six: 0x1200 gives 0x48 and 0x1F00 gives 0x7C.
  EXPECT_EQ(emitted(), (std::vector<Sprite>{{0x1104, 0x0A04, 0x48, 0x7C, 0x0101}}));
  // Either a cleared in-use bit or the 0x0100 bit beside it ends the effect. The source is live
  // again before the next fill.
  for (u16 flags : {u16{0x0000}, u16{0x8100}}) {
    fill(entry, 4, 0);
    ram_write16(source, flags);
    frame();
    EXPECT_EQ(ram_read16(entry), 0);
    EXPECT_TRUE(emitted().empty());
    ram_write16(source, 0x8000);
  }
}

TEST_F(Effects, KindsZeroOneSevenAndEightGoOnListBTheOthersOutAtOnce) {
  start();
  for (u16 k = 0; k < 11; k++) fill(effect_pool.at(k), k, 0);
  frame();
  std::vector<u16> queued, at_once;
  for (const Sprite& s : list_b()) queued.push_back(s.code & 0xF);
  for (const Sprite& s : emitted()) at_once.push_back(s.code & 0xF);
  EXPECT_EQ(queued, (std::vector<u16>{0, 1, 7, 8}));
  EXPECT_EQ(at_once, (std::vector<u16>{2, 3, 4, 5, 6, 9, 10}));
}

// Kind 2 has a life of 100 so that it doesn't chain to kind 3 within the 16 frames. Kind 0 needs
// no life here.
TEST_F(Effects, FramesRunDownTheirTablesAndAFirstTimerOfOneTakesTheNextAtOnce) {
  rom.set(0, {1, 20, 0, 0});
  rom.set(2, {1, 16, 100, 0});
  start();
  fill(effect_pool.at(0), 0, 0);
  fill(effect_pool.at(1), 2, 0);
  std::vector<u16> timed, plain;
  for (u32 f = 0; f < 16; f++) {
    frame();
    timed.push_back(ram_read16(effect_pool.at(0) + 4));
    plain.push_back(ram_read16(effect_pool.at(1) + 4));
    if (f == 0) {
      // A frame that takes a new table row draws nothing, and both timers of one run out on this
      // first frame.
      EXPECT_TRUE(list_b().empty() && emitted().empty());
    }
  }
  // Each of the table's frames for its time of 3, the index back at 60 after 0.
  EXPECT_EQ(timed, (std::vector<u16>{0x4014, 0x4014, 0x4014, 0x400A, 0x400A, 0x400A, 0x4000, 0x4000, 0x4000,
                                     0x403C, 0x403C, 0x403C, 0x4032, 0x4032, 0x4032, 0x4028}));
  // A frame time of 2: a new frame every other frame, drawn between them; back at 40.
  EXPECT_EQ(plain, (std::vector<u16>{0x5010, 0x5010, 0x5008, 0x5008, 0x5000, 0x5000, 0x5028, 0x5028, 0x5020,
                                     0x5020, 0x5018, 0x5018, 0x5010, 0x5010, 0x5008, 0x5008}));
}

// Each kind's own frame table and the index it starts over at: the first frame
// from index 0, the next one from the restart.
TEST_F(Effects, EachKindRunsItsOwnTableFromItsRestart) {
  const u16 codes[11][2] = {{0x4000, 0x403C}, {0x4100, 0x413C}, {0x5000, 0x5028}, {0x5100, 0x5120},
                            {0x5200, 0x5230}, {0x5100, 0x5120}, {0x5000, 0x5028}, {0x4200, 0x423C},
                            {0x4300, 0x433C}, {0x5200, 0x5230}, {0x5100, 0x5120}};
  for (u32 k = 0; k < 11; k++) rom.set(k, {1, 0, 100, 0});
  start();
  for (u16 k = 0; k < 11; k++) fill(effect_pool.at(k), k, 0);
  frame();
  for (u32 k = 0; k < 11; k++) EXPECT_EQ(ram_read16(effect_pool.at(k) + 4), codes[k][0]) << k;
  // Four frames in all suit both sorts of table: a time of 3 takes its second row on the fourth
  // frame, a time of 2 on the third and holds it through the fourth.
  for (u32 f = 0; f < 3; f++) frame();
  for (u32 k = 0; k < 11; k++) EXPECT_EQ(ram_read16(effect_pool.at(k) + 4), codes[k][1]) << k;
}

// Each counter is lowered before it is tested, so zero wraps to 0xFFFF and runs out on frame
// 65536. Kind 0 shows this for the frame timer, kind 2 for the life.
TEST_F(Effects, TimersThatStartAtZeroLast65536Frames) {
  rom.set(0, {0, 60, 0, 0});
  rom.set(2, {0x7FFF, 40, 0, 0});
  start();
  fill(effect_pool.at(0), 0, 0);
  fill(effect_pool.at(1), 2, 0);
  on_fiber::run([] {
    // The lists and the sprite bank are emptied on each pass, as they would otherwise fill up over
    // so many frames. The loop stops one frame short, to show that nothing has changed yet.
    for (u32 f = 0; f < 65535; f++) {
      reset_draw_lists();
      wr(sprite_write_pointer, rd(sprite_bank_start));
      run_effect_pool<version_us>();
    }
  });
  EXPECT_EQ(ram_read16(effect_pool.at(0) + 4), 0x0A00);
  EXPECT_EQ(ram_read16(effect_pool.at(1)) & 0xF, 2);
  frame();
  EXPECT_EQ(ram_read16(effect_pool.at(0) + 4), 0x403C);
  EXPECT_EQ(ram_read16(effect_pool.at(1)) & 0xF, 3);
}

// The start index is the template's less the count times the step: 48 - 2 * 8 = 32, then 24 at
// count 3. The count wraps from 3 to 0, which gives 48 again, and five fills from 2 leave it at 3.
TEST_F(Effects, EffectsMadeTogetherStartStaggered) {
  rom.set(4, {5, 48, 0, 8});
  start();
  wr(effect_stagger, u16{2});
  std::vector<u16> indices;
  for (u32 k = 0; k < 5; k++) {
    fill(effect_pool.at(k), 4, 0);
    indices.push_back(ram_read16(effect_pool.at(k) + 26));
  }
  EXPECT_EQ(indices, (std::vector<u16>{32, 24, 48, 40, 32}));
  EXPECT_EQ(rd(effect_stagger), 3);
}

// Comparing 16 words an entry shows that timers and lives stand still too, not just that nothing
// is drawn.
TEST_F(Effects, KindsElevenToFifteenStayInUseAndAreNeverDrawn) {
  start();
  for (u16 k = 11; k < 16; k++) fill(effect_pool.at(k), k, 0);
  const std::vector<u16> before = draw_fixture::words(effect_pool.address, effect_pool.count * 16);
  frame();
  EXPECT_TRUE(emitted().empty());
  EXPECT_TRUE(list_b().empty());
  EXPECT_EQ(draw_fixture::words(effect_pool.address, effect_pool.count * 16), before);
}

// The used entries alternate with free ones, so the walk has to go on past gaps. Kinds 11 to 15,
// which a normal frame leaves alone, are freed as well.
TEST_F(Effects, ABeatenBossFreesEveryUsedEntry) {
  start();
  for (u16 k = 0; k < 16; k++) fill(effect_pool.at(2 * k), k, 0);
  wr(boss_flags, u8{0x02});
  frame();
  for (u32 k = 0; k < effect_pool.count; k++) EXPECT_EQ(ram_read16(effect_pool.at(k)), 0) << k;
  EXPECT_TRUE(emitted().empty());
  EXPECT_TRUE(list_b().empty());
}

}  // namespace draw_effects_test
