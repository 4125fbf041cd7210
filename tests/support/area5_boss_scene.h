// The area-5 boss (type 0x6B) as object_scene plays it: a synthetic ROM with
// its twelve part records at 0x3AF34 and the damage list after them, the
// shower's blast words at 0x3A08C, the 30 final flash places at 0x3BE42 and
// the weapon tables 0x3BDA2 to 0x3BE29, each value made here; helpers to
// start it, end its arrival, hit its entries, read the bullets it fired and
// fill or free the task slots. Every weapon waits at the start: hatches by
// their turn words, the guns by a long delay, the launcher by a countdown of
// 0, and player 1's ship stands left of the centre volley's line.
#pragma once
#include <functional>
#include <ostream>
#include <vector>

#include "support/enemy_rom.h"
#include "support/fence.h"
#include "support/game_rom.h"

namespace area5_scene {

inline constexpr u8 type = 0x6B;
inline constexpr u16 x0 = 0x3000, y0 = 0x1000;
inline constexpr u32 start_health = 0x00030000;  // above every phase
inline constexpr u32 damage_list = 0x3AF34 + 12 * 28;
constexpr u16 part_code(u32 k) { return static_cast<u16>(0x0300 + k); }
constexpr u16 hatch_code(u32 index) { return static_cast<u16>(0x5000 + index); }
constexpr u16 launcher_code(u32 index) { return static_cast<u16>(0x5100 + index); }
constexpr u16 release_parameter(u32 hatch) { return static_cast<u16>(0x6C00 + hatch); }
constexpr u16 launcher_attribute(u32 kind) { return static_cast<u16>(0x2200 + kind); }
constexpr u16 launch_parameter(u32 kind) { return static_cast<u16>(0x0D10 + kind); }
// The spread pair at index i (a multiple of 4): the first bullet's direction
// offset and the bullet count less one.
constexpr u16 spread_offset(u32 i) { return static_cast<u16>(i / 4); }
constexpr u16 spread_count(u32 i) { return i == 44 ? 0 : static_cast<u16>(i / 4); }
constexpr u32 flash_place(u32 i) { return 0x01000000u * (i + 1) + 0x0100u * (i + 1); }
// The guns' muzzle offsets: muzzle x = x + 0x100, y + 0x385 (a y with bits
// in each of its three low digits).
inline constexpr u16 muzzle_dx = 0x0140 + 0x0100;
inline constexpr u16 muzzle_dy = 0x0385;

struct BossSetup {
  u16 ship_x = 0x2000;
  u8 gun_wait = 0xFF;      // bytes +28 of guns 9, 10 and 11
  u8 gun_wait_reload = 5;  // bytes +29
  u16 launch_count = 0;    // entry 5's word +16
  u16 launcher_loops = 1;  // entry 6's word +20
  // late_boss_phase 2 and escort_blowup_signal, boss_gun_open and
  // late_boss_last_phase 1 before the init.
  bool stale_words = false;
  // The pool entry past the twelve entries fenced before the init (past_body).
  bool fence_past_body = false;
};
// The twelve part records, and the boss's ROM tables at the places that at()
// gives for their US addresses (the damage list, the shower's blast words,
// the flash places and the weapon tables).
std::vector<enemy_rom::TemplateRecord> part_records(const BossSetup& setup);
void put_tables(TestRom& rom, const std::function<u32(u32 us_address)>& at);

// The scene started with the boss placed at (x, y0) and its init run.
void start(const BossSetup& setup = {}, u16 x = x0);
// The fence of the last start with fence_past_body.
const fence::Fence& past_body();
// The arrival's last frame run: the boss hittable, its weapons working.
void arrive();

u32 slot();
u32 body();
u32 entry(u32 k);
// The hit bits on entry k with the damage taken off its health word.
void hit(u32 k, u16 bits, u16 damage);

// Every task slot from 7 on but the boss's freed; or all of them taken but n.
void free_started();
void fill_slots_but(u32 n);

// The enemy bullets in use, in slot order, then every slot free again.
struct Shot {
  u16 kind;
  u8 direction;
  u32 position;
  u8 speed;
  bool operator==(const Shot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shot& s);
std::vector<Shot> take_shots();

}  // namespace area5_scene
