// The one board this program emulates.
#include "board/auto_coin.h"
#include "board/board.h"
#include "board/romset.h"
#include "board/sound.h"
#include "board/video.h"

namespace {

// Order matters: the watchdog word comes before the video registers of its page.
const BusRegion korvalis_regions[] = {
    {0x000000, 0x080000, bus_rom, 0, 0, 0},             // program ROM
    {0x100000, 0x110000, bus_ram, 0, 0, 0},             // work RAM
    {0x200000, 0x208000, bus_vram, 1, 0, 0},            // vram_layer1
    {0x300000, 0x308000, bus_vram, 0, 0, 0},            // vram_layer0
    {0x400000, 0x408000, bus_vram, 2, 0x2000, 0x3FFF},  // vram_layer2, 16 KB mirrored
    {0x500000, 0x510000, bus_sprite_ram, 0, 0, 0},      // sprite_ram
    {0x600000, 0x600006, bus_layer_ctrl, 1, 0, 0},      // layer 1's control words
    {0x700000, 0x700006, bus_layer_ctrl, 0, 0, 0},      // layer 0's control words
    {0x800000, 0x800006, bus_layer_ctrl, 2, 0, 0},      // layer 2's control words
    {0x900078, 0x90007A, bus_ignored, 0, 0, 0},         // watchdog
    {0x900000, 0x900080, bus_video_regs, 0, 0, 0},      // video_regs and irq_cause
    {0xA08000, 0xA09000, bus_palette, 0, 0, 0},         // palette_ram
    {0xB00000, 0xB00004, bus_adpcm, 0, 0, 0},           // adpcm0
    {0xB00010, 0xB00014, bus_adpcm, 1, 0, 0},           // adpcm1
    {0xB00020, 0xB00030, bus_sample_bank, 0, 0, 0},     // sample_bank
    {0xC00000, 0xC00002, bus_input_port, 0, 0, 0},      // port 1
    {0xC00002, 0xC00004, bus_input_port, 1, 0, 0},      // port 2
    {0xD00000, 0xD00002, bus_eeprom_ctrl, 0, 0, 0},     // eeprom_ctrl
};

}  // namespace

const BoardDescription korvalis_board = {
    "korvalis",
    korvalis_regions,
    sizeof korvalis_regions / sizeof korvalis_regions[0],
    &korvalis_romset_description,
    &korvalis_video_config,
    &korvalis_sound_config,
    &korvalis_auto_coin_config,
    90,
};

const BoardDescription* board_description = &korvalis_board;
