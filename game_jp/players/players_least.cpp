// Least forms of the Japanese players' task routines (p1_ship_task_jp,
// p2_ship_task_jp, items_and_bullets_task_jp), of ship_hit_test_jp and of
// the item popups' drawing (draw_item_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(p1_ship_task)
KV_LEAST_TASK_JP(p2_ship_task)
KV_LEAST_TASK_JP(items_and_bullets_task)

template <>
void ship_hit_test<version_jp>(u32) {
  charge(cost::rts);
}

template <>
void draw_item<version_jp>(u32) {
  charge(cost::rts);
}
