// Game-mode services that the test menu calls, until the game-mode subsystem
// gives them their full forms (their declarations then belong in modes.h).
#pragma once
#include "board/m68k_prelude.h"

// True until it sees the service input released; then sets service_latch.
bool service_switch_held();
template <int V>
[[noreturn]] void select_input_test();
template <int V>
[[noreturn]] void select_settings_screen();
template <int V>
[[noreturn]] void select_sound_test();
