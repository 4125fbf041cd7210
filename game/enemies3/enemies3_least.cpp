// Game program (US): enemies, third block, in its least form: the object routines
// return at once, so that the object runner reaches every type; the full
// routines replace them.
#include "game/enemies3/enemies3.h"

void enemy_init_1c91e_common(u32, u32) { charge(cost::rts); }

void enemy_init_19434(u32, u32) { charge(cost::rts); }
void enemy_update_194a8(u32, u32) { charge(cost::rts); }
void enemy_init_19988(u32, u32) { charge(cost::rts); }
void enemy_update_19a64(u32, u32) { charge(cost::rts); }
void enemy_init_1a1b8(u32, u32) { charge(cost::rts); }
void enemy_update_1a668(u32, u32) { charge(cost::rts); }
void enemy_init_1b10a(u32, u32) { charge(cost::rts); }
void enemy_update_1b17a(u32, u32) { charge(cost::rts); }
void enemy_update_1b1ec(u32, u32) { charge(cost::rts); }
void enemy_update_1b2be(u32, u32) { charge(cost::rts); }
void enemy_update_1b47a(u32, u32) { charge(cost::rts); }
void enemy_update_1b4e6(u32, u32) { charge(cost::rts); }
void enemy_update_1b6ee(u32, u32) { charge(cost::rts); }
void enemy_update_1ba3a(u32, u32) { charge(cost::rts); }
void enemy_update_1babc(u32, u32) { charge(cost::rts); }
void enemy_init_1bbb6(u32, u32) { charge(cost::rts); }
void enemy_update_1bc62(u32, u32) { charge(cost::rts); }
void enemy_init_1be96(u32, u32) { charge(cost::rts); }
void enemy_update_1bf3c(u32, u32) { charge(cost::rts); }
void enemy_init_1c268(u32, u32) { charge(cost::rts); }
void enemy_update_1c31c(u32, u32) { charge(cost::rts); }
void enemy_init_1c5ae(u32, u32) { charge(cost::rts); }
void enemy_update_1c604(u32, u32) { charge(cost::rts); }
void enemy_update_1c91e(u32, u32) { charge(cost::rts); }
void enemy_init_1cb14(u32, u32) { charge(cost::rts); }
void enemy_update_1cb68(u32, u32) { charge(cost::rts); }
void enemy_init_1ccde(u32, u32) { charge(cost::rts); }
void enemy_init_1cd44(u32, u32) { charge(cost::rts); }
void enemy_update_1cdac(u32, u32) { charge(cost::rts); }
