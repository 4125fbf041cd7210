// What the first block's update handlers and their shared steps charge, case
// by case, on the program fiber: a frame cut where its clock crosses the
// deadline shows a player any charge that is off. A row pins one routine's
// case, as the cycles of the call less those of a twin run that stands for
// what the case shares (the interpreter's frames of a blast, the same update
// in the neighbouring case, or the services it calls). The pin is the sum of
// the instructions that the row's comment names.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/still_cycles.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"

namespace enemies1_cycles_test {

using still_cycles::BlastFrame;
using still_cycles::blast_frame;
using still_cycles::Update;

// ---- The table -------------------------------------------------------------------------------

// The blast test of the skeleton: btst #8 of the flags, bne taken, jmp to the
// interpreter (the tail call).
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
// A type's own blast loop: btst #8, bne, and at each entry lea of it and jsr
// to the interpreter.
u32 blast_loop(u32 entries) { return (cost::btst_d + cost::bcc_taken).cycles + entries * (cost::lea_d + cost::jsr_a).cycles; }

std::vector<CycleCase> cases() {
  std::vector<CycleCase> c;
  // The types whose blast frame is the skeleton's blast test on entry 0.
  const std::pair<const char*, Update> first_entry[] = {
      {"0D2B4 blast frame", &enemy_update_0d2b4<version_us>},
      {"0D61C blast frame", &enemy_update_0d61c<version_us>},
      {"10580 blast frame", &enemy_update_10580<version_us>},
      {"116B4 blast frame", &enemy_update_116b4<version_us>},
      {"117EE blast frame", &enemy_update_117ee<version_us>},
      {"11974 blast frame", &enemy_update_11974<version_us>},
      {"11D8C blast frame", &enemy_update_11d8c<version_us>},
      {"11ECC blast frame", &late_boss_object_update_11ecc<version_us>},
      {"12056 blast frame", &enemy_update_12056<version_us>},
      {"121DC blast frame", &enemy_update_121dc<version_us>},
      {"123BE blast frame", &enemy_update_123be<version_us>},
  };
  for (const auto& [name, update] : first_entry)
    c.push_back({name, [update] { return blast_frame(update, {.entries = 2}); }, blast_test.cycles});
  // The blast effect once its delay is over: tst.w of the delay, beq taken,
  // jmp to the interpreter.
  c.push_back({"0D1CE running",
               [] { return blast_frame(&blast_effect_update_0d1ce<version_us>, {}); },
               (cost::tst_w_d + cost::bcc_taken + cost::jmp_a).cycles});
  // The types that run the scripts of several entries, in their own order.
  struct Loop {
    const char* name;
    Update update;
    u8 entries;
    std::vector<u8> order;
  };
  const Loop loops[] = {
      {"0E322 blast frame", &large_enemy_update_0e322<version_us>, 4, {3, 2, 1, 0}},
      {"0F592 blast frame", &large_enemy_update_0f592<version_us>, 4, {3, 2, 1, 0}},
      {"0F156 blast frame", &enemy_update_0f156<version_us>, 5, {4, 3, 2, 1, 0}},
      {"0FB78 blast frame", &large_enemy_update_0fb78<version_us>, 6, {4, 3, 2, 1, 0}},
      {"0ECEA blast frame", &item_carrier_update_0ecea<version_us>, 4, {0, 1, 2, 3}},
      {"1025C blast frame", &enemy_update_1025c<version_us>, 3, {0, 1, 2}},
      {"1092E blast frame", &large_enemy_update_1092e<version_us>, 17,
       {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Loop& l : loops)
    c.push_back({l.name,
                 [l] { return blast_frame(l.update, {.entries = l.entries, .scripts = l.order}); },
                 blast_loop(static_cast<u32>(l.order.size()))});
  // The two that end the object once the entries they look at rest: after the
  // loop move.w of entry 0's attribute word, or.w of each further one, beq
  // taken, jmp to end_object.
  c.push_back({"0DFCE blast frame, all rest",
               [] {
                 return blast_frame(&enemy_update_0dfce<version_us>,
                                   {.entries = 5, .finished = {0, 1, 2}, .scripts = {4, 3, 0}, .ends = true});
               },
               blast_loop(3) + (cost::move_w_dr + cost::alu_w_mr * 2 + cost::bcc_taken + cost::jmp_a).cycles});
  c.push_back({"0E6E0 blast frame, hull and turret rest",
               [] {
                 return blast_frame(&large_enemy_update_0e6e0<version_us>,
                                   {.entries = 6, .finished = {0, 1}, .scripts = {5, 4, 3, 2, 0}, .ends = true});
               },
               blast_loop(5) + (cost::move_w_mr + cost::alu_w_mr + cost::bcc_taken + cost::jmp_a).cycles});
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies1_cycles_test
