/*
 * Resets the sprite output on the fiber and turns what the drawing code leaves in sprite RAM into
 * comparable values. new_frame puts the bank's start and its write pointer at one address, and
 * emitted later walks from there to wherever the pointer has moved. The two request lists are
 * walked by their marks instead.
 */
#include "support/draw_fixture.h"

#include <iomanip>

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace draw_fixture {

namespace {

constexpr u32 bank1 = 0x504000;

Sprite read_entry(u32 entry) {
  using game_rom::sprite_word;
  return Sprite{sprite_word(entry), sprite_word(entry + 2), sprite_word(entry + 4), sprite_word(entry + 6),
                sprite_word(entry + 8)};
}

std::vector<Sprite> read_list(u32 base) {
  std::vector<Sprite> out;
  // A request is a mark word and then the five sprite words, hence p + 2; the first word without
  // the mark ends the list, so an unmarked first word gives an empty one.
  for (u32 p = base; (game_rom::sprite_word(p) & draw_request_mark) != 0; p += sprite_entry_size)
    out.push_back(read_entry(p + 2));
  return out;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Sprite& s) {
  return os << std::hex << "{" << s.attribute << " " << s.code << " " << s.x << " " << s.y << " " << s.size
            << "}" << std::dec;
}

void start(const TestRom& rom) {
  on_fiber::start(rom);
  new_frame();
}

void new_frame() {
  on_fiber::run([] {
    wr(sprite_bank_start, bank1);
    wr(sprite_write_pointer, bank1);
    reset_draw_lists();
  });
}

std::vector<Sprite> emitted() {
  std::vector<Sprite> out;
  for (u32 e = bank1; e < rd(sprite_write_pointer); e += sprite_entry_size) out.push_back(read_entry(e));
  return out;
}

std::vector<Sprite> list_a() { return read_list(draw_list_a_base); }
std::vector<Sprite> list_b() { return read_list(draw_list_b_base); }

void put_words(u32 record, const std::vector<u16>& w) {
  for (u32 k = 0; k < w.size(); k++) ram_write16(record + 2 * k, w[k]);
}

std::vector<u16> words(u32 record, u32 count) {
  std::vector<u16> out;
  for (u32 k = 0; k < count; k++) out.push_back(ram_read16(record + 2 * k));
  return out;
}

}  // namespace draw_fixture
