/*
 * Builds a synthetic ROM for one boss, starts it through object_scene and lets tests read and
 * write its entries, task slots and bullets. start() writes records and tables into the ROM first,
 * seeds RAM once the scene is up, and only then runs the init through begin(). arrive() follows
 * when a test needs the weapons working. The hit, slot and bullet helpers change the RAM of the
 * running scene, so they need start() first.
 */
#include "support/area5_boss_scene.h"

#include <optional>

#include "game/objects/objects.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/object_scene.h"

namespace area5_scene {

namespace {
namespace scene = object_scene;
std::optional<fence::Fence> fenced;
}  // namespace

std::vector<enemy_rom::TemplateRecord> part_records(const BossSetup& s) {
  std::vector<enemy_rom::TemplateRecord> parts(12);
  // Shared defaults; the blocks below override them by entry, so they must come after this loop.
  for (u32 k = 0; k < 12; k++) {
    parts[k].attribute = 0x1000;
    parts[k].code = part_code(k);
  }
  parts[0].health = parts[7].health = 0x7FFF;
  // Stores the long high byte first: 0x00030000 becomes 00 03 00 00.
  for (u32 i = 0; i < 4; i++) parts[0].bytes[i] = static_cast<u8>(start_health >> (24 - 8 * i));
  // Hatches: frame 30, a 128-frame countdown, eight releases, 20 open steps.
  for (const u32 k : {3u, 4u, 8u}) {
    parts[k].timer = 30;
    parts[k].scroll_step = 0x8000;
    parts[k].health = 0x0008;
    parts[k].bytes[2] = 20;
  }
  // Guns: closed, spread 8, the step countdown 3, firing frames 2 apart.
  for (const u32 k : {9u, 10u, 11u}) {
    parts[k].code = 0x744B;
    parts[k].scroll_step = 0x0800;
    // Packs both muzzle offsets into one long, x in the high word: 0x02400385.
    parts[k].script = u32{muzzle_dx} << 16 | muzzle_dy;
    parts[k].health = 0x0003;
    parts[k].speed = 0;
    parts[k].direction = 2;
    parts[k].bytes[0] = s.gun_wait;
    parts[k].bytes[1] = s.gun_wait_reload;
    parts[k].bytes[2] = 30;
  }
  parts[5].timer = s.launch_count;
  parts[5].scroll_step = 4;
  parts[6].attribute = 0;  // hidden
  parts[6].scroll_step = 30;
  parts[6].script = u32{s.launcher_loops} << 16 | 1;
  return parts;
}

// at() maps only the base of a table and the offsets are added outside it, so each table must stay
// contiguous wherever at() puts it.
void put_tables(TestRom& rom, const std::function<u32(u32)>& at) {
  // The damage list: one effect at health 0x8000 and below, then its end.
  const u32 list = at(damage_list);
  rom.put32(list, 0x00008000);
  rom.put16(list + 4, 2);
  rom.put32(list + 6, 0);
  rom.put16(list + 10, 0x8000);
  for (u32 i = 0; i < 3; i++) rom.put16(at(0x3A08C) + 2 * i, static_cast<u16>(0x2301 + 0x101 * i));
  for (u32 i = 0; i < 30; i++) rom.put32(at(0x3BE42) + 4 * i, flash_place(i));
  // Records are four bytes apart, and only the first word of each is written.
  for (u32 h = 0; h < 3; h++) rom.put16(at(0x3BDA2) + 4 * h, release_parameter(h));
  // The tables from 0x3BDA2 on lie back to back: three words at 0x3BDAE end exactly at 0x3BDB4, so
  // a longer loop would overwrite its neighbour.
  for (u32 kind = 0; kind <= 4; kind += 2) {
    rom.put16(at(0x3BDAE) + kind, launcher_attribute(kind));
    rom.put16(at(0x3BDB4) + kind, launch_parameter(kind));
  }
  for (u32 i = 0; i <= 30; i += 2) {
    rom.put16(at(0x3BDBA) + i, launcher_code(i));
    rom.put16(at(0x3BDDA) + i, hatch_code(i));
  }
  // Index 20 gives offset 5 and count 5, thus six bullets; index 44 gives offset 11 and count 0, a
  // single bullet.
  for (u32 i = 0; i <= 44; i += 4) {
    rom.put16(at(0x3BDFA) + i, spread_offset(i));
    rom.put16(at(0x3BDFC) + i, spread_count(i));
  }
}

namespace {
void put_boss(TestRom& rom, const BossSetup& s) {
  scene::put_type(rom, type, 0x3AEA8, 0x3B0F4, 0x3AF34, part_records(s));
  put_tables(rom, [](u32 us) { return us; });
}
}  // namespace

void start(const BossSetup& setup, u16 x) {
  TestRom rom;
  put_boss(rom, setup);
  scene::put_debris_records(rom);
  scene::start(rom, {.x = x, .y = y0}, setup.ship_x);
  // Written between start and begin, so that the init meets nonzero words.
  if (setup.stale_words) {
    wr(late_boss_phase, u16{2});
    for (const RamWord w : {escort_blowup_signal, boss_gun_open, late_boss_last_phase}) wr(w, u16{1});
  }
  if (setup.fence_past_body) fenced = scene::fence_past_body(12);
  scene::begin(type);
}

// Needs an earlier start with fence_past_body, as the optional is empty until then; a later start
// without it keeps the old fence.
const fence::Fence& past_body() { return *fenced; }

void arrive() {
  // With 1 in the slot's word +26, the next frame is the arrival's last.
  scene::set_slot_word(26, 1);
  scene::frame();
}

u32 slot() { return scene::slot(); }
u32 body() { return scene::body(); }
u32 entry(u32 k) { return scene::entry(k); }

// Flags already set stay set. The health word wraps at 16 bits: 0x0001 less 2 stores 0xFFFF.
void hit(u32 k, u16 bits, u16 damage) {
  wr(body_flags, entry(k), static_cast<u16>(rd(body_flags, entry(k)) | bits));
  wr(body_health, entry(k), static_cast<u16>(rd(body_health, entry(k)) - damage));
}

void free_started() {
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if (s != slot()) ram_write16(s, 0);
  }
}

void fill_slots_but(u32 n) {
  // Starts from freed slots so that the count is exact; the n lowest slots other than the boss's
  // stay free.
  free_started();
  u32 left = n;
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if (s == slot()) continue;
    if (left > 0) {
      left--;
      continue;
    }
    // In use by an object of type 0x01.
    wr(task_status, s, static_cast<u16>(0x8000 | i));
    ram_write8(s + 12, 0x01);
  }
}

std::ostream& operator<<(std::ostream& os, const Shot& s) {
  // The byte fields are widened to int, or they would print as characters.
  return os << std::hex << "{kind " << s.kind << " dir " << int{s.direction} << " at " << s.position << " speed "
            << int{s.speed} << "}";
}

std::vector<Shot> take_shots() {
  std::vector<Shot> out;
  for (u32 k = 0; k < common_bullets.count; k++) {
    const u32 b = common_bullets.at(k);
    // A zero control word marks a free slot.
    if (rd(bullet_control, b) == 0) continue;
    out.push_back({static_cast<u16>(rd(bullet_control, b) & bullet_kind_mask), rd(bullet_direction, b),
                   rd(bullet_position, b), rd(bullet_speed, b)});
  }
  // Clearing here means the next call returns only bullets fired since this one.
  enemy_rom::clear_bullets();
  return out;
}

}  // namespace area5_scene
