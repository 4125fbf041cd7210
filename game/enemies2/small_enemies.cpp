// Game program (US): the second block's small types, each the plain enemy frame
// with its values: three on the second scroll layer, three on their motion
// scripts. 0x17394 also keeps its velocity and changes picture while it moves;
// 0x17B3E, once its blast rests, makes the bodies of its tag hittable and ends.
// Their set-ups are the object runner's own (object_init_16728 and the rest).
#include "game/draw/draw.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"

namespace {

using enum KillStep;

// 0x17394: the picture's countdown; its step of the frame is kept in slot words +36 and +38.
constexpr Field<u16> picture_countdown{24};
constexpr Field<u8> code_low{5};  // the low byte of the sprite code

// While it moves, every third frame the other of two pictures (code bits 3 and 2).
void turn_picture(u32 slot, u32 body) {
  if (!moved_this_frame(slot)) return;
  const u16 left = rd(picture_countdown, slot);
  wr(picture_countdown, slot, static_cast<u16>(left - 1));
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  wr(picture_countdown, slot, u16{2});
  wr(code_low, body, static_cast<u8>(rd(code_low, body) ^ 0x08 ^ 0x04));
  charge(cost::move_w_md + cost::alu_w_md * 2);
}

constexpr BlastObject blasts_16920[] = {{0x18016504, 0x0A29, 0x01000600},
                                        {0x18016504, 0x0817, 0x00FFFA00},
                                        {0x18016504, 0x0C3A, 0xF9000600},
                                        {0x18016504, 0x0B07, 0xF8FFFA00}};
constexpr BlastObject blasts_17b3e[] = {{0x18014504, 0x0C0A, 0xF8400500}, {0x18014505, 0x0C0A, 0xF77FFB40},
                                        {0x18014508, 0x0C0A, 0xFFC00480}, {0x1801450A, 0x0C0A, 0xFF3FFBC0},
                                        {0x1801450E, 0x0C0A, 0x078004C0}, {0x1801450C, 0x0C0A, 0x093FFAC0}};

constexpr EnemyType type_16756{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled_tall, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x3F, .normal = 0x20, .draw = EnemyDraw::emit_sprite,
    .points = 0x150, .sound = 0x6234, .wreck = {0x2010, 0x0616, 0x0606, 0xF400, 0xF400}, .pickup = 0,
    .drift = 0x0808, .blasts = blasts_16756, .blast_count = 9, .kill_count = 9,
    .kill = {points, wreck, normal_colour, debris, debris, blasts, sound, drift, destroy},
    .before_draw = nullptr};
constexpr EnemyType type_16920{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled_tall, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x32, .normal = 0x2D, .draw = EnemyDraw::list_a,
    .points = 0x190, .sound = 0x6257, .wreck = {0x2D20, 0x063A, 0x0605, 0xF200, 0xF400}, .pickup = 0,
    .drift = 0, .blasts = blasts_16920, .blast_count = 4, .kill_count = 8,
    .kill = {points, wreck, normal_colour, debris, debris, sound, blasts, destroy},
    .before_draw = nullptr};
constexpr EnemyType type_16a38{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x36, .normal = 0x29, .draw = EnemyDraw::list_a,
    .points = 0x280, .sound = 0x6257, .wreck = {}, .pickup = 0, .drift = 0, .blasts = nullptr,
    .blast_count = 0, .kill_count = 6, .kill = {points, normal_colour, debris, debris, sound, destroy},
    .before_draw = nullptr};
constexpr EnemyType type_17394{
    .move = EnemyMove::motion_keeping_step, .view = EnemyView::scrolled, .award = HitAward::none,
    .colours_in_entry = true, .flash = 0, .normal = 0, .draw = EnemyDraw::emit_sprite,
    .points = 0x110, .sound = 0x6234, .wreck = {}, .pickup = 0, .drift = 0, .blasts = nullptr,
    .blast_count = 0, .kill_count = 4, .kill = {points, pickup, sound, destroy},
    .before_draw = turn_picture};
constexpr EnemyType type_17486{
    .move = EnemyMove::motion_script, .view = EnemyView::scrolled, .award = HitAward::none,
    .colours_in_entry = true, .flash = 0, .normal = 0, .draw = EnemyDraw::emit_sprite,
    .points = 0x130, .sound = 0x6234, .wreck = {}, .pickup = 1, .drift = 0, .blasts = nullptr,
    .blast_count = 0, .kill_count = 4, .kill = {points, pickup, sound, destroy},
    .before_draw = nullptr};
constexpr EnemyType type_17b3e{
    .move = EnemyMove::motion_script, .view = EnemyView::scrolled, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x3C, .normal = 0x23, .draw = EnemyDraw::list_a,
    .points = 0x280, .sound = 0x6257, .wreck = {}, .pickup = 0, .drift = 0, .blasts = blasts_17b3e,
    .blast_count = 6, .kill_count = 7, .kill = {points, sound, normal_colour, debris, debris, blasts, stop},
    .before_draw = nullptr};

}  // namespace

// The types that are the plain frame with their values alone.
#define KV_PLAIN_ENEMY(routine, values)       \
  template <int V>                            \
  void routine(u32 slot, u32 body) {          \
    enemy_frame<V>(slot, body, values);       \
  }                                           \
  KV_US(routine);                             \
  KV_JP(routine);

KV_PLAIN_ENEMY(enemy_update_16756, type_16756)
KV_PLAIN_ENEMY(enemy_update_16920, type_16920)
KV_PLAIN_ENEMY(enemy_update_16a38, type_16a38)
KV_PLAIN_ENEMY(enemy_update_17394, type_17394)
KV_PLAIN_ENEMY(enemy_update_17486, type_17486)

template <int V>
void enemy_update_17b3e(u32 slot, u32 body) {
  // The blast test calls the interpreter (jsr) rather than ending in it: the
  // frame goes on after the script's step.
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) {
    charge(cost::jsr_a);
    run_body_script<V>(slot, body, object_lock_word(slot));
    // A blast that came to rest (colour word 0) hands on to the bodies of its tag.
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, body) == 0) {
      charge(cost::jsr_a);
      expose_tagged_bodies(slot, body);
    }
    charge(cost::rts);
    return;
  }
  enemy_frame_alive<V>(slot, body, type_17b3e);
}
KV_US(enemy_update_17b3e);
KV_JP(enemy_update_17b3e);
