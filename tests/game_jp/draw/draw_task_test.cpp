// The Japanese draw task beside the US one: the same pickups, target markers
// and bomb give the same sprites, frame after frame, with the tables read at
// the Japanese places; the ship select's shots; the fixed 0x1C fade's source.
#include <gtest/gtest.h>

#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"
#include "support/action_program.h"
#include "support/game_rom.h"

namespace draw_task_test {

using action_program::run;

constexpr u32 slot = 0x100DC2;  // slot 55
constexpr u32 body = 0x10E000;  // a marked body, outside every pool

// The tables the frame reads, the same data at each version's places: the
// point pickups' colours, the marker's shrink codes and box frames, the
// bomb's spark colours and flash frames.
void put_tables(GameRom& rom) {
  for (u32 k = 0; k < 3; k++) rom.put8(0x0089B2 + k, static_cast<u8>(0x21 + k));
  for (u32 k = 0; k < 6; k++) rom.put16(rom.at(0x0389CC) + 2 * k, static_cast<u16>(0x3E00 + k));
  for (u32 k = 0; k <= 10; k++) {
    const u32 r = rom.at(0x038ACC) + 10 * k;
    rom.put16(r, static_cast<u16>(0x3900 + k));
    rom.put16(r + 2, 0x0303);
    rom.put16(r + 4, static_cast<u16>(0xFA00 + k));
    rom.put16(r + 6, 0xFA00);
    rom.put16(r + 8, 2);
  }
  for (u32 j = 0; j < 4; j++) {
    const u32 f = 0x00BC82 + 8 * j;
    rom.put16(f, static_cast<u16>(0x6000 | j));
    rom.put16(f + 2, 0x0040);
    rom.put16(f + 4, 0x0080);
    rom.put16(f + 6, 0x0202);
  }
  for (u32 t = 0; t < 3; t++) rom.put8(0x00BB98 + t, static_cast<u8>(0x1A + t));
}

void put_words(u32 record, const std::vector<u16>& w) {
  for (u32 k = 0; k < w.size(); k++) ram_write16(record + 2 * k, w[k]);
}

template <int V>
void start(GameRom& rom) {
  if (V == version_us) action_program::start(rom);
  else action_program::start_jp(rom);
}

// The play: no ships, shots, effects or curtain (whose Japanese steps come
// later), a quiet stage.
void clear_play() {
  for (u32 a = play_object_ram.address; a < play_object_ram.end(); a += 2) ram_write16(a, 0);
  for (u32 s : {p1_ship, p2_ship}) put_words(s, std::vector<u16>(32, 0));
  wr(game_mode, u16{0});
  wr(ships_entry_pending, u16{1});
  wr(boss_flags, u8{0});
  wr(stage, u16{0});
  wr(scroll_base_step, u16{0x0010});
}

// One frame of the task into bank 1 with empty lists; gives what it put out:
// the bank's entries, then both lists' requests.
template <int V>
std::vector<u16> draw_frame() {
  std::vector<u16> out;
  run([&] {
    wr(sprite_bank_start, u32{0x504000});
    wr(sprite_write_pointer, u32{0x504000});
    reset_draw_lists();
    wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
    draw_task<V>(slot);
    for (u32 a = 0x504000; a < rd(sprite_write_pointer); a += 2) out.push_back(game_rom::sprite_word(a));
    for (u32 base : {draw_list_a_base, draw_list_b_base})
      for (u32 p = base; (game_rom::sprite_word(p) & draw_request_mark) != 0; p += sprite_entry_size)
        for (u32 w = 0; w < 8; w++) out.push_back(game_rom::sprite_word(p + 2 * w));
  });
  return out;
}

template <int V>
std::vector<std::vector<u16>> pickups_markers_and_bomb() {
  GameRom rom(V);
  put_tables(rom);
  start<V>(rom);
  run([] {
    clear_play();
    put_words(body, {0x8000, 0, 0, 0x1000, 0x1000});
    put_words(pickup_pool.at(0), {0x8000, 0x0530, 0x0C2E, 0x2000, 0x1000, 0x0101});  // a bee
    put_words(pickup_pool.at(1), {0x8001, 0x0530, 0x0385, 0x2400, 0x1800, 0x0101});  // point, out at once
    put_words(pickup_pool.at(2), {0x8002, 0x0530, 0x0385, 0x2800, 0x2000, 0x0101});  // point, on list A
    put_words(pickup_pool.at(3), {0x8004, 0x0530, 0x0C2E, 0x2C00, 0x2800, 0x0101});  // a bee on list A
    ram_write32(pair_queue.at(0), body);
    ram_write32(pair_queue.at(0) + 4, 0x00400080);
    // The bomb of ship type 0 with two entries, cut off by a body: sparks and the flash.
    wr(bomb_flags, u16{0x8000});
    wr(bomb_ship_type, u16{0});
    wr(bomb_stop_x, u16{0x2000});
    wr(bomb_stop_body, body);
    wr(bomb_flash_step, u16{0});
    for (u32 k : {1u, 2u}) put_words(bomb_pool.at(k), {0x8000, 0x0530, static_cast<u16>(0x0100 + k), 0x1000, 0x1000, 0x0101});
  });
  std::vector<std::vector<u16>> frames;
  for (u32 f = 0; f < 60; f++) frames.push_back(draw_frame<V>());
  return frames;
}

TEST(JapaneseDrawTask, TheSamePickupsMarkersAndBombGiveTheSameSprites) {
  const auto us = pickups_markers_and_bomb<version_us>();
  const auto jp = pickups_markers_and_bomb<version_jp>();
  ASSERT_EQ(us.size(), jp.size());
  bool shrink_drawn = false, box_drawn = false;
  for (u32 f = 0; f < us.size(); f++) {
    ASSERT_EQ(us[f], jp[f]) << "frame " << f;
    for (u16 w : jp[f]) {
      shrink_drawn |= w >= 0x3E00 && w <= 0x3E05;
      box_drawn |= w >= 0x3900 && w <= 0x390A;
    }
  }
  // The marker shrank and reached its box, with codes from the moved tables.
  EXPECT_TRUE(shrink_drawn);
  EXPECT_TRUE(box_drawn);
}

// In the ship select every live shot loses bit 5 of its attribute's low byte,
// whatever its kind.
template <int V>
std::vector<u8> ship_select_shots() {
  GameRom rom(V);
  start<V>(rom);
  run([] {
    clear_play();
    wr(game_mode, u16{mode_ship_select});
    for (u32 k : {0u, 40u, 65u}) put_words(player_shot_pool.at(k), {0x8013, 0x0231, 0x9001, 0x1000, 0x1000, 0x0101});
    put_words(player_shot_pool.at(7), {0x8016, 0x0231, 0x9006, 0x1000, 0x1000, 0x0101});
  });
  draw_frame<V>();
  std::vector<u8> low;
  for (u32 k : {0u, 40u, 65u, 7u, 8u}) low.push_back(ram_read8(player_shot_pool.at(k) + 3));
  return low;
}

TEST(JapaneseDrawTask, TheShipSelectClearsBitFiveOfEveryLiveShot) {
  const std::vector<u8> expected = {0x11, 0x11, 0x11, 0x11, 0x00};
  EXPECT_EQ(ship_select_shots<version_us>(), expected);
  EXPECT_EQ(ship_select_shots<version_jp>(), expected);
}

template <int V>
u32 fixed_fade_source() {
  GameRom rom(V);
  start<V>(rom);
  run([] { start_palette_fade_1c_fixed<V>(); });
  return rd(fade_source);
}

TEST(JapaneseFadeStarts, TheFixedFadeHandsOnTheMovedRangeTable) {
  EXPECT_EQ(fixed_fade_source<version_us>(), 0x28AA4u);
  EXPECT_EQ(fixed_fade_source<version_jp>(), 0x28A86u);
}

}  // namespace draw_task_test
