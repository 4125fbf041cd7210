// Game program: the object runner of task slots 5 to 54. At an object's first
// run it takes the object's body entries and runs its type's init routine; at
// every later run it moves the object with the ground scroll and runs its type's
// update handler. Both are found by their 68000 addresses in the object type
// table (ROM 0x012756, 8 bytes a type: init pointer, update handler).
#pragma once
#include "board/m68k_prelude.h"
#include "game/draw/draw.h"
#include "game/startup/shared_routines.h"

// The runner's slots are 5 to 54.
inline constexpr u16 object_first_slot = 5;

// A task slot as an object slot.
inline constexpr Field<u16> object_status{0};     // 0 frees the slot
inline constexpr Field<u8> object_run_flags{2};   // bit 0: the first run has happened
inline constexpr Field<u8> object_count{4};       // body entries less one
inline constexpr Field<u8> object_target{5};      // the ship targeted, 0 or 1
inline constexpr Field<u32> object_body{6};       // the first body entry
inline constexpr Field<u8> object_type{12};       // index into the object type table
inline constexpr Field<u8> object_flags{13};
inline constexpr Field<u16> object_placement{14};   // read by place_enemy
inline constexpr Field<u16> object_count_down{48};  // the start count of type 0x23146
inline constexpr Field<u8> object_part_flags{48};   // bit 0 set by init 0x20E52
inline constexpr Field<u16> object_spare{62};       // cleared at the first run

// Object flags (byte +13).
inline constexpr u8 object_on_ground = 0x01;   // placed on the scrolling ground
inline constexpr u8 object_small_pool = 0x04;  // no scroll; with bit 7, pool C
inline constexpr u8 object_no_scroll = 0x40;
inline constexpr u8 object_not_large_pool = 0x80;

// The type table's place, which the runner leaves in a register for the update
// handler of 0x14BF4: in the Japanese program 0x12750, for that handler's
// Japanese version (Japanese 0x14BEE).
inline constexpr u32 object_type_table = 0x012756;
template <int V>
constexpr u32 object_type_table_register() {
  return rom_address<V>(object_type_table);
}

// An init routine or update handler of an object type: slot and first body entry.
using ObjectRoutine = void (*)(u32 slot, u32 body);
struct ObjectRoutineEntry {
  u32 address;  // in the program of the list's version
  ObjectRoutine routine;
  const char* name;
};
inline constexpr u32 object_update_count = 138;
inline constexpr u32 object_init_count = 153;
// The program's routines by their 68000 addresses, sorted.
template <int V>
const ObjectRoutineEntry* object_update_list();
template <int V>
const ObjectRoutineEntry* object_init_list();
// The routine at an address, or nullptr when the program has none there.
template <int V>
ObjectRoutine object_update_routine(u32 address);
template <int V>
ObjectRoutine object_init_routine(u32 address);

// Entries that the runner carries out itself.
void object_update_117a0(u32 slot, u32 body);
void object_update_17af4(u32 slot, u32 body);  // other name: follow_second_scroll, the routine it runs
template <int V>
void object_update_23146(u32 slot, u32 body);
void object_update_3f8d6(u32 slot, u32 body);  // other name: static_object_update_3f8d6
template <int V>
void object_init_11748(u32 slot, u32 body);
template <int V>
void object_init_16728(u32 slot, u32 body);
template <int V>
void object_init_168f2(u32 slot, u32 body);
template <int V>
void object_init_16a0a(u32 slot, u32 body);
template <int V>
void object_init_17366(u32 slot, u32 body);
template <int V>
void object_init_17418(u32 slot, u32 body);
template <int V>
void object_init_174e6(u32 slot, u32 body);
void object_init_17516(u32 slot, u32 body);  // end_object
template <int V>
void object_init_17ac6(u32 slot, u32 body);
template <int V>
void object_init_17b10(u32 slot, u32 body);
template <int V>
void object_init_1b1be(u32 slot, u32 body);
template <int V>
void object_init_1b258(u32 slot, u32 body);
template <int V>
void object_init_1ba8e(u32 slot, u32 body);
template <int V>
void object_init_1c860(u32 slot, u32 body);
template <int V>
void object_init_1c876(u32 slot, u32 body);
template <int V>
void object_init_1c88c(u32 slot, u32 body);
template <int V>
void object_init_20e52(u32 slot, u32 body);
template <int V>
void object_init_20e5c(u32 slot, u32 body);
template <int V>
void object_init_4041c(u32 slot, u32 body);
