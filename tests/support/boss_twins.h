// What the scenes of the bosses of areas 2 and 4 share in both programs: the
// bosses' part records, the boss's slot as its set-up leaves it, one scene's
// run in a version, and what the scene started and fired.
#pragma once
#include <functional>
#include <vector>

#include "game/bosses1/bosses1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "support/enemy_rom.h"
#include "support/game_rom.h"
#include "support/twin_outcome.h"

namespace boss_twins {

// The area-2 boss's 24 part records: the hittable hull and armour, the hull's
// 0x1000 and the second bar's 0x2000, the armour at 0x7FFF, the third bar
// 0x3000 in entry 22's word +22, every weapon idle (delay 0xFF, reload 0x55).
std::vector<enemy_rom::TemplateRecord> area2_parts();
// The area-4 boss's 27 part records: entry 0 with the pool 30288 and the
// speed, the collectors at 0x7FFF, the fourth pool 0x1000 in entry 1's word
// +26, the turrets' pause 10 and the guns' 20.
std::vector<enemy_rom::TemplateRecord> area4_parts(u8 speed = 0);

// The boss in task slot 5 as its set-up leaves it (the set-up itself comes
// later): in use and run once, of the type with count + 1 entries from the
// records (a US address) of the version, entry 0 at (x, y) and entries 1 to
// placed on it, slot bytes +22 to +57 clear, boss_flags bit 0, tracked_boss.
inline constexpr u32 boss_slot = task_slot_address(5);
template <int V>
void start_boss(u8 type, u8 count, u32 records, u16 x, u16 y, u32 placed) {
  wr(task_status, boss_slot, u16{0x8005});
  wr(object_run_flags, boss_slot, u8{1});
  wr(object_type, boss_slot, type);
  wr(object_count, boss_slot, count);
  u32 b = 0;
  alloc_body(count, boss_slot, b);
  wr(object_body, boss_slot, b);
  load_type_template(boss_slot, b, rom_address<V>(records));
  wr(body_x, b, x);
  wr(body_y, b, y);
  for (u32 k = 1; k <= placed; k++) wr(body_position, b + k * body_entry_size, rd(body_position, b));
  for (u32 a = 22; a < 58; a += 2) ram_write16(boss_slot + a, 0);
  wr(boss_flags, u8{1});
  wr(tracked_boss, b);
}

// One scene in program `version`: a ROM of it filled by put, then start(v) in
// the first action and `frames` frames of act(frame) and the object slots;
// in the US run the palette fade's source is related with the other ROM
// addresses, and the work-RAM longs listed as plain (values that only look
// like ROM addresses) keep their values.
TwinOutcome run_scene(int version, const std::function<void(GameRom&)>& put, const std::function<void(int v)>& start,
                      u32 frames, const std::function<void(u32 f)>& act, const std::vector<u32>& plain = {});

// The objects in task slots 7 on: their types noted, their slots freed.
void take_objects(std::vector<u8>& types);
// The bullets in use of the kind.
size_t bullets_of(u16 kind);

}  // namespace boss_twins
