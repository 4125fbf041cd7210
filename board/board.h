// Board memory, the board description and the memory bus.
#pragma once
#include <type_traits>

#include "board/eeprom.h"
#include "board/sound.h"
#include "board/types.h"

struct RomSetDescription;
struct VideoConfig;
struct AutoCoinConfig;

// Everything the board keeps, as one block: a save state copies it whole, a reset
// clears it with one fill, a replay hashes it. Field order is fixed.
struct BoardMemory {
  // 68000 0x100000-0x10FFFF, byte-reversed: the byte at address a is at 0xFFFF - (a & 0xFFFF).
  u8 work_ram[0x10000];
  u16 vram[3][0x4000];            // bank k = tile layer k, host-order words
  u16 layer_ctrl[3][3];           // scroll and control words per layer
  u16 sprite_ram[0x8000];
  u16 video_regs[64];
  u16 palette_ram[0x8000];
  u8 vblank_flag;                 // raised at every frame end, cleared by reading 0x900004
  u8 irq2_flag;                   // cleared by reading 0x900006; never raised on this board
  u64 frame_start_time;
  AdpcmChipState adpcm[2];
  u8 sample_bank[8];
  SecondChipState second_chip;
  SoundTiming sound_timing;
  u8 eeprom_last_ctrl;
  // Everything above is cleared by board_reset_memory.
  u16 eeprom[64];                 // host order
  EepromSerialState eeprom_serial;
  u16 ports[2];                   // active low; 0xFFFF = nothing pressed
  const u8* rom_base;             // program ROM, big-endian bytes
  u64 frame_counter;
  u32 unmapped_reads, unmapped_writes;
  u32 last_unmapped_read, last_unmapped_write;
};
static_assert(std::is_trivially_copyable_v<BoardMemory>);

extern BoardMemory board_memory;
// Bytes of the program ROM at rom_base (host side, not part of board memory).
extern u32 board_rom_size;

enum BusRegionType : u32 {
  bus_rom = 0,
  bus_ram = 1,
  bus_vram = 2,
  bus_layer_ctrl = 3,
  bus_sprite_ram = 4,
  bus_video_regs = 5,
  bus_ignored = 6,
  bus_palette = 7,
  bus_adpcm = 8,
  bus_sample_bank = 9,
  bus_second_chip = 10,
  bus_input_port = 11,
  bus_eeprom_ctrl = 12,
};

struct BusRegion {
  u32 start;
  u32 end;        // exclusive
  u32 type;       // BusRegionType
  u8 index;       // device index
  u16 base;       // word index added after masking
  u32 mask;       // offset mask in bytes, 0 = none
};

struct BoardDescription {
  const char* set_name;
  const BusRegion* regions;
  u32 region_count;
  const RomSetDescription* romset;
  const VideoConfig* video;
  const SoundConfig* sound;
  const AutoCoinConfig* auto_coin;
  u16 mid_frame_event;  // units of 16 cycles
};

extern const BoardDescription korvalis_board;
// The description in use; tests may point it at their own.
extern const BoardDescription* board_description;

// Lane masks of a 16-bit access.
constexpr u32 lane_even = 0xFF00;
constexpr u32 lane_odd = 0x00FF;
constexpr u32 lane_word = 0xFFFF;

u16 bus_read16(u32 address, u32 lanes);
void bus_write16(u32 address, u16 value, u32 lanes);
u8 bus_read8(u32 address);
void bus_write8(u32 address, u8 value);
u32 bus_read32(u32 address);
void bus_write32(u32 address, u32 value);
void bus_build_page_table();
// Called, when set, for every write to a device register (not to memory), with
// the 68000 address; for tests and debugging tools.
extern void (*bus_register_write_watch)(u32 address, u16 value, u32 lanes);
// The bus's time sources: the cycle clock and the time of the access in progress.
void bus_set_time_source(u64 (*access_time)());

void board_reset_memory();
void board_frame_start();
u32 board_irq_pending();
u64 board_hash_state();
