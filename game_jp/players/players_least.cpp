// Least forms of the Japanese players' task routines (p1_ship_task_jp,
// p2_ship_task_jp) and of ship_hit_test_jp.
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(p1_ship_task)
KV_LEAST_TASK_JP(p2_ship_task)

template <>
void ship_hit_test<version_jp>(u32) {
  charge(cost::rts);
}
