// Game program (US): the two targets fixed to the second scroll layer, each
// the plain enemy frame with its values: they follow the layer, end outside
// the tall view, flash when hit and are written straight into sprite RAM.
// 0x1B1EC leaves two debris bursts; 0x1BABC, lifted 8 pixels, a pickup, two
// remains, four blast objects and a drifting blast. Their set-ups are the
// object runner's own (object_init_1b1be and object_init_1ba8e).
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies3/enemies3.h"
#include "game/objects/objects.h"

namespace {

using enum KillStep;

constexpr BlastObject blasts_1babc[] = {{0x18016705, 0x040A, 0xF8000600},
                                        {0x18016805, 0x0305, 0x03FFF800},
                                        {0x18016802, 0x0B09, 0x02000400},
                                        {0x18016802, 0x0200, 0xF9FFFB40}};

constexpr EnemyType type_1b1ec{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled_tall, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x2B, .normal = 0x34, .draw = EnemyDraw::emit_sprite,
    .points = 0x110, .sound = 0x6234, .wreck = {}, .pickup = 0, .drift = 0, .blasts = nullptr,
    .blast_count = 0, .kill_count = 6, .kill = {points, normal_colour, debris, debris, sound, destroy},
    .before_draw = nullptr};
constexpr EnemyType type_1babc{
    .move = EnemyMove::second_scroll, .view = EnemyView::scrolled_tall, .award = HitAward::paid,
    .colours_in_entry = false, .flash = 0x36, .normal = 0x29, .draw = EnemyDraw::emit_sprite,
    .points = 0x1400, .sound = 0x6234, .wreck = {0x2910, 0x0D67, 0x0605, 0xF400, 0xF600}, .pickup = 1,
    .drift = 0x0808, .blasts = blasts_1babc, .blast_count = 4, .kill_count = 10,
    .kill = {points, lift, pickup, remains, wreck, normal_colour, blasts, sound, drift, destroy},
    .before_draw = nullptr, .remains = 6};

}  // namespace

template <int V>
void enemy_update_1b1ec(u32 slot, u32 body) {
  enemy_frame<V>(slot, body, type_1b1ec);
}
KV_US(enemy_update_1b1ec);
KV_JP(enemy_update_1b1ec);

template <int V>
void enemy_update_1babc(u32 slot, u32 body) {
  enemy_frame<V>(slot, body, type_1babc);
}
KV_US(enemy_update_1babc);
KV_JP(enemy_update_1babc);
