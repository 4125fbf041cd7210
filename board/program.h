// The translated program's descriptor: its ROM data tables, its interrupt
// vectors and its entry routine, one per version.
#pragma once
#include "board/program_tables.def.h"
#include "board/types.h"

[[noreturn]] void m68k_fatal(const char* message, u32 address);

// A copied 68000 data table. Elements are stored in host order; every read is
// checked against the copy so that no index reaches outside it.
struct RomTable {
  const u8* data;   // nullptr until copied
  u32 bytes;        // bytes readable: the copy and its 4 zero bytes of padding
  u32 address;      // 68000 address of element 0

  u8 byte(u32 index) const {
    if (index >= bytes) [[unlikely]] out_of_range(index);
    return data[index];
  }
  // The offsets are taken in 64 bits: in 32 they would wrap past 2^32.
  u16 word(u32 index) const {
    const u64 off = u64{index} * 2;
    if (off + 2 > bytes) [[unlikely]] out_of_range(static_cast<u32>(off));
    u16 v;
    __builtin_memcpy(&v, data + off, 2);
    return v;
  }
  u32 lng(u32 index) const {
    const u64 off = u64{index} * 4;
    if (off + 4 > bytes) [[unlikely]] out_of_range(static_cast<u32>(off));
    u32 v;
    __builtin_memcpy(&v, data + off, 4);
    return v;
  }
  [[noreturn]] void out_of_range(u32 offset) const {
    m68k_fatal("the program read data where it has none, at", address + offset);
  }
};

// One version's copies of every table, by the US name of the table.
struct ProgramTables {
#define KV_TABLE_MEMBER(name, us_address, jp_name, jp_address, size) RomTable name;
  KV_PROGRAM_TABLES(KV_TABLE_MEMBER)
#undef KV_TABLE_MEMBER
};

enum GameVersion : int { version_us = 0, version_jp = 1 };

extern ProgramTables program_tables_us;
extern ProgramTables program_tables_jp;

// The tables of a version: routines written over a version parameter read these.
template <int V>
inline const ProgramTables& program_tables() {
  static_assert(V == version_us || V == version_jp);
  if constexpr (V == version_us) return program_tables_us;
  else return program_tables_jp;
}

struct ProgramTable {
  const char* name;
  u32 address;
  RomTable* table;
  u32 element_size;
};

struct VectorEntry {
  u32 address;
  void (*routine)();
};

struct ProgramDescriptor {
  const ProgramTable* tables;
  u32 table_count;
  const VectorEntry* vectors;  // sorted by address
  u32 vector_count;
  void (*entry)();
};

// The table lists of both versions, as data.
extern const ProgramTable program_table_list_us[];
extern const ProgramTable program_table_list_jp[];
constexpr u32 program_table_count = 178;

// The program of each version that this build carries; nullptr when it has none.
// Tests may point an entry at a program of their own.
extern const ProgramDescriptor* m68k_program_descriptors[2];
// Provided by the game code: the built-in descriptor of a version, or nullptr.
const ProgramDescriptor* game_program_descriptor(int version);
