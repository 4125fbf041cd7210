#include "game/startup/objects_runner.h"

#include "game/bosses1/bosses1.h"
#include "game/bosses2/bosses2.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies3/enemies3.h"
#include "game/enemies4/enemies4.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/object_routines.def.h"
#include "game/startup/score.h"
#include "game/startup/startup.h"

namespace {

ObjectRoutine find_routine(const ObjectRoutineEntry* list, u32 count, u32 address) {
  u32 lo = 0, hi = count;
  while (lo < hi) {
    u32 mid = (lo + hi) / 2;
    if (list[mid].address < address)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < count && list[lo].address == address ? list[lo].routine : nullptr;
}

// Part sprites for the object's entries from the ROM records, then the placement.
void init_parts_and_place(u32 slot, u32 body, u32 records) {
  u16 count = rd(object_count, slot);
  u32 source = records;
  u32 destination = body;
  charge(cost::move_w_dr + cost::lea_a);
  load_part_sprites(count, source, destination);
  charge(cost::bsr);
  place_enemy(slot, body);
  charge(cost::jsr_a + cost::rts);
}

// A body template, then the placement.
void init_template_and_place(u32 slot, u32 body, u32 template_address) {
  charge(cost::lea_a);
  load_body_template(slot, body, template_address);
  charge(cost::jsr_a);
  place_enemy(slot, body);
  charge(cost::jsr_a + cost::rts);
}

template <int V>
void init_1c91e_type(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(0x1C902));
  charge(cost::jsr_a);
}

}  // namespace

// ---- The Japanese lists ----
// Both programs' lists come from the one US list, each label moved by the
// address relation. A label whose US routine serves both programs runs that
// routine in both. A label whose US routine is written over the version runs,
// in the Japanese program, the routine named here for it: its Japanese
// instantiation. A label with none named fails to compile.
template <ObjectRoutine us>
inline constexpr ObjectRoutine japanese_object_routine = nullptr;
template <ObjectRoutine us>
inline constexpr bool japanese_object_routine_named = false;
#define KV_JP_OBJECT_ROUTINE(routine)                                                                  \
  template <>                                                                                          \
  inline constexpr ObjectRoutine japanese_object_routine<&routine<version_us>> = &routine<version_jp>; \
  template <>                                                                                          \
  inline constexpr bool japanese_object_routine_named<&routine<version_us>> = true;

// The runner's own code, and the stage caption's set-up, which both runners call.
KV_JP_OBJECT_ROUTINE(object_init_11748)
KV_JP_OBJECT_ROUTINE(object_init_16728)
KV_JP_OBJECT_ROUTINE(object_init_168f2)
KV_JP_OBJECT_ROUTINE(object_init_16a0a)
KV_JP_OBJECT_ROUTINE(object_init_17366)
KV_JP_OBJECT_ROUTINE(object_init_17418)
KV_JP_OBJECT_ROUTINE(object_init_174e6)
KV_JP_OBJECT_ROUTINE(object_init_17ac6)
KV_JP_OBJECT_ROUTINE(object_init_17b10)
KV_JP_OBJECT_ROUTINE(object_init_1b1be)
KV_JP_OBJECT_ROUTINE(object_init_1b258)
KV_JP_OBJECT_ROUTINE(object_init_1ba8e)
KV_JP_OBJECT_ROUTINE(object_init_1c860)
KV_JP_OBJECT_ROUTINE(object_init_1c876)
KV_JP_OBJECT_ROUTINE(object_init_1c88c)
KV_JP_OBJECT_ROUTINE(object_init_4041c)
KV_JP_OBJECT_ROUTINE(stage_caption_init)

// The first block's blast effect, set-up routines and update handlers.
KV_JP_OBJECT_ROUTINE(blast_effect_init_0d128)
KV_JP_OBJECT_ROUTINE(enemy_init_0d24e)
KV_JP_OBJECT_ROUTINE(enemy_init_0d504)
KV_JP_OBJECT_ROUTINE(enemy_init_0d53c)
KV_JP_OBJECT_ROUTINE(enemy_init_0d57c)
KV_JP_OBJECT_ROUTINE(enemy_init_0d5bc)
KV_JP_OBJECT_ROUTINE(enemy_init_0d7fe)
KV_JP_OBJECT_ROUTINE(enemy_init_0d85c)
KV_JP_OBJECT_ROUTINE(enemy_init_0db34)
KV_JP_OBJECT_ROUTINE(enemy_init_0dcb4)
KV_JP_OBJECT_ROUTINE(enemy_init_0df0c)
KV_JP_OBJECT_ROUTINE(large_enemy_init_0e27c)
KV_JP_OBJECT_ROUTINE(large_enemy_init_0e5d6)
KV_JP_OBJECT_ROUTINE(item_carrier_init_0ec0a)
KV_JP_OBJECT_ROUTINE(enemy_init_0efae)
KV_JP_OBJECT_ROUTINE(large_enemy_init_0f47a)
KV_JP_OBJECT_ROUTINE(large_enemy_init_0fa72)
KV_JP_OBJECT_ROUTINE(enemy_init_101c8)
KV_JP_OBJECT_ROUTINE(enemy_init_10526)
KV_JP_OBJECT_ROUTINE(large_enemy_init_1068e)
KV_JP_OBJECT_ROUTINE(enemy_init_11682)
KV_JP_OBJECT_ROUTINE(enemy_init_117b0)
KV_JP_OBJECT_ROUTINE(enemy_init_11920)
KV_JP_OBJECT_ROUTINE(enemy_init_11d54)
KV_JP_OBJECT_ROUTINE(late_boss_object_init_11e74)
KV_JP_OBJECT_ROUTINE(enemy_init_12000)
KV_JP_OBJECT_ROUTINE(enemy_init_1219c)
KV_JP_OBJECT_ROUTINE(object_init_12308)
KV_JP_OBJECT_ROUTINE(enemy_init_1237e)
KV_JP_OBJECT_ROUTINE(enemy_update_0d2b4)
KV_JP_OBJECT_ROUTINE(enemy_update_0d61c)
KV_JP_OBJECT_ROUTINE(enemy_update_0d902)
KV_JP_OBJECT_ROUTINE(enemy_update_0dd0c)
KV_JP_OBJECT_ROUTINE(enemy_update_0dfce)
KV_JP_OBJECT_ROUTINE(large_enemy_update_0e322)
KV_JP_OBJECT_ROUTINE(large_enemy_update_0e6e0)
KV_JP_OBJECT_ROUTINE(enemy_update_0f156)
KV_JP_OBJECT_ROUTINE(item_carrier_update_0ecea)

// The first block's small and aiming enemies, 0x1025C, 0x10580 and the
// late-boss object.
KV_JP_OBJECT_ROUTINE(enemy_update_0dbf6)
KV_JP_OBJECT_ROUTINE(enemy_update_117ee)
KV_JP_OBJECT_ROUTINE(enemy_update_11974)
KV_JP_OBJECT_ROUTINE(enemy_update_11d8c)
KV_JP_OBJECT_ROUTINE(enemy_update_1025c)
KV_JP_OBJECT_ROUTINE(enemy_update_10580)
KV_JP_OBJECT_ROUTINE(enemy_update_12056)
KV_JP_OBJECT_ROUTINE(enemy_update_121dc)
KV_JP_OBJECT_ROUTINE(enemy_update_123be)
KV_JP_OBJECT_ROUTINE(late_boss_object_update_11ecc)

// The fourth block's large enemies and their item carrier.
KV_JP_OBJECT_ROUTINE(large_item_carrier_init_1d1f0)
KV_JP_OBJECT_ROUTINE(large_item_carrier_update_1d2e2)
KV_JP_OBJECT_ROUTINE(large_enemy_init_1e584)
KV_JP_OBJECT_ROUTINE(large_enemy_update_1e6a2)
KV_JP_OBJECT_ROUTINE(large_enemy_init_1ed50)
KV_JP_OBJECT_ROUTINE(large_enemy_update_1ee20)
KV_JP_OBJECT_ROUTINE(large_enemy_init_1f4b8)
KV_JP_OBJECT_ROUTINE(large_enemy_update_1f620)

// The first block's ground enemy, blast effect and placed boss turret; the
// second block's enemy 0x13A66, the gun enemies' and boss turrets' set-ups and
// the set-ups of further second-block types.
KV_JP_OBJECT_ROUTINE(enemy_update_116b4)
KV_JP_OBJECT_ROUTINE(blast_effect_update_0d1ce)
KV_JP_OBJECT_ROUTINE(enemy_update_13a66)
KV_JP_OBJECT_ROUTINE(boss_turret_update_11b82)
KV_JP_OBJECT_ROUTINE(enemy_init_139a2)
KV_JP_OBJECT_ROUTINE(enemy_init_139de)
KV_JP_OBJECT_ROUTINE(gun_enemy_init_181b0)
KV_JP_OBJECT_ROUTINE(gun_enemy_init_184a4)
KV_JP_OBJECT_ROUTINE(gun_enemy_init_18b8c)
KV_JP_OBJECT_ROUTINE(boss_turret_init_11ab8)
KV_JP_OBJECT_ROUTINE(boss_turret_init_11a8a)
KV_JP_OBJECT_ROUTINE(large_enemy_init_16aae)
KV_JP_OBJECT_ROUTINE(large_enemy_init_1702c)
KV_JP_OBJECT_ROUTINE(enemy_init_1742c)
KV_JP_OBJECT_ROUTINE(enemy_init_1744c)
KV_JP_OBJECT_ROUTINE(enemy_init_113d4)
KV_JP_OBJECT_ROUTINE(enemy_init_17c50)
KV_JP_OBJECT_ROUTINE(enemy_init_18878)
KV_JP_OBJECT_ROUTINE(enemy_init_190d8)

// The second block's small types, the gun enemies' handlers, the boss turret
// 0x11B48 and the large enemies 0x16B90 and 0x170BA.
KV_JP_OBJECT_ROUTINE(enemy_update_16756)
KV_JP_OBJECT_ROUTINE(enemy_update_16920)
KV_JP_OBJECT_ROUTINE(enemy_update_16a38)
KV_JP_OBJECT_ROUTINE(enemy_update_17394)
KV_JP_OBJECT_ROUTINE(enemy_update_17486)
KV_JP_OBJECT_ROUTINE(gun_enemy_update_18216)
KV_JP_OBJECT_ROUTINE(gun_enemy_update_18590)
KV_JP_OBJECT_ROUTINE(gun_enemy_update_18bd6)
KV_JP_OBJECT_ROUTINE(boss_turret_update_11b48)
KV_JP_OBJECT_ROUTINE(large_enemy_update_16b90)
KV_JP_OBJECT_ROUTINE(large_enemy_update_170ba)

// The large enemies 0x0F592, 0x0FB78 and 0x1092E of the first block and
// 0x147B6, 0x14BF4 and 0x153AA of the second.
KV_JP_OBJECT_ROUTINE(large_enemy_update_0f592)
KV_JP_OBJECT_ROUTINE(large_enemy_update_0fb78)
KV_JP_OBJECT_ROUTINE(large_enemy_update_1092e)
KV_JP_OBJECT_ROUTINE(large_enemy_init_146fe)
KV_JP_OBJECT_ROUTINE(large_enemy_update_147b6)
KV_JP_OBJECT_ROUTINE(large_enemy_init_14a94)
KV_JP_OBJECT_ROUTINE(large_enemy_update_14bf4)
KV_JP_OBJECT_ROUTINE(large_enemy_init_15272)
KV_JP_OBJECT_ROUTINE(large_enemy_update_153aa)

// The second block's small enemies 0x13E1E, 0x14024, 0x142B0 and 0x14574.
KV_JP_OBJECT_ROUTINE(enemy_init_13dbe)
KV_JP_OBJECT_ROUTINE(enemy_update_13e1e)
KV_JP_OBJECT_ROUTINE(enemy_init_13fd2)
KV_JP_OBJECT_ROUTINE(enemy_update_14024)
KV_JP_OBJECT_ROUTINE(enemy_init_14246)
KV_JP_OBJECT_ROUTINE(enemy_update_142b0)
KV_JP_OBJECT_ROUTINE(enemy_init_14524)
KV_JP_OBJECT_ROUTINE(enemy_update_14574)

// The second block's opening and multi-part enemies 0x17DD0, 0x19164,
// 0x176E4, 0x1148C, 0x18912 and the six-blast enemy 0x17B3E.
KV_JP_OBJECT_ROUTINE(enemy_update_17dd0)
KV_JP_OBJECT_ROUTINE(enemy_update_19164)
KV_JP_OBJECT_ROUTINE(enemy_update_176e4)
KV_JP_OBJECT_ROUTINE(enemy_update_1148c)
KV_JP_OBJECT_ROUTINE(enemy_update_18912)
KV_JP_OBJECT_ROUTINE(enemy_update_17b3e)

// The fifth block's set-ups, the late-boss turret 0x4000C, the escorts
// 0x3A39E and 0x3BF68 and the launched enemy 0x3A7C0.
KV_JP_OBJECT_ROUTINE(enemy_init_3a2f4)
KV_JP_OBJECT_ROUTINE(enemy_init_3a744)
KV_JP_OBJECT_ROUTINE(large_enemy_init_3bedc)
KV_JP_OBJECT_ROUTINE(large_enemy_init_3c268)
KV_JP_OBJECT_ROUTINE(large_enemy_init_3c63e)
KV_JP_OBJECT_ROUTINE(large_enemy_init_3c7b0)
KV_JP_OBJECT_ROUTINE(enemy_init_3ca02)
KV_JP_OBJECT_ROUTINE(enemy_init_3cc0a)
KV_JP_OBJECT_ROUTINE(boss_turret_init_3ce40)
KV_JP_OBJECT_ROUTINE(static_object_init_3f812)
KV_JP_OBJECT_ROUTINE(enemy_init_3f906)
KV_JP_OBJECT_ROUTINE(enemy_init_3fc26)
KV_JP_OBJECT_ROUTINE(enemy_init_3fd72)
KV_JP_OBJECT_ROUTINE(boss_turret_init_3ff44)
KV_JP_OBJECT_ROUTINE(enemy_init_404f8)
KV_JP_OBJECT_ROUTINE(enemy_init_407d6)
KV_JP_OBJECT_ROUTINE(enemy_init_4254a)
KV_JP_OBJECT_ROUTINE(large_enemy_init_426aa)
KV_JP_OBJECT_ROUTINE(large_enemy_init_42b24)
KV_JP_OBJECT_ROUTINE(large_enemy_init_42baa)
KV_JP_OBJECT_ROUTINE(enemy_init_43170)
KV_JP_OBJECT_ROUTINE(enemy_init_431c8)
KV_JP_OBJECT_ROUTINE(enemy_init_43446)
KV_JP_OBJECT_ROUTINE(large_enemy_init_435be)
KV_JP_OBJECT_ROUTINE(enemy_update_3a39e)
KV_JP_OBJECT_ROUTINE(enemy_update_3a7c0)
KV_JP_OBJECT_ROUTINE(large_enemy_update_3bf68)
KV_JP_OBJECT_ROUTINE(boss_turret_update_4000c)

// The stage display objects: the debug display, the stage caption's handler,
// the ships' entry sequence and the tile text's handler.
KV_JP_OBJECT_ROUTINE(debug_display_init)
KV_JP_OBJECT_ROUTINE(debug_display_update)
KV_JP_OBJECT_ROUTINE(stage_caption_update)
KV_JP_OBJECT_ROUTINE(ships_sequence_init)
KV_JP_OBJECT_ROUTINE(ships_sequence_update)
KV_JP_OBJECT_ROUTINE(tile_text_update)

// The fourth block's ordinary enemies: their set-up routines and update handlers.
KV_JP_OBJECT_ROUTINE(enemy_init_1cf3e)
KV_JP_OBJECT_ROUTINE(enemy_update_1cf9e)
KV_JP_OBJECT_ROUTINE(enemy_init_1dcac)
KV_JP_OBJECT_ROUTINE(enemy_update_1dd00)
KV_JP_OBJECT_ROUTINE(enemy_init_1dd94)
KV_JP_OBJECT_ROUTINE(enemy_update_1dde8)
KV_JP_OBJECT_ROUTINE(enemy_init_1de82)
KV_JP_OBJECT_ROUTINE(enemy_update_1def6)
KV_JP_OBJECT_ROUTINE(enemy_init_1e038)
KV_JP_OBJECT_ROUTINE(enemy_update_1e090)
KV_JP_OBJECT_ROUTINE(enemy_init_1d774)
KV_JP_OBJECT_ROUTINE(enemy_update_1d810)
KV_JP_OBJECT_ROUTINE(enemy_init_1e1be)
KV_JP_OBJECT_ROUTINE(enemy_update_1e258)
KV_JP_OBJECT_ROUTINE(enemy_init_201ca)
KV_JP_OBJECT_ROUTINE(enemy_update_20276)
KV_JP_OBJECT_ROUTINE(enemy_init_2030a)
KV_JP_OBJECT_ROUTINE(enemy_update_203a8)
KV_JP_OBJECT_ROUTINE(enemy_init_20514)
KV_JP_OBJECT_ROUTINE(enemy_update_205b0)
KV_JP_OBJECT_ROUTINE(enemy_init_1ff60)
KV_JP_OBJECT_ROUTINE(enemy_update_1ffce)

// The fourth block's developers' types: the enemy 0x1DB16 that player 2's
// stick steers, the two-entry set-ups 0x1FDCE and 0x1FDBE and the marker.
KV_JP_OBJECT_ROUTINE(enemy_init_1da94)
KV_JP_OBJECT_ROUTINE(enemy_update_1db16)
KV_JP_OBJECT_ROUTINE(enemy_init_1fdce)
KV_JP_OBJECT_ROUTINE(enemy_init_1fdbe)
KV_JP_OBJECT_ROUTINE(boss_offset_tool_init)
KV_JP_OBJECT_ROUTINE(boss_offset_tool_update)

// The third block's homing enemy 0x1CDAC, large tank 0x19A64, composite
// enemy 0x1A668, turreted tank 0x194A8, launched craft 0x1C91E and turning
// gun craft 0x1CB68.
KV_JP_OBJECT_ROUTINE(enemy_init_1ccde)
KV_JP_OBJECT_ROUTINE(enemy_init_1cd44)
KV_JP_OBJECT_ROUTINE(enemy_update_1cdac)
KV_JP_OBJECT_ROUTINE(enemy_init_19988)
KV_JP_OBJECT_ROUTINE(enemy_update_19a64)
KV_JP_OBJECT_ROUTINE(enemy_init_1a1b8)
KV_JP_OBJECT_ROUTINE(enemy_update_1a668)
KV_JP_OBJECT_ROUTINE(enemy_init_19434)
KV_JP_OBJECT_ROUTINE(enemy_update_194a8)
KV_JP_OBJECT_ROUTINE(enemy_update_1c91e)
KV_JP_OBJECT_ROUTINE(enemy_init_1cb14)
KV_JP_OBJECT_ROUTINE(enemy_update_1cb68)

// The third block's walking figure 0x1C604, the turret carriers 0x1B2BE and
// 0x1BF3C, the gun objects 0x1B17A, 0x1B47A, 0x1B6EE and 0x1BA3A, the fixed
// targets 0x1B1EC and 0x1BABC, the gunship 0x1B4E6, the launched missile
// 0x1C31C and the large four-gun enemy 0x1BC62.
KV_JP_OBJECT_ROUTINE(enemy_init_1c5ae)
KV_JP_OBJECT_ROUTINE(enemy_update_1c604)
KV_JP_OBJECT_ROUTINE(enemy_update_1b2be)
KV_JP_OBJECT_ROUTINE(enemy_init_1be96)
KV_JP_OBJECT_ROUTINE(enemy_update_1bf3c)
KV_JP_OBJECT_ROUTINE(enemy_init_1b10a)
KV_JP_OBJECT_ROUTINE(enemy_update_1b17a)
KV_JP_OBJECT_ROUTINE(enemy_update_1b47a)
KV_JP_OBJECT_ROUTINE(enemy_update_1b6ee)
KV_JP_OBJECT_ROUTINE(enemy_update_1ba3a)
KV_JP_OBJECT_ROUTINE(enemy_update_1b1ec)
KV_JP_OBJECT_ROUTINE(enemy_update_1babc)
KV_JP_OBJECT_ROUTINE(enemy_update_1b4e6)
KV_JP_OBJECT_ROUTINE(enemy_init_1c268)
KV_JP_OBJECT_ROUTINE(enemy_update_1c31c)
KV_JP_OBJECT_ROUTINE(enemy_init_1bbb6)
KV_JP_OBJECT_ROUTINE(enemy_update_1bc62)

// The area-1 boss, its attachment after the start count, and the two entries
// of its part set-up.
KV_JP_OBJECT_ROUTINE(area1_boss_update)
KV_JP_OBJECT_ROUTINE(object_update_23146)
KV_JP_OBJECT_ROUTINE(object_init_20e52)
KV_JP_OBJECT_ROUTINE(object_init_20e5c)

// The large enemies 0x15BA2, 0x2075E and 0x258D4, and the boss fights'
// animated effects.
KV_JP_OBJECT_ROUTINE(large_enemy_init_159ca)
KV_JP_OBJECT_ROUTINE(large_enemy_update_15ba2)
KV_JP_OBJECT_ROUTINE(large_enemy_init_206d2)
KV_JP_OBJECT_ROUTINE(large_enemy_update_2075e)
KV_JP_OBJECT_ROUTINE(large_enemy_init_25862)
KV_JP_OBJECT_ROUTINE(large_enemy_update_258d4)
KV_JP_OBJECT_ROUTINE(effect_init_267ca)
KV_JP_OBJECT_ROUTINE(effect_init_28420)
KV_JP_OBJECT_ROUTINE(effect_update_26886)
KV_JP_OBJECT_ROUTINE(effect_update_2697e)
KV_JP_OBJECT_ROUTINE(effect_update_284e8)

// The blast sequence of a beaten boss, the scrolling attachments, the aimed
// attachment, and the set-ups of the bosses of areas 1, 2 and 4 and of the
// area-1 boss's two placed parts.
KV_JP_OBJECT_ROUTINE(boss_blast_sequence_2868a)
KV_JP_OBJECT_ROUTINE(boss_part_init_22c86)
KV_JP_OBJECT_ROUTINE(boss_part_init_22ed2)
KV_JP_OBJECT_ROUTINE(boss_part_update_23046)
KV_JP_OBJECT_ROUTINE(boss_part_update_23556)
KV_JP_OBJECT_ROUTINE(boss_part_update_23c32)
KV_JP_OBJECT_ROUTINE(boss_part_update_2333e)
KV_JP_OBJECT_ROUTINE(boss_part_init_269de)
KV_JP_OBJECT_ROUTINE(boss_part_init_26a52)
KV_JP_OBJECT_ROUTINE(boss_part_update_26ad8)
KV_JP_OBJECT_ROUTINE(area1_boss_init)
KV_JP_OBJECT_ROUTINE(area2_boss_init)
KV_JP_OBJECT_ROUTINE(area4_boss_init)
KV_JP_OBJECT_ROUTINE(area1_boss_part_init_20eb8)
KV_JP_OBJECT_ROUTINE(area1_boss_part_init_20f12)

// The stand-alone and the boss-following blast sequences.
KV_JP_OBJECT_ROUTINE(boss_blast_sequence_23806)
KV_JP_OBJECT_ROUTINE(boss_blast_sequence_23d50)

// The area-2 and area-4 bosses.
KV_JP_OBJECT_ROUTINE(area2_boss_update)
KV_JP_OBJECT_ROUTINE(area4_boss_update)

// The fifth block's large and ground enemies 0x43676, 0x42734, 0x4347A,
// 0x425A6, 0x42CC0, 0x43240, 0x3C2F0, 0x3C68E and the hatch enemies 0x3C804
// and 0x3CA5A.
KV_JP_OBJECT_ROUTINE(large_enemy_update_43676)
KV_JP_OBJECT_ROUTINE(large_enemy_update_42734)
KV_JP_OBJECT_ROUTINE(enemy_update_4347a)
KV_JP_OBJECT_ROUTINE(enemy_update_425a6)
KV_JP_OBJECT_ROUTINE(large_enemy_update_42cc0)
KV_JP_OBJECT_ROUTINE(enemy_update_43240)
KV_JP_OBJECT_ROUTINE(large_enemy_update_3c2f0)
KV_JP_OBJECT_ROUTINE(large_enemy_update_3c68e)
KV_JP_OBJECT_ROUTINE(large_enemy_update_3c804)
KV_JP_OBJECT_ROUTINE(enemy_update_3ca5a)

// The homing missile 0x40452, launched by other objects: its hit sound and
// its aim come from the running program.
KV_JP_OBJECT_ROUTINE(homing_missile_update_40452)

// The late bosses: the area-3 boss, the area-5 boss and the true last boss.
KV_JP_OBJECT_ROUTINE(area3_boss_init)
KV_JP_OBJECT_ROUTINE(area3_boss_update)
KV_JP_OBJECT_ROUTINE(area5_boss_init)
KV_JP_OBJECT_ROUTINE(area5_boss_update)
KV_JP_OBJECT_ROUTINE(true_boss_init)
KV_JP_OBJECT_ROUTINE(true_boss_update)

// The fifth block's late-boss escorts and small flyers: the turret 0x3CEB0,
// the pod 0x3CC62 that launches it, the orbiter 0x40568, the homing enemy
// 0x4084C and the flyers 0x3F9B6, 0x3FDC8 and 0x3FC74.
KV_JP_OBJECT_ROUTINE(boss_turret_update_3ceb0)
KV_JP_OBJECT_ROUTINE(enemy_update_3cc62)
KV_JP_OBJECT_ROUTINE(enemy_update_40568)
KV_JP_OBJECT_ROUTINE(enemy_update_4084c)
KV_JP_OBJECT_ROUTINE(enemy_update_3f9b6)
KV_JP_OBJECT_ROUTINE(enemy_update_3fdc8)
KV_JP_OBJECT_ROUTINE(enemy_update_3fc74)

template <int V, ObjectRoutine us>
constexpr ObjectRoutine versioned_routine() {
  if constexpr (V == version_us) {
    return us;
  } else {
    static_assert(japanese_object_routine_named<us>, "a routine over the version has no Japanese instance here");
    return japanese_object_routine<us>;
  }
}

#define KV_ENTRY_VERSIONED(address, routine) \
  {rom_address<V>(address), versioned_routine<V, &routine<version_us>>(), V == version_us ? #routine : #routine "_jp"},
#define KV_ENTRY_SHARED(address, routine) {rom_address<V>(address), &routine, #routine},

template <int V>
const ObjectRoutineEntry* object_update_list() {
  static constexpr ObjectRoutineEntry list[] = {KV_OBJECT_UPDATES(KV_ENTRY_VERSIONED, KV_ENTRY_SHARED)};
  static_assert(sizeof list / sizeof list[0] == object_update_count);
  return list;
}
KV_US(object_update_list);
KV_JP(object_update_list);

template <int V>
const ObjectRoutineEntry* object_init_list() {
  static constexpr ObjectRoutineEntry list[] = {KV_OBJECT_INITS(KV_ENTRY_VERSIONED, KV_ENTRY_SHARED)};
  static_assert(sizeof list / sizeof list[0] == object_init_count);
  return list;
}
KV_US(object_init_list);
KV_JP(object_init_list);

template <int V>
ObjectRoutine object_update_routine(u32 address) {
  return find_routine(object_update_list<V>(), object_update_count, address);
}
KV_US(object_update_routine);
KV_JP(object_update_routine);

template <int V>
ObjectRoutine object_init_routine(u32 address) {
  return find_routine(object_init_list<V>(), object_init_count, address);
}
KV_US(object_init_routine);
KV_JP(object_init_routine);

template <int V>
void run_object(u32 slot) {
  // bset #0,2(a0): the test and the mark in one step.
  u8 run_flags = rd(object_run_flags, slot);
  wr(object_run_flags, slot, static_cast<u8>(run_flags | 0x01));
  charge(cost::bset_d);
  const ProgramTables& T = program_tables<V>();
  if ((run_flags & 0x01) != 0) {
    u32 body = rd(object_body, slot);
    u8 flags = rd(object_flags, slot);
    charge(cost::bcc_taken + cost::move_l_dr + cost::move_w_dr + cost::alu_w_rr);
    if ((flags & (object_small_pool | object_no_scroll)) == 0) {
      wr(body_y, body, static_cast<u16>(rd(body_y, body) - rd(scroll_base_step)));
      charge(cost::move_w_ar + cost::alu_w_rd);
    }
    u32 type = rd(object_type, slot);
    charge(cost::move_w_dr);
    charge(cost::shift_w_by(3));  // the type x 8: lsl.w #3
    u32 handler = T.rom_01275A.lng(2 * type);
    charge(cost::move_l_dr + cost::jsr_a);
    if (ObjectRoutine update = object_update_routine<V>(handler)) update(slot, body);
    charge(cost::rts);
    return;
  }
  u32 type = rd(object_type, slot);
  charge(cost::bcc_not_taken + cost::move_w_dr);
  if (type == 0) {
    wr(object_status, slot, u16{0});
    charge(cost::move_w_ri + cost::rts);
    return;
  }
  charge(cost::shift_w_by(3));  // lsl.w #3
  u32 init = T.rom_012756.lng(2 * type);
  // Read as the board reads it: a type the table does not define may point
  // anywhere, and an address outside every region reads as open bus.
  u16 count = bus_read16(init, lane_word);
  wr(object_count, slot, static_cast<u8>(count));
  charge(cost::move_l_dr + cost::move_w_ir + cost::move_w_rd + cost::jsr_a);
  u32 body = 0;
  if (alloc_body(count, slot, body).c) {
    // No room in the pool: the object is dropped without its init routine.
    wr(object_status, slot, u16{0});
    charge(cost::move_w_ri + cost::rts);
    return;
  }
  wr(object_body, slot, body);
  charge(cost::move_l_rd + cost::jsr_a);
  wr(object_target, slot, assign_target_player(slot));
  wr(object_spare, slot, u16{0});
  charge(cost::move_w_rd * 2 + cost::jsr_a);
  if (ObjectRoutine routine = object_init_routine<V>(init + 2)) routine(slot, body);
  charge(cost::tst_w_r);
  if (rd(object_status, slot) == 0) {
    charge(cost::rts);
    return;
  }
  u8 flags = rd(object_flags, slot);
  charge(cost::move_w_dr + cost::alu_w_rr * 3);
  if ((flags & (object_small_pool | object_on_ground | object_no_scroll)) == object_on_ground) {
    // A ground object's screen placement becomes a place on the scrolling ground.
    u32 first = rd(object_body, slot);
    wr(body_y, first, static_cast<u16>(rd(body_y, first) - rd(scroll_base)));
    charge(cost::move_l_dr + cost::move_w_ar + cost::alu_w_rd);
  }
  charge(cost::rts);
}
KV_US(run_object);
KV_JP(run_object);

void object_update_117a0(u32, u32 body) {
  wr(body_health, body, u16{0x7FFF});
  wr(body_health, body + body_entry_size, u16{0x7FFF});
  charge(cost::move_w_md * 2 + cost::rts);
}

void object_update_17af4(u32 slot, u32 body) {
  u32 step = 0;
  follow_second_scroll(body, step);
  charge(cost::jsr_a);
  u32 scratch1 = 0, scratch2 = 0;
  Flags outside = is_off_screen_scrolled(body, scratch1, scratch2);
  charge(cost::jsr_a);
  charge(cost::bcc_taken);
  if (outside.c) {
    end_object(slot);
    charge(cost::jmp_a);
    return;
  }
  queue_draw_entry_a(body);
  charge(cost::jmp_a);
}

template <int V>
void object_update_23146(u32 slot, u32 body) {
  u16 count = rd(object_count_down, slot);
  charge(cost::tst_w_d);  // the slot's word through a0: tst.w 48(a0)
  if (count != 0) {
    wr(object_count_down, slot, static_cast<u16>(count - 1));
    charge(cost::addq_w_d + cost::rts);
    return;
  }
  charge(cost::jmp_a);
  area1_boss_attachment_update<V>(slot, body);
}
KV_US(object_update_23146);
KV_JP(object_update_23146);

void object_update_3f8d6(u32, u32 body) {
  charge(cost::jmp_a);
  static_object_update_3f8d6(body);
}

template <int V>
void object_init_11748(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(0x11768));
  charge(cost::jsr_a);
  wr(body_x, body, u16{0x2800});
  wr(body_y, body, u16{0x1E00});
  wr(body_x, body + body_entry_size, u16{0x3E00});
  wr(body_y, body + body_entry_size, u16{0x1E00});
  charge(cost::move_w_mr * 4 + cost::rts);
}
KV_US(object_init_11748);
KV_JP(object_init_11748);

// The part-sprite and template inits: the ROM records and templates they load.
#define KV_PARTS_INIT(routine, records)                                             \
  template <int V>                                                                  \
  void routine(u32 slot, u32 body) {                                                \
    init_parts_and_place(slot, body, rom_address<V>(records));                      \
  }                                                                                 \
  KV_US(routine);                                                                   \
  KV_JP(routine);
#define KV_TEMPLATE_INIT(routine, body_template)                                    \
  template <int V>                                                                  \
  void routine(u32 slot, u32 body) {                                                \
    init_template_and_place(slot, body, rom_address<V>(body_template));             \
  }                                                                                 \
  KV_US(routine);                                                                   \
  KV_JP(routine);

// Among them the set-ups of the second block's small types, also called
// enemy_init_16728, enemy_init_168f2, enemy_init_16a0a, enemy_init_17366,
// enemy_init_17418 and enemy_init_17b10.
KV_PARTS_INIT(object_init_16728, 0x1673A)
KV_PARTS_INIT(object_init_174e6, 0x174F8)
KV_PARTS_INIT(object_init_17ac6, 0x17AD8)
KV_PARTS_INIT(object_init_17b10, 0x17B22)
KV_PARTS_INIT(object_init_1b1be, 0x1B1D0)
KV_PARTS_INIT(object_init_1b258, 0x1B26A)
KV_PARTS_INIT(object_init_1ba8e, 0x1BAA0)
KV_TEMPLATE_INIT(object_init_168f2, 0x16904)
KV_TEMPLATE_INIT(object_init_16a0a, 0x16A1C)
KV_TEMPLATE_INIT(object_init_17366, 0x17378)
KV_TEMPLATE_INIT(object_init_17418, 0x1746A)

void object_init_17516(u32 slot, u32) {
  charge(cost::jmp_a);
  end_object(slot);
}

template <int V>
void object_init_1c860(u32 slot, u32 body) {
  init_1c91e_type<V>(slot, body);
  wr(body_speed, body, u8{0x38});
  charge(cost::move_w_md);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}
KV_US(object_init_1c860);
KV_JP(object_init_1c860);

template <int V>
void object_init_1c876(u32 slot, u32 body) {
  init_1c91e_type<V>(slot, body);
  wr(body_speed, body, u8{0x3D});
  charge(cost::move_w_md);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}
KV_US(object_init_1c876);
KV_JP(object_init_1c876);

template <int V>
void object_init_1c88c(u32 slot, u32 body) {
  init_1c91e_type<V>(slot, body);
  enemy_init_1c91e_common(slot, body);
  charge(cost::rts);
}
KV_US(object_init_1c88c);
KV_JP(object_init_1c88c);

template <int V>
void object_init_20e52(u32 slot, u32 body) {
  wr(object_part_flags, slot, static_cast<u8>(rd(object_part_flags, slot) | 0x01));
  charge(cost::bset_d + cost::jmp_a);  // bset #0,48(a0)
  area1_boss_part_init_20e52<V>(slot, body);
}
KV_US(object_init_20e52);
KV_JP(object_init_20e52);

template <int V>
void object_init_20e5c(u32 slot, u32 body) {
  wr(object_count_down, slot, u16{0});
  charge(cost::clr_w_d + cost::jmp_a);  // clr.w 48(a0)
  area1_boss_part_init_20e52<V>(slot, body);
}
KV_US(object_init_20e5c);
KV_JP(object_init_20e5c);

template <int V>
void object_init_4041c(u32 slot, u32 body) {
  charge(cost::lea_a);
  load_body_template(slot, body, rom_address<V>(0x40436));
  charge(cost::jsr_a);
  // The position that the spawner left in the slot's working area.
  constexpr Field<u16> spawn_x{task_work_area};
  constexpr Field<u16> spawn_y{task_work_area + 2};
  wr(body_x, body, rd(spawn_x, slot));
  wr(body_y, body, rd(spawn_y, slot));
  charge(cost::move_w_dr * 2);
  queue_draw_entry_a(body);
  charge(cost::jsr_a + cost::rts);
}
KV_US(object_init_4041c);
KV_JP(object_init_4041c);

