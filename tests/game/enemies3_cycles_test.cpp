// What the third block's update handlers charge, case by case, on the program
// fiber: a frame cut where its clock crosses the deadline shows a player any
// charge that is off. A row pins one routine's case, as the cycles of the
// call less those of a twin run that stands for what the case shares (the
// interpreter's frames of a blast, the services called, or nothing). The pin
// is the sum of the instructions that the row's comment names.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"
#include "support/plain_frame_cycles.h"
#include "support/still_cycles.h"

namespace enemies3_cycles_test {

namespace sc = still_cycles;
using sc::Call;
using sc::Update;

// The slot byte +48 whose bit 7 marks the first update's set-up as done.
const Call set_up_done = [](u32 s, u32) { ram_write8(s + 48, 0x80); };

// ---- The table -------------------------------------------------------------------------------

constexpr Cost test_bit = cost::btst_d + cost::bcc_taken;
// The skeleton's blast test: btst #8 of the flags, bne taken, jmp to the
// interpreter; with its second entry one jmp more.
constexpr Cost blast_test = test_bit + cost::jmp_a;
constexpr Cost blast_continues = blast_test + cost::jmp_a;
// The first update's mark: bset #7,48(a5) of the slot byte, bne.
constexpr Cost set_up_mark = cost::bset_d + cost::bcc_taken;

// The carriers' blast: btst, beq; moveq #0,d7; at each of entries 0 to 2 lea,
// tst.w 2(a0) of its attribute word, beq, and at a drawn one jsr and addq to d7;
// tst.w d7, bne; with none jmp to end_object.
u32 carrier_blast(u32 drawn) {
  return (test_bit + cost::moveq + (cost::lea_d + cost::tst_w_d + cost::bcc_taken) * 3 + cost::tst_w_r +
          cost::bcc_taken)
             .cycles +
         drawn * (cost::jsr_a + cost::addq_w_r).cycles + (drawn == 0 ? cost::jmp_a.cycles : 0);
}
// The large tank: btst and beq of the turret's and the launcher's blast bit
// (with tst.w, beq and jsr of a drawn one that blasts), btst and beq of the
// hull's; then at entries 0, 3 and 4 tst.w, beq, and lea and jsr of a drawn
// one; with none jmp to end_object.
u32 tank_blast(u32 parts_blasting, u32 drawn) {
  const Cost look = cost::tst_w_d + cost::bcc_taken;
  return (test_bit * 3 + look * 3).cycles + parts_blasting * (look + cost::jsr_a).cycles +
         drawn * (cost::lea_d + cost::jsr_a).cycles + (drawn == 0 ? cost::jmp_a.cycles : 0);
}

// The two targets on the plain frame, by their values.
using plain_frame_cycles::PlainType;
using enum KillStep;
const PlainType target_1b1ec{&enemy_update_1b1ec<version_us>, EnemyMove::second_scroll, EnemyView::scrolled_tall,
                             HitAward::paid, false, EnemyDraw::emit_sprite, 0x110, 0x6234, {}, 0, {},
                             {points, normal_colour, debris, debris, sound, destroy}};
const PlainType target_1babc{
    &enemy_update_1babc<version_us>, EnemyMove::second_scroll, EnemyView::scrolled_tall, HitAward::paid, false,
    EnemyDraw::emit_sprite, 0x1400, 0x6234, {0x2910, 0x0D67, 0x0605, 0xF400, 0xF600}, 1,
    {{0x18016705, 0x040A, 0xF8000600}, {0x18016805, 0x0305, 0x03FFF800}, {0x18016802, 0x0B09, 0x02000400},
     {0x18016802, 0x0200, 0xF9FFFB40}},
    {points, lift, pickup, remains, wreck, normal_colour, blasts, sound, drift, destroy}, 6};

// 0x1CDAC on its script, in view without hits, its shot not due: the blast
// test (btst, beq); tst.w d16(a5) of the flight mode, beq, jsr to the motion
// script, btst #n,d16(a5) and beq of the hold; jsr and bcc of the near view test; the hit test
// (move.b (a0),d1; andi.b #$18,d1; beq; move.b #$2B,2(a0) of the normal colour);
// subq.b #1,30(a6) of the fire timer, bcc; its picture in sixteen directions (a
// step of its own, the twin's).
u64 gunship_alive() {
  const Craft16 craft{.body_code = 0x31CA, .second_code = 0x3136, .ground_code = 0x31DE, .second_offsets = 0x1CF14};
  return sc::less(
      2, [](u32, u32 b) { ram_write8(b + 30, 5); }, [](u32 s, u32 b) { enemy_update_1cdac<version_us>(s, b); },
      [craft](u32 s, u32 b) {
        (void)run_motion_script(s, b);
        (void)is_off_screen_near(b);
        draw_craft16<version_us>(b, craft);
      });
}
constexpr Cost gunship_charges = test_bit + cost::tst_w_d + cost::bcc_taken + cost::jsr_a + cost::btst_d +
                                 cost::bcc_taken + cost::jsr_a + cost::bcc_taken + cost::move_w_ir + cost::alu_w_mr +
                                 cost::bcc_taken + cost::move_w_md + cost::addq_w_d + cost::bcc_taken;

std::vector<CycleCase> cases() {
  std::vector<CycleCase> c;
  c.push_back({"1CDAC alive", gunship_alive, gunship_charges.cycles});
  for (const auto& [names, t] : {std::pair{std::array{"1B1EC alive", "1B1EC kill"}, &target_1b1ec},
                                 std::pair{std::array{"1BABC alive", "1BABC kill"}, &target_1babc}}) {
    const PlainType* p = t;
    c.push_back({names[0], [p] { return plain_frame_cycles::alive_own(*p); }, plain_frame_cycles::alive_charges(*p)});
    c.push_back({names[1], [p] { return plain_frame_cycles::kill_own(*p); }, plain_frame_cycles::kill_charges(*p)});
  }
  const std::pair<const char*, Update> plays[] = {
      {"194A8 blast frame", &enemy_update_194a8<version_us>},
      {"1B17A blast frame", &enemy_update_1b17a<version_us>},
      {"1B1EC blast frame", &enemy_update_1b1ec<version_us>},
      {"1BABC blast frame", &enemy_update_1babc<version_us>},
  };
  for (const auto& [name, update] : plays)
    c.push_back({name, [update = update] { return sc::blast_frame(update, {.entries = 2}); }, blast_test.cycles});
  // The types whose blast goes on through the interpreter's second entry.
  const std::pair<const char*, Update> continues[] = {
      {"1C31C blast frame", &enemy_update_1c31c<version_us>},
      {"1C604 blast frame", &enemy_update_1c604<version_us>},
      {"1C91E blast frame", &enemy_update_1c91e<version_us>},
      {"1CDAC blast frame", &enemy_update_1cdac<version_us>},
  };
  for (const auto& [name, update] : continues)
    c.push_back({name, [update = update] { return sc::blast_frame(update, {.entries = 2}); }, blast_continues.cycles});
  // Those with a step before their blast test: the mark of the first update;
  // 0x1B47A's fire timer held (cmpi.b #$FE,30(a6), beq; move.b #$FF); 0x1BA3A's
  // move.w #1 into slot word +40; 0x1CB68's life (subq.w #1,50(a5), bcc).
  c.push_back({"1B47A blast frame",
               [] { return sc::blast_frame(&enemy_update_1b47a<version_us>, {.entries = 2, .prepare = set_up_done}); },
               (set_up_mark + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md + blast_test).cycles});
  c.push_back({"1B4E6 blast frame",
               [] { return sc::blast_frame(&enemy_update_1b4e6<version_us>, {.entries = 2, .prepare = set_up_done}); },
               (set_up_mark + blast_test).cycles});
  c.push_back({"1B6EE blast frame",
               [] { return sc::blast_frame(&enemy_update_1b6ee<version_us>, {.entries = 2, .prepare = set_up_done}); },
               (set_up_mark + blast_continues).cycles});
  c.push_back({"1BA3A blast frame", [] { return sc::blast_frame(&enemy_update_1ba3a<version_us>, {.entries = 2}); },
               (cost::move_w_md + blast_continues).cycles});
  c.push_back({"1CB68 blast frame",
               [] {
                 return sc::blast_frame(&enemy_update_1cb68<version_us>,
                                        {.entries = 2, .prepare = [](u32 s, u32) { ram_write16(s + 50, 100); }});
               },
               (cost::addq_w_d + cost::bcc_taken + blast_continues).cycles});
  // The two carriers: three entries, as many drawn as given.
  struct Carrier {
    const char* names[3];
    Update update;
  };
  const Carrier carriers[] = {
      {{"1B2BE blast, three drawn", "1B2BE blast, one drawn", "1B2BE blast, none drawn"}, &enemy_update_1b2be<version_us>},
      {{"1BF3C blast, three drawn", "1BF3C blast, one drawn", "1BF3C blast, none drawn"}, &enemy_update_1bf3c<version_us>},
  };
  for (const Carrier& k : carriers) {
    const Update u = k.update;
    c.push_back({k.names[0], [u] { return sc::blast_frame(u, {.entries = 3, .scripts = {0, 1, 2}}); }, carrier_blast(3)});
    c.push_back({k.names[1], [u] { return sc::blast_frame(u, {.entries = 3, .finished = {0, 2}, .scripts = {1}}); },
                 carrier_blast(1)});
    c.push_back({k.names[2],
                 [u] { return sc::blast_frame(u, {.entries = 3, .finished = {0, 1, 2}, .scripts = {}, .ends = true}); },
                 carrier_blast(0)});
  }
  // The large enemy with two hulls: their calls, move.w and or.w of their
  // attribute words, bne; both at rest, jmp to end_object.
  const u32 hulls = (test_bit + (cost::lea_d + cost::jsr_a) * 2 + cost::move_w_dr + cost::alu_w_dr + cost::bcc_taken).cycles;
  c.push_back({"1BC62 blast, hulls live",
               [] { return sc::blast_frame(&enemy_update_1bc62<version_us>, {.entries = 4, .scripts = {0, 1}}); },
               hulls});
  c.push_back({"1BC62 blast, hulls rest",
               [] {
                 return sc::blast_frame(&enemy_update_1bc62<version_us>,
                                        {.entries = 4, .finished = {0, 1}, .scripts = {0, 1}, .ends = true});
               },
               hulls + cost::jmp_a.cycles});
  // The large tank, its parts standing or blasting too, or nothing drawn.
  c.push_back({"19A64 blast, parts standing",
               [] { return sc::blast_frame(&enemy_update_19a64<version_us>, {.entries = 6, .scripts = {0, 3, 4}}); },
               tank_blast(0, 3)});
  c.push_back({"19A64 blast, parts blasting",
               [] {
                 return sc::blast_frame(&enemy_update_19a64<version_us>, {.entries = 6, .scripts = {1, 2, 0, 3, 4}});
               },
               tank_blast(2, 3)});
  c.push_back({"19A64 blast, none drawn",
               [] {
                 return sc::blast_frame(&enemy_update_19a64<version_us>,
                                        {.entries = 6, .finished = {0, 3, 4}, .scripts = {}, .ends = true});
               },
               tank_blast(0, 0)});
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies3_cycles_test
