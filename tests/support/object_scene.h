// One object type played as the game plays it: a synthetic ROM with the type's
// entry in the object type table (0x12756), its part records and whatever
// tables the test adds, the enemy tables of enemy_rom (blast scripts, aim and
// bullet tables, the placement); a task slot run through run_object, so that
// the runner's first run (the body entries taken, the init) and its scroll
// step before every update are the real ones; and readers for what the frames
// left: bullets, effect, event, pickup, item and debris pools, the sound
// requests, the draw lists, sprite RAM and the point counters. Every value is
// made here.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <vector>

#include "support/enemy_rom.h"
#include "support/fence.h"
#include "support/game_rom.h"

namespace object_scene {

// The slot the scene's object runs in (task slot 12) and the first body entry
// that pool A gives it when the pool is empty.
u32 slot();
inline constexpr u32 first_body = 0x103814;

// The type's ROM pieces: its type-table entry (an init routine at init, whose
// header word is the part count less one, the update at update) and its part
// records at records; gives the address past the records.
u32 put_type(TestRom& rom, u8 type, u32 init, u32 update, u32 records,
             const std::vector<enemy_rom::TemplateRecord>& parts);

// The scene started on the ROM: enemy_rom's tables and play, the sounds and
// draw output fresh, player 1's ship at (ship_x, ship_y), the placement of
// index 0 at (x, y) with the motion script bytes.
struct LongBlast {
  u8 blast_class;
  u16 frames;  // one step of that many frames, then the end
  // The script's first pass sets the attribute word's high byte to 0x25 and
  // byte +3 to 0x10 (a path through sprite RAM), as the blast scripts of
  // objects that start with a clear attribute word do.
  bool sets_attributes = false;
};
struct Placement {
  u16 x = 0x3000;
  u16 y = 0x1000;
  std::vector<u8> script = {0x10, 0x00};  // downwards for ever, speed 0
  // Blast classes whose script lasts otherwise than enemy_rom's.
  std::vector<LongBlast> long_blasts = {};
};
void start(TestRom& rom, const Placement& placement, u16 ship_x = 0x3000, u16 ship_y = 0x3800);

// The object of the type put into the slot as a stage start leaves it (in use,
// not yet run, the flags byte) and its first run: the body taken and the init.
void begin(u8 type, u8 flags = 0);
// As begin, for a type that a parent starts through the spawn template: the
// slot's bytes +16 on hold the bytes given (template byte k at slot byte
// 16 + k) before the first run.
void begin_spawned(u8 type, const std::vector<u8>& template_bytes, u8 flags = 0);
// As begin_spawned, with the slot's word +10 (for a child of start_child, its
// parent entry's offset from body_pool_a) and its placement word +14 given.
void begin_started(u8 type, const std::vector<u8>& template_bytes, u16 word_10, u16 placement, u8 flags = 0);
// As begin, on a slot whose bytes +22 to +63 still hold a former object's
// leftover byte (the task start writes only the slot's first sixteen bytes).
void begin_over(u8 type, u8 leftover, u8 flags = 0);
// The pool entry just past a body of n entries from first_body, fenced: put
// after start and before begin, it shows whether the init or a frame wrote
// past the body's end.
fence::Fence fence_past_body(u32 entries);
// The type started on the ROM at the placement with its body of n entries:
// neither its init nor its first frame writes into the pool entry past them.
void expect_nothing_past_body(TestRom& rom, const Placement& placement, u8 type, u32 entries, u8 flags = 0);
// The body pointer of the slot.
u32 body();
u32 entry(u32 k);
bool ended();
bool blasting(u32 k = 0);
// The slot's bytes and words by offset.
u8 slot_byte(u32 offset);
u16 slot_word(u32 offset);
void set_slot_byte(u32 offset, u8 value);
void set_slot_word(u32 offset, u16 value);
// Entry k's bytes and words by offset, and its health, colour byte and sprite code.
u8 byte_of(u32 k, u32 offset);
u16 word_of(u32 k, u32 offset);
void set_byte(u32 k, u32 offset, u8 value);
void set_word(u32 k, u32 offset, u16 value);
u16 hp(u32 k);
void set_hp(u32 k, u16 value);
u8 colour(u32 k);
u16 code(u32 k);
// One later run of the slot: the draw output and sounds fresh, run_object,
// then frame_count + 1 as the main loop adds it.
void frame();
void frames(u32 n);
// The cycles of one call of fn with the slot and its body on the program
// fiber, made as a frame's run makes the update (the draw output and sounds
// fresh, frame_count + 1 after).
u64 cycles(const std::function<void(u32 slot, u32 body)>& fn);

// The hit bits of player 1 (0x10) and/or player 2 (0x08) on entry 0 with the
// damage taken off its health.
void hit(u8 bits, u16 damage);

// ---- Readers ----------------------------------------------------------------------------

// The whole sound codes filed on the five channels since the last frame's start.
std::vector<u16> sounds();
bool sounded(u16 code);
// Pool entries in use: their kind word and the two longs +16 and +20 (effects),
// or their words +0 to +14 (events, pickups, items).
struct Effect {
  u16 kind;
  u32 source;
  u32 offset;
  bool operator==(const Effect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Effect& e);
std::vector<Effect> effects();
std::vector<std::vector<u16>> events();
std::vector<std::vector<u16>> pickups();
std::vector<std::vector<u16>> items();
u32 debris_pieces();
// The kind word (+16) of each debris piece in use, in pool order.
std::vector<u16> debris_kinds();
// Each debris piece in use, whole (its sixteen words as written), in pool order.
std::vector<std::vector<u16>> debris();
// The pieces that the bursts make on an empty debris pool from random_state
// `random` on (run on the program fiber), as debris gives them; the pool and
// random_state are put back as they were. A type's kill compares its pieces
// with these: the same sources, in the same palette, places and order.
std::vector<std::vector<u16>> debris_made_by(const std::function<void()>& bursts, u16 random);

// A drawable record's picture: its attribute (+2), sprite code (+4), size
// (+10) and offsets (+12, +14).
struct Picture {
  u16 attribute;
  u16 code;
  u16 size;
  u16 x_offset;
  u16 y_offset;
  bool operator==(const Picture&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Picture& p);
Picture picture(u32 record);

// Debris records in the ROM, each kind's picture its own: kinds k and k + 8
// (bit 3 only turns a piece round) share the words 0x3300 + 0x10 (k & 7) + w,
// w = 0 to 4, for k = 0 to 15; and the eight codes of kinds 4 (0x0440 + i) and
// 5 (0x0550 + i). Put before start.
void put_debris_records(TestRom& rom);
// A debris piece as its source leaves it: its kind as stored, the source's
// palette byte and place.
struct DebrisFrom {
  u16 kind;
  u8 palette;
  u16 x;
  u16 y;
};
// The debris pieces in use, in pool order, each whole: its kind, place and
// picture, the kind's record of put_debris_records in the source's palette,
// flipped vertically when its direction (byte +29) points down the screen
// (below 32), kinds 4 and 5 with one of their eight codes.
testing::AssertionResult debris_are(const std::vector<DebrisFrom>& expected);
// n pieces of one kind from one source.
std::vector<DebrisFrom> debris_of(u32 n, const DebrisFrom& piece);
// The objects in task slots 7 on, as enemy_rom::spawned reads them, without
// the scene's own slot.
std::vector<enemy_rom::Spawned> started();
// The task slots from 7 on, in use and of the type, without the scene's own.
std::vector<u32> slots_of_type(u8 type);
// The pair_queue entries in use.
u32 pairs_in_queue();


// ---- The seen rule ----------------------------------------------------------------------
//
// The rule of the types that leave by the view only once they have been in
// it, on a scene that start begins with its body at x: started at out_x, five
// frames leave it in play; at in_x one frame marks it seen; back at out_x the
// next frame ends it, without points, sound or objects started, though a hit
// that would destroy it came in that frame.
void expect_seen_rule(const std::function<void(u16 x)>& start, u16 in_x, u16 out_x);
// The damage effects of a type that shows its damage at three health
// thresholds, on scenes that start begins at its full health: a hit that
// leaves the health at a threshold adds the effects of those above it, one
// that leaves it just below adds that threshold's too.
void expect_damage_thresholds(const std::function<void()>& start, u16 full, const std::array<u16, 3>& limits);
}  // namespace object_scene
