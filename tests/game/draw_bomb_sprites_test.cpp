// The bomb's sprites over synthetic flash frames: the reach, the walk's
// direction, the sparks at a blocker with the scratch record kept, and the
// flash's frames and place by ship type.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_bomb_sprites_test {

using draw_fixture::emitted;
using draw_fixture::Sprite;
using draw_fixture::words;

// The gaps between these addresses give the tables' lengths: 0x20 bytes hold four frames of eight
// bytes for ship type 0, and 0x18 bytes hold three for ship type 4.
constexpr u32 flash_tables[3] = {0x00BC82, 0x00BCA2, 0x00BCBA};

struct BombRom : GameRom {
  BombRom() {
    // The tables must be filled in rising order. Four frames are written to each, and the fourth
    // of table 1 falls on 0x00BCBA, where the first frame of table 2 then replaces it.
    for (u32 t = 0; t < 3; t++)
      for (u32 j = 0; j < 4; j++) {
        const u32 f = flash_tables[t] + 8 * j;
        // The picture code carries the table and the frame, so a drawn flash tells which entry it
        // came from: table 1, frame 2 gives 0x6102. The next two words are the offsets added to x
        // and y, and the last is the size word.
        put16(f, static_cast<u16>(0x6000 | t << 8 | j));
        put16(f + 2, 0x0040);
        put16(f + 4, 0x0080);
        put16(f + 6, 0x0202);
      }
    // One colour byte per ship type, counted in steps of 4 in `bomb_ship_type`: type 8 reads the
    // third byte, 0x1C, which the spark test expects.
    for (u32 t = 0; t < 3; t++) put8(0x00BB98 + t, static_cast<u8>(0x1A + t));
  }
};

// A used entry with its sprite code, at x and y 0x1000.
void put_entry(u32 k, u16 code = 0x0100, u16 x = 0x1000) {
  // Only the top bit is added and the rest of the word is kept. The words after it are attribute,
  // code, x, y and size, which puts y at offset 8, where the tests read back the movement.
  ram_write16(bomb_pool.at(k), static_cast<u16>(ram_read16(bomb_pool.at(k)) | 0x8000));
  draw_fixture::put_words(bomb_pool.at(k) + 2, {0x0530, code, x, 0x1000, 0x0101});
}

class Bomb : public testing::Test {
 protected:
  // Leaves no entry in use, no particle alive and no blocker, with the reach at 0x5800, well past
  // the x of 0x1000 that entries get by default. A test then sets up just what it is about.
  void SetUp() override {
    draw_fixture::start(rom);
    for (u32 k = 0; k < bomb_pool.count; k++)
      draw_fixture::put_words(bomb_pool.at(k), std::vector<u16>(16, 0));
    for (u32 k = 0; k < particle_pool.count; k++) ram_write16(particle_pool.at(k), 0);
    for (u32 s : {p1_ship, p2_ship}) draw_fixture::put_words(s, std::vector<u16>(32, 0));
    wr(bomb_stop_x, u16{0x5800});
    wr(bomb_stop_body, u32{0});
    wr(bomb_flash_step, u16{0});
    wr(scroll_base_step, u16{0});
  }
  static std::vector<Sprite> frame() {
    draw_fixture::new_frame();
    on_fiber::run([] { draw_bomb_sprites<version_us>(); });
    return emitted();
  }
  static std::vector<u16> codes(const std::vector<Sprite>& s) {
    std::vector<u16> c;
    for (const Sprite& e : s) c.push_back(e.code);
    return c;
  }
  BombRom rom;
};

// The scroll step is subtracted from y, so 0x1000 becomes 0x1000 - 0x0040 = 0x0FC0. Being past the
// reach suppresses only the drawing, while a missing code or a clear top bit also leaves y alone.
TEST_F(Bomb, EntriesUpToTheReachAreMovedAndDrawn) {
  wr(bomb_stop_x, u16{0x3000});
  wr(scroll_base_step, u16{0x0040});
  put_entry(0, 0x0100, 0x3000);  // at the reach: drawn
  put_entry(1, 0x0101, 0x3001);  // one more: moved but not drawn
  put_entry(2, 0x0000, 0x1000);  // no code: neither moved nor drawn
  draw_fixture::put_words(bomb_pool.at(3) + 2, {0x0530, 0x0103, 0x1000, 0x1000, 0x0101});  // not in use
  EXPECT_EQ(codes(frame()), std::vector<u16>{0x0100});
  EXPECT_EQ(ram_read16(bomb_pool.at(0) + 8), 0x0FC0);
  EXPECT_EQ(ram_read16(bomb_pool.at(1) + 8), 0x0FC0);
  EXPECT_EQ(ram_read16(bomb_pool.at(2) + 8), 0x1000);
  EXPECT_EQ(ram_read16(bomb_pool.at(3) + 8), 0x1000);
}

// The order of the emitted codes shows the direction of the walk. It turns downwards only with
// ship type 8 and the low flag bit together; either one without the other, or type 0 with higher
// flag bits set, still walks upwards.
TEST_F(Bomb, ShipTypeTwosLaterStatesWalkDownwards) {
  struct Case {
    u16 flags, type;
    bool down;
  };
  const Case cases[] = {{0x8000, 8, false}, {0x8001, 8, true}, {0x8001, 4, false}, {0x8180, 0, false}};
  for (const Case& c : cases) {
    wr(bomb_flags, c.flags);
    wr(bomb_ship_type, c.type);
    put_entry(0, 0x0100, 0x1000);
    put_entry(5, 0x0105, 0x1000);
    put_entry(39, 0x0139, 0x1000);
    EXPECT_EQ(codes(frame()), c.down ? (std::vector<u16>{0x0139, 0x0105, 0x0100})
                                     : (std::vector<u16>{0x0100, 0x0105, 0x0139}))
        << c.flags << " " << c.type;
  }
}

// The expected directions surround a middle value that is the chosen player's direction rounded
// down to a multiple of 8: 0x15 is 21 and gives 16, 0x33 is 51 and gives 48. With 0x80 the middle
// is 32. Player 1's direction counts when player 1 is marked, otherwise player 2's.
struct SparkCase {
  const char* name;
  bool down;
  bool entries;    // any entry walked
  bool p1_marked;  // bit 7 of player 1's flags
  u8 p1_direction, p2_direction;
  std::vector<u8> directions;  // of the eight sparks
};

class BombSparks : public Bomb, public testing::WithParamInterface<SparkCase> {};

TEST_P(BombSparks, EightSparksFromTheCutOffPointAndTheScratchRecordKept) {
  const SparkCase& c = GetParam();
  wr(bomb_flags, u16{c.down ? u16{0x8001} : u16{0x8000}});
  wr(bomb_ship_type, u16{8});
  wr(bomb_y, u16{0x1800});
  if (c.entries) put_entry(3, 0x0100, 0x1000);
  wr(bomb_stop_x, u16{0x2400});
  wr(bomb_stop_body, u32{0x103814});
  if (c.p1_marked) wr(ship_flags, p1_ship, u16{0x8080});
  wr(ship_direction, p1_ship, c.p1_direction);
  wr(ship_direction, p2_ship, c.p2_direction);
  // The scratch record is the 32 bytes just beyond the end at which the walk finishes: before the
  // pool when walking down, after it when walking up. Its sixteen words get distinct values, so a
  // single changed or swapped word fails the comparison.
  const u32 scratch = c.down ? bomb_pool.address - 32 : bomb_pool.end();
  for (u32 k = 0; k < 16; k++) ram_write16(scratch + 2 * k, static_cast<u16>(0xA000 + k));
  const std::vector<u16> before = words(scratch, 16);
  frame();
  EXPECT_EQ(words(scratch, 16), before);
  std::vector<u8> directions;
  for (u32 k = 0; k < particle_pool.count; k++) {
    const u32 p = particle_pool.at(k);
    if (ram_read16(p) == 0) continue;
    EXPECT_LT(k, particles_per_half);
    EXPECT_EQ(ram_read16(p), 0x8003);
    EXPECT_EQ(ram_read8(p + 2), 0x1C);  // the colour of ship type 2
    // x and y are compared as one long: the reach 0x2400 in the high word and the bomb's y 0x1800
    // in the low word. The entry's own position plays no part.
    EXPECT_EQ(ram_read32(p + 6), 0x24001800u);
    // Directions are gathered in slot order, so the comparison also checks their number and the
    // order in which the sparks took their slots.
    directions.push_back(ram_read8(p + 27));
  }
  EXPECT_EQ(directions, c.directions);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, BombSparks,
    testing::Values(
        SparkCase{"Upwards", false, true, true, 0x15, 0x33, {8, 8, 16, 16, 16, 24, 24, 24}},
        SparkCase{"Downwards", true, true, false, 0x15, 0x33, {40, 40, 48, 48, 48, 56, 56, 56}},
        SparkCase{"NoDirectionHeld", false, true, false, 0x15, 0x80, {24, 24, 32, 32, 32, 40, 40, 40}},
        SparkCase{"NoEntryWalked", false, false, true, 0x15, 0x33, {8, 8, 16, 16, 16, 24, 24, 24}}),
    [](const testing::TestParamInfo<SparkCase>& info) { return std::string(info.param.name); });

TEST_F(Bomb, WithoutABlockerNoSparksAndNoFlash) {
  put_entry(0, 0x0100, 0x1000);
  wr(bomb_flash_step, u16{8});
  EXPECT_EQ(codes(frame()), std::vector<u16>{0x0100});
  EXPECT_EQ(ram_read16(particle_pool.at(0)), 0);
  EXPECT_EQ(rd(bomb_flash_step), 8);
}

// The pool stays empty here, so a flash is the only sprite a frame can emit. Five frames are
// enough to see both cycles wrap: type 0 comes back to its first code on the fifth, the other
// types on the fourth.
TEST_F(Bomb, TheFlashCyclesFourFramesForShipTypeZeroAndThreeForTheOthers) {
  wr(bomb_stop_body, u32{0x103814});
  wr(bomb_stop_x, u16{0x2000});
  wr(bomb_y, u16{0x1800});
  for (u16 type : {u16{0}, u16{4}, u16{8}}) {
    wr(bomb_ship_type, type);
    wr(bomb_flash_step, u16{0});
    std::vector<u16> seen;
    for (u32 f = 0; f < 5; f++) seen.push_back(codes(frame()).back());
    const u16 t = static_cast<u16>((type / 4) << 8 | 0x6000);
    if (type == 0) {
      EXPECT_EQ(seen, (std::vector<u16>{t, static_cast<u16>(t + 1), static_cast<u16>(t + 2),
                                        static_cast<u16>(t + 3), t}));
    } else {
      EXPECT_EQ(seen, (std::vector<u16>{t, static_cast<u16>(t + 1), static_cast<u16>(t + 2), t,
                                        static_cast<u16>(t + 1)}));
    }
  }
  wr(bomb_ship_type, u16{0});
  // The step is a byte offset into the table, so 8 selects the second frame, code 0x6001.
  // Positions lose six fraction bits after the offset is added: (0x2000 + 0x40) >> 6 is 0x81.
  wr(bomb_flash_step, u16{8});
  const std::vector<Sprite> s = frame();
  EXPECT_EQ(s.back(), (Sprite{0x0B30, 0x6001, (0x2000 + 0x40) >> 6, (0x1800 + 0x80) >> 6, 0x0202}));
  wr(bomb_ship_type, u16{12});
  EXPECT_TRUE(frame().empty());
}

// The flash keeps a distance from the bomber, whom bit 8 of the flags selects. For type 4, a reach
// below ship x + 0x680 is raised to that, and one from there up to ship x + 0x1640 is raised to
// the latter; beyond it the reach itself is used. Type 8 does the same with 0x780 and 0x1340.
TEST_F(Bomb, ShipTypesOneAndTwoPlaceTheFlashByTheBomber) {
  struct Case {
    u16 type, flags, reach, x0;
  };
  // Player 1's ship at x 0x1000, player 2's at 0x2000.
  const Case cases[] = {
      {4, 0x8001, 0x1600, 0x1680}, {4, 0x8001, 0x1680, 0x2640}, {4, 0x8001, 0x263F, 0x2640},
      {4, 0x8001, 0x2640, 0x2640}, {4, 0x8001, 0x2641, 0x2641}, {4, 0x8101, 0x2000, 0x2680},
      {8, 0x8001, 0x1700, 0x1780}, {8, 0x8001, 0x1780, 0x2340}, {8, 0x8001, 0x233F, 0x2340},
      {8, 0x8001, 0x2340, 0x2340}, {8, 0x8101, 0x3000, 0x3340}, {8, 0x8101, 0x3340, 0x3340},
  };
  wr(ship_x, p1_ship, u16{0x1000});
  wr(ship_x, p2_ship, u16{0x2000});
  wr(bomb_stop_body, u32{0x103814});
  for (const Case& c : cases) {
    wr(bomb_flags, c.flags);
    wr(bomb_ship_type, c.type);
    wr(bomb_stop_x, c.reach);
    wr(bomb_flash_step, u16{0});
    const Sprite flash = frame().back();
    EXPECT_EQ(flash.x, static_cast<u16>(c.x0 + 0x40) >> 6) << std::hex << c.type << " " << c.reach;
    EXPECT_EQ(flash.attribute, c.type == 4 ? 0x0D30 : 0x0A30);
  }
}

// Nothing of the game changes the blocker while the draw task runs; here the
// vblank that falls inside the walk does, and the program stops.
u32 blocker_at_vblank;
// Makes the change happen once: the hook clears it on its first armed call, so later vblanks leave
// the blocker alone.
bool change_armed;

void change_blocker() {
  if (!change_armed) return;
  change_armed = false;
  wr(bomb_stop_body, blocker_at_vblank);
}

void walk_across_a_frame_end() {
  for (u32 k = 0; k < bomb_pool.count; k++) put_entry(k);
  m68k_set_frame_hook(&change_blocker);
  on_fiber::run([] {
    // The frame ends by the clock early in the walk, and the next vblank enters there.
    m68k_set_slowdown(1);
    while (m68k_frame_end - m68k_clock() > 2000) charge(cost::divu);
    // Armed only after the clock has been run close to the frame's end, so that the change falls
    // in the walk and not in the preparation.
    change_armed = true;
    draw_bomb_sprites<version_us>();
    m68k_set_slowdown(0);
  });
}

// The exit runs in a child process, so the stopped program and the changed blocker do not reach
// other tests. The address in the message tells this stop from the one for a vanishing blocker.
TEST_F(Bomb, ABlockerThatComesDuringTheWalkStopsTheProgram) {
  blocker_at_vblank = 0x103814;
  EXPECT_EXIT(walk_across_a_frame_end(), testing::ExitedWithCode(3), "68000 stopped: .* 00BB5E");
}

TEST_F(Bomb, ABlockerThatGoesDuringTheWalkStopsTheProgram) {
  wr(bomb_stop_body, u32{0x103814});
  blocker_at_vblank = 0;
  EXPECT_EXIT(walk_across_a_frame_end(), testing::ExitedWithCode(3), "68000 stopped: .* 00BC80");
}

}  // namespace draw_bomb_sprites_test
