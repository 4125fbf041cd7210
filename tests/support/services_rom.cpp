#include "support/services_rom.h"

#include "game/draw/draw.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"

namespace services_rom {

namespace {

// A body script of three kinds by its class: attributes, a drift and shifts,
// then the end; an end in its first step; pokes and a skipped command; a step
// of 65536 calls.
void put_script(GameRom& rom, u32 blast_class) {
  u32 p = rom.at(script(blast_class));
  const auto w = [&rom, &p](u16 word) {
    rom.put16(p, word);
    p += 2;
  };
  const u16 c = static_cast<u16>(blast_class);
  switch (blast_class % 4) {
    case 0:
      for (u16 word : {0x8004, 0x2500 | c, 0x8006, 0x0020 | c << 4, 0x800A, 0xFFF0, 0xFFF8, 0x8008, 0x0101, 2,
                       0x0600 | c})
        w(static_cast<u16>(word));
      for (u16 word : {0x8002, 0x800C, 0x0040, 0x800E, 0x0020, 3, 0x0610 | c}) w(static_cast<u16>(word));
      for (u16 word : {0x8000, 1, 0x0620 | c}) w(static_cast<u16>(word));
      break;
    case 1:
      for (u16 word : {0x8006, 0x0010, 0x8000, 1, 0x0630 | c}) w(static_cast<u16>(word));
      break;
    case 2:
      for (u16 word : {0x8004, 0x2600, 0x8016, 0x8006, 0x0034, 4, 0x0640 | c}) w(static_cast<u16>(word));
      for (u16 word : {0x8010, 0x001C, 0x1234, 0x8012, 0x001A, 0x0056, 2, 0x0650 | c}) w(static_cast<u16>(word));
      for (u16 word : {0x800C, 0xFFC0, 0x8000, 3, 0x0660 | c}) w(static_cast<u16>(word));
      break;
    default:
      for (u16 word : {0x8004, 0x2700, 0x8006, 0x0000, 0, 0x0670 | c}) w(static_cast<u16>(word));
      break;
  }
}

}  // namespace

void put_data(GameRom& rom) {
  bullet_rom::put_tables(rom);
  bullet_rom::put_pattern(rom, direction_kind, 0x8405, 0x2130, 0x0140);
  for (u32 i = 0; i < 0x100; i++) rom.put8(0x003C98 + i, static_cast<u8>(37 * i + 11));
  for (u32 i = 0; i < 128; i++) rom.put8(0x003EBE + i, static_cast<u8>(29 * i + 3));
  for (u32 i = 0; i < 64; i++) rom.put8(0x003F52 + i, static_cast<u8>((5 * i + 1) % 16));
  for (u32 i = 0; i < 128; i++) rom.put16(0x003FA8 + 2 * i, static_cast<u16>(0x1357 * i));
  // Blasts: the blink word and the script of each class.
  for (u32 c = 0; c < 16; c++) {
    rom.put16(rom.at(0x012DA0) + 2 * c, static_cast<u16>(c % 3 == 0 ? 0 : 0x0101 * (c % 3)));
    rom.put32(rom.at(0x012DC0) + 4 * c, rom.at(script(c)));
    put_script(rom, c);
  }
  // Effect templates of kinds 0-7 (18 bytes), event templates of kinds 0-5.
  for (u32 k = 0; k < 8; k++) {
    const u32 t = rom.at(0x030800 + 0x20 * k);
    rom.put32(rom.at(0x0366A6) + 4 * k, t);
    for (u32 w = 0; w < 9; w++) rom.put16(t + 2 * w, static_cast<u16>(0x0100 * k + 0x11 * w + 1));
  }
  for (u32 k = 0; k < 6; k++) {
    const u32 t = rom.at(0x030A00 + 0x10 * k);
    rom.put32(0x008C9E + 4 * k, t);
    for (u32 w = 0; w < 5; w++) rom.put16(t + 2 * w, static_cast<u16>(0x2200 + 0x10 * k + w));
  }
  // Debris records of kinds 0-15 and the codes of kinds 4 and 5.
  for (u32 k = 0; k < 16; k++) {
    const u32 r = rom.at(0x030C00 + 0x10 * k);
    rom.put32(rom.at(0x02E60C) + 4 * k, r);
    for (u32 w = 0; w < 5; w++) rom.put16(r + 2 * w, static_cast<u16>(0x3300 + 0x10 * k + w));
  }
  for (u32 i = 0; i < 8; i++) {
    rom.put16(rom.at(0x02E5EC) + 2 * i, static_cast<u16>(0x0440 + i));
    rom.put16(rom.at(0x02E5FC) + 2 * i, static_cast<u16>(0x0550 + i));
  }
  // Damage lists: {threshold, kind, parameter} words, then longs.
  u32 p = rom.at(word_damage_list);
  for (u32 v : {0x0050u, 1u, 0x0010u, 0x0010u, 0x0020u, 2u, 0x0008u, 0x0008u, 0x8000u}) {
    rom.put16(p, static_cast<u16>(v));
    p += 2;
  }
  p = rom.at(long_damage_list);
  rom.put32(p, 0x00020000);
  rom.put16(p + 4, 3);
  rom.put32(p + 6, 0x00040004);
  rom.put32(p + 10, 0x00010000);
  rom.put16(p + 14, 1);
  rom.put32(p + 16, 0);
  rom.put32(p + 20, 0x80000000);
  for (u32 i = 0; i < 16; i++) rom.put32(rom.at(part_offsets) + 4 * i, 0x00400020u * i);
  // The stage map: stage 0 without a test, stages 1-4 the four tests.
  rom.put32(0x008096, layer1_map);
  rom.put32(0x008096 + 4, layer1_map);
  const u32 tests[5] = {0x007870, 0x007836, 0x007868, 0x007886, 0x007894};
  for (u32 s = 0; s < 5; s++) {
    rom.put16(0x007846 + 2 * s, s == 0 ? 0 : 1);
    rom.put32(0x007850 + 4 * s, tests[s]);
  }
  for (u32 s = 0; s < 16; s++) {
    rom.put8(0x007CB8 + s, static_cast<u8>(s & 0x0C));
    rom.put16(0x007CC8 + 2 * s, static_cast<u16>(0x0800 + s));
  }
  // Sounds 0x33 and 0x34: a phrase of 4 frames, a wait, the stop.
  for (u32 n : {0x33u, 0x34u}) rom.put32(0x001304 + 4 * n, 0x060800);
  const u16 sound[] = {0x0001, 0x0004, 0x0003, 0x0003, 0x0006, 0x0009};
  for (u32 i = 0; i < 6; i++) rom.put16(0x060800 + 2 * i, sound[i]);
  for (u32 k = 0; k < 16; k++) rom.put16(0x003946 + 2 * k, static_cast<u16>(0x10 * k));
}

void new_output() {
  wr(sprite_bank_start, u32{0x504000});
  wr(sprite_write_pointer, u32{0x504000});
  reset_draw_lists();
}

u16 output_sum() {
  u16 sum = 0;
  for (u16 w : board_memory.sprite_ram) sum = static_cast<u16>(sum * 3 + w);
  return sum;
}

void colour_map() {
  for (u32 a = 0; a < 0x1000; a += 4) {
    const u16 group = static_cast<u16>(0x22 + (a / 4) % 0x1A);
    bus_write16(layer1_map + a, static_cast<u16>(0xC000 | group << 8 | 0xFF), lane_word);
    bus_write16(layer1_map + a + 2, static_cast<u16>(0x0100 + a / 4), lane_word);
  }
}

}  // namespace services_rom
