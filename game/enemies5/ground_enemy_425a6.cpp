// Game program (US): the enemy 0x425A6, two sprites on the second scroll with
// no motion and no guns. It flashes when hit; shot down it pays 800 points,
// leaves its remains, starts one blast object and blows up both sprites. It
// ends at the view's edge, or once neither blast has an attribute word left.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

constexpr FlashPart colours[2] = {{0, 0x2F, 0x30}, {1, 0x38, 0x27}};
constexpr GroundWreck remains{0x3210, 0x10BB, 0x0404, 0xF900, 0xF800};
constexpr BlastObject blast[1] = {{0x18016504, 0x0A29, 0x01000600}};

template <int V>
void shot_down_425a6(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x800);
  leave_wreck<V>(body, remains);
  blast_sound<V>(0x6234);
  start_blast_table(body, {blast, 1});
  blast_in_place<V>(slot, body);
  blast_in_place<V>(slot, entry_at(body, 1));
}

}  // namespace

template <int V>
void enemy_init_4254a(u32 slot, u32 body) {
  load_type_template(slot, body, rom_address<V>(0x4256E));
  place_object(slot, body);
  // The Japanese set-up also puts entry 1 on entry 0.
  if constexpr (V == version_jp) {
    wr(body_position, entry_at(body, 1), rd(body_position, body));
    charge(cost::move_l_dr + cost::move_l_rd);
  }
  charge(cost::move_w_ar);
  lower_by(body, 0, body_byte_31, rd(rank_effective));
}
KV_US(enemy_init_4254a);
KV_JP(enemy_init_4254a);

template <int V>
void enemy_update_425a6(u32 slot, u32 body) {
  if (live_blasts_play<V>(slot, body, 2)) return;
  if (follow_and_leave(slot, body, false)) return;
  const u8 hits = flash_parts<V>(body, {colours, 2}, 0);
  if (hits != 0 && shot_down(body)) return shot_down_425a6<V>(slot, body, hits);
  charge(cost::jsr_a);
  emit_sprite(body);
  place_entry_at(body, 1, 0xFE000000);  // x - 0x200
  charge(cost::jsr_a);
  emit_sprite(entry_at(body, 1));
}
KV_US(enemy_update_425a6);
KV_JP(enemy_update_425a6);
