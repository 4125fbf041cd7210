// A synthetic ROM and play state for the enemy tests: the task group that the
// spawns search from slot 7, a plain blast script for every blast class, the
// aim tables and the bullet tables; one type's pieces (its type-table entry
// with the count word, template records, a placement, the stage range limits,
// random tables); ships placed at will; and readers of what a frame produced:
// the objects an enemy started, read back from their task slots, pool entries,
// bullets and point counters (draw_fixture reads the sprites and draw lists,
// sound_requests the sounds). Every value is made here.
#pragma once
#include <ostream>
#include <vector>

#include "support/game_rom.h"

namespace enemy_rom {
// Every blast class's script: one step of 4 frames, code 0x0777, then its end.
inline constexpr u32 blast_script = 0x030000;
inline constexpr u16 blast_code = 0x0777;
inline constexpr u16 blast_frames = 4;

// A blast script whose step first sets the low attribute byte to 0x11, then
// is blast_script's: a blast whose mode word locks that byte keeps it.
inline constexpr u32 attribute_blast_script = 0x030010;
inline constexpr u8 attribute_blast_low = 0x11;

void put_tables(TestRom& rom);
// The tables into the ROM, the program started on it with the sprite output
// and the draw lists fresh, and play cleared.
void start(TestRom& rom);
// The same with attribute_blast_script as every blast class's script.
void start_with_attribute_blast(TestRom& rom);
// Play as the enemy tests start it: every task slot, body pool A, the small
// pools, the spawn template, the point counters and the chain records zeroed;
// both ships out of play; no scroll, frame 0, the first stage, rank 0.
void clear_play();
// An object of n + 1 entries in use from body in the slot, of the type, set up.
void make_object(u32 slot, u32 body, u8 n, u8 type);

// A slot as the object runner hands it to a set-up routine: every word the
// pattern, then in use, run once, flags 0, placement index 0, start parameter
// 0, the body; and the set-up run on it with the header's count n.
void make_init_slot(u32 slot, u32 body, u16 pattern);
void run_init(void (*init)(u32, u32), u32 slot, u32 body, u8 n);

// ---- One type's ROM pieces ------------------------------------------------------------

// The type-table entry of the type: the init pointer (the count word n, then the
// init routine at init) and the update routine's address.
void put_type(TestRom& rom, u8 type, u32 init, u8 n, u32 update);
// A template record as the ROM holds it.
struct TemplateRecord {
  u16 flags = 0x8000;
  u16 attribute = 0;
  u16 code = 0;
  u16 size = 0x0101;
  u16 x_offset = 0;
  u16 y_offset = 0;
  u16 timer = 0;
  u16 scroll_step = 0;
  u32 script = 0;
  u16 health = 0;
  u8 speed = 0;
  u8 direction = 0;
  u8 bytes[4] = {0, 0, 0, 0};  // the per-type bytes +28 to +31
};
// The records back to back from the address; gives the address past them.
u32 put_template(TestRom& rom, u32 at, const std::vector<TemplateRecord>& records);
// Every stage places placement index 0 at board (x, y) with the motion script
// bytes (x below 0x7500, y below 0x5600; a start parameter of 0).
void put_placement(TestRom& rom, u16 x, u16 y, const std::vector<u8>& script);
// The stage range limit of every stage.
void put_range_limits(TestRom& rom, u16 limit);
// A random table's bytes from its start.
void put_bytes(TestRom& rom, u32 at, const std::vector<u8>& bytes);
// A type placed for its init: its template records, every stage placing it
// at (x, y) on the motion script, the stage range limit, the program started,
// player 1's ship at (x, ship_y) and the slot readied (its init not run yet).
void start_placed(TestRom& rom, u32 records, const std::vector<TemplateRecord>& entries, u32 slot, u32 body,
                  u16 x, u16 y, const std::vector<u8>& motion, u16 ship_y, u16 limit = 0x0100);

// ---- A large enemy standing still --------------------------------------------------------

// Its motion script (direction 16 for ever, at speed 0) and an empty damage-effect list.
inline constexpr u32 still_script = 0x031000;
inline constexpr u32 empty_damage_list = 0x031100;
// The aim tables, the script and the list into the ROM, the program started;
// an object of n + 1 entries at body in the slot, every entry at (x, y) on
// the still script, entry 0 hittable with health 3000 and direction 16.
void start_still(TestRom& rom, u32 slot, u32 body, u8 n, u16 x, u16 y);

// ---- Ships and what a frame produced ---------------------------------------------------

// A ship record's flags (0x8000 in play and targetable) and position.
void place_ship(u32 ship, u16 x, u16 y, u16 flags = 0x8000);
// A bullet in use: its kind (control word & 0x7F), direction and x:y long.
struct Bullet {
  u16 kind;
  u8 direction;
  u32 position;
  bool operator==(const Bullet&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Bullet& b);
// The common bullet slots in use, in slot order.
std::vector<Bullet> bullets();
// Their directions.
std::vector<u8> bullet_directions();
// Their speed bytes: the pattern's speed word plus half of bullet_rank.
std::vector<u8> bullet_speeds();
// Player 1's ship 64 pixels below the point (direction 16 from it), player 2's
// 64 pixels right of it (direction 0), in play only with both.
void place_ships_from(u32 point, bool both);
// Player 1's hit on the entry, its health set.
void hit_by_p1(u32 entry, u16 health);
// Every bullet slot free again.
void clear_bullets();
// The bullets in use of one kind, in slot order, and then every slot free again.
std::vector<Bullet> take_bullets(u16 kind);
// Both players' point counters (BCD).
u32 points(u32 player);
// The BCD sum of two point values, as the counters add them.
u32 bcd_add(u32 a, u32 b);

// An object started through the spawn template: its start long and the
// template fields as its slot holds them.
struct Spawned {
  u32 start_long;
  u32 parent;
  u16 heading;
  u16 mode;
  u32 offset;
  u16 pickup;
  u16 debris;
  u16 debris_kind;
  bool operator==(const Spawned&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Spawned& s);
// The slots in use from index 7 on, in order.
std::vector<Spawned> spawned();
// The kind words (+0) of a pool's entries in use, in order, and their positions.
std::vector<u16> kinds_in_use(u32 pool, u32 count, u32 size);
std::vector<u32> positions_in_use(u32 pool, u32 count, u32 size);
// A pool's entries in use, whole (every word as written), in pool order.
std::vector<std::vector<u16>> entries_in_use(RamRecords pool);
// An event-pool picture as alloc_pool30 writes it with a picture of the
// caller's (kinds 2 and 4), whole: the kind with the in-use bit, the attribute
// and code, the position (x:y), the size and the offsets (x:y); the words
// from +16 on are not written (0 on a cleared pool).
std::vector<u16> picture_entry(u16 kind, u16 attribute, u16 code, u32 position, u16 size, u32 offsets);
}  // namespace enemy_rom
