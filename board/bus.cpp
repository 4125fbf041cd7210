// The memory bus: region table, page tables and the device side effects of accesses.
#include <cstddef>
#include <cstring>

#include "board/board.h"
#include "board/eeprom.h"
#include "board/sound.h"
#include "board/video.h"

// Serves the 16-bit reads and writes of a 24-bit address space from a board's region table.
// bus_build_page_table turns that table into lookup structures: region lists per 64 KB page,
// direct entries for plain storage, and 4 KB fast pages. The device functions try work RAM first,
// then a direct entry, then walk the page's regions in table order, and count what nothing serves.
// board_memory is the state shared with the EEPROM code, and a change of board_description needs a
// rebuild before the tables match it.
BoardMemory board_memory;
u32 board_rom_size;
BusFastTable bus_fast;

namespace {

// 256 pages of 64 KB cover the 24-bit address space, so address >> 16 is the index.
constexpr u32 page_count = 256;
constexpr u32 page_list_max = 6;

// Lets a page made of a single storage region skip the list walk. mask and base count words, not
// bytes; a mask of 0xFFFFFFFF means no mirroring.
struct DirectEntry {
  u16* storage;  // nullptr when the page has no direct entry
  u32 start;
  u32 end;
  u32 mask;
  u32 base;
};

struct PageTables {
  u8 count[page_count];
  const BusRegion* list[page_count][page_list_max];
  DirectEntry direct[page_count];
  u32 rom_fast_limit;
  // Equal bounds mean that there is no RAM range, which makes the range tests below fail for every
  // address.
  u32 ram_start, ram_end;
};

PageTables pages;
// May be null; the status read and the frame start both handle that case.
u64 (*bus_access_time)();

// Turns an address into a word index: offset, then mirror mask (given in bytes), then base. With
// mask 0x3FFF and base 0x2000, byte offset 0x4002 gives word 0x2001, masked to 1, and so storage
// word 0x2001.
u32 word_index(const BusRegion& r, u32 p) {
  u32 i = (p - r.start) / 2;
  if (r.mask != 0) i &= r.mask / 2;
  return i + r.base;
}

u16* region_storage(const BusRegion& r) {
  switch (r.type) {
    case bus_vram: return r.index < 3 ? board_memory.vram[r.index] : nullptr;
    case bus_sprite_ram: return board_memory.sprite_ram;
    case bus_palette: return board_memory.palette_ram;
    default: return nullptr;
  }
}

// Word counts of each storage, so that no table entry can index outside it.
u32 storage_words(const BusRegion& r) {
  switch (r.type) {
    case bus_vram: return 0x4000;
    case bus_sprite_ram: return 0x8000;
    case bus_palette: return 0x8000;
    case bus_layer_ctrl: return 3;
    case bus_video_regs: return 64;
    default: return 0;
  }
}

// ROM bytes stay in big-endian order and are joined here. A word that would run past the loaded
// size reads as 0.
inline u16 rom_word(u32 p) {
  const u8* rom = board_memory.rom_base;
  if (rom == nullptr || p + 2 > board_rom_size) return 0;
  return static_cast<u16>(rom[p] << 8 | rom[p + 1]);
}

// Work RAM is held back to front: the byte at offset a is work_ram[0xFFFF - a]. A big-endian word
// can then be read as one native little-endian word; offset 2 is at index 0xFFFC. Code that
// touches work_ram directly must keep this reversal.
inline u16& ram_word(u32 p) {
  return *reinterpret_cast<u16*>(&board_memory.work_ram[0xFFFE - (p & 0xFFFE)]);
}

// Only the bits set in lanes change. Writing 0x1234 with lanes 0xFF00 over 0xABCD leaves 0x12CD.
inline void store(u16& cell, u16 v, u32 lanes) {
  cell = static_cast<u16>((v & lanes) | (cell & ~lanes));
}

// Bits 0 and 1 are active low: a pending flag reads as 0. Reading has side effects, since words 2
// and 3 each acknowledge one flag, and this changes what board_irq_pending reports.
u16 read_video_status(u32 i) {
  if (i > 3) return 0;
  u16 s = 0;
  if (!board_memory.vblank_flag) s |= 1;
  if (!board_memory.irq2_flag) s |= 2;
  if (i == 0) {
    // Bit 2 is set once 32000 time units have passed since board_frame_start, or at once without a
    // time source.
    if (bus_access_time == nullptr ||
        bus_access_time() - board_memory.frame_start_time >= 32000)
      s |= 4;
  }
  // Cleared after s is built, so the acknowledging read still returns the flag's old state.
  if (i == 2) board_memory.vblank_flag = 0;
  if (i == 3) board_memory.irq2_flag = 0;
  return s;
}

u16 read_region(const BusRegion& r, u32 p) {
  u32 i = word_index(r, p);
  switch (r.type) {
    case bus_rom: return rom_word(p);
    case bus_ram: return ram_word(p);
    case bus_vram:
    case bus_sprite_ram:
    case bus_palette: {
      u16* s = region_storage(r);
      return s != nullptr && i < storage_words(r) ? s[i] : 0;
    }
    case bus_layer_ctrl:
      return r.index < 3 && i < 3 ? board_memory.layer_ctrl[r.index][i] : 0;
    case bus_video_regs: return read_video_status(i);
    case bus_adpcm: return sound_adpcm_status(r.index);
    case bus_second_chip: return sound_second_chip_port_read(i & 1);
    case bus_input_port:
      if (r.index == 0) return board_memory.ports[0];
      // Bit 11 of the second port carries the EEPROM's output line in place of the stored port
      // bit.
      return static_cast<u16>((board_memory.ports[1] & ~0x0800u) |
                              (board_memory.eeprom_serial.data_out ? 0x0800u : 0u));
    default: break;
  }
  // Reached by region types that have no read case, such as the sample bank and the EEPROM
  // control; they count as unmapped although a region matched.
  board_memory.unmapped_reads++;
  board_memory.last_unmapped_read = p;
  return 0;
}

void write_region(const BusRegion& r, u32 p, u16 v, u32 lanes) {
  u32 i = word_index(r, p);
  // The watch runs before the write takes effect and gets the unmasked value with its lanes. Plain
  // storage is left out, so writes served by the direct path need no call.
  if (bus_register_write_watch != nullptr && r.type != bus_ram && r.type != bus_vram &&
      r.type != bus_sprite_ram && r.type != bus_palette) [[unlikely]]
    bus_register_write_watch(p, v, lanes);
  switch (r.type) {
    case bus_ram: store(ram_word(p), v, lanes); return;
    case bus_vram:
    case bus_sprite_ram:
    case bus_palette: {
      u16* s = region_storage(r);
      if (s != nullptr && i < storage_words(r)) store(s[i], v, lanes);
      return;
    }
    case bus_layer_ctrl:
      if (r.index < 3 && i < 3) store(board_memory.layer_ctrl[r.index][i], v, lanes);
      return;
    case bus_video_regs:
      if (i < 64) store(board_memory.video_regs[i], v, lanes);
      return;
    case bus_ignored: return;
    case bus_adpcm:
      // These devices sit on the low byte, so a write to the high byte alone does nothing.
      if (lanes & 0xFF) sound_adpcm_command(r.index, static_cast<u8>(v & 0xFF));
      return;
    case bus_sample_bank:
      if (lanes & 0xFF) sound_write_bank_register(i, v);
      return;
    case bus_second_chip:
      if (lanes & 0xFF) sound_second_chip_port_write(i & 1, static_cast<u8>(v));
      return;
    case bus_eeprom_ctrl: {
      // A low-byte write takes the low byte; a high-byte or whole-word write takes the high byte.
      // Writing 0x0A00 with lanes 0xFF00 sends 0x0A.
      u8 b = lanes < 256 ? static_cast<u8>(v & 0xFF) : static_cast<u8>(v >> 8);
      board_memory.eeprom_last_ctrl = b;
      eeprom_control_write(b);
      return;
    }
    default: break;
  }
  board_memory.unmapped_writes++;
  board_memory.last_unmapped_write = p;
}

// The 4 KB pages on which the checked path would serve every address from one
// storage, linearly: whole pages of the RAM fast range above the ROM, and
// whole pages of a direct-table range whose mask (if any) keeps a page in one
// piece. Pages that the RAM range or a direct range only reach into are marked
// for the checked path.
void build_fast_pages() {
  bus_fast.rom_limit = pages.rom_fast_limit;
  for (u32 k = 0; k < 4096; k++) {
    const u32 lo = k << 12, hi = lo + 0x1000;
    BusFastPage& g = bus_fast.page[k];
    const DirectEntry& e = pages.direct[lo >> 16];
    const bool ram = lo < pages.ram_end && hi > pages.ram_start;
    const bool direct = e.storage != nullptr && lo < e.end && hi > e.start;
    g.partly_served = ram || direct;
    // ROM pages are covered by rom_limit alone and get no page pointer.
    if (lo < pages.rom_fast_limit) continue;
    if (ram) {
      // Points at the reversed block of this page: the word at page offset o lies 0xFFE - o bytes
      // further on. For page 0x103000 and o = 0x10 that is 0xC000 + 0xFEE = 0xCFEE, the same place
      // ram_word finds.
      if (lo >= pages.ram_start && hi <= pages.ram_end)
        g = BusFastPage{board_memory.work_ram + (0xF000 - (lo & 0xF000)), 0xFFE, 1};
      continue;
    }
    if (!direct || lo < e.start || hi > e.end) continue;
    const u32 offset = lo - e.start;  // bytes into the region
    const u32 mask = e.mask == 0xFFFFFFFFu ? 0xFFFFFFFFu : e.mask * 2 + 1;  // in bytes
    // A page qualifies only if it starts on a 4 KB boundary of its region and the mirror mask does
    // not fold inside it; otherwise one pointer could not cover it.
    if ((offset & 0xFFF) != 0 || (mask & 0xFFF) != 0xFFF) continue;
    g = BusFastPage{reinterpret_cast<u8*>(e.storage + e.base) + (offset & mask & ~1u), 0, 1};
  }
}

}  // namespace

void (*bus_register_write_watch)(u32 address, u16 value, u32 lanes);

namespace {
OddAccesses odd_accesses{};
}

// Keeps the address of the first odd access since the last clear, cut to 24 bits, and counts the
// later ones.
void bus_note_odd_access(u32 address) {
  if (odd_accesses.count++ == 0) odd_accesses.first = address & 0xFFFFFF;
}
OddAccesses bus_odd_accesses() { return odd_accesses; }
void bus_clear_odd_accesses() { odd_accesses = OddAccesses{}; }

void bus_set_time_source(u64 (*access_time)()) { bus_access_time = access_time; }

// Rebuilds everything from board_description. Without a board the tables stay empty, so the device
// functions treat each access as unmapped.
void bus_build_page_table() {
  std::memset(&pages, 0, sizeof pages);
  std::memset(&bus_fast, 0, sizeof bus_fast);
  const BoardDescription* d = board_description;
  bus_fast.built_for = d;
  if (d == nullptr) return;
  bool have_ram = false;
  for (u32 k = 0; k < d->region_count; k++) {
    const BusRegion& r = d->regions[k];
    if (r.end <= r.start) continue;
    // Ends are exclusive, hence r.end - 1: a region ending at 0x080000 stays out of page 8. Lists
    // keep the table's order, which decides between overlapping regions.
    for (u32 pg = r.start >> 16; pg <= (r.end - 1) >> 16 && pg < page_count; pg++) {
      if (pages.count[pg] < page_list_max) pages.list[pg][pages.count[pg]++] = &r;
    }
    if (r.type == bus_ram && !have_ram) {
      have_ram = true;
      pages.ram_start = r.start;
      pages.ram_end = r.end;
    }
    if (r.type == bus_rom && r.start == 0 && pages.rom_fast_limit == 0) pages.rom_fast_limit = r.end;
  }
  for (u32 pg = 0; pg < page_count; pg++) {
    // A page shared by several regions must keep the ordered walk, so it gets no direct entry.
    if (pages.count[pg] != 1) continue;
    const BusRegion& r = *pages.list[pg][0];
    if (r.type != bus_vram && r.type != bus_sprite_ram && r.type != bus_palette) continue;
    u16* s = region_storage(r);
    if (s == nullptr) continue;
    // A mask or base that could reach past the storage is served by the checked path.
    u32 span = r.mask != 0 ? r.mask / 2 : (r.end - r.start) / 2 - 1;
    // Mask 0x3FFF with base 0x2000 reaches word 0x1FFF + 0x2000 = 0x3FFF, just inside the 0x4000
    // words of a vram layer.
    if (span + r.base >= storage_words(r)) continue;
    pages.direct[pg] = DirectEntry{s, r.start, r.end, r.mask != 0 ? r.mask / 2 : 0xFFFFFFFFu, r.base};
  }
  build_fast_pages();
}

u16 bus_read16_rebuild(u32 address, u32 lanes) {
  bus_build_page_table();
  return bus_read16(address, lanes);
}

void bus_write16_rebuild(u32 address, u16 value, u32 lanes) {
  bus_build_page_table();
  bus_write16(address, value, lanes);
}

// p must fit in 24 bits, because it indexes the page tables unchecked.
u16 bus_read16_devices(u32 p) {
  if (bus_fast.page[p >> 12].partly_served) {
    // The unsigned subtraction tests both bounds at once: an address below ram_start wraps to a
    // huge value.
    if (p - pages.ram_start < pages.ram_end - pages.ram_start) return ram_word(p);
    const DirectEntry& e = pages.direct[p >> 16];
    if (e.storage != nullptr && p >= e.start && p < e.end)
      return e.storage[(((p - e.start) >> 1) & e.mask) + e.base];
  }
  u32 pg = p >> 16;
  for (u32 k = 0; k < pages.count[pg]; k++) {
    const BusRegion& r = *pages.list[pg][k];
    // Reads pass over ignored regions to a later match, while writes stop there. A read of
    // 0x900078 thus reaches the video registers, but a write never changes them.
    if (p >= r.start && p < r.end && r.type != bus_ignored) return read_region(r, p);
  }
  board_memory.unmapped_reads++;
  board_memory.last_unmapped_read = p;
  return 0;
}

void bus_write16_devices(u32 p, u16 value, u32 lanes) {
  if (bus_fast.page[p >> 12].partly_served) {
    if (p - pages.ram_start < pages.ram_end - pages.ram_start) {
      store(ram_word(p), value, lanes);
      return;
    }
    const DirectEntry& e = pages.direct[p >> 16];
    if (e.storage != nullptr && p >= e.start && p < e.end) {
      store(e.storage[(((p - e.start) >> 1) & e.mask) + e.base], value, lanes);
      return;
    }
  }
  u32 pg = p >> 16;
  for (u32 k = 0; k < pages.count[pg]; k++) {
    const BusRegion& r = *pages.list[pg][k];
    if (p >= r.start && p < r.end) {
      write_region(r, p, value, lanes);
      return;
    }
  }
  board_memory.unmapped_writes++;
  board_memory.last_unmapped_write = p;
}

void board_reset_memory() {
  // Clears only the members declared before eeprom, so the EEPROM's contents survive a reset.
  // Members from there on need their own lines below, which makes the order of BoardMemory's
  // fields matter.
  std::memset(&board_memory, 0, offsetof(BoardMemory, eeprom));
  eeprom_reset_serial();
  board_memory.ports[0] = board_memory.ports[1] = 0xFFFF;
  board_memory.frame_counter = 0;
  board_memory.unmapped_reads = board_memory.unmapped_writes = 0;
  board_memory.last_unmapped_read = board_memory.last_unmapped_write = 0;
  sound_reset();
}

// Raises the vblank flag, which stays set until status word 2 is read, and restarts the time base
// of status bit 2.
void board_frame_start() {
  board_memory.vblank_flag = 1;
  board_memory.frame_counter++;
  board_memory.frame_start_time = bus_access_time != nullptr ? bus_access_time() : 0;
  sound_end_frame();
}

u32 board_irq_pending() {
  return (board_memory.vblank_flag || board_memory.irq2_flag || sound_second_chip_irq()) ? 1 : 0;
}

// 64-bit FNV-1a over the machine's memory. The order of the blocks is part of the result, and the
// EEPROM is not included.
u64 board_hash_state() {
  u64 h = 0xcbf29ce484222325ull;
  auto mix = [&h](const u8* p, size_t n) {
    for (size_t k = 0; k < n; k++) {
      h ^= p[k];
      h *= 0x100000001b3ull;
    }
  };
  // Walks RAM in address order despite its reversed storage, leaving out the top 2 KB.
  for (u32 a = 0; a < 0xF800; a++) {
    h ^= board_memory.work_ram[0xFFFF - a];
    h *= 0x100000001b3ull;
  }
  mix(reinterpret_cast<const u8*>(board_memory.vram), sizeof board_memory.vram);
  mix(reinterpret_cast<const u8*>(board_memory.layer_ctrl), sizeof board_memory.layer_ctrl);
  mix(reinterpret_cast<const u8*>(board_memory.sprite_ram), sizeof board_memory.sprite_ram);
  mix(reinterpret_cast<const u8*>(board_memory.video_regs), sizeof board_memory.video_regs);
  u32 words = 0;
  if (board_description != nullptr && board_description->video != nullptr)
    words = board_description->video->palette_size;
  // A missing or oversized palette size falls back to the whole storage.
  if (words == 0 || words > 0x8000) words = 0x8000;
  mix(reinterpret_cast<const u8*>(board_memory.palette_ram), words * 2u);
  return h;
}
