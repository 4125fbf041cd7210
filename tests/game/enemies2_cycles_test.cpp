// What the second block's update handlers and the enemy frame's shared steps
// charge, case by case, on the program fiber: a frame cut where its clock
// crosses the deadline shows a player any charge that is off. A row pins one
// routine's case, as the cycles of the call less those of a twin run that
// stands for what the case shares (the interpreter's frames of a blast, the
// services the step calls, or nothing). The pin is the sum of the
// instructions that the row's comment names.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/draw/draw.h"
#include "game/startup/object_helpers.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/cycle_table.h"
#include "support/on_fiber.h"
#include "support/plain_frame_cycles.h"
#include "support/still_cycles.h"

namespace enemies2_cycles_test {

namespace sc = still_cycles;
using sc::Call;
using sc::Update;

// A step's cycles on a still object of four entries set up by `set`, less
// those of the services it calls, run by `services` on a twin.
u64 step(const Call& set, const Call& call, const Call& services = {}) { return sc::less(4, set, call, services); }

const Call hit_by_p1 = [](u32, u32 b) { wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | 0x10)); };
Call frame_count_at(u16 n) {
  return [n](u32, u32) { wr(frame_count, n); };
}
Call then(const Call& a, const Call& b) {
  return [a, b](u32 s, u32 e) {
    a(s, e);
    b(s, e);
  };
}
Call byte_at(Field<u8> field, u8 value) {
  return [field, value](u32, u32 b) { wr(field, b, value); };
}
Call word_at(Field<u16> field, u16 value) {
  return [field, value](u32, u32 b) { wr(field, b, value); };
}

// ---- The table -------------------------------------------------------------------------------

// The skeleton's blast test: btst #8 of the flags, bne taken, jmp to the
// interpreter (the tail call).
constexpr Cost blast_test = cost::btst_d + cost::bcc_taken + cost::jmp_a;
constexpr Cost test_bit = cost::btst_d + cost::bcc_taken;
// A blast loop's pass: lea of the entry, jsr to the interpreter.
constexpr Cost script_call = cost::lea_d + cost::jsr_a;
// The parts' blast of the large enemies: the blast test, a call a part, then
// move.w of the first part's attribute word, or.w of each further one, bne.
u32 parts_blast(u32 parts) {
  return (test_bit + script_call * parts + cost::move_w_dr + cost::bcc_taken).cycles +
         (parts - 1) * cost::alu_w_dr.cycles;
}
// The hit test's head: move.b (a0),d1 of the flags, andi.b #$18,d1 of the hit
// bits, beq.
constexpr Cost hits_read = cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken;

std::vector<CycleCase> blast_cases() {
  std::vector<CycleCase> c;
  const std::pair<const char*, Update> first_entry[] = {
      {"11B48 blast frame", &boss_turret_update_11b48<version_us>},
      {"11B82 blast frame", &boss_turret_update_11b82<version_us>},
      {"13A66 blast frame", &enemy_update_13a66<version_us>},
      {"13E1E blast frame", &enemy_update_13e1e<version_us>},
      {"14024 blast frame", &enemy_update_14024<version_us>},
      {"142B0 blast frame", &enemy_update_142b0<version_us>},
      {"14574 blast frame", &enemy_update_14574<version_us>},
      {"16756 blast frame", &enemy_update_16756<version_us>},
      {"16920 blast frame", &enemy_update_16920<version_us>},
      {"16A38 blast frame", &enemy_update_16a38<version_us>},
      {"17394 blast frame", &enemy_update_17394<version_us>},
      {"17486 blast frame", &enemy_update_17486<version_us>},
      {"170BA blast frame", &large_enemy_update_170ba<version_us>},
      {"18216 blast frame", &gun_enemy_update_18216<version_us>},
      {"18590 blast frame", &gun_enemy_update_18590<version_us>},
      {"18BD6 blast frame", &gun_enemy_update_18bd6<version_us>},
  };
  for (const auto& [name, update] : first_entry)
    c.push_back({name, [update = update] { return sc::blast_frame(update, {.entries = 2}); }, blast_test.cycles});
  // The tag holder calls the interpreter and goes on: jsr; tst.w 2(a0) of the
  // attribute word, beq; at rest jsr to expose_tagged_bodies; rts.
  c.push_back({"17B3E blast frame", [] { return sc::blast_frame(&enemy_update_17b3e<version_us>, {}); },
               (test_bit + cost::jsr_a + cost::tst_w_d + cost::bcc_taken + cost::rts).cycles});
  c.push_back({"17B3E blast at rest",
               [] {
                 return sc::less(
                     1,
                     [](u32 s, u32 b) {
                       on_fiber::run([&] { start_blast_script<version_us>(0, b, s); });
                       wr(body_attributes, b, u16{0});
                     },
                     [](u32 s, u32 b) { enemy_update_17b3e<version_us>(s, b); },
                     [](u32 s, u32 b) {
                       run_body_script<version_us>(s, b, object_lock_word(s));
                       expose_tagged_bodies(s, b);
                     });
               },
               (test_bit + cost::jsr_a + cost::tst_w_d + cost::bcc_taken + cost::jsr_a + cost::rts).cycles});
  // The twin-gun enemy runs its four entries from the last.
  c.push_back({"1148C blast frame",
               [] { return sc::blast_frame(&enemy_update_1148c<version_us>, {.entries = 4, .scripts = {3, 2, 1, 0}}); },
               (test_bit + script_call * 4).cycles});
  // The large enemies' parts: blasting on, or all at rest and the object ended (jmp).
  struct Parts {
    const char* live;
    const char* rest;
    Update update;
    u8 entries;
    std::vector<u8> parts;
  };
  const Parts parts[] = {
      {"147B6 blast, parts live", "147B6 blast, all rest", &large_enemy_update_147b6<version_us>, 5, {0, 1, 2}},
      {"14BF4 blast, parts live", "14BF4 blast, all rest", &large_enemy_update_14bf4<version_us>, 11, {0, 1, 2, 3, 4, 9, 10}},
      {"153AA blast, parts live", "153AA blast, all rest", &large_enemy_update_153aa<version_us>, 7, {0, 1, 2}},
  };
  for (const Parts& p : parts) {
    const u32 n = static_cast<u32>(p.parts.size());
    c.push_back({p.live, [p] { return sc::blast_frame(p.update, {.entries = p.entries, .scripts = p.parts}); },
                 parts_blast(n)});
    c.push_back({p.rest,
                 [p] {
                   return sc::blast_frame(p.update,
                                          {.entries = p.entries, .finished = p.parts, .scripts = p.parts, .ends = true});
                 },
                 parts_blast(n) + cost::jmp_a.cycles});
  }
  // 0x14BF4 leaving the view: the blast test (btst, beq), jsr to the motion
  // script and to the tall view test, bcc; x plus 0x800 (addi.w #$800,6(a0)),
  // jsr and bcc of the test again; subq.w #1 of large_enemy_count (abs.l); jmp
  // to end_object.
  c.push_back({"14BF4 leaves the view",
               [] {
                 return sc::less(
                     11, [](u32, u32 b) { wr(body_x, b, u16{0x7800}); },
                     [](u32 s, u32 b) { large_enemy_update_14bf4<version_us>(s, b); },
                     [](u32 s, u32 b) {
                       run_motion_script(s, b);
                       (void)is_off_screen_scrolled_tall(b);
                       wr(body_x, b, static_cast<u16>(rd(body_x, b) + 0x800));
                       (void)is_off_screen_scrolled_tall(b);
                       end_object(s);
                     });
               },
               (test_bit + cost::jsr_a * 2 + cost::bcc_taken + cost::alu_w_md + cost::jsr_a + cost::bcc_taken +
                cost::addq_w_a + cost::jmp_a)
                   .cycles});
  // The two-pod enemy: its three calls, then tst.w and beq of each attribute
  // word up to the first that is not 0; with none, jmp to end_object.
  c.push_back({"16B90 blast, pods live",
               [] { return sc::blast_frame(&large_enemy_update_16b90<version_us>, {.entries = 3, .scripts = {0, 1, 2}}); },
               (test_bit + script_call * 3 + cost::tst_w_d + cost::bcc_taken).cycles});
  c.push_back({"16B90 blast, all rest",
               [] {
                 return sc::blast_frame(&large_enemy_update_16b90<version_us>,
                                        {.entries = 3, .finished = {0, 1, 2}, .scripts = {0, 1, 2}, .ends = true});
               },
               (test_bit + script_call * 3 + (cost::tst_w_d + cost::bcc_taken) * 3 + cost::jmp_a).cycles});
  // The three-shot turret runs entries 0, 2 and 3 while their attribute words
  // are not 0: tst.w and beq at each, jsr at a live one; with none, jmp to end_object.
  const Cost look = cost::tst_w_d + cost::bcc_taken;
  c.push_back({"18912 blast, three live",
               [] { return sc::blast_frame(&enemy_update_18912<version_us>, {.entries = 4, .scripts = {0, 2, 3}}); },
               (test_bit + look * 3 + cost::jsr_a * 3).cycles});
  c.push_back({"18912 blast, one live",
               [] {
                 return sc::blast_frame(&enemy_update_18912<version_us>,
                                        {.entries = 4, .finished = {0, 3}, .scripts = {2}});
               },
               (test_bit + look * 3 + cost::jsr_a).cycles});
  c.push_back({"18912 blast, none live",
               [] {
                 return sc::blast_frame(&enemy_update_18912<version_us>,
                                        {.entries = 4, .finished = {0, 2, 3}, .scripts = {}, .ends = true});
               },
               (test_bit + look * 3 + cost::jmp_a).cycles});
  return c;
}

std::vector<CycleCase> step_cases() {
  const Call none = {};
  const Call paid_hit = [](u32 s, u32 b) { (void)s, (void)hit_test<version_us>(b, HitAward::paid, 0x2D, 0x32); };
  return {
      // The hit test: without hits the normal colour (move.b #$32,2(a0)); with
      // hits andi.b #$E7,(a0) of the bits, jsr to award_hit when it pays or
      // sounds, eori.b #$2D,2(a0) of the flash.
      {"hit_test, no hits", [=] { return step(none, paid_hit); }, (hits_read + cost::move_w_md).cycles},
      {"hit_test, hits unpaid",
       [=] { return step(hit_by_p1, [](u32, u32 b) { (void)hit_test<version_us>(b, HitAward::none, 0x2D, 0x32); }); },
       (hits_read + cost::alu_w_mi + cost::alu_w_md).cycles},
      {"hit_test, hits paid",
       [=] { return step(hit_by_p1, paid_hit, [](u32, u32 b) { award_hit<version_us>(0x10, b); }); },
       (hits_read + cost::alu_w_mi + cost::jsr_a + cost::alu_w_md).cycles},
      {"hit_test, hits sounded",
       [=] {
         return step(hit_by_p1, [](u32, u32 b) { (void)hit_test<version_us>(b, HitAward::sound_only, 0x2D, 0x32); },
                     [](u32, u32 b) { award_hit<version_us>(0, b); });
       },
       (hits_read + cost::alu_w_mi + cost::jsr_a + cost::alu_w_md).cycles},
      // The low-health blink (health 3000): cmpi.w #threshold,24(a0) and bcc;
      // below, move.w frame_count (abs.l), andi.w #$0E, bne; on frames 0 and 1
      // of 16 move.b #$35,2(a0). The pool's blink the same on its word.
      {"blink_low_health, above",
       [] { return step({}, [](u32, u32 b) { (void)blink_low_health(b, 3000); }); },
       (cost::cmpi_w_d + cost::bcc_taken).cycles},
      {"blink_low_health, below, off frame",
       [] { return step(frame_count_at(2), [](u32, u32 b) { (void)blink_low_health(b, 3001); }); },
       (cost::cmpi_w_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken).cycles},
      {"blink_low_health, blinks",
       [] { return step(frame_count_at(0x10), [](u32, u32 b) { (void)blink_low_health(b, 3001); }); },
       (cost::cmpi_w_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::move_w_md)
           .cycles},
      {"blink_low_pool, blinks",
       [] {
         return step(frame_count_at(0x10), [](u32, u32 b) { (void)blink_low_pool(b, Field<u16>{28}, 1); });
       },
       (cost::cmpi_w_d + cost::bcc_taken + cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::move_w_md)
           .cycles},
      // The blink's end: cmpi.b #$35,2(a0), bne; when it blinked the normal
      // colour back by move.b #colour,2(a0).
      {"end_blink, not blinking", [] { return step({}, [](u32, u32 b) { end_blink(b, 0x20); }); },
       (cost::cmpi_w_d + cost::bcc_taken).cycles},
      {"end_blink, blinking",
       [] { return step(byte_at(body_attributes_high, blink_colour), [](u32, u32 b) { end_blink(b, 0x20); }); },
       (cost::cmpi_w_d + cost::bcc_taken + cost::move_w_md).cycles},
      // The fire timer: tst.b 30(a0), beq; a running one subq.b #1,30(a0).
      {"shot_due, due", [] { return step({}, [](u32, u32 b) { (void)shot_due(b); }); },
       (cost::tst_w_d + cost::bcc_taken).cycles},
      {"shot_due, counting", [] { return step(byte_at(fire_timer, 5), [](u32, u32 b) { (void)shot_due(b); }); },
       (cost::tst_w_d + cost::bcc_taken + cost::addq_w_d).cycles},
      // A burst's shot: subq.b #1,29(a0), bne; after the last the pause into
      // the countdown (move.b 31(a0),30(a0)) and the count again (move.b #3,29(a0)).
      {"count_burst_shot, more to come",
       [] {
         return step(byte_at(Field<u8>{29}, 2), [](u32, u32 b) {
           (void)count_burst_shot<u8>(b, Field<u8>{29}, 3, Field<u8>{30}, Field<u8>{31});
         });
       },
       (cost::addq_w_d + cost::bcc_taken).cycles},
      {"count_burst_shot, last",
       [] {
         return step(byte_at(Field<u8>{29}, 1), [](u32, u32 b) {
           (void)count_burst_shot<u8>(b, Field<u8>{29}, 3, Field<u8>{30}, Field<u8>{31});
         });
       },
       (cost::addq_w_d + cost::bcc_taken + cost::move_w_dd + cost::move_w_md).cycles},
      // The sector gun: jsr to aim_body_at_target; the sector (move.b 27(a0),d0,
      // addq.b #2, andi.b #$3C of d0); move.w #base,d1, the code into the
      // entry; by 9 three adds and lsl #3, by 4 one add.
      {"aim_sector_gun, scale 9",
       [] {
         return step({}, [](u32 s, u32 b) { (void)aim_sector_gun<version_us>(s, b, 0x3000, 9); },
                     [](u32 s, u32 b) { aim_body_at_target<version_us>(s, b); });
       },
       (cost::jsr_a + cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_mr + cost::move_w_rd +
        cost::alu_w_rr * 3 + cost::shift_w_by(3))
           .cycles},
      {"aim_sector_gun, scale 4",
       [] {
         return step({}, [](u32 s, u32 b) { (void)aim_sector_gun<version_us>(s, b, 0x3000, 4); },
                     [](u32 s, u32 b) { aim_body_at_target<version_us>(s, b); });
       },
       (cost::jsr_a + cost::move_w_dr + cost::addq_w_r + cost::alu_w_mr + cost::move_w_mr + cost::move_w_rd +
        cost::alu_w_rr)
           .cycles},
      // Every fourth frame the gun turns: move.w frame_count,d0, andi.w #3,d0, bne; jsr.
      {"aim_every_fourth_frame, off frame",
       [] { return step(frame_count_at(1), [](u32 s, u32 b) { aim_every_fourth_frame<version_us>(s, b); }); },
       (cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken).cycles},
      {"aim_every_fourth_frame, turns",
       [] {
         return step(frame_count_at(4), [](u32 s, u32 b) { aim_every_fourth_frame<version_us>(s, b); },
                     [](u32 s, u32 b) { aim_body_at_target<version_us>(s, b); });
       },
       (cost::move_w_ar + cost::alu_w_mr + cost::bcc_taken + cost::jsr_a).cycles},
      // The map sprite on odd frames: btst #0,frame_count+1 (abs.l), beq;
      // tst.w 28(a0) of the token, bmi; with none jsr to the claim and its
      // move.w d0,28(a0), else the registers (move.w #imm of the attribute,
      // code and size, move.w of x and y from the entry) and jsr to probe_stage_map.
      {"token_map_sprite, even frame",
       [] {
         return step(frame_count_at(2),
                     [](u32, u32 b) { token_map_sprite<version_us>(b, b, body_token, 0x3000, 0x100); });
       },
       (cost::btst_a + cost::bcc_taken).cycles},
      {"token_map_sprite, claims",
       [] {
         return step(then(frame_count_at(3), word_at(body_token, 0xFFFF)),
                     [](u32, u32 b) { token_map_sprite<version_us>(b, b, body_token, 0x3000, 0x100); },
                     [](u32, u32) { (void)claim_free_entry(); });
       },
       (cost::btst_a + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::jsr_a + cost::move_w_rd).cycles},
      {"token_map_sprite, probes",
       [] {
         return step(frame_count_at(3),
                     [](u32, u32 b) { token_map_sprite<version_us>(b, b, body_token, 0x3000, 0x100); },
                     [](u32, u32 b) { (void)probe_stage_map<version_us>(rd(body_x, b), rd(body_y, b), 0x3000, 0x100, 0x0101); });
       },
       (cost::btst_a + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken + cost::move_w_mr * 3 + cost::move_w_dr * 2 +
        cost::jsr_a)
           .cycles},
      // The near view: jsr, bcc; out of it jmp to end_object (with the token,
      // move.w 28(a0),d0 of it and jsr to take_map_cell_flag first).
      {"left_view_near, in view",
       [] {
         return step({}, [](u32 s, u32 b) { (void)left_view_near(s, b); }, [](u32, u32 b) { (void)is_off_screen_near(b); });
       },
       (cost::jsr_a + cost::bcc_taken).cycles},
      {"left_view_near, out",
       [] {
         return step(word_at(body_x, 0x6000), [](u32 s, u32 b) { (void)left_view_near(s, b); },
                     [](u32 s, u32 b) {
                       (void)is_off_screen_near(b);
                       end_object(s);
                     });
       },
       (cost::jsr_a + cost::bcc_taken + cost::jmp_a).cycles},
      {"left_view_with_token, in view",
       [] {
         return step({}, [](u32 s, u32 b) { (void)left_view_with_token(s, b); },
                     [](u32, u32 b) { (void)is_off_screen_near(b); });
       },
       (cost::jsr_a + cost::bcc_taken).cycles},
      {"left_view_with_token, out",
       [] {
         return step(word_at(body_x, 0x6000), [](u32 s, u32 b) { (void)left_view_with_token(s, b); },
                     [](u32 s, u32 b) {
                       (void)is_off_screen_near(b);
                       (void)take_map_cell_flag(rd(body_token, b));
                       end_object(s);
                     });
       },
       (cost::jsr_a + cost::bcc_taken + cost::move_w_dr + cost::jsr_a + cost::jmp_a).cycles},
      // With a seen bit of the slot: in view bset #n,22(a5); out, btst #n,22(a5)
      // and beq; once seen jmp to end_object.
      {"left_view_once_seen, in view",
       [] {
         return step({}, [](u32 s, u32 b) { (void)left_view_once_seen(s, b, Field<u8>{22}, 2); },
                     [](u32, u32 b) { (void)is_off_screen_near(b); });
       },
       (cost::jsr_a + cost::bcc_taken + cost::bset_d).cycles},
      {"left_view_once_seen, out unseen",
       [] {
         return step(word_at(body_x, 0x6000), [](u32 s, u32 b) { (void)left_view_once_seen(s, b, Field<u8>{22}, 2); },
                     [](u32, u32 b) { (void)is_off_screen_near(b); });
       },
       (cost::jsr_a + cost::bcc_taken + cost::btst_d + cost::bcc_taken).cycles},
      {"left_view_once_seen, out seen",
       [] {
         return step(then(word_at(body_x, 0x6000), [](u32 s, u32) { ram_write8(s + 22, 2); }),
                     [](u32 s, u32 b) { (void)left_view_once_seen(s, b, Field<u8>{22}, 2); },
                     [](u32 s, u32 b) {
                       (void)is_off_screen_near(b);
                       end_object(s);
                     });
       },
       (cost::jsr_a + cost::bcc_taken + cost::btst_d + cost::bcc_taken + cost::jmp_a).cycles},
      // The fire zone and the range: jsr to the zone test; outside bcs taken;
      // inside bcs not taken, jsr to the range test and its bcc.
      {"may_fire_in_zone, outside",
       [] {
         return step(word_at(body_x, 0x0100), [](u32 s, u32 b) { (void)may_fire_in_zone(s, b); },
                     [](u32, u32 b) { (void)is_outside_fire_zone(b); });
       },
       (cost::jsr_a + cost::bcc_taken).cycles},
      {"may_fire_in_zone, inside",
       [] {
         return step({}, [](u32 s, u32 b) { (void)may_fire_in_zone(s, b); },
                     [](u32 s, u32 b) {
                       u16 word = is_outside_fire_zone(b).word;
                       (void)is_target_in_stage_range(s, b, word);
                     });
       },
       (cost::jsr_a + cost::bcc_not_taken + cost::jsr_a + cost::bcc_taken).cycles},
      // The turret's timer and divider: tst.b 30(a0), beq (subq.b #1,30(a0)
      // while it runs); subq.b #1,28(a0) of the divider, bcc; at its end move.b #5.
      {"turret_acts, waiting",
       [] { return step(byte_at(turret_divider, 3), [](u32, u32 b) { (void)turret_acts(b); }); },
       (cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::bcc_taken).cycles},
      {"turret_acts, timer running",
       [] {
         return step(then(byte_at(turret_divider, 3), byte_at(fire_timer, 4)), [](u32, u32 b) { (void)turret_acts(b); });
       },
       (cost::tst_w_d + cost::bcc_taken + cost::addq_w_d * 2 + cost::bcc_taken).cycles},
      {"turret_acts, acts", [] { return step({}, [](u32, u32 b) { (void)turret_acts(b); }); },
       (cost::tst_w_d + cost::bcc_taken + cost::addq_w_d + cost::bcc_taken + cost::move_w_md).cycles},
      // Whether the turret fires: tst.b 30(a0) of the timer, bne; cmp.b of the
      // sectors, bne; the zone and range; tst.b of the timer again, beq.
      {"turret_may_fire, timer running",
       [] {
         return step(byte_at(fire_timer, 3), [](u32 s, u32 b) { (void)turret_may_fire(s, b, TurretAim{4, 4}); });
       },
       (cost::tst_w_d + cost::bcc_taken).cycles},
      {"turret_may_fire, off the target's sector",
       [] { return step({}, [](u32 s, u32 b) { (void)turret_may_fire(s, b, TurretAim{4, 8}); }); },
       (cost::tst_w_d + cost::bcc_taken + cost::alu_w_rr + cost::bcc_taken).cycles},
      {"turret_may_fire, fires",
       [] {
         return step({}, [](u32 s, u32 b) { (void)turret_may_fire(s, b, TurretAim{4, 4}); },
                     [](u32 s, u32 b) {
                       u16 word = is_outside_fire_zone(b).word;
                       (void)is_target_in_stage_range(s, b, word);
                     });
       },
       (cost::tst_w_d + cost::bcc_taken + cost::alu_w_rr + cost::bcc_taken + cost::jsr_a + cost::bcc_not_taken +
        cost::jsr_a + cost::bcc_taken + cost::tst_w_d + cost::bcc_taken)
           .cycles},
      // The sensors' damage: moveq; at each sensor move.w #$7FFF and sub.w of
      // its health, then one add.w for each time it counts.
      {"sensor_damage, two sensors",
       [] {
         return step({}, [](u32, u32 b) {
           static constexpr Sensor sensors[] = {{0, 1}, {2, 3}};
           (void)sensor_damage(b, sensors, 2);
         });
       },
       (cost::moveq + (cost::move_w_mr + cost::alu_w_dr) * 2 + cost::alu_w_rr * 4).cycles},
      // The pool's loss: sub.w d0,28(a0), bmi.
      {"drain_pool", [] { return step({}, [](u32, u32 b) { (void)drain_pool(b, Field<u16>{28}, 5); }); },
       (cost::alu_w_rd + cost::bcc_taken).cycles},
      // The turret's blast while it plays: btst, beq, tst.w 2(a0), beq; jsr.
      {"run_turret_blast, standing", [] { return step({}, [](u32 s, u32 b) { run_turret_blast<version_us>(s, b); }); },
       (test_bit + cost::tst_w_d + cost::bcc_taken).cycles},
      {"run_turret_blast, blasting",
       [] {
         return step([](u32 s, u32 b) { on_fiber::run([&] { start_blast_script<version_us>(0, b, s); }); },
                     [](u32 s, u32 b) { run_turret_blast<version_us>(s, b); },
                     [](u32 s, u32 b) { run_body_script<version_us>(s, b, object_lock_word(s)); });
       },
       (test_bit + cost::tst_w_d + cost::bcc_taken + cost::jsr_a).cycles},
  };
}

// The plain frame's types, by their values.
using plain_frame_cycles::PlainType;
using enum KillStep;
const PlainType plain_types[] = {
    {&enemy_update_16756<version_us>, EnemyMove::second_scroll, EnemyView::scrolled_tall, HitAward::paid, false,
     EnemyDraw::emit_sprite, 0x150, 0x6234, {0x2010, 0x0616, 0x0606, 0xF400, 0xF400}, 0,
     {std::begin(blasts_16756), std::end(blasts_16756)},
     {points, wreck, normal_colour, debris, debris, blasts, sound, drift, destroy}},
    {&enemy_update_16920<version_us>, EnemyMove::second_scroll, EnemyView::scrolled_tall, HitAward::paid, false,
     EnemyDraw::list_a, 0x190, 0x6257, {0x2D20, 0x063A, 0x0605, 0xF200, 0xF400}, 0,
     {{0x18016504, 0x0A29, 0x01000600}, {0x18016504, 0x0817, 0x00FFFA00}, {0x18016504, 0x0C3A, 0xF9000600},
      {0x18016504, 0x0B07, 0xF8FFFA00}},
     {points, wreck, normal_colour, debris, debris, sound, blasts, destroy}},
    {&enemy_update_16a38<version_us>, EnemyMove::second_scroll, EnemyView::scrolled, HitAward::paid, false,
     EnemyDraw::list_a, 0x280, 0x6257, {}, 0, {}, {points, normal_colour, debris, debris, sound, destroy}},
    {&enemy_update_17486<version_us>, EnemyMove::motion_script, EnemyView::scrolled, HitAward::none, true,
     EnemyDraw::emit_sprite, 0x130, 0x6234, {}, 1, {}, {points, pickup, sound, destroy}},
    {&enemy_update_17b3e<version_us>, EnemyMove::motion_script, EnemyView::scrolled, HitAward::paid, false,
     EnemyDraw::list_a, 0x280, 0x6257, {}, 0,
     {{0x18014504, 0x0C0A, 0xF8400500}, {0x18014505, 0x0C0A, 0xF77FFB40}, {0x18014508, 0x0C0A, 0xFFC00480},
      {0x1801450A, 0x0C0A, 0xFF3FFBC0}, {0x1801450E, 0x0C0A, 0x078004C0}, {0x1801450C, 0x0C0A, 0x093FFAC0}},
     {points, sound, normal_colour, debris, debris, blasts, stop}},
};
const char* const plain_names[][2] = {{"16756 alive", "16756 kill"}, {"16920 alive", "16920 kill"},
                                      {"16A38 alive", "16A38 kill"}, {"17486 alive", "17486 kill"},
                                      {"17B3E alive", "17B3E kill"}};

// The craft drawn in sixteen directions, as 0x13E1E draws itself.
const Craft16 craft_13e1e{.body_code = 0x31CA, .second_code = 0x3136, .ground_code = 0x31DE,
                          .second_offsets = craft16_second_offsets};
const Call draw_craft = [](u32, u32 b) { draw_craft16<version_us>(b, craft_13e1e); };

std::vector<CycleCase> craft_cases() {
  // Both frames: move.b 3(a0),d0 of the low attribute and move.b 27(a0),d1
  // of the direction, jsr to sprite_for_direction16; two byte moves of the
  // attribute from d0 into the entries, the position long entry to entry
  // (move.l 6(a0),6(a1)), add.w d0,d0, addi.w #imm,d0 and move.w of the code,
  // jsr to the list; btst #0,frame_count+1 (abs.l), beq.
  const Cost head = cost::move_w_dr * 2 + cost::jsr_a + cost::move_w_rd * 2 + cost::move_l_dd + cost::alu_w_rr +
                    cost::alu_w_mr + cost::move_w_rd + cost::jsr_a + cost::btst_a + cost::bcc_taken;
  const Call head_services = [](u32, u32 b) {
    (void)sprite_for_direction16<version_us>(rd(body_attributes_low, b), rd(body_direction, b));
    (void)queue_draw_entry_b(b);
  };
  return {
      // Even: lea of the pairs, the pair's two words by the code's index
      // (move.w d8(a1,d1.w) twice), jsr to move_back_by_offset; lsr #1,
      // addi.w #imm,d0, move.w of the second code, jsr to the list.
      {"draw_craft16, even frame",
       [=] {
         return step(frame_count_at(2), draw_craft, [=](u32 s, u32 b) {
           head_services(s, b);
           (void)move_back_by_offset(b + body_entry_size, 0, 0);
           (void)queue_draw_entry_b(b + body_entry_size);
         });
       },
       (head + cost::lea_a + cost::move_w_xr * 2 + cost::jsr_a + cost::shift_w_by(1) + cost::alu_w_mr +
        cost::move_w_rd + cost::jsr_a)
           .cycles},
      // Odd: move.w #$20,d0, move.b 27(a0),d1, jsr to sprite_for_direction16;
      // lsr #1, addi.w #imm,d0; the position (move.w 6(a0) and 8(a0)) and the
      // size (move.w #imm); jsr to probe_stage_map.
      {"draw_craft16, odd frame",
       [=] {
         return step(frame_count_at(3), draw_craft, [=](u32 s, u32 b) {
           head_services(s, b);
           const DirectionSprite ground = sprite_for_direction16<version_us>(0x20, rd(body_direction, b));
           (void)probe_stage_map<version_us>(rd(body_x, b), rd(body_y, b), static_cast<u16>(0x3F00 | ground.attribute),
                                             static_cast<u16>((ground.code >> 1) + 0x31DE), 0x0101);
         });
       },
       (head + cost::move_w_mr + cost::move_w_dr + cost::jsr_a + cost::shift_w_by(1) + cost::alu_w_mr +
        cost::move_w_dr * 2 + cost::move_w_mr + cost::jsr_a)
           .cycles},
      // 0x13E1E in view without hits, its homing over and its shot not due:
      // the blast test (btst, beq); jsr and bcc of the near view test; the hit
      // test's head and move.b #colour,2(a0); jsr to the move; tst.w 36(a5) of the homing time, beq; subq.b
      // #1,30(a0) of the fire timer, bne; the craft's picture (a step of its own).
      {"13E1E alive",
       [=] {
         return step(byte_at(fire_timer, 5), [](u32 s, u32 b) { enemy_update_13e1e<version_us>(s, b); },
                     [](u32 s, u32 b) {
                       (void)is_off_screen_near(b);
                       move_record_by_heading(b);
                       draw_craft(s, b);
                     });
       },
       (test_bit + cost::jsr_a + cost::bcc_taken + hits_read + cost::move_w_md + cost::jsr_a + cost::tst_w_d +
        cost::bcc_taken + cost::addq_w_d + cost::bcc_taken)
           .cycles},
  };
}

// 0x14574 by case, on its motion script in the scrolled view.
std::vector<CycleCase> enemy_14574_cases() {
  const Update update = &enemy_update_14574<version_us>;
  const Call run = [update](u32 s, u32 b) { update(s, b); };
  const Call services = [](u32 s, u32 b) {
    (void)run_motion_script(s, b);
    u32 s1 = 0, s2 = 0;
    (void)is_off_screen_scrolled(b, s1, s2);
    emit_sprite(b);
  };
  const Call skipping = [](u32 s, u32) { ram_write16(s + 30, 0); };
  const Call in_step = [](u32 s, u32 b) {
    ram_write16(s + 30, 20);
    ram_write16(b + 28, 5);
  };
  const Call step_ends = [](u32 s, u32 b) {
    ram_write16(s + 30, 20);
    ram_write16(b + 28, 0);
  };
  // The blast test (btst, beq); jsr to the motion script; jsr and bcc of the
  // view test; the hit test without hits (its head, move.b #$2E,2(a0));
  // tst.w 30(a5) of the skip word, beq; ...; jsr to emit_sprite.
  const Cost head = test_bit + cost::jsr_a * 2 + cost::bcc_taken + hits_read + cost::move_w_md + cost::tst_w_d +
                    cost::bcc_taken;
  // In a step: subq.w #1,28(a0) of its frames, bcc; the two shot requests
  // (bclr #n,d16(a5), beq each).
  const Cost stepping = cost::addq_w_d + cost::bcc_taken + (cost::bset_d + cost::bcc_taken) * 2;
  // The next step: addq.w #1,32(a5), cmpi.w #11,32(a5), bne; the duration
  // (move.w 32(a5),d0, add.w d0,d0, move.w (a1,d0.w) of the word, move.w
  // into the entry), the shot steps' tests (cmpi.w #6,d0 and #7,d0, bne
  // each); the frame row (bset, lea, lsl #3, move.w (a1)+ twice and move.l
  // (a1)+ into the entry).
  const Cost next = cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken + cost::move_w_dr + cost::alu_w_rr +
                    cost::move_w_xr + cost::move_w_rd + cost::alu_w_mr * 2 + cost::bcc_taken * 2 + cost::bset_d +
                    cost::lea_a + cost::shift_w_by(3) + cost::move_w_id * 2 + cost::move_l_id;
  return {
      // A skip frame: subq.w #1,30(a5) of the skip word (0 to $FFFF).
      {"14574 alive, skip frame", [=] { return step(skipping, run, services); },
       (head + cost::addq_w_d + cost::jsr_a).cycles},
      {"14574 alive, in a step", [=] { return step(in_step, run, services); }, (head + stepping + cost::jsr_a).cycles},
      {"14574 alive, next step", [=] { return step(step_ends, run, services); },
       (head + stepping + next + cost::jsr_a).cycles},
      // The kill: the hit test's head, andi.b #$E7,(a0), jsr to award_hit,
      // eori.b #$31,2(a0); tst.w and bmi of the health; the points (move.l
      // d16(An),d0 as award_kill_points charges it, jsr), the sound (move.w
      // #imm, jsr), clr.w +18, move.l of the mode and jsr to destroy_object.
      {"14574 kill",
       [=] {
         return step(then(hit_by_p1, word_at(body_health, 0xFFF0)), run, [](u32 s, u32 b) {
           (void)run_motion_script(s, b);
           u32 s1 = 0, s2 = 0;
           (void)is_off_screen_scrolled(b, s1, s2);
           wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) & ~0x18));
           award_hit<version_us>(0x10, b);
           award_kill(0x10, 0x260);
           sound_request<version_us>(0x6234);
           wr(body_scroll_step_offset, b, u16{0});
           (void)destroy_object<version_us>(0, b, s);
         });
       },
       (test_bit + cost::jsr_a * 2 + cost::bcc_taken + hits_read + cost::alu_w_mi + cost::alu_w_md + cost::jsr_a +
        cost::tst_w_d + cost::bcc_taken + cost::move_l_dr + cost::jsr_a + cost::move_w_mr + cost::jsr_a +
        cost::clr_w_d + cost::move_l_mr + cost::jsr_a)
           .cycles},
  };
}

std::vector<CycleCase> cases() {
  std::vector<CycleCase> c = blast_cases();
  for (CycleCase& s : enemy_14574_cases()) c.push_back(std::move(s));
  for (CycleCase& s : craft_cases()) c.push_back(std::move(s));
  for (u32 k = 0; k < std::size(plain_types); k++) {
    const PlainType& t = plain_types[k];
    c.push_back({plain_names[k][0], [&t] { return plain_frame_cycles::alive_own(t); },
                 plain_frame_cycles::alive_charges(t)});
    c.push_back({plain_names[k][1], [&t] { return plain_frame_cycles::kill_own(t); },
                 plain_frame_cycles::kill_charges(t)});
  }
  for (CycleCase& s : step_cases()) c.push_back(std::move(s));
  return c;
}

class Cycles : public testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, EachCaseChargesItsInstructions) { EXPECT_EQ(GetParam().measure(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Routines, Cycles, testing::ValuesIn(cases()),
                         [](const auto& info) { return cycle_case_name(info.param); });

}  // namespace enemies2_cycles_test
