/*
 * Writes a made-up ROM, brings play to a known state and reads back from work RAM what the
 * routines did. The start functions keep one order: ROM data first, then the program's start, then
 * clear_play. Objects, ships and slots are set up after that, because clear_play zeroes the task
 * slots and body pool A. The readers take a slot or entry as in use by its status, control or kind
 * word and skip the others, so their lists hold no gaps.
 */
#include "support/enemy_rom.h"

#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"
#include "support/bullet_rom.h"
#include "support/draw_fixture.h"
#include "support/game_rom.h"
#include "support/on_fiber.h"

namespace enemy_rom {

void put_tables(TestRom& rom) {
  rom.put8(task_group_table + 1 + 8 * spawn_first_slot, 47);  // slots 7 to 54
  // Sixteen words from 0x012DA0 end exactly at 0x012DC0, where the sixteen script pointers begin;
  // a larger count would make the two tables overlap.
  for (u32 c = 0; c < 16; c++) {
    rom.put16(0x012DA0 + 2 * c, 0);
    rom.put32(0x012DC0 + 4 * c, blast_script);
  }
  rom.put16(blast_script, blast_frames);
  rom.put16(blast_script + 2, blast_code);
  rom.put16(blast_script + 4, 0x8000);
  bullet_rom::put_tables(rom);
}

void start(TestRom& rom) {
  put_tables(rom);
  draw_fixture::start(rom);
  clear_play();
}

void start_with_attribute_blast(TestRom& rom) {
  const u16 words[] = {0x8006, attribute_blast_low, blast_frames, blast_code, 0x8000};
  for (u32 k = 0; k < 5; k++) rom.put16(attribute_blast_script + 2 * k, words[k]);
  put_tables(rom);
  // Has to follow put_tables, which points every class at blast_script. For the same reason start
  // is not called here: it would run put_tables again and undo this loop.
  for (u32 c = 0; c < 16; c++) rom.put32(0x012DC0 + 4 * c, attribute_blast_script);
  draw_fixture::start(rom);
  clear_play();
}

namespace {
// Clears whole words from from up to, but not including, to. The length must be even: with an odd
// one the last word written reaches one byte past the range.
void zero(u32 from, u32 to) {
  for (u32 a = from; a < to; a += 2) ram_write16(a, 0);
}
}  // namespace

void clear_play() {
  zero(task_slots.address, task_slots.end());
  zero(body_pool_a, body_pool_a + body_pool_a_entries * body_entry_size);
  zero(event_object_pool.address, event_object_pool.end());
  zero(pickup_pool.address, pickup_pool.end());
  zero(debris_pool.address, debris_pool.end());
  zero(effect_pool.address, effect_pool.end());
  zero(map_cell_flags.address, map_cell_flags.end());
  zero(spawn_template.address, spawn_template.end());
  // One sweep from p1_chain through the 30 bytes at p2_chain, including whatever lies between
  // them, so it relies on p1_chain being the lower address.
  zero(p1_chain, p2_chain + 30);
  wr(p1_point_counter, u32{0});
  wr(p2_point_counter, u32{0});
  bullet_rom::clear_play();
  for (const RamWord w : {scroll_base, stage, stage_progress, large_enemy_count}) wr(w, u16{0});
  wr(rank, u8{0});
  wr(rank_effective, u8{0});
}

void make_object(u32 slot, u32 body, u8 n, u8 type) {
  // The in-use bit with the slot's own index below it: the slot of index 5 gets 0x8005.
  wr(task_status, slot, static_cast<u16>(0x8000 | ((slot - task_slots.address) / task_slots.size)));
  wr(object_run_flags, slot, u8{1});
  wr(object_count, slot, n);
  wr(object_body, slot, body);
  wr(object_type, slot, type);
  // n is the number of entries less one, so n = 2 marks three entries. The plain write also drops
  // every other flag that an entry had.
  for (u32 k = 0; k <= n; k++) wr(body_flags, body + k * body_entry_size, body_in_use);
}

void make_init_slot(u32 slot, u32 body, u16 pattern) {
  // The pattern goes in before the fields below, which would otherwise be overwritten. The type
  // and the count are not among those fields and keep the pattern until something else writes
  // them; run_init writes the count. With a nonzero pattern, a word that the routine leaves alone
  // can be told from one it clears.
  for (u32 b = 0; b < task_slots.size; b += 2) ram_write16(slot + b, pattern);
  wr(task_status, slot, static_cast<u16>(0x8000 | ((slot - task_slots.address) / task_slots.size)));
  wr(object_run_flags, slot, u8{1});
  wr(object_flags, slot, u8{0});
  wr(object_placement, slot, u16{0});
  wr(object_start_parameter, slot, u16{0});
  wr(object_body, slot, body);
}

void run_init(void (*init)(u32, u32), u32 slot, u32 body, u8 n) {
  wr(object_count, slot, n);
  on_fiber::run([&] { init(slot, body); });
}

namespace {
constexpr u32 placement_record = 0x046000;
constexpr u32 type_table = 0x012756;  // 8 bytes a type: init pointer, update
}  // namespace

// The table points at the count word, two bytes before the routine, so those two bytes of the ROM
// must be free for it. Type 3, for example, has its entry at 0x012756 + 24 = 0x01276E, with the
// update address four bytes further on.
void put_type(TestRom& rom, u8 type, u32 init, u8 n, u32 update) {
  rom.put32(type_table + 8u * type, init - 2);
  rom.put32(type_table + 8u * type + 4, update);
  rom.put16(init - 2, n);
}

// A record takes 28 bytes: eight words at +0 to +15, the script long at +16, health at +20, speed
// and direction at +22 and +23, and the four last bytes at +24 to +27. Two records put at 0x040000
// therefore return 0x040038.
u32 put_template(TestRom& rom, u32 at, const std::vector<TemplateRecord>& records) {
  for (const TemplateRecord& r : records) {
    const u16 words[] = {r.flags, r.attribute, r.code, r.size, r.x_offset, r.y_offset, r.timer, r.scroll_step};
    for (u32 w = 0; w < 8; w++) rom.put16(at + 2 * w, words[w]);
    rom.put32(at + 16, r.script);
    rom.put16(at + 20, r.health);
    rom.put8(at + 22, r.speed);
    rom.put8(at + 23, r.direction);
    for (u32 b = 0; b < 4; b++) rom.put8(at + 24 + b, r.bytes[b]);
    at += 28;
  }
  return at;
}

void put_placement(TestRom& rom, u16 x, u16 y, const std::vector<u8>& script) {
  // All five stages share one record. The offset word written below is 0, so placement index 0
  // adds nothing to the base and leads to the record itself.
  for (u32 s = 0; s < 5; s++) {
    rom.put32(placement_offset_table + 4 * s, placement_record - 0x100);
    rom.put32(placement_base_table + 4 * s, placement_record);
  }
  rom.put16(placement_record - 0x100, 0);
  // The record's words are doubled board units; the placement takes 0xA00 off y.
  rom.put16(placement_record, static_cast<u16>(x << 1));
  // For y = 0x4800 this stores (0x4800 + 0x0A00) << 1 = 0xA400. The cast keeps 16 bits, so y +
  // 0x0A00 has to stay below 0x8000.
  rom.put16(placement_record + 2, static_cast<u16>((y + 0x0A00) << 1));
  put_bytes(rom, placement_record + 4, script);
}

void put_range_limits(TestRom& rom, u16 limit) {
  for (u32 s = 0; s < 5; s++) rom.put16(0x007A4C + 2 * s, limit);
}

void put_bytes(TestRom& rom, u32 at, const std::vector<u8>& bytes) {
  for (const u8 b : bytes) rom.put8(at++, b);
}

void start_placed(TestRom& rom, u32 records, const std::vector<TemplateRecord>& entries, u32 slot, u32 body,
                  u16 x, u16 y, const std::vector<u8>& motion, u16 ship_y, u16 limit) {
  put_template(rom, records, entries);
  put_placement(rom, x, y, motion);
  put_range_limits(rom, limit);
  start(rom);
  place_ship(p1_ship, x, ship_y);
  make_init_slot(slot, body, 0);
}

void start_still(TestRom& rom, u32 slot, u32 body, u8 n, u16 x, u16 y) {
  game_rom::put_aim_tables(rom);
  rom.put8(still_script, 0x10);
  rom.put16(empty_damage_list, 0xFFFF);
  start(rom);
  make_object(slot, body, n, 3);
  wr(object_motion_script, slot, still_script);
  wr(object_rom_data, slot, empty_damage_list);
  // Both coordinates go in as one long through the x field, x in the high half: x = 0x2000 and y =
  // 0x4000 give 0x20004000.
  for (u32 k = 0; k <= n; k++) wr(as<u32>(body_x.of(body + k * body_entry_size)), u32{x} << 16 | y);
  // This replaces the whole flags word, so the in-use bit that make_object set has to be given
  // again.
  wr(body_flags, body, static_cast<u16>(body_in_use | body_hittable));
  wr(body_health, body, u16{3000});
  wr(body_direction, body, u8{16});
}

// Bullets of other kinds are lost too, since the clear does not look at the kind; to check two
// kinds of one frame, read bullets() instead.
std::vector<Bullet> take_bullets(u16 kind) {
  std::vector<Bullet> out;
  for (const Bullet& b : bullets())
    if (b.kind == kind) out.push_back(b);
  clear_bullets();
  return out;
}

std::vector<u8> bullet_directions() {
  std::vector<u8> out;
  for (const Bullet& b : bullets()) out.push_back(b.direction);
  return out;
}

// Uses the same in-use test and slot order as bullets(), so equal indexes in the two lists, and in
// bullet_directions(), mean the same bullet.
std::vector<u8> bullet_speeds() {
  std::vector<u8> out;
  for (u32 k = 0; k < common_bullets.count; k++)
    if (rd(bullet_control, common_bullets.at(k)) != 0) out.push_back(rd(bullet_speed, common_bullets.at(k)));
  return out;
}

// Positions are in 1/64 pixel, so 64 pixels are 0x1000. The point 0x20003000 puts player 1 at
// (0x2000, 0x4000) and player 2 at (0x3000, 0x3000); without both, player 2's position is still
// written, but with flags 0.
void place_ships_from(u32 point, bool both) {
  const u16 x = static_cast<u16>(point >> 16), y = static_cast<u16>(point);
  place_ship(p1_ship, x, static_cast<u16>(y + 0x1000));
  place_ship(p2_ship, static_cast<u16>(x + 0x1000), y, both ? 0x8000 : 0);
}

// The hit bit is added to the flags already there, while the health is replaced, not lowered.
void hit_by_p1(u32 entry, u16 health) {
  wr(body_flags, entry, static_cast<u16>(rd(body_flags, entry) | body_hit_by_p1));
  wr(body_health, entry, health);
}

void place_ship(u32 ship, u16 x, u16 y, u16 flags) {
  wr(ship_flags, ship, flags);
  wr(ship_x, ship, x);
  wr(ship_y, ship, y);
}

std::ostream& operator<<(std::ostream& os, const Bullet& b) {
  return os << std::hex << "{kind " << b.kind << " direction " << u32{b.direction} << " at " << b.position << "}";
}

std::vector<Bullet> bullets() {
  std::vector<Bullet> out;
  for (u32 k = 0; k < common_bullets.count; k++) {
    const u32 b = common_bullets.at(k);
    if (rd(bullet_control, b) == 0) continue;
    out.push_back({static_cast<u16>(rd(bullet_control, b) & bullet_kind_mask), rd(bullet_direction, b),
                   rd(bullet_position, b)});
  }
  return out;
}

void clear_bullets() {
  for (u32 k = 0; k < enemy_bullets.count; k++) wr(bullet_control, enemy_bullets.at(k), u16{0});
}
u32 points(u32 player) { return player == 0 ? rd(p1_point_counter) : rd(p2_point_counter); }

// Adds digit by digit from the lowest; two digits and a carry make at most 19, so one carry is
// enough. For 0x0195 + 0x0010: 5, then 9 + 1 = 10 gives 0 and a carry, then 1 + 1 = 2, so 0x0205.
// Both inputs must hold decimal digits only, and a carry out of the eighth digit is dropped.
u32 bcd_add(u32 a, u32 b) {
  u32 sum = 0, carry = 0;
  for (u32 shift = 0; shift < 32; shift += 4) {
    u32 d = ((a >> shift) & 0xF) + ((b >> shift) & 0xF) + carry;
    carry = d > 9 ? 1 : 0;
    if (carry) d -= 10;
    sum |= d << shift;
  }
  return sum;
}

std::ostream& operator<<(std::ostream& os, const Spawned& s) {
  return os << std::hex << "{" << s.start_long << " parent " << s.parent << " heading " << s.heading << " mode "
            << s.mode << " offset " << s.offset << " pickup " << s.pickup << " debris " << s.debris << " kind "
            << s.debris_kind << "}";
}

std::vector<Spawned> spawned() {
  std::vector<Spawned> out;
  // Starting at spawn_first_slot keeps an object that a test placed in a lower slot out of the
  // list.
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if ((rd(task_status, s) & task_in_use) == 0) continue;
    // The words at +20 and +26 of the slot are not read, so a comparison of Spawned values does
    // not cover them.
    out.push_back({rd(task_param3, s), ram_read32(s + 16), ram_read16(s + 22), ram_read16(s + 24),
                   ram_read32(s + 28), ram_read16(s + 32), ram_read16(s + 34), ram_read16(s + 36)});
  }
  return out;
}

std::vector<u16> kinds_in_use(u32 pool, u32 count, u32 size) {
  std::vector<u16> out;
  for (u32 k = 0; k < count; k++)
    if (ram_read16(pool + k * size) != 0) out.push_back(ram_read16(pool + k * size));
  return out;
}

// Picks the same entries in the same order as kinds_in_use, so the two lists match index by index.
// The position long is at +6, after the kind, attribute and code words.
std::vector<u32> positions_in_use(u32 pool, u32 count, u32 size) {
  std::vector<u32> out;
  for (u32 k = 0; k < count; k++)
    if (ram_read16(pool + k * size) != 0) out.push_back(ram_read32(pool + k * size + 6));
  return out;
}

std::vector<std::vector<u16>> entries_in_use(RamRecords pool) {
  std::vector<std::vector<u16>> out;
  for (u32 k = 0; k < pool.count; k++) {
    const u32 e = pool.at(k);
    if (ram_read16(e) == 0) continue;
    std::vector<u16> w;
    for (u32 i = 0; i < pool.size; i += 2) w.push_back(ram_read16(e + i));
    out.push_back(w);
  }
  return out;
}

std::vector<u16> picture_entry(u16 kind, u16 attribute, u16 code, u32 position, u16 size, u32 offsets) {
  std::vector<u16> w = {static_cast<u16>(0x8000 | kind), attribute, code, static_cast<u16>(position >> 16),
                        static_cast<u16>(position), size, static_cast<u16>(offsets >> 16), static_cast<u16>(offsets)};
  // Eight words cover +0 to +15; the zeros bring the list to the full entry length, without which
  // it could never equal an element of entries_in_use(event_object_pool).
  w.resize(event_object_pool.size / 2, 0);
  return w;
}

}  // namespace enemy_rom
