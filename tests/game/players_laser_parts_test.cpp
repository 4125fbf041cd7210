// The laser parts: the far edge, the end of a part and the draw that hides a
// bomber's parts; the beam pieces' flight against the beam's reach; the
// scripted records with the beam's start; the emitter flash and glow and the
// spark head.
#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw.h"
#include "game/players/players.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/draw_fixture.h"
#include "support/laser_parts_rom.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace players_laser_parts_test {

using namespace laser_parts_rom;
using draw_fixture::emitted;
using draw_fixture::Sprite;

// The sprite a record makes as it stands.
Sprite sprite_of(u32 r) {
  // The sum is cut to 16 bits before the shift, so an offset such as 0xFA00 counts as minus 0x600:
  // 0x2000 + 0xFA00 wraps to 0x1A00, and the shift by 6 gives 0x68. Shifting first would carry the
  // overflow bit into the coordinate.
  const u16 x = static_cast<u16>(rd(draw_x, r) + rd(draw_offset_x, r));
  const u16 y = static_cast<u16>(rd(draw_y, r) + rd(draw_offset_y, r));
  return Sprite{rd(draw_attribute, r), rd(draw_code, r), static_cast<u16>(x >> 6), static_cast<u16>(y >> 6),
                rd(draw_size, r)};
}

using Kind = void (*)(u32, u16, u32);
// run() indexes this table by kind number, so the order is part of the tests' meaning. Kind 3 is
// the one routine here without a version parameter; the shared pointer type still lets it sit
// beside the others.
constexpr Kind kinds[6] = {&laser_part_kind0_update<version_us>, &laser_part_kind1_update<version_us>,
                           &laser_part_kind2_update<version_us>, &laser_part_kind3_update,
                           &laser_part_kind4_update<version_us>, &laser_part_kind5_update<version_us>};

// The order of work matters in these tests: script records go into the ROM first, then start(rom),
// then the parts and players' words, then the routine. Tests that change the ROM or need clean
// beam states between cases call start(rom) again themselves, since SetUp has run once already.
class LaserParts : public testing::Test {
 protected:
  void SetUp() override { start(rom); }
  // One frame of the part's kind routine, its sprites captured.
  static void run(u32 kind, u32 part, u16 n) {
    // A new capture for each run keeps emitted() to the sprites of that run alone. A test that
    // wants several parts in one capture must call the kind routines itself instead of going
    // through here.
    draw_fixture::new_frame();
    // The part's address, counter and kind are captured by value. The slot passed along is also
    // where step_word() finds the players' shared steps, so a different slot here would break the
    // tests that check or seed those words.
    on_fiber::run([=] { kinds[kind](part, n, task57_slot); });
  }
  Rom rom;
};

// ---- Shared helpers ----------------------------------------------------------------

TEST_F(LaserParts, FarEdgeIsAnUnsignedTestAbove0x57FF) {
  // 0x57FF and 0x5800 are the two sides of the limit. 0xF000 would be negative in a signed compare
  // and so count as short of the edge; that it must be beyond is what pins the test as unsigned.
  struct Case {
    u16 x;
    bool beyond;
  };
  for (Case c : {Case{0x57FF, false}, Case{0x5800, true}, Case{0x0010, false}, Case{0xF000, true}}) {
    wr(draw_x, p1_part(0), c.x);
    bool beyond = false;
    on_fiber::run([&] { beyond = is_beyond_far_edge(p1_part(0)); });
    EXPECT_EQ(beyond, c.beyond) << std::hex << c.x;
  }
}

// Ending a part clears its flag word, sets bit 0 of the beam's flags and clears bit 13, so 0xA000
// becomes 0x8001. The ended word is set to 1 if bit 13 was clear beforehand, as 0x8000 turns 7
// into 1; with the bit set, the 7 stays.
TEST_F(LaserParts, EndOfAPartMarksItsPlayersBeamState) {
  struct Case {
    u8 player;
    u16 state_flags;
    u16 ended_before, flags_after, ended_after;
  };
  const Case cases[] = {
      {1, 0x8000, 7, 0x8001, 1},  // bit 13 clear: the beam stops growing
      {1, 0xA000, 7, 0x8001, 7},  // bit 13 set: only cleared
      {0, 0x8000, 0, 0x8001, 1},
  };
  for (const Case& c : cases) {
    start(rom);
    // The part is the same pool entry in all three cases, so the beam state must be picked by the
    // part's player byte and not by where the part lies. Nonzero means player 1 and 0 means player
    // 2.
    const u32 state = c.player != 0 ? p1_laser_state : p2_laser_state;
    const u32 other = c.player != 0 ? p2_laser_state : p1_laser_state;
    wr(beam_flags, state, c.state_flags);
    wr(beam_ended, state, c.ended_before);
    put_part(p1_part(3), {0x8002, 0x1111, 0x2222, 0x5800});
    wr(laser_flier_player, p1_part(3), c.player);
    on_fiber::run([] { end_laser_part(p1_part(3)); });
    EXPECT_EQ(rd(beam_flags, state), c.flags_after);
    EXPECT_EQ(rd(beam_ended, state), c.ended_after);
    EXPECT_EQ(rd(beam_flags, other), 0);
    EXPECT_EQ(rd(laser_part_flags, p1_part(3)), 0);
    EXPECT_EQ(rd(draw_code, p1_part(3)), 0x2222);  // the rest stays
  }
}

// Drawing decides whose part it has by the counter n: 25 and up is player 1, below that player 2.
// The bomb words 0x8001 and 0x8101 differ in bit 8, which names the bomber, while 0x8080 lacks bit
// 0 and hides nothing.
TEST_F(LaserParts, DuringALaserBombTheBombersPartsAreHidden) {
  struct Case {
    const char* name;
    u16 bomb;
    bool p1_drawn, p2_drawn;
  };
  const Case cases[] = {
      {"no bomb", 0x0000, true, true},
      {"plain bomb", 0x8080, true, true},
      {"player 1's laser bomb", 0x8001, false, true},
      {"player 2's laser bomb", 0x8101, true, false},
  };
  // Player 1's counters 49-25 and the impact's 25; player 2's 24-0 and 24.
  const u16 counters[] = {49, 25, 24, 0};
  // The record is an entry of player 1's in all 16 draws, even for n 24 and 0. With the laser bomb
  // 0x8001 it vanishes at n 25 and shows at n 24; with 0x8101 it is the other way round.
  for (const Case& c : cases) {
    for (u16 n : counters) {
      SCOPED_TRACE(testing::Message() << c.name << ", n " << n);
      wr(bomb_flags, c.bomb);
      put_part(p1_part(4), {0x8003, 0x0A30, 0x262E, 0x1000, 0x2000, 0x0101});
      draw_fixture::new_frame();
      on_fiber::run([n] { draw_laser_part(n, p1_part(4)); });
      const bool drawn = n >= 25 ? c.p1_drawn : c.p2_drawn;
      EXPECT_EQ(emitted().size(), drawn ? 1u : 0u);
    }
  }
}

// ---- Free flight and the beam's reach ------------------------------------------------

struct FlightCase {
  // One part against one impact record. The blocked flag says whether the beam is held up this
  // frame, linger is the impact's count before the run, and kept tells whether the part's flag
  // word survives. The after fields are all checked, so a row must spell out values that do not
  // change as well.
  const char* name;
  u16 x;  // after this frame's move
  u16 impact_x, reach;
  bool blocked;
  u16 linger, impact_before;
  bool kept, drawn;
  u16 impact_after, impact_x_after, linger_after;
};

// Short of the reach, a part level with the impact or ahead of it pulls the impact to its own x.
// At or past the reach the part is absorbed and the impact goes to the reach itself: x 0x4100
// leaves it at 0x4000, even from 0x4800. A blocked beam renews the linger count to 5. Unblocked, a
// count of 3 still absorbs and stays 3, while 0 switches the impact off, leaves its x alone and
// lets the part pass.
const FlightCase flight_cases[] = {
    // Nothing but the linger count is written: the impact stays off.
    {"short of the impact and the reach", 0x2000, 0x3000, 0x4000, true, 0, 0, true, true, 0, 0x3000, 5},
    {"foremost short of the reach", 0x3400, 0x3000, 0x4000, true, 0, 0, true, true, 0x8000, 0x3400, 5},
    {"level with the impact", 0x3000, 0x3000, 0x4000, true, 0, 0, true, true, 0x8000, 0x3000, 5},
    {"at the reach: absorbed", 0x4000, 0x3000, 0x4000, true, 0, 0, false, false, 0x8000, 0x4000, 5},
    {"past the reach, behind the impact", 0x4100, 0x4800, 0x4000, true, 0, 0x8000, false, false, 0x8000, 0x4000, 5},
    {"at the reach, behind the impact", 0x4000, 0x4800, 0x4000, true, 0, 0x8000, false, false, 0x8000, 0x4000, 5},
    {"unblocked, still lingering", 0x4400, 0x3000, 0x4000, false, 3, 0x8000, false, false, 0x8000, 0x4000, 3},
    {"unblocked, lingered out", 0x4800, 0x3000, 0x4000, false, 0, 0x8000, true, true, 0, 0x3000, 0},
    {"impact at 0", 0x2000, 0x0000, 0x4000, true, 0, 0x8000, true, true, 0x8000, 0x2000, 5},
};

TEST_F(LaserParts, FreeFlightAgainstTheReach) {
  // Kind 0 flies itself, kinds 1 and 2 through the shared flight.
  const u16 free_words[] = {0x8000, 0x8001, 0x8002};
  for (u32 kind = 0; kind < 3; kind++) {
    for (const FlightCase& c : flight_cases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ": " << c.name);
      // The impact, beam state and ship step are all written by the runs or the setup, so each of
      // the 27 combinations begins from a fresh start; otherwise an impact placed by one row would
      // decide the next.
      start(rom);
      wr(ship_power, p1_ship, u16{2});
      wr(p1_ship_step_x, u16{0x0030});
      // Bit 12 is the blocked bit: 0x9000 against 0x8000. The part routines read it here and do
      // not set it.
      wr(beam_flags, p1_laser_state, static_cast<u16>(c.blocked ? 0x9000 : 0x8000));
      wr(p1_beam_end_x, c.reach);
      wr(laser_part_flags, p1_laser_impact, c.impact_before);
      wr(draw_x, p1_laser_impact, c.impact_x);
      wr(impact_linger, p1_laser_impact, c.linger);
      // The move is the part's own 0x400 plus the ship's step of 0x30, so a row with x 0x2000
      // starts at 0x1BD0. The y of 0x1111 is deliberately off the ship's line of 0x2000, which
      // makes the later y check prove that the routine writes it.
      put_part(p1_part(5), {free_words[kind], 0x0A31, 0x2400, static_cast<u16>(c.x - 0x430), 0x1111, 0x0101});
      // Words +20 and +22 are the part's y extents. The routine passes them to the beam state even
      // in the rows where the part is absorbed or the impact is left off, which is why their check
      // below has no condition.
      ram_write16(p1_part(5) + 20, 0x0300);
      ram_write16(p1_part(5) + 22, 0x0280);
      wr(laser_flier_player, p1_part(5), u8{1});
      run(kind, p1_part(5), p1_counter(5));
      EXPECT_EQ(rd(draw_x, p1_part(5)), c.x);
      EXPECT_EQ(rd(draw_y, p1_part(5)), 0x2000);  // the ship's line
      EXPECT_EQ(rd(laser_part_flags, p1_part(5)), c.kept ? free_words[kind] : 0);
      // sprite_of() reads the record after the run, so the sprite must match the position and code
      // the part ended the frame with, not the ones it began with.
      if (c.drawn) EXPECT_EQ(emitted(), std::vector<Sprite>{sprite_of(p1_part(5))});
      else EXPECT_TRUE(emitted().empty());
      EXPECT_EQ(rd(laser_part_flags, p1_laser_impact), c.impact_after);
      EXPECT_EQ(rd(draw_x, p1_laser_impact), c.impact_x_after);
      EXPECT_EQ(rd(impact_linger, p1_laser_impact), c.linger_after);
      EXPECT_EQ(rd(beam_extent_py, p1_laser_state), 0x0300);
      EXPECT_EQ(rd(beam_extent_ny, p1_laser_state), 0x0280);
      // An impact that moved must also have taken the ship's y and the flare list for power 2. The
      // row level with the impact keeps the same x and so skips these two checks, though its
      // impact is switched on.
      if (c.impact_x_after != c.impact_x) {
        EXPECT_EQ(rd(draw_y, p1_laser_impact), 0x2000);
        EXPECT_EQ(rd(impact_frames, p1_laser_impact), flare_list(2));
      }
      // Being absorbed is not the same as ending at the far edge: the part's flag word is cleared,
      // but bit 0 of the beam's flags stays clear. Sending absorbed parts through end_laser_part()
      // would mark the beam as ended and fail here.
      EXPECT_EQ(rd(beam_flags, p1_laser_state) & 1, 0);
    }
  }
}

// 0x57C0 plus 0x400 plus the ship's 0x40 is 0x5C00, past the limit. The reach of 0x5400 does not
// take the part first, because the beam is unblocked and the impact has no linger count. The part
// therefore ends through the marking path, and the beam's flags go from 0 to 1.
TEST_F(LaserParts, APartPastTheFarEdgeEndsUndrawn) {
  wr(p2_ship_step_x, u16{0x0040});
  wr(p2_beam_end_x, u16{0x5400});
  put_part(p2_part(2), {0x8002, 0x0A31, 0x2400, 0x57C0, 0x1111, 0x0101});
  run(2, p2_part(2), p2_counter(2));
  EXPECT_EQ(rd(draw_x, p2_part(2)), 0x5C00);
  EXPECT_EQ(rd(laser_part_flags, p2_part(2)), 0);
  EXPECT_TRUE(emitted().empty());
  EXPECT_EQ(rd(beam_flags, p2_laser_state), 0x0001);
  EXPECT_EQ(rd(beam_ended, p2_laser_state), 1);
}

// Each pass lands the part at 0x2400, ahead of an impact put back to 0x1000 and short of the reach
// at 0x5000, so each makes a placement. The power changes between passes without a new start, so a
// list remembered from the first placement would fail.
TEST_F(LaserParts, TheFlareListFollowsThePowerAtEachPlacement) {
  wr(beam_flags, p1_laser_state, u16{0x9000});
  wr(p1_beam_end_x, u16{0x5000});
  for (u16 power : {u16{1}, u16{3}, u16{0}}) {
    wr(ship_power, p1_ship, power);
    put_part(p1_part(0), {0x8002, 0, 0, 0x2000});
    wr(laser_flier_player, p1_part(0), u8{1});
    wr(draw_x, p1_laser_impact, u16{0x1000});
    run(2, p1_part(0), p1_counter(0));
    EXPECT_EQ(rd(impact_frames, p1_laser_impact), flare_list(power));
  }
}

// ---- Scripted records --------------------------------------------------------------

// A part of a scripted kind in its record mode: kinds 0 and 2 by byte +1 bit 6,
// kind 1 by bit 8.
u16 scripted_word(u32 kind) { return kind == 1 ? u16{0x8101} : static_cast<u16>(0x8040 | kind); }

// The code 0x1111 is a marker that shows whether a record was applied. The extents, damage and
// player are there because a part that starts the beam hands them on. The player and table bytes
// together form the word +26: player 1 with table 4 reads as 0x0104.
void put_scripted(u32 part, u32 kind, u8 player, u8 table, u8 index) {
  put_part(part, {scripted_word(kind), 0x00C4, 0x1111});
  ram_write16(part + 20, 0x0300);
  ram_write16(part + 22, 0x0280);
  wr(laser_part_damage, part, u16{0x0008});
  wr(laser_script_player, part, player);
  wr(laser_script_table, part, table);
  wr(laser_script_index, part, index);
}

// The step word of a player's kinds 0 and 2 (kind 1's records: 2 bytes on).
u32 step_word(bool player1, u32 kind) { return task57_slot + (player1 ? 4 : 8) + (kind == 1 ? 2 : 0); }

TEST_F(LaserParts, AnEndRecordEndsThePartAtOnce) {
  for (u32 kind = 0; kind < 3; kind++) {
    SCOPED_TRACE(kind);
    // A first byte of exactly 0x80 is the end mark. The other fields hold values unlike the part's
    // own, so any of them being applied before the part ends would show in the code or the shared
    // step.
    rom.record(kind, 4, 2, Record{0x80, 0x3333, 0x0100, 0x0202, 0, 0});
    start(rom);
    put_scripted(p1_part(21), kind, 1, 4, 2);
    // The step word belongs to the player's parts together, not to this one. An ending part must
    // leave it at 0x1234, must not advance its index from 2, and must not mark the beam state as
    // end_laser_part() would.
    ram_write16(step_word(true, kind), 0x1234);
    run(kind, p1_part(21), p1_counter(21));
    EXPECT_EQ(rd(laser_part_flags, p1_part(21)), 0);
    EXPECT_EQ(rd(draw_code, p1_part(21)), 0x1111);
    EXPECT_EQ(ram_read16(step_word(true, kind)), 0x1234);
    EXPECT_EQ(rd(laser_script_index, p1_part(21)), 2);
    EXPECT_EQ(rd(beam_flags, p1_laser_state), 0);
    EXPECT_TRUE(emitted().empty());
  }
}

// Two plain records and an end mark are played one per run. Each frame starts from the emitter
// point again, so the steps do not add up: 0x0040 then 0x0080 gives x 0x1140 and then 0x1180, not
// 0x11C0.
TEST_F(LaserParts, PlainRecordsPlayOneAFrameAtTheEmitterPoint) {
  for (u32 kind = 0; kind < 3; kind++) {
    for (bool player1 : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (player1 ? ", player 1" : ", player 2"));
      const Record records[3] = {{0x05, 0x3000, 0x0040, 0x0102, 0xFF00, 0xFE00},
                                 {0x06, 0x3001, 0x0080, 0x0203, 0xFD00, 0xFC00},
                                 {0x80, 0, 0, 0, 0, 0}};
      for (u32 r = 0; r < 3; r++) rom.record(kind, 0, r, records[r]);
      start(rom);
      const u32 part = player1 ? p1_part(21) : p2_part(21);
      const u16 point_y = player1 ? 0x2000 : 0x2800;
      put_scripted(part, kind, player1 ? 1 : 0, 0, 0);
      const u16 n = player1 ? p1_counter(21) : p2_counter(21);
      for (u32 f = 0; f < 2; f++) {
        run(kind, part, n);
        const Record& r = records[f];
        EXPECT_EQ(rd(draw_x, part), 0x1100 + r.step);  // placed at the point, then stepped
        EXPECT_EQ(rd(draw_y, part), point_y);
        EXPECT_EQ(rd(draw_code, part), r.code);
        EXPECT_EQ(rd(draw_size, part), r.size);
        EXPECT_EQ(rd(draw_offset_x, part), r.dx);
        EXPECT_EQ(rd(draw_offset_y, part), r.dy);
        EXPECT_EQ(rd(laser_script_byte, part), r.first);
        EXPECT_EQ(rd(laser_script_index, part), f + 1);
        // The record's step is stored in the shared word and added from there. The index has
        // already moved on by the time the run returns, so after record 0 it reads 1.
        EXPECT_EQ(ram_read16(step_word(player1, kind)), r.step);
        // Kinds 0 and 2 take the colour that goes with the record, while kind 1 derives it from
        // the code. Both codes used here, 0x3000 and 0x3001, fall in the range that gives 7.
        EXPECT_EQ(rd(draw_colour, part), kind == 1 ? 7 : record_colour(kind, 0, f));
        EXPECT_EQ(emitted(), std::vector<Sprite>{sprite_of(part)});
      }
      run(kind, part, n);
      EXPECT_EQ(rd(laser_part_flags, part), 0);
      EXPECT_EQ(rd(beam_flags, player1 ? p1_laser_state : p2_laser_state), 0);  // no event in the list
    }
  }
}

// Kinds 0 and 2 of one player use the same step word, so each must write its own step before it
// adds it. Part 21 moves by 0x0040 and then part 22 overwrites the word with 0x0100; adding first
// would give part 22 the wrong x.
TEST_F(LaserParts, EachScriptedPartSetsTheSharedStepBeforeAddingIt) {
  rom.record(0, 0, 0, Record{0x01, 0x3000, 0x0040, 0x0101, 0, 0});
  rom.record(2, 4, 0, Record{0x01, 0x3100, 0x0100, 0x0101, 0, 0});
  rom.timed_frame(0, 4, 0x3200);
  start(rom);
  put_scripted(p1_part(21), 0, 1, 0, 0);
  put_scripted(p1_part(22), 2, 1, 4, 0);
  // A kind 1 part in timed frames moves by what the others left.
  put_part(p1_part(19), {0x8101, 0x0730, 0x1111});
  // Setting bit 6 of the low byte switches the kind 1 part from records to timed frames. In that
  // mode it has no step of its own, so it takes the 0x0100 left by part 22, which makes the order
  // of the three calls below decisive.
  wr(laser_part_flags_low, p1_part(19), u8{0x41});
  wr(laser_script_player, p1_part(19), u8{1});
  wr(laser_script_byte, p1_part(19), u8{2});
  // The routines are called directly, within a single capture, so that all three sprites can be
  // counted together.
  draw_fixture::new_frame();
  on_fiber::run([] {
    laser_part_kind0_update<version_us>(p1_part(21), p1_counter(21), task57_slot);
    laser_part_kind2_update<version_us>(p1_part(22), p1_counter(22), task57_slot);
    laser_part_kind1_update<version_us>(p1_part(19), p1_counter(19), task57_slot);
  });
  EXPECT_EQ(rd(draw_x, p1_part(21)), 0x1100 + 0x0040);
  EXPECT_EQ(rd(draw_x, p1_part(22)), 0x1100 + 0x0100);
  EXPECT_EQ(rd(draw_x, p1_part(19)), 0x1100 + 0x0100);
  EXPECT_EQ(ram_read16(step_word(true, 0)), 0x0100);
  EXPECT_EQ(emitted().size(), 3u);
}

// Bit 7 with any lower bit set is an event, unlike 0x80, which ends the part. The stored byte is
// the first byte with all its bits flipped: 0x81 becomes 0x7E and 0xFF becomes 0. The event starts
// the beam and the same record still supplies this frame's code and step.
TEST_F(LaserParts, AnEventRecordStartsTheBeamAndIsAppliedToo) {
  struct Case {
    u8 first, byte_after;
  };
  for (u32 kind = 0; kind < 3; kind++) {
    for (Case c : {Case{0x81, 0x7E}, Case{0xFF, 0x00}}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << std::hex << " byte " << int{c.first});
      rom.record(kind, 0, 0, Record{c.first, 0x3400, 0x0020, 0x0101, 0, 0});
      start(rom);
      put_scripted(p1_part(21), kind, 1, 0, 0);
      run(kind, p1_part(21), p1_counter(21));
      EXPECT_EQ(rd(laser_script_byte, p1_part(21)), c.byte_after);
      EXPECT_EQ(rd(beam_flags, p1_laser_state), 0x8000);
      EXPECT_EQ(rd(draw_code, p1_part(21)), 0x3400);
      EXPECT_EQ(rd(draw_x, p1_part(21)), 0x1120);
      EXPECT_EQ(rd(laser_script_index, p1_part(21)), 1);
      EXPECT_EQ(emitted().size(), 1u);
    }
  }
}

// The beam's start x is 0x1800, beyond the 0x1100 emitter point at which the part itself is
// placed, and its y is the ship's line. The part supplies the extents and damage, so the same
// state must result from all three kinds.
TEST_F(LaserParts, TheBeamStartsAheadOfTheShipWithTheFlashAndGlow) {
  for (bool player1 : {true, false}) {
    for (u32 kind = 0; kind < 3; kind++) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (player1 ? ", player 1" : ", player 2"));
      rom.record(kind, 4, 0, Record{0x90, 0x3400, 0x0020, 0x0101, 0, 0});
      start(rom);
      // Dropping earlier requests ensures that the sound checked below was asked for by this
      // start. Its code depends on both the part's kind and the player.
      sound_requests::clear();
      const u32 part = player1 ? p1_part(21) : p2_part(21);
      const u32 state = player1 ? p1_laser_state : p2_laser_state;
      const u32 laser = player1 ? p1_laser : p2_laser;
      // The glow lies 0x20 bytes after the flash, and player 2's pair lies 0x320 bytes after
      // player 1's. The start writes these fixed entries without looking for a free one.
      const u32 flash = player1 ? 0x102D7A : 0x10309A;
      const u32 glow = player1 ? 0x102D9A : 0x1030BA;
      const u16 type = player1 ? 1 : 2;
      const u16 ship_y = player1 ? 0x2000 : 0x2800;
      put_scripted(part, kind, player1 ? 1 : 0, 4, 0);
      // These two markers stand in fields that the start must not write: the beam's hit x, found
      // again as the ninth word of the state, and the glow's code, which the glow's own routine
      // fills in later.
      wr(beam_hit_x, state, u16{0x4444});
      ram_write16(glow + 4, 0x7777);
      run(kind, part, player1 ? p1_counter(21) : p2_counter(21));
      EXPECT_EQ(sound_requests::code(player1 ? 0 : 1), beam_sound(kind, player1));
      EXPECT_EQ(draw_fixture::words(state, 13),
                (std::vector<u16>{0x8000, 0x1800, ship_y, 0, 0x0300, 0x0280, 0, 0x0008, 0x4444, 0, 0, 0, type}));
      const u16 owner = player1 ? 0x0104 : 0x0004;  // the part's word +26: player and table
      // The fifteen words cover +0 to +28. The part's damage lands at +24 and its player and table
      // word at +26. The glow keeps that same word at +28 instead, so the two entries cannot share
      // one layout.
      EXPECT_EQ(draw_fixture::words(flash, 15),
                (std::vector<u16>{0x8003, emitter_attribute(type), 0x262E, 0, 0, 0x0304, 0xFA00, 0xF800, 0x0800,
                                  0x0800, 0x0600, 0x0600, 0x0008, owner, 0x0002}));
      EXPECT_EQ(rd(laser_part_flags, glow), 0x8004);
      EXPECT_EQ(rd(draw_attribute, glow), emitter_attribute(type));
      EXPECT_EQ(rd(draw_code, glow), 0x7777);  // left as it was
      EXPECT_EQ(ram_read16(glow + 28), owner);
      // 0xFFFF matches no power used here, so the glow's first run sees a change of power and
      // loads its look. Starting it with the ship's real power would leave it with the old code
      // 0x7777.
      EXPECT_EQ(rd(glow_power, glow), 0xFFFF);
      EXPECT_EQ(rd(laser_word, laser), 0xA000);
    }
  }
}

TEST_F(LaserParts, Kind1RecordsForceTheirColour) {
  struct Case {
    u16 code;
    u8 colour;
  };
  // The colour follows from the record's code. 0x2967 and 0x2968 are neighbours with different
  // results, 0x0B and 7, so they pin that boundary exactly.
  for (Case c : {Case{0x1733, 2}, Case{0x2967, 0x0B}, Case{0x2968, 7}}) {
    rom.record(1, 0, 0, Record{0x01, c.code, 0, 0x0101, 0, 0});
    start(rom);
    put_scripted(p1_part(21), 1, 1, 0, 0);
    run(1, p1_part(21), p1_counter(21));
    EXPECT_EQ(rd(draw_colour, p1_part(21)), c.colour) << std::hex << c.code;
  }
}

// The timer falls by 2 a run, and a frame is read when it stands at 2. A duration of 4 thus lasts
// two runs: it is loaded, drops to 2, and the next run reads on. A duration of 3 goes 3, 1 and
// onward through odd values, so the second frame stays up.
TEST_F(LaserParts, Kind1TimedFramesLastHalfTheirDuration) {
  rom.timed_frame(0, 4, 0x3100);
  rom.timed_frame(1, 3, 0x3101);
  rom.timed_frame(2, 0x80, 0x3102);
  start(rom);
  ram_write16(step_word(true, 0), 0x0010);
  put_part(p1_part(19), {0x8101, 0x0730, 0x1111, 0x1000});
  wr(laser_part_flags_low, p1_part(19), u8{0x41});
  wr(laser_script_player, p1_part(19), u8{1});
  wr(laser_script_byte, p1_part(19), u8{2});
  // The first frame is read at once and shown for 2 frames; the odd duration
  // never brings the timer back to 2.
  const u16 codes[] = {0x3100, 0x3100, 0x3101, 0x3101, 0x3101, 0x3101, 0x3101, 0x3101};
  for (u16 code : codes) {
    run(1, p1_part(19), p1_counter(19));
    EXPECT_EQ(rd(draw_code, p1_part(19)), code);
    // The shared step of 0x10 is added to the emitter point afresh each run, so x stays at 0x1110
    // however long a frame lasts.
    EXPECT_EQ(rd(draw_x, p1_part(19)), 0x1110);
    EXPECT_EQ(emitted().size(), 1u);
  }
  // Two frames have been read and the index already names the third. Putting the timer back to 2
  // below is what makes the next run reach the frame with duration 0x80.
  EXPECT_EQ(rd(laser_script_index, p1_part(19)), 2);

  // A frame whose duration has bit 7 ends the part.
  wr(laser_script_byte, p1_part(19), u8{2});
  run(1, p1_part(19), p1_counter(19));
  EXPECT_EQ(rd(laser_part_flags, p1_part(19)), 0);
  EXPECT_TRUE(emitted().empty());
}

TEST_F(LaserParts, Kind1TimedFramesWaitUnseenForTheirFirstFrame) {
  rom.timed_frame(0, 4, 0x3100);
  start(rom);
  ram_write16(step_word(true, 0), 0x0010);
  put_part(p1_part(19), {0x8101, 0x0730, 0x1111, 0x0800});
  // Bit 7 of the low byte marks a part still waiting to appear. The timer of 6 takes two runs to
  // reach 2, and in both the part stays undrawn with its old code. The third run reads the first
  // frame and clears the bit, turning 0xC1 into 0x41.
  wr(laser_part_flags_low, p1_part(19), u8{0xC1});
  wr(laser_script_player, p1_part(19), u8{1});
  wr(laser_script_byte, p1_part(19), u8{6});
  for (u32 f = 0; f < 2; f++) {
    run(1, p1_part(19), p1_counter(19));
    EXPECT_TRUE(emitted().empty());
    EXPECT_EQ(rd(draw_code, p1_part(19)), 0x1111);
  }
  run(1, p1_part(19), p1_counter(19));
  EXPECT_EQ(rd(laser_part_flags_low, p1_part(19)), 0x41);
  EXPECT_EQ(rd(draw_code, p1_part(19)), 0x3100);
  EXPECT_EQ(rd(draw_x, p1_part(19)), 0x1110);
  EXPECT_EQ(emitted().size(), 1u);
}

// ---- Emitter flash, glow and spark head ---------------------------------------------

TEST_F(LaserParts, TheFlashShowsOnOddFramesInACycleOfSix) {
  // The six codes lie 0x0C apart, from 0x262E to 0x266A. The next step would be 0x2676, and there
  // the cycle returns to 0x262E.
  put_part(p2_part(23), {0x8003, 0x0A32, 0x262E, 0, 0, 0x0304, 0xFA00, 0xF800});
  wr(laser_script_player, p2_part(23), u8{0});
  // An even frame count makes the first run an unseen one. It must still place the flash at 0x1100
  // - 0x400 = 0x0D00 and leave the code alone, so the position is current when the flash next
  // shows.
  wr(frame_count, u16{0x0010});
  run(3, p2_part(23), p2_counter(23));
  EXPECT_EQ(rd(draw_x, p2_part(23)), 0x1100 - 0x400);
  EXPECT_EQ(rd(draw_y, p2_part(23)), 0x2800);
  EXPECT_EQ(rd(draw_code, p2_part(23)), 0x262E);
  EXPECT_TRUE(emitted().empty());
  const u16 shown[] = {0x263A, 0x2646, 0x2652, 0x265E, 0x266A, 0x262E, 0x263A};
  for (u16 code : shown) {
    // The routine reads the frame count but does not advance it, so the test steps it by hand
    // before each run. The code moves on in the odd half of each pair, just before the sprite is
    // made.
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    run(3, p2_part(23), p2_counter(23));
    EXPECT_EQ(emitted(), std::vector<Sprite>{sprite_of(p2_part(23))});
    EXPECT_EQ(rd(draw_code, p2_part(23)), code);
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    run(3, p2_part(23), p2_counter(23));
    EXPECT_TRUE(emitted().empty());
  }
}

// A change of power loads the code, step and size words and also steps the code in the same run,
// so the first code seen is c + s and never c itself. After c + 2s the cycle goes back to c +
// 0x10, not to the starting code.
TEST_F(LaserParts, TheGlowTakesItsLookByPower) {
  put_part(p1_part(24), {0x8004, 0x0A31});
  wr(glow_player, p1_part(24), u8{1});
  wr(glow_power, p1_part(24), u16{0xFFFF});
  wr(ship_power, p1_ship, u16{1});
  const u16 c = glow_code(1), s = glow_step(1);
  // Its cycle: stepped on the first run, and back to the restart code at its end.
  const u16 codes[] = {static_cast<u16>(c + s), static_cast<u16>(c + 2 * s), static_cast<u16>(c + 0x10),
                       static_cast<u16>(c + 0x10 + s)};
  for (u16 code : codes) {
    run(4, p1_part(24), p1_counter(24));
    EXPECT_EQ(rd(draw_code, p1_part(24)), code);
    EXPECT_EQ(emitted(), std::vector<Sprite>{sprite_of(p1_part(24))});
  }
  // These words run from +6 to +30: the position, six words of the look for power 1, three zeros,
  // the player word at +28 and the power now in use at +30. The stored power is what the next run
  // compares with the ship's.
  EXPECT_EQ(draw_fixture::words(p1_part(24) + 6, 13),
            (std::vector<u16>{0x1100, 0x2000, glow_word(1, 1), glow_word(1, 2), glow_word(1, 3), glow_word(1, 4),
                              glow_word(1, 5), glow_word(1, 6), 0, 0, 0, 0x0100, 1}));
  // Raising the power in mid-cycle must restart the look from power 2's own code, already stepped
  // once, and not carry on from where power 1's cycle stood.
  wr(ship_power, p1_ship, u16{2});
  run(4, p1_part(24), p1_counter(24));
  EXPECT_EQ(rd(draw_code, p1_part(24)), glow_code(2) + glow_step(2));
  EXPECT_EQ(rd(draw_size, p1_part(24)), glow_word(2, 1));
  EXPECT_EQ(rd(glow_power, p1_part(24)), 2);
}

// The spark head of a player: entry 20, second damage 0x0300 in its word +26.
void put_head(bool player1, u16 flags, u16 x, u8 countdown = 0) {
  // The damage is 0x0010 and the second damage 0x0300, distinct so that a switch between them
  // shows. A countdown of 0, the default, means that no switch is pending.
  const u32 head = player1 ? p1_part(20) : p2_part(20);
  put_part(head, {flags, 0x0A31, 0x2500, x, 0x1111, 0x0101});
  wr(laser_part_damage, head, u16{0x0010});
  wr(head_second_damage, head, u16{0x0300});
  wr(head_countdown, head, countdown);
  wr(laser_flier_player, head, static_cast<u8>(player1 ? 1 : 0));
}

// An entry counts as taken when its first word is nonzero. Passing 0 counts player 1's half, and
// passing particles_per_half counts player 2's.
u32 particles_in(u32 first) {
  u32 n = 0;
  for (u32 k = first; k < first + particles_per_half; k++) n += ram_read16(particle_pool.at(k)) != 0;
  return n;
}

// One run throws four sparks, two in direction 0x18 and two in 0x28, 8 to either side of 0x20.
// They take the first four entries of the player's half and start at the head's x after its move:
// 0x2000 + 0x400 + 0x20 = 0x2420.
TEST_F(LaserParts, TheSparkHeadThrowsSparksBothWaysIntoItsPlayersHalf) {
  for (bool player1 : {true, false}) {
    SCOPED_TRACE(player1 ? "player 1" : "player 2");
    start(rom);
    const u32 head = player1 ? p1_part(20) : p2_part(20);
    const u32 half = player1 ? 0 : particles_per_half;
    wr(player1 ? p1_ship_step_x : p2_ship_step_x, u16{0x0020});
    put_head(player1, 0x8005, 0x2000);
    run(5, head, player1 ? p1_counter(20) : p2_counter(20));
    EXPECT_EQ(rd(draw_x, head), 0x2420);
    EXPECT_EQ(rd(draw_y, head), player1 ? 0x2000 : 0x2800);
    // The routine borrows the word +26 for the directions while it throws sparks. Without the
    // restore, the countdown would later switch the head to a direction value as its damage.
    EXPECT_EQ(rd(head_second_damage, head), 0x0300);  // put back over the directions
    const u8 colour = spark_colour_of(player1 ? 1 : 2);
    EXPECT_EQ(rd(spark_colour, head), colour);
    const u8 directions[] = {0x18, 0x18, 0x28, 0x28};
    for (u32 k = 0; k < 4; k++) {
      const u32 p = particle_pool.at(half + k);
      EXPECT_EQ(ram_read16(p), 0x8003) << k;
      EXPECT_EQ(rd(draw_colour, p), colour) << k;
      EXPECT_EQ(ram_read8(p + 27), directions[k]) << k;
      EXPECT_EQ(rd(draw_x, p), 0x2420) << k;
    }
    // Counting both halves together shows that nothing spilled into the other player's entries.
    EXPECT_EQ(particles_in(0) + particles_in(particles_per_half), 4u);
    EXPECT_EQ(emitted(), std::vector<Sprite>{sprite_of(head)});
  }
}

// In the flag word, bit 7 means no sparks and bit 8 means the phase is over. Sparks are thrown
// before the head's end is decided, so a head that passes the far edge or meets the impact still
// throws four. With the phase over, the far edge no longer ends the head; an active impact does.
TEST_F(LaserParts, TheSparkHeadsPhases) {
  struct Case {
    const char* name;
    u16 flags, x;
    bool blocked, impact;
    u16 flags_after;
    bool drawn;
    u32 sparks;
    u16 state_after;
  };
  const Case cases[] = {
      {"flies on", 0x8005, 0x2000, false, false, 0x8005, true, 4, 0x8000},
      {"no sparks", 0x8085, 0x2000, false, false, 0x8085, true, 0, 0x8000},
      {"past the far edge", 0x8005, 0x5900, false, false, 0, false, 4, 0x8001},
      {"no sparks, past the far edge", 0x8085, 0x5900, false, true, 0, false, 0, 0x8001},
      {"blocked: the phase ends", 0x8005, 0x2000, true, false, 0x8105, true, 4, 0x9000},
      {"blocked by an active impact", 0x8005, 0x2000, true, true, 0, false, 4, 0x9000},
      {"no sparks, at the impact", 0x8085, 0x2000, true, true, 0, false, 0, 0x9000},
      {"phase over passes the far edge", 0x8105, 0x5900, false, false, 0x8105, true, 0, 0x8000},
      {"phase over ends at the impact", 0x8105, 0x5900, false, true, 0, false, 0, 0x8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(rom);
    // The beam's flags tell the two endings apart. Leaving by the far edge turns 0x8000 into
    // 0x8001, while a head stopped by the impact leaves them as they were.
    wr(beam_flags, p1_laser_state, static_cast<u16>(c.blocked ? 0x9000 : 0x8000));
    wr(laser_part_flags, p1_laser_impact, static_cast<u16>(c.impact ? 0x8000 : 0));
    put_head(true, c.flags, static_cast<u16>(c.x - 0x400));
    run(5, p1_part(20), p1_counter(20));
    EXPECT_EQ(rd(laser_part_flags, p1_part(20)), c.flags_after);
    EXPECT_EQ(emitted().size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(particles_in(0), c.sparks);
    EXPECT_EQ(rd(beam_flags, p1_laser_state), c.state_after);
  }
}

// The countdown goes from 2 to 1 with the damage still 0x0010, then to 0, where the second damage
// 0x0300 is copied in. The 0x0011 written before the third run survives, which shows that the copy
// happens on reaching 0 and is not repeated at 0.
TEST_F(LaserParts, TheSparkHeadsDamageSwitchesAtTheEndOfItsCountdown) {
  put_head(true, 0x8085, 0x1000, 2);
  const u8 counts[] = {1, 0, 0};
  const u16 damages[] = {0x0010, 0x0300, 0x0300};
  for (u32 f = 0; f < 3; f++) {
    if (f == 2) wr(laser_part_damage, p1_part(20), u16{0x0011});  // at 0 nothing changes
    run(5, p1_part(20), p1_counter(20));
    EXPECT_EQ(rd(head_countdown, p1_part(20)), counts[f]);
    EXPECT_EQ(rd(laser_part_damage, p1_part(20)), f == 2 ? 0x0011 : damages[f]);
  }
}

// With the player's whole half taken, the sparks are dropped. The head must neither borrow from
// the other half nor stop: it still moves by 0x400 to 0x2400 and is drawn.
TEST_F(LaserParts, NoFreeParticleLeavesTheHeadFlyingOn) {
  for (u32 k = 0; k < particles_per_half; k++) ram_write16(particle_pool.at(k), 0x8001);
  put_head(true, 0x8005, 0x2000);
  run(5, p1_part(20), p1_counter(20));
  EXPECT_EQ(rd(laser_part_flags, p1_part(20)), 0x8005);
  EXPECT_EQ(rd(draw_x, p1_part(20)), 0x2400);
  EXPECT_EQ(particles_in(particles_per_half), 0u);
  EXPECT_EQ(emitted().size(), 1u);
}

}  // namespace players_laser_parts_test
