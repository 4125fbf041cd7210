#include "support/plain_frame_cycles.h"

#include "game/draw/draw.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "support/still_cycles.h"

namespace plain_frame_cycles {

namespace {

namespace sc = still_cycles;

void move(const PlainType& t, u32 slot, u32 body) {
  u32 step = 0;
  switch (t.move) {
    case EnemyMove::second_scroll:
      follow_second_scroll(body, step);
      return;
    case EnemyMove::motion_script:
      (void)run_motion_script(slot, body);
      return;
    case EnemyMove::motion_keeping_step:
      move_keeping_step(slot, body);
      return;
  }
}

void view(const PlainType& t, u32 body) {
  u32 s1 = 0, s2 = 0;
  if (t.view == EnemyView::scrolled_tall) {
    (void)is_off_screen_scrolled_tall(body);
  } else {
    (void)is_off_screen_scrolled(body, s1, s2);
  }
}

void draw(const PlainType& t, u32 body) {
  if (t.draw == EnemyDraw::emit_sprite) {
    emit_sprite(body);
  } else if (t.draw == EnemyDraw::list_a) {
    (void)queue_draw_entry_a(body);
  } else {
    (void)queue_draw_entry_b(body);
  }
}

// The services of one kill step, with the writes that later services see.
void kill_step(const PlainType& t, KillStep s, u32 slot, u32 body) {
  switch (s) {
    case KillStep::points:
      award_kill(0x10, t.points);
      return;
    case KillStep::wreck:
      (void)alloc_pool30<version_us>(2, body, u32{t.wreck.attribute} << 16 | t.wreck.code, t.wreck.size,
                                     u32{t.wreck.x_offset} << 16 | t.wreck.y_offset);
      return;
    case KillStep::pickup:
      drop_pickup(t.pickup, body);
      return;
    case KillStep::debris:
      spawn_debris_burst<version_us>(body);
      return;
    case KillStep::sound:
      sound_request<version_us>(t.sound);
      return;
    case KillStep::blasts:
      spawn_blast_objects(body, t.blasts.data(), static_cast<u32>(t.blasts.size()));
      return;
    case KillStep::destroy:
      wr(body_scroll_step_offset, body, u16{0});
      (void)destroy_object<version_us>(0, body, slot);
      return;
    case KillStep::stop:
      (void)stop_and_blast<version_us>(body, slot);
      return;
    case KillStep::lift:
      wr(body_y, body, static_cast<u16>(rd(body_y, body) - 0x200));
      return;
    case KillStep::remains:
      (void)alloc_pool30<version_us>(t.remains, body, 0, 0, 0);
      return;
    case KillStep::normal_colour:
    case KillStep::drift:
      return;
  }
}

}  // namespace

u64 alive_own(const PlainType& t) {
  return sc::less(
      2, {}, [&t](u32 s, u32 b) { t.update(s, b); },
      [&t](u32 s, u32 b) {
        move(t, s, b);
        view(t, b);
        draw(t, b);
      });
}

u64 kill_own(const PlainType& t) {
  const sc::Call hit = [](u32, u32 b) {
    wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | 0x10));
    wr(body_health, b, u16{0xFFF0});
  };
  return sc::less(2, hit, [&t](u32 s, u32 b) { t.update(s, b); },
                  [&t](u32 s, u32 b) {
                    move(t, s, b);
                    view(t, b);
                    wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) & ~0x18));
                    if (t.award != HitAward::none) award_hit<version_us>(t.award == HitAward::paid ? 0x10 : 0, b);
                    for (const KillStep s2 : t.kill) kill_step(t, s2, s, b);
                  });
}

namespace {

// The frame's head: the blast test not taken (btst #8, beq), jsr to the
// movement (move_keeping_step is a service of its own), jsr to the view test
// and bcs; the colours from the entry (move.b 28(a0) and 29(a0) into
// registers) for the types that keep them there.
u32 head(const PlainType& t) {
  const Cost moving = t.move == EnemyMove::motion_keeping_step ? Cost{} : cost::jsr_a;
  const Cost colours = t.colours_in_entry ? cost::move_w_dr * 2 : Cost{};
  return (cost::btst_d + cost::bcc_taken + cost::jsr_a + cost::bcc_taken).cycles + moving.cycles + colours.cycles;
}

// The normal colour into the attribute byte: move.b d?,2(a0) from the colour
// held in a register, or move.b #colour,2(a0).
Cost normal_colour_store(const PlainType& t) { return t.colours_in_entry ? cost::move_w_rd : cost::move_w_md; }

// A kill step's own instructions (the services are the twin's).
Cost step_charge(const PlainType& t, KillStep s) {
  switch (s) {
    case KillStep::points:  // move.l of the points, jsr award_kill
      return cost::move_l_dr + cost::jsr_a;
    case KillStep::wreck:  // moveq of the kind, move.l #imm of the picture long and offsets long, move.w #imm of the size, jsr
      return cost::moveq + cost::move_l_mr * 2 + cost::move_w_mr + cost::jsr_a;
    case KillStep::normal_colour:
      return normal_colour_store(t);
    case KillStep::drift:  // move.w #imm,26(a0) of the speed and direction
      return cost::move_w_md;
    case KillStep::debris:  // jsr spawn_debris_burst
    case KillStep::stop:    // jsr stop_and_blast
      return cost::jsr_a;
    case KillStep::sound:  // move.w of the code, jsr sound_request
      return cost::move_w_mr + cost::jsr_a;
    case KillStep::destroy:  // clr.w +18, move.l of the mode, jsr destroy_object
      return cost::clr_w_d + cost::move_l_mr + cost::jsr_a;
    case KillStep::lift:  // subi.w #$200,8(a0) of y
      return cost::alu_w_md;
    case KillStep::remains:  // moveq of the kind, jsr alloc_pool30
      return cost::moveq + cost::jsr_a;
    case KillStep::pickup:  // drop_pickup and the blast objects are services of their own
    case KillStep::blasts:
      return Cost{};
  }
  return Cost{};
}

}  // namespace

// The hit test's head: move.b (a0),d1; andi.b #$18,d1; beq.
constexpr Cost hit_head = cost::move_w_ir + cost::alu_w_mr + cost::bcc_taken;

// In view without hits: the hit test's head and the normal colour, jsr to the
// draw, rts.
u32 alive_charges(const PlainType& t) {
  return head(t) + (hit_head + normal_colour_store(t) + cost::jsr_a + cost::rts).cycles;
}

// The kill: the hit test's head, andi.b #$E7,(a0) of the hits, jsr to
// award_hit when it pays or sounds, the flash (eor.b d?,2(a0) from the entry's
// byte held in a register, or eori.b #flash,2(a0)); tst.w 24(a0) and bmi of
// the health; the kill's steps; rts.
u32 kill_charges(const PlainType& t) {
  const Cost flash = t.colours_in_entry ? cost::alu_w_rd : cost::alu_w_md;
  u32 c = head(t) + (hit_head + cost::alu_w_mi + flash + cost::tst_w_d + cost::bcc_taken + cost::rts).cycles;
  if (t.award != HitAward::none) c += cost::jsr_a.cycles;
  for (const KillStep s : t.kill) c += step_charge(t, s).cycles;
  return c;
}

}  // namespace plain_frame_cycles
