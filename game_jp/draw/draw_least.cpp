// Least forms of the Japanese draw subsystem's task routines (score_task_jp,
// stage_clear_task_jp) and of the draw task's callees not built yet: the
// effect pool, the ships' shadows, the player shots and the particles.
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(score_task)
KV_LEAST_TASK_JP(stage_clear_task)

template <>
void run_effect_pool<version_jp>() {
  charge(cost::rts);
}

template <>
void draw_player_shadows<version_jp>() {
  charge(cost::rts);
}

// A shot kind's frame: the shot stays as it is.
#define KV_LEAST_SHOT_KIND_JP(routine)       \
  template <>                                \
  void routine<version_jp>(u32, u16) {       \
    charge(cost::rts);                       \
  }
KV_LEAST_SHOT_KIND_JP(player_shot_kind0_update)
KV_LEAST_SHOT_KIND_JP(player_shot_kind1_update)
KV_LEAST_SHOT_KIND_JP(player_shot_kind2_update)
KV_LEAST_SHOT_KIND_JP(player_shot_kind3_update)
KV_LEAST_SHOT_KIND_JP(player_shot_kind4_update)
KV_LEAST_SHOT_KIND_JP(player_shot_kind5_update)

template <>
void spawn_particles<version_jp>(u16, u16, u32) {
  charge(cost::rts);
}
