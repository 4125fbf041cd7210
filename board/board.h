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

void bus_build_page_table();

// The bus's fast path, built with the page tables: each 4 KB page that one
// plain storage serves whole (work RAM, video RAM, sprite RAM, palette) has a
// host pointer, so that those accesses take no call; ROM reads are served
// inline from the ROM in use. Everything else, the registers and the devices,
// goes through the out-of-line path.
struct BusFastPage {
  // The host cell of the word at even address p is base + ((p & 0xFFE) ^ flip);
  // no base: the page is not served.
  u8* base;
  u32 flip;            // 0xFFE for the byte-reversed work RAM, else 0
  u32 partly_served;   // not served, but work RAM or a direct range reaches into it
};
struct BusFastTable {
  const BoardDescription* built_for;
  u32 rom_limit;  // reads below it come from the ROM
  BusFastPage page[4096];
};
extern BusFastTable bus_fast;

// Out of line: the tables built for the description in use, then the access.
u16 bus_read16_rebuild(u32 address, u32 lanes);
void bus_write16_rebuild(u32 address, u16 value, u32 lanes);
// Out of line, with the tables current: what the fast table does not serve, at
// an even address that is not ROM (for reads).
u16 bus_read16_devices(u32 p);
void bus_write16_devices(u32 p, u16 value, u32 lanes);

// Word and long accesses at an odd address. The bus serves them with bit 0
// dropped, as the board's wiring does, where a real 68000 stops with an address
// error; the game never makes one, so a count above 0 tells a test that a
// routine went astray (a template or record address one off, say). Counted
// only in a build with KV_COUNT_ODD_ACCESSES (the test build): the check sits
// on every work-RAM access of the game code.
struct OddAccesses {
  u64 count;
  u32 first;  // the first one's address since the count was last cleared
};
void bus_note_odd_access(u32 address);
OddAccesses bus_odd_accesses();
void bus_clear_odd_accesses();
#if KV_COUNT_ODD_ACCESSES
inline void bus_note_if_odd(u32 address) {
  if ((address & 1) != 0) [[unlikely]] bus_note_odd_access(address);
}
#else
inline void bus_note_if_odd(u32) {}
#endif

inline u8* bus_fast_cell(const BusFastPage& g, u32 p) { return g.base + ((p & 0xFFE) ^ g.flip); }

inline u16 bus_load(const u8* cell) {
  u16 v;
  __builtin_memcpy(&v, cell, 2);
  return v;
}

inline void bus_store(u8* cell, u16 v) { __builtin_memcpy(cell, &v, 2); }

inline u16 bus_read16(u32 address, u32 lanes) {
  if (lanes == lane_word) bus_note_if_odd(address);
  if (bus_fast.built_for != board_description) [[unlikely]] return bus_read16_rebuild(address, lanes);
  const u32 p = address & 0xFFFFFE;
  const BusFastPage& g = bus_fast.page[p >> 12];  // never a ROM page
  if (g.base != nullptr) return bus_load(bus_fast_cell(g, p));
  if (p < bus_fast.rom_limit) {
    const u8* rom = board_memory.rom_base;
    if (rom == nullptr || p + 2 > board_rom_size) return 0;
    return __builtin_bswap16(bus_load(rom + p));  // big-endian bytes
  }
  return bus_read16_devices(p);
}

inline void bus_write16(u32 address, u16 value, u32 lanes) {
  if (lanes == lane_word) bus_note_if_odd(address);
  if (bus_fast.built_for != board_description) [[unlikely]] return bus_write16_rebuild(address, value, lanes);
  const u32 p = address & 0xFFFFFE;
  const BusFastPage& g = bus_fast.page[p >> 12];
  if (g.base != nullptr) {
    u8* cell = bus_fast_cell(g, p);
    bus_store(cell, static_cast<u16>((value & lanes) | (bus_load(cell) & ~lanes)));
    return;
  }
  bus_write16_devices(p, value, lanes);
}

inline u8 bus_read8(u32 address) {
  const bool odd = address & 1;
  const u16 w = bus_read16(address & ~1u, odd ? lane_odd : lane_even);
  return static_cast<u8>(odd ? w & 0xFF : w >> 8);
}

inline void bus_write8(u32 address, u8 value) {
  const bool odd = address & 1;
  bus_write16(address & ~1u, static_cast<u16>(value * 257u), odd ? lane_odd : lane_even);
}

// A long is two words, the high one (at the address) first; when both lie in
// one served page, the page is looked up once.
inline u32 bus_read32(u32 address) {
  const u32 p = address & 0xFFFFFE;
  if (bus_fast.built_for == board_description) [[likely]] {
    const BusFastPage& g = bus_fast.page[p >> 12];
    if (g.base != nullptr && (p & 0xFFE) != 0xFFE) {
      bus_note_if_odd(address);
      return u32{bus_load(bus_fast_cell(g, p))} << 16 | bus_load(bus_fast_cell(g, p + 2));
    }
  }
  const u32 hi = bus_read16(address, lane_word);
  return hi << 16 | bus_read16(address + 2, lane_word);
}

inline void bus_write32(u32 address, u32 value) {
  const u32 p = address & 0xFFFFFE;
  if (bus_fast.built_for == board_description) [[likely]] {
    const BusFastPage& g = bus_fast.page[p >> 12];
    if (g.base != nullptr && (p & 0xFFE) != 0xFFE) {
      bus_note_if_odd(address);
      bus_store(bus_fast_cell(g, p), static_cast<u16>(value >> 16));
      bus_store(bus_fast_cell(g, p + 2), static_cast<u16>(value));
      return;
    }
  }
  bus_write16(address, static_cast<u16>(value >> 16), lane_word);
  bus_write16(address + 2, static_cast<u16>(value), lane_word);
}
// Called, when set, for every write to a device register (not to memory), with
// the 68000 address; for tests and debugging tools.
extern void (*bus_register_write_watch)(u32 address, u16 value, u32 lanes);
// The bus's time sources: the cycle clock and the time of the access in progress.
void bus_set_time_source(u64 (*access_time)());

void board_reset_memory();
void board_frame_start();
u32 board_irq_pending();
u64 board_hash_state();
