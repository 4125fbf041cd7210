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

// ---- Hit chain records ----------------------------------------------------------------

// HitChainRecord: 30 bytes a player (p1_chain, p2_chain), written by the kill
// awards and counted down by the chain display. Longs are BCD.
inline constexpr Field<u32> last_kill_points{0};   // the chain's latest kill (last_points)
inline constexpr Field<u32> shown_kill_points{4};  // the same, kept for the display (shown_points)
inline constexpr Field<u16> chain_timer{8};        // the chain is open while non-zero
inline constexpr Field<u16> display_timer{10};     // frames left of the points display (points_timer)
inline constexpr Field<u32> chain_bonus{12};       // what each further kill pays (chain_value)
inline constexpr Field<u32> chain_points{16};      // all the chain has paid; shown in the bonus form
inline constexpr Field<u16> chain_count{20};
inline constexpr Field<u16> shown_count{22};         // the count shown, a plain number
inline constexpr Field<u16> count_display_timer{24};  // frames left of the count display (count_timer)
inline constexpr Field<u16> best_chain{26};          // the game's best count, a plain number
inline constexpr Field<u16> count_animation{28};      // the count's highlight frames (count_highlight)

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
