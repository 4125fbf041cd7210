// Game program (US): object services.
#pragma once
#include "board/m68k_prelude.h"

// BodyEntry: the 32-byte body or sprite entry of the body pools, as offsets to
// add to an entry's address. An entry whose first byte is 0 is free.
inline constexpr u32 body_entry_size = 32;
inline constexpr Field<u16> body_flags{0};  // bit 15: in use
inline constexpr Field<u16> body_x{6};      // board x, 1/64 pixel
inline constexpr Field<u16> body_y{8};      // board y, 1/64 pixel
inline constexpr Field<u16> body_health{24};
inline constexpr Field<u8> body_speed{26};
inline constexpr Field<u8> body_direction{27};  // 0..63 in its low six bits

// The three body pools that objects take their entries from.
inline constexpr u32 body_pool_a = 0x103814;
inline constexpr u32 body_pool_a_entries = 100;
inline constexpr u32 body_pool_b = 0x104494;
inline constexpr u32 body_pool_b_entries = 50;
inline constexpr u32 body_pool_c = 0x1080B8;
inline constexpr u32 body_pool_c_entries = 25;

// The event objects: 30 small pictures left on the ground, +0 = 0x8000 + kind
// (0 free), then the BodyEntry layout up to the sprite offsets.
inline constexpr RamRecords event_object_pool{0x104AD4, 30, 32};

// Ends the object in the slot: clears the first word of each of its n + 1 body
// entries (n = slot byte +4, entries from the long at slot +6), then the slot's
// status word.
void end_object(u32 slot);

// Where add_bcd_score leaves its address registers, with the extend flag that
// holds the carry out of the counter's first byte.
struct BcdAddition {
  u32 source;       // 0x101776
  u32 destination;  // the destination end less 4
  Flags flags;
};
// Adds the BCD long at 0x101776-0x101779 (it always reads its source there)
// into the four bytes before destination_end, decimal-adjusted byte by byte from
// the last; the carry out of the first byte is dropped, so counters wrap at
// 100,000,000. The low word of count ends 0.
BcdAddition add_bcd_score(u32 source_end, u32 destination_end, u32& count);

// ---- Small object pools -------------------------------------------------------------

// 16 requests of {long target address, long offset}, free while the first long is 0.
inline constexpr RamRecords pair_queue{0x108798, 16, 8};

// An effect of the kind on the source at the offset (x in the high word), in
// the first free effect entry; the carry set when none was free.
template <int V>
Flags alloc_pool40(u16 kind, u32 source, u32 offset);
// A pickup of the kind at the source's place; the kind register ends kind x 4,
// the carry set when the pool was full.
Flags spawn_pickup(u32& kind, u32 source);
// A request of the address and the offset in the first free pair entry; dropped
// when all are in use.
void push_pair(u32 address, u32 offset);

// An empty routine: velocity_from_direction calls it where no sign changes.
void bullet_setup_none();
