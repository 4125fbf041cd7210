// A made-up 8x8 font in ROM region 4 for the menu's drawing tests, and a reader
// of the text it draws.
//
// Every glyph holds, by tile row r and tile column k:
//   r 0, k 7: pen 15 (the glyph's mark, at its top-left screen pixel);
//   r 1, k 0..6: pen 1 where bit k of the character's code is set;
//   r 2, k 0..7: pens 1..8;  r 3, k 0..6: pens 9..15.
#pragma once
#include <string>
#include <vector>

#include "board/types.h"

void menu_font_install();
void menu_font_remove();

struct SeenText {
  i32 x = -1;                // the first glyph's column pixel, -1 when none
  std::string text;          // gaps of whole characters read as blanks
  std::vector<u32> colours;  // each glyph's colour (blanks 0)
};
// The glyphs whose top row is y, read at scale 1, in a frame of the given width.
SeenText menu_font_read(const u32* frame, i32 y, i32 width = 240);
