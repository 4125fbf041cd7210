// Game program (US): steps that the ends of the late boss fights share. They
// are not routines of their own: each charges, in its caller, the
// instructions it stands for.
#pragma once
#include "board/m68k_prelude.h"

// The word at boss_flags, that is the flags byte and the byte after it, = 0:
// every boss flag cleared (a late boss that hands the area on to the next).
void clear_boss_flags_word();

// A countdown byte less one; true when it reached 0.
bool count_reaches_zero(u32 record, Field<u8> count);

// A kill paid to every ship that can be targeted, not only to its hitters:
// award_kill with live_ship_hit_bits and the BCD points when there is one.
// Gives those bits; 0 when nobody could be paid (and nothing was).
u8 award_kill_to_live_ships(u32 points);

// ---- The blast shower of a dying late boss ------------------------------------------------
//
// The spawn template of one shower blast: long +0 the parent, word +4 = 0,
// word +6 the heading (speed high byte, direction low byte), long +8 = 0,
// long +12 the offset from the parent (x high word), word +16 = 0 and the
// long +18 (high word: debris on and its palette).
void fill_shower_template(u32 parent, u16 heading, u32 offset, u32 debris);
// A group of four blast objects (type 0x18, ground scroll) at the offset: the
// first with the type long 0x18012200, the next three with the high word
// 0x1801 and the low word (attribute, start delay) from the ROM words at
// 0x3A08C on; the heading lowered by 0x1000 after each, so the four fly one
// way at falling speeds. A start that finds no free slot is dropped.
template <int V>
void shower_blast_group(u32 parent, u16 heading, u32 offset, u32 debris);
// The shower's blasts of one frame of the bosses of areas 3 and 5: every 16th
// frame (frame_count & 15 = 0) a group at a new offset (x: a random word
// shifted right by 1, less 0x1000; y: a random word) kept in the slot's long,
// heading 0x4000 | random_byte_3ebe, then sound 0xA25C and debris of kinds 4
// and 5 near the body; every 2nd frame one blast 0x18014500 at a random
// offset and debris of kinds 0, 1 and 2.
template <int V>
void shower_blasts(u32 slot, u32 body, Field<u32> group_offset, u32 debris);
// One debris piece of the kind at the entry moved by two random words (x,
// then y), each shifted right arithmetically by shift; the entry's position
// is put back after.
template <int V>
void debris_near(u32 entry, u16 kind, u8 shift = 0);

// The damage effects of a late boss's frame: while the done word is 0, a
// damage effect by the health, and when the slot's ROM data pointer has come
// to the list's end marker (bit 15 of its word) sound 0xBB7B and the done
// word = 1.
template <int V>
void damage_effects_until_list_end(u32 slot, u32 health, u32 done_record, Field<u16> done);

// The end of a late boss: task 7 with the cluster 0x50000001, given the
// body's position (+ offset) in its slot long +32, then sound 0xA736. A start
// that finds no free slot only plays the sound.
template <int V>
void start_final_cluster(u32 body, u32 offset = 0);
