// Game program (US): enemies, fourth block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies4/enemies4.h"

void enemy_init_1cf3e(u32, u32) { charge(cost::rts); }
void enemy_update_1cf9e(u32, u32) { charge(cost::rts); }
void large_item_carrier_init_1d1f0(u32, u32) { charge(cost::rts); }
void large_item_carrier_update_1d2e2(u32, u32) { charge(cost::rts); }
void enemy_init_1d774(u32, u32) { charge(cost::rts); }
void enemy_update_1d810(u32, u32) { charge(cost::rts); }
void enemy_init_1da94(u32, u32) { charge(cost::rts); }
void enemy_update_1db16(u32, u32) { charge(cost::rts); }
void enemy_init_1dcac(u32, u32) { charge(cost::rts); }
void enemy_update_1dd00(u32, u32) { charge(cost::rts); }
void enemy_init_1dd94(u32, u32) { charge(cost::rts); }
void enemy_update_1dde8(u32, u32) { charge(cost::rts); }
void enemy_init_1de82(u32, u32) { charge(cost::rts); }
void enemy_update_1def6(u32, u32) { charge(cost::rts); }
void enemy_init_1e038(u32, u32) { charge(cost::rts); }
void enemy_update_1e090(u32, u32) { charge(cost::rts); }
void enemy_init_1e1be(u32, u32) { charge(cost::rts); }
void enemy_update_1e258(u32, u32) { charge(cost::rts); }
void large_enemy_init_1e584(u32, u32) { charge(cost::rts); }
void large_enemy_update_1e6a2(u32, u32) { charge(cost::rts); }
void large_enemy_init_1ed50(u32, u32) { charge(cost::rts); }
void large_enemy_update_1ee20(u32, u32) { charge(cost::rts); }
void large_enemy_init_1f4b8(u32, u32) { charge(cost::rts); }
void large_enemy_update_1f620(u32, u32) { charge(cost::rts); }
void enemy_init_1fdbe(u32, u32) { charge(cost::rts); }
void enemy_init_1fdce(u32, u32) { charge(cost::rts); }
void boss_offset_tool_init(u32, u32) { charge(cost::rts); }
void boss_offset_tool_update(u32, u32) { charge(cost::rts); }
void enemy_init_1ff60(u32, u32) { charge(cost::rts); }
void enemy_update_1ffce(u32, u32) { charge(cost::rts); }
void enemy_init_201ca(u32, u32) { charge(cost::rts); }
void enemy_update_20276(u32, u32) { charge(cost::rts); }
void enemy_init_2030a(u32, u32) { charge(cost::rts); }
void enemy_update_203a8(u32, u32) { charge(cost::rts); }
void enemy_init_20514(u32, u32) { charge(cost::rts); }
void enemy_update_205b0(u32, u32) { charge(cost::rts); }
