// Game program (US): update 0x0ECEA, the item carrier: a body on its motion
// script with two turrets that aim at the two players in turn and fire
// three-shot bursts, an animated fourth entry and a map sprite. Shot down it
// drops one power-up, or two with both ships in play, and blows up; it holds a
// token of map_cell_flags and gives it back at either end.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/objects.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"

namespace {

// Items dropped at x 0x5000 or more start from 0x4E00.
constexpr u16 item_x_limit = 0x5000, item_x = 0x4E00;

// The power-up, and a second one with both ships in play.
template <int V>
void items(u32, u32 body) {
  charge(cost::cmpi_w_d + cost::bcc_taken);
  if (rd(body_x, body) >= item_x_limit) {
    wr(body_x, body, item_x);
    charge(cost::move_w_md);
  }
  drop_item_of_kind<V>(0, body);
  Flags flags{};
  charge(cost::jsr_a);
  const u32 ships = ships_in_play(flags);
  charge(cost::alu_w_mr + cost::bcc_taken);
  if (ships == 3) drop_item_of_kind<V>(0, body);
}

// Its turrets: bursts of three shots 10 frames apart from x 0x2800 on. In the
// US program a hit also flashes gun 1 (its colour is the body's again by the
// frame's end, so only the kill's frame keeps it); the Japanese program leaves
// gun 1 alone.
template <int V>
constexpr u8 gun_1_flash = V == version_jp ? 0 : 0x1F;
template <int V>
constexpr TwinGunCarrier carrier{0x28, 0x37, gun_1_flash<V>, 3, 10, 3, 0x2800, false, true, &items<V>};

}  // namespace

template <int V>
void item_carrier_update_0ecea(u32 slot, u32 body) {
  twin_gun_carrier_frame<V>(slot, body, carrier<V>);
}
KV_US(item_carrier_update_0ecea);
KV_JP(item_carrier_update_0ecea);
