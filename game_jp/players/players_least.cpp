// Least forms of the Japanese players' task 57 (items_and_bullets_task_jp)
// and of the item popups' drawing (draw_item_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(items_and_bullets_task)

template <>
void draw_item<version_jp>(u32) {
  charge(cost::rts);
}
