// The leak check of a program built with AddressSanitizer.
#pragma once

// Checks for leaks now, once, instead of at the exit; nothing in a build without
// the sanitizer. The host calls it before it closes SDL, while the libraries SDL
// loaded are still there: closing SDL unloads a graphics driver, and what the
// driver keeps would then count as leaked, from no library that can be named.
void platform_check_leaks();
