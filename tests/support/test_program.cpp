/*
 * Builds a ROM image in memory, installs it as region 0 and runs a synthetic program on it. start
 * puts the image, the descriptor, the hooks and the clock settings in place before it starts the
 * program, whose entry then calls body. The program's waits charge the cycles of their
 * instructions and take the interrupts, and the vblank handler counts itself and calls
 * vblank_extra.
 */
#include "support/test_program.h"

#include <cstdlib>
#include <cstring>

#include "board/romset.h"

// 0x64 is 4 * 25, the place of the level-1 autovector; all other bytes are 0.
TestRom::TestRom(u32 size) : bytes(size, 0) {
  put32(0x64, test_vblank_address);
}

void TestRom::put16(u32 a, u16 v) {
  put8(a, static_cast<u8>(v >> 8));
  put8(a + 1, static_cast<u8>(v));
}

void TestRom::put32(u32 a, u32 v) {
  put16(a, static_cast<u16>(v >> 16));
  put16(a + 2, static_cast<u16>(v));
}

void TestRom::install(i32 set_index) const {
  // Region 0 is owned through malloc and free, so it must be null or a malloc block here, and
  // pointers into the former image end with this line.
  std::free(loaded_rom_set.regions[0]);
  auto* p = static_cast<u8*>(std::malloc(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  loaded_rom_set.regions[0] = p;
  loaded_rom_set.region_sizes[0] = static_cast<u32>(bytes.size());
  loaded_rom_set.set_index = set_index;
}

namespace test_program {

void (*body)();
void (*vblank_extra)();
u32 vblank_count;
RomTable table_words;
RomTable table_near_end;
RomTable table_beyond;

namespace {

void entry() {
  if (body != nullptr) body();
}

void vblank() {
  bus_read16(0x900004, lane_word);
  vblank_count++;
  if (vblank_extra != nullptr) vblank_extra();
  m68k_restore_sr();
}

void endless() {
  // Each pass charges a branch, so the clock moves on although the loop has no exit of its own.
  for (;;) charge(cost::bra);
}

const VectorEntry vectors[] = {
    {0x000434, &endless},
    {test_vblank_address, &vblank},
};

// Not const: start moves the second table to 3 bytes before the end of the ROM it builds, and the
// name stays as it is.
ProgramTable tables[] = {
    {"rom_001000", 0x001000, &table_words, 2},
    {"rom_07FFFD", 0x07FFFD, &table_near_end, 2},
};

const ProgramTable bad_tables[] = {
    {"rom_001000", 0x001000, &table_words, 2},
    {"rom_090000", 0x090000, &table_beyond, 4},
};

}  // namespace

const ProgramDescriptor descriptor = {tables, 2, vectors, 2, &entry};
const ProgramDescriptor descriptor_bad_table = {bad_tables, 2, vectors, 2, &entry};

// Only the descriptor and body are set. No ROM is installed and nothing is started, which is left
// to the caller.
void use_idle_program() {
  m68k_program_descriptors[0] = &descriptor;
  body = [] {
    m68k_write_sr(0x2000);
    for (;;) wait_vblank_idle();
  };
}

void start(void (*b)(), u32 rom_size) {
  TestRom rom(rom_size);
  // The words 0x1100 to 0x110F, at 0x1000 to 0x101E.
  for (u32 k = 0; k < 16; k++) rom.put16(0x1000 + 2 * k, static_cast<u16>(0x1100 + k));
  tables[1].address = rom_size - 3;
  rom.put8(rom_size - 3, 0xAB);
  rom.put8(rom_size - 2, 0xCD);
  rom.put8(rom_size - 1, 0xEF);
  rom.install(0);
  m68k_program_descriptors[0] = &descriptor;
  body = b;
  vblank_extra = nullptr;
  vblank_count = 0;
  m68k_set_slowdown(0);
  m68k_set_frame_phase(0);
  m68k_set_frame_hook(nullptr);
  ErrorText e = m68k_start_program();
  if (e != nullptr) std::abort();
}

void wait_vblank() {
  charge(cost::tst_w_a);
  charge(cost::bcc_taken);
  m68k_idle_skip();
  m68k_take_interrupts();
}

void wait_vblank_idle() {
  charge(cost::tst_w_a);
  charge(cost::bcc_taken);
  // A pass from the idle skip on: the skip, the interrupts, then the test and
  // the branch of the next call, which tests the deadline last.
  constexpr Cost pass = cost::tst_w_a + cost::bcc_taken;
  m68k_idle_passes_at_once(pass.cycles, pass.bus);
  m68k_idle_skip();
  m68k_take_interrupts();
}

u64 state_hash() {
  const u64 fields[] = {m68k_cycles,
                        m68k_variable_cycles,
                        m68k_deadline,
                        m68k_frame_end,
                        m68k_sr,
                        m68k_sr_depth,
                        m68k_state.lagged,
                        m68k_state.idle_reached,
                        m68k_state.last_vblank_time,
                        board_memory.frame_counter,
                        board_memory.frame_start_time};
  u64 h = board_hash_state();
  // Each field is xored in and multiplied by the 64-bit FNV prime, so the order of the fields
  // counts as well as their values.
  for (u64 f : fields) h = (h ^ f) * 0x100000001b3ull;
  return h;
}

}  // namespace test_program
