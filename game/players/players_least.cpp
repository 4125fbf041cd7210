// Game program (US): the players' ships, in its least form: the ship overlay
// returns at once.
#include "game/players/players.h"

void draw_ship_overlay(u32, u32, u32) { charge(cost::rts); }
