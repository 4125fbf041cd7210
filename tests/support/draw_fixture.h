// What the drawing routines put out: the entries of the sprite bank being
// built and the requests queued on the two draw lists, read back from sprite
// RAM, for tests that run the routines on the program fiber.
#pragma once
#include <ostream>
#include <vector>

#include "support/test_program.h"

namespace draw_fixture {

// Words 0-4 of a sprite entry (x and y in pixels), or of a queued request
// (x and y in 1/64 pixel, as queued).
struct Sprite {
  u16 attribute;
  u16 code;
  u16 x;
  u16 y;
  u16 size;
  bool operator==(const Sprite&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Sprite& s);

// Starts the program on the ROM with bank 1 being built and both lists empty.
void start(const TestRom& rom);
// Starts the next frame's output: bank 1 built from its start, lists emptied.
void new_frame();
// The entries emitted since the frame's start, in order.
std::vector<Sprite> emitted();
std::vector<Sprite> list_a();
std::vector<Sprite> list_b();
// A record's words from +0 in work RAM.
void put_words(u32 record, const std::vector<u16>& words);
std::vector<u16> words(u32 record, u32 count);

}  // namespace draw_fixture
