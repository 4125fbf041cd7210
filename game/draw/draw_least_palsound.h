// Drawing services that the coin, credit and test-menu routines call, until
// the drawing subsystem gives them their full forms (their declarations then
// belong in draw.h).
#pragma once
#include "board/m68k_prelude.h"

void draw_credits_p1();
void draw_credits_p2();
// The credit caption at the lower place, then the count; the count is kept up
// to date from then on.
void show_credits_left();
// The credit caption at the raised place, then the count; the count is kept
// up to date from then on.
void show_credits_right();
