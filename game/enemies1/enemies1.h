// Game program (US): enemies, first block.
#pragma once
#include "board/m68k_prelude.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

// Body pools. An entry is free while the high byte of its flags word is 0;
// claiming writes 0x8000 into the flags word and leaves the other 30 bytes as
// the previous owner left them. A run never spills into another pool.

// Takes count + 1 consecutive free entries from the body pool that byte +13 of
// the object slot chooses (bit 7 clear: pool A; bit 7 set: pool B, or pool C
// with bit 2 set as well), marks each in use (0x8000) and gives the first one's
// address. The carry reports that the pool has no room; nothing is written then.
Flags alloc_body(u16 count, u32 slot, u32& body);
// The same in body_pool_a, whatever the slot.
Flags alloc_body_pool100(u16 count, u32& body);
// The lowest run of count + 1 free entries among the pool's first `entries`.
Flags alloc_body_run(u32 pool, u16 entries, u16 count, u32& body);
// ---- Stage placement and target choice ----------------------------------------

// While not 0 every stage places its enemies from the override tables (offsets
// at ROM 0x000800, records from 0x001000). No game routine writes it.
inline constexpr RamWord placement_override{0x108844};
// The per-stage longs, one a stage value: the offsets table, and the base of the records.
inline constexpr u32 placement_offset_table = 0x00754C;
inline constexpr u32 placement_base_table = 0x007564;
inline constexpr u32 override_offset_table = 0x000800;
inline constexpr u32 override_base = 0x001000;
// The motion step word of an object slot (the step counter and the byte after it).
inline constexpr Field<u16> object_motion_step{16};
// The start parameter word: its low 7 bits move a placed enemy down in rows of 8 pixels.
inline constexpr Field<u16> object_start_parameter{10};

// The ship (0 player 1, 1 player 2) that a new object targets, by the parity of
// its slot index: the other one only when the chosen ship has both its in-play
// bit 15 and its down bit 8 clear. Written into slot byte +5 and given back.
u8 assign_target_player(u32 slot);
// Places a new enemy from the stage's placement record that the slot's
// placement word +14 selects: entry 0's position (the other entries get the
// same x and y), the hittable bit or the screen-relative y of a leading
// prefix, and the motion script from its start. Gives x << 16 | y.
u32 place_enemy(u32 slot, u32 body);

// The next stage-3 wreck picture of the enemy 0x117EE: the byte offset 0, 2, 4
// or 6 into its code table, 2 more a wreck, back to 0 after 6.
inline constexpr RamWord next_wreck_picture{0x101A92};

// ---- Task-slot and body words of the block's types ---------------------------------

// Per-type state words of an object slot: object_word_24 to object_word_56 (objects.h).
inline constexpr Field<u8> object_byte_24{24};   // large enemy 0x1092E: frames left of its destruction
inline constexpr Field<u32> object_kill_points{24};  // BCD, the points of a kill
inline constexpr Field<u8> object_byte_52{52};
// Per-type bytes and words of a body entry: countdowns, reloads, colours and marks.
inline constexpr Field<u8> body_byte_21{21};
inline constexpr Field<u16> body_word_26{26};  // the speed and direction bytes as one word
inline constexpr Field<u16> body_word_28{28};
inline constexpr Field<u8> body_byte_28{28};
inline constexpr Field<u8> body_byte_29{29};
inline constexpr Field<u16> body_word_30{30};
inline constexpr Field<u8> body_byte_30{30};
inline constexpr Field<u8> body_byte_31{31};
inline constexpr Field<u32> body_long_28{28};
inline constexpr Field<u32> body_position{6};  // x in the high word, y in the low word

// ---- The blast effect and the attached object --------------------------------------

// The blast effect's slot (type 0x18): bytes +12 to +15 from its start long,
// +16 to +39 the spawn template.
inline constexpr Field<u8> blast_entry_flags{14};   // the low byte of the entry's flags
inline constexpr Field<u8> blast_delay{15};         // frames before the blast, 0 at once
inline constexpr Field<u32> blast_parent{16};       // the parent body entry
inline constexpr Field<u16> blast_scroll_offset{20};
inline constexpr Field<u16> blast_heading{22};      // the entry's speed and direction
inline constexpr Field<u16> blast_mode{24};         // handed to destroy_object
inline constexpr Field<u32> blast_offset{28};       // added to the parent's x:y long
inline constexpr Field<u8> blast_pickup{32};        // a pickup kind, 0 none
inline constexpr Field<u8> blast_debris{34};        // not 0: three debris pieces
inline constexpr Field<u8> blast_debris_palette{35};
inline constexpr Field<u16> blast_debris_kind{36};
// The attached object's parent entry and its offset (x:y long) from it.
inline constexpr Field<u32> attached_parent{16};
inline constexpr Field<u32> attached_offset{20};

// ---- Carriers with a gun -----------------------------------------------------------

// The turret on a carrier (the entry given; the turret and its wreck animation
// are the two entries after it): drawn, aimed by sectors, firing bursts from
// two alternating muzzles, and a wreck with its animation once destroyed.
// Also called turret_enemy_body and enemy_0d902_turret_body; its Japanese
// version also turret_enemy_body_jp and enemy_0d902_body_jp.
template <int V>
void enemy_0d902_turret(u32 slot, u32 carrier);
// One frame of the eight-frame wreck animation of the entry: at the end of a
// frame's time the next code and the next time, not drawn in that frame.
// Also called animate_turret_wreck (the Japanese one animate_turret_wreck_jp).
template <int V>
void enemy_0d902_wreck_anim(u32 body);

// ---- Helpers of the larger enemies ---------------------------------------------------

// A difference worked out by a window or distance test, with its answer in the carry.
struct WindowTest {
  u16 difference;
  Flags flags;
};
// One frame of the destruction sequence of the large enemy 0x1092E: its count
// (slot byte +24) down, seven parts drifting, and waves of blasts on frames
// that are multiples of 32 and of 16. The carry when the count was already 0.
Flags run_blast_sequence_1092e(u32 slot, u32 body);
// Carry: the entry outside the view window (x in 0x5A00-0xDBFF, or else
// scroll_base + y in 0x6A00-0xD1FF); gives the last difference.
WindowTest test_view_window_1092e(u32 body);
// A type-0x55 child bound to the entry (its slot word +10 = the entry's offset
// in body_pool_a) from slot 7 on. Gives the new slot's work area (+16); carry:
// outside the fire zone, or no free slot.
StartedTask spawn_type55_child(u32 body);
// The second entry's animation on every other call, a claim of map_cell_flags
// kept in slot word +22, and on odd frames the overlay at the object's place
// handed to the stage-map test. Gives the entry last used.
template <int V>
u32 animate_and_probe_map(u32 slot, u32 body);
// |entry y - y| as a word; carry when below 0x80 (within 2 pixels).
WindowTest test_near_y(u16 y, u32 body);
// The three-frame cycle shared by the entry and the one after it, one step every
// 3 frames (not while frozen or while the reference holds still), and both drawn.
// Gives the reference.
u32 animate_two_sprite_body(u32 reference, u32 body);

// Object routines, reached only through the object runner by the 68000 address
// that the object type table names: an init routine once, at the object's first
// run, an update handler at every later run. Each takes the task slot's address
// and the address of the object's first body entry.
template <int V>
void blast_effect_init_0d128(u32 slot, u32 body);        // init 0x0D128
template <int V>
void blast_effect_update_0d1ce(u32 slot, u32 body);      // update 0x0D1CE
// Ends the object at once (end_object): as init and update of a type, the
// object takes its entries, frees them and ends in the frame it starts.
void end_object_now(u32 slot, u32 body);                 // init 0x0D246, update 0x0D246
template <int V>
void enemy_init_0d24e(u32 slot, u32 body);               // init 0x0D24E
template <int V>
void enemy_update_0d2b4(u32 slot, u32 body);             // update 0x0D2B4
template <int V>
void enemy_init_0d504(u32 slot, u32 body);               // init 0x0D504
template <int V>
void enemy_init_0d53c(u32 slot, u32 body);               // init 0x0D53C
template <int V>
void enemy_init_0d57c(u32 slot, u32 body);               // init 0x0D57C
template <int V>
void enemy_init_0d5bc(u32 slot, u32 body);               // init 0x0D5BC
template <int V>
void enemy_update_0d61c(u32 slot, u32 body);             // update 0x0D61C
template <int V>
void enemy_init_0d7fe(u32 slot, u32 body);               // init 0x0D7FE
template <int V>
void enemy_init_0d85c(u32 slot, u32 body);               // init 0x0D85C
template <int V>
void enemy_update_0d902(u32 slot, u32 body);             // update 0x0D902
template <int V>
void enemy_init_0db34(u32 slot, u32 body);               // init 0x0DB34
template <int V>
void enemy_update_0dbf6(u32 slot, u32 body);             // update 0x0DBF6
template <int V>
void enemy_init_0dcb4(u32 slot, u32 body);               // init 0x0DCB4
template <int V>
void enemy_update_0dd0c(u32 slot, u32 body);             // update 0x0DD0C
template <int V>
void enemy_init_0df0c(u32 slot, u32 body);               // init 0x0DF0C
template <int V>
void enemy_update_0dfce(u32 slot, u32 body);             // update 0x0DFCE
template <int V>
void large_enemy_init_0e27c(u32 slot, u32 body);         // init 0x0E27C
template <int V>
void large_enemy_update_0e322(u32 slot, u32 body);       // update 0x0E322
template <int V>
void large_enemy_init_0e5d6(u32 slot, u32 body);         // init 0x0E5D6
template <int V>
void large_enemy_update_0e6e0(u32 slot, u32 body);       // update 0x0E6E0
template <int V>
void item_carrier_init_0ec0a(u32 slot, u32 body);        // init 0x0EC0A
template <int V>
void item_carrier_update_0ecea(u32 slot, u32 body);      // update 0x0ECEA
template <int V>
void enemy_init_0efae(u32 slot, u32 body);               // init 0x0EFAE
template <int V>
void enemy_update_0f156(u32 slot, u32 body);             // update 0x0F156
template <int V>
void large_enemy_init_0f47a(u32 slot, u32 body);         // init 0x0F47A
template <int V>
void large_enemy_update_0f592(u32 slot, u32 body);       // update 0x0F592
template <int V>
void large_enemy_init_0fa72(u32 slot, u32 body);         // init 0x0FA72
template <int V>
void large_enemy_update_0fb78(u32 slot, u32 body);       // update 0x0FB78
template <int V>
void enemy_init_101c8(u32 slot, u32 body);               // init 0x101C8
template <int V>
void enemy_update_1025c(u32 slot, u32 body);             // update 0x1025C
template <int V>
void enemy_init_10526(u32 slot, u32 body);               // init 0x10526
template <int V>
void enemy_update_10580(u32 slot, u32 body);             // update 0x10580
template <int V>
void large_enemy_init_1068e(u32 slot, u32 body);         // init 0x1068E
template <int V>
void large_enemy_update_1092e(u32 slot, u32 body);       // update 0x1092E
template <int V>
void enemy_init_11682(u32 slot, u32 body);               // init 0x11682
template <int V>
void enemy_update_116b4(u32 slot, u32 body);             // update 0x116B4
template <int V>
void enemy_init_117b0(u32 slot, u32 body);               // init 0x117B0
template <int V>
void enemy_update_117ee(u32 slot, u32 body);             // update 0x117EE
template <int V>
void enemy_init_11920(u32 slot, u32 body);               // init 0x11920
template <int V>
void enemy_update_11974(u32 slot, u32 body);             // update 0x11974
template <int V>
void enemy_init_11d54(u32 slot, u32 body);               // init 0x11D54
template <int V>
void enemy_update_11d8c(u32 slot, u32 body);             // update 0x11D8C
template <int V>
void late_boss_object_init_11e74(u32 slot, u32 body);    // init 0x11E74
template <int V>
void late_boss_object_update_11ecc(u32 slot, u32 body);  // update 0x11ECC
template <int V>
void enemy_init_12000(u32 slot, u32 body);               // init 0x12000
template <int V>
void enemy_update_12056(u32 slot, u32 body);             // update 0x12056
template <int V>
void enemy_init_1219c(u32 slot, u32 body);               // init 0x1219C
template <int V>
void enemy_update_121dc(u32 slot, u32 body);             // update 0x121DC
template <int V>
void object_init_12308(u32 slot, u32 body);              // init 0x12308
void object_update_12338(u32 slot, u32 body);            // update 0x12338
template <int V>
void enemy_init_1237e(u32 slot, u32 body);               // init 0x1237E
template <int V>
void enemy_update_123be(u32 slot, u32 body);             // update 0x123BE
