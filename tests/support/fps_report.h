// One report of the FPS meter, made on its test clock, so that its three texts
// and its figures are there for what shows them.
#pragma once

// Two host frames one second apart; the clock is SDL's again afterwards.
void fps_test_report();
