/*
 * Builds part records for two bosses, runs one scene in either program version and gathers what it
 * produced. A scene fills the ROM, clears play and sets up its state in one action, then steps its
 * frames with the caller's act. The two helpers at the end read the object slots and the bullets
 * that a scene leaves in work RAM.
 */
#include "support/boss_twins.h"

#include "game/stage_flow/stage_flow.h"
#include "support/action_program.h"
#include "support/enemy_twins.h"
#include "support/services_rom.h"

namespace boss_twins {

namespace {

constexpr u8 area2_rest[18] = {0x30, 0x32, 0x30, 0x29, 0x30, 0x30, 0x25, 0x25, 0x32,
                               0x32, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30};
constexpr u8 area4_normal[27] = {0x30, 0x29, 0x32, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29, 0x29,
                                 0x34, 0x34, 0x32, 0x32, 0x29, 0x29, 0x29, 0x29, 0x32, 0x32, 0x29, 0x29, 0x29};

}  // namespace

std::vector<enemy_rom::TemplateRecord> area2_parts() {
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < 24; k++) {
    enemy_rom::TemplateRecord r;
    // Armour and the hull in entry 0 get flags 0xA000, the other parts 0x8000.
    const bool armour = k == 3 || k == 6 || k == 7 || k == 12 || k == 13;
    r.flags = k == 0 || armour ? 0xA000 : 0x8000;
    // The palette table covers entries 0 to 17; the rest borrow entry 0's 0x30, so entry 20 gets
    // attribute 0x3000.
    r.attribute = static_cast<u16>(area2_rest[k < 18 ? k : 0] << 8);
    r.code = static_cast<u16>(0x200 + k);
    if (k == 0) r.health = 0x1000;
    if (k == 2) r.health = 0x2000;
    if (armour) r.health = 0x7FFF;
    if (k == 22) r.script = 0x3000;  // word +22
    r.bytes[2] = (k >= 8 && k <= 17) ? 0xFF : 0;
    r.bytes[3] = (k >= 8 && k <= 17) ? 0x55 : 0;
    parts.push_back(r);
  }
  return parts;
}

std::vector<enemy_rom::TemplateRecord> area4_parts(u8 speed) {
  std::vector<enemy_rom::TemplateRecord> parts;
  for (u32 k = 0; k < 27; k++) {
    enemy_rom::TemplateRecord r;
    const bool collector = k == 4 || k == 5 || k == 20 || k == 21;
    r.flags = k == 0 || collector ? 0xA000 : 0x8000;
    r.attribute = static_cast<u16>(area4_normal[k] << 8);
    r.code = static_cast<u16>(0x300 + k);
    if (k == 0) {
      r.health = 30288;
      r.speed = speed;
    }
    if (collector) r.health = 0x7FFF;
    // The speed byte is the high half of that word, so 0x10 reads as 0x1000.
    if (k == 1) r.speed = 0x10;  // word +26: the fourth pool 0x1000
    if (k == 20 || k == 21) r.bytes[3] = 10;
    if (k == 4 || k == 5) r.bytes[3] = 20;
    parts.push_back(r);
  }
  return parts;
}

TwinOutcome run_scene(int version, const std::function<void(GameRom&)>& put, const std::function<void(int v)>& start,
                      u32 frames, const std::function<void(u32 f)>& act, const std::vector<u32>& plain) {
  return enemy_twins::run_twin(
      version, put,
      [&](int v) {
        action_program::run([&] {
          // Play is cleared before start, which would otherwise lose the state it makes.
          enemy_rom::clear_play();
          services_rom::new_output();
          start(v);
        });
        if (v == version_us)
          enemy_twins::run_frames<version_us>(frames + 1, act);
        else
          enemy_twins::run_frames<version_jp>(frames + 1, act);
        // The US run's fade source is turned into its Japanese address so that the outcomes of
        // both versions can be compared; 0 is left alone.
        if (v == version_us && rd(fade_source) != 0) wr(fade_source, rom_address<version_jp>(rd(fade_source)));
      },
      plain);
}

void take_objects(std::vector<u8>& types) {
  for (u32 i = 7; i < 55; i++) {
    const u32 s = task_slot_address(i);
    // Bit 15 of the status marks a slot in use.
    if ((rd(task_status, s) & 0x8000) == 0) continue;
    types.push_back(rd(object_type, s));
    // Freeing the slot keeps a later call from noting the same object again; types itself is only
    // appended to.
    wr(task_status, s, u16{0});
  }
}

size_t bullets_of(u16 kind) {
  size_t n = 0;
  for (const enemy_rom::Bullet& b : enemy_rom::bullets()) n += b.kind == kind;
  return n;
}

}  // namespace boss_twins
