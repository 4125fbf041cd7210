/*
 * Runs one game object in a fixed task slot and reads back what it did to RAM. A test first puts
 * its type and templates into the ROM, calls start, then one of the begin functions, which runs
 * the object once, and after that frame for each further step. The checks in between read the
 * slot, the body entries and the pools of effects, items and debris, which the next run may
 * change. The slot and the pools are shared state, so a new scene begins with start again.
 */
#include "support/object_scene.h"

#include <gtest/gtest.h>

#include <sstream>

#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/objects_runner.h"
#include "game/startup/shared_routines.h"
#include "game/startup/startup.h"
#include "support/draw_fixture.h"
#include "support/on_fiber.h"
#include "support/sound_requests.h"

namespace object_scene {

u32 slot() { return task_slot_address(12); }

// The type's header holds the entry count less one, so parts must not be empty: a size of 0 would
// wrap to 255.
u32 put_type(TestRom& rom, u8 type, u32 init, u32 update, u32 records,
             const std::vector<enemy_rom::TemplateRecord>& parts) {
  enemy_rom::put_type(rom, type, init, static_cast<u8>(parts.size() - 1), update);
  return enemy_rom::put_template(rom, records, parts);
}

// The ROM tables are finished before the fixture starts with them; the RAM writes for ship, pools
// and counters come after it.
void start(TestRom& rom, const Placement& placement, u16 ship_x, u16 ship_y) {
  enemy_rom::put_placement(rom, placement.x, placement.y, placement.script);
  enemy_rom::put_range_limits(rom, 0x0100);
  enemy_rom::put_tables(rom);
  // Each class gets a script of its own, 0x10 bytes apart. With attributes it takes 8 + 6 = 14
  // bytes, so it still fits, but one more pair of words would run into the next class. Writing the
  // pointers after put_tables lets them stand over whatever it put there.
  for (const LongBlast& b : placement.long_blasts) {
    const u32 script = enemy_rom::blast_script + 0x100 + 0x10 * b.blast_class;
    rom.put32(0x012DC0 + 4 * b.blast_class, script);
    u32 at = script;
    if (b.sets_attributes) {
      for (const u16 w : {u16{0x8004}, u16{0x2500}, u16{0x8006}, u16{0x0010}}) {
        rom.put16(at, w);
        at += 2;
      }
    }
    rom.put16(at, b.frames);
    rom.put16(at + 2, enemy_rom::blast_code);
    rom.put16(at + 4, 0x8000);
  }
  draw_fixture::start(rom);
  enemy_rom::clear_play();
  for (u32 a = item_pool.address; a < item_pool.end(); a += 2) ram_write16(a, 0);
  wr(bullet_rank, u16{0});
  enemy_rom::place_ship(p1_ship, ship_x, ship_y);
  wr(frame_count, u16{0});
  sound_requests::clear();
}

namespace {
// Starts the object over a prepared slot: bytes 0 to 21 are cleared and the rest filled with
// leftover, so a test can show which fields the init relies on without setting. The status word is
// the in-use bit with the slot's number, 0x800C. Template bytes go in from +16 and may reach past
// byte 21. Unlike frame, this neither clears the sound requests nor raises the frame count, so
// sounds of the init can be read until the first frame.
void begin_with(u8 type, u8 flags, const std::vector<u8>& template_bytes, u16 word_10 = 0, u16 placement = 0,
                u8 leftover = 0) {
  const u32 s = slot();
  for (u32 b = 0; b < task_slots.size; b++) ram_write8(s + b, b < 22 ? 0 : leftover);
  wr(task_status, s, static_cast<u16>(0x8000 | 12));
  wr(object_type, s, type);
  wr(object_flags, s, flags);
  for (u32 k = 0; k < template_bytes.size(); k++) ram_write8(s + 16 + k, template_bytes[k]);
  ram_write16(s + 10, word_10);
  wr(object_placement, s, placement);
  draw_fixture::new_frame();
  on_fiber::run([s] { run_object<version_us>(s); });
}
}  // namespace

void begin(u8 type, u8 flags) { begin_with(type, flags, {}); }

void begin_over(u8 type, u8 leftover, u8 flags) { begin_with(type, flags, {}, 0, 0, leftover); }

void begin_spawned(u8 type, const std::vector<u8>& template_bytes, u8 flags) {
  begin_with(type, flags, template_bytes);
}

void begin_started(u8 type, const std::vector<u8>& template_bytes, u16 word_10, u16 placement, u8 flags) {
  begin_with(type, flags, template_bytes, word_10, placement);
}

// Covers one entry's length right behind the last entry the object should own.
fence::Fence fence_past_body(u32 entries) {
  return fence::Fence::over(first_body + entries * body_entry_size, body_entry_size);
}

void expect_nothing_past_body(TestRom& rom, const Placement& placement, u8 type, u32 entries, u8 flags) {
  start(rom, placement);
  // Set after start and before the init, so that the scene's own set-up cannot disturb it.
  const fence::Fence past = fence_past_body(entries);
  begin(type, flags);
  // The fence was placed by assuming the body begins at first_body; were it elsewhere, an intact
  // fence would prove nothing.
  ASSERT_EQ(entry(entries), first_body + entries * body_entry_size);
  EXPECT_TRUE(past.intact()) << "the init";
  frame();
  EXPECT_TRUE(past.intact()) << "a frame";
}

// Read afresh from the slot at each call, so it has a meaning only once the object's init has
// stored its body address.
u32 body() { return rd(object_body, slot()); }
u32 entry(u32 k) { return body() + k * body_entry_size; }
bool ended() { return (rd(task_status, slot()) & task_in_use) == 0; }
bool blasting(u32 k) { return (rd(body_flags, entry(k)) & body_script_running) != 0; }

// Requests are cleared before the run, so sounds gives those of the latest frame. The count goes
// up after it: the first frame following start and begin still sees 0.
void frame() {
  draw_fixture::new_frame();
  sound_requests::clear();
  const u32 s = slot();
  on_fiber::run([s] { run_object<version_us>(s); });
  wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
}

// Keeps the same order as frame but runs the given routine in place of the whole object. The body
// address is taken before the run, so the object must have begun.
u64 cycles(const std::function<void(u32 slot, u32 body)>& fn) {
  draw_fixture::new_frame();
  sound_requests::clear();
  const u32 s = slot();
  const u32 b = body();
  const u64 c = on_fiber::cycles([&] { fn(s, b); });
  wr(frame_count, static_cast<u16>(rd(frame_count) + 1));
  return c;
}

void frames(u32 n) {
  for (u32 i = 0; i < n; i++) frame();
}

// Acts on entry 0 as a hit between frames would; the object answers in its next frame. The
// subtraction wraps at 16 bits: 0x7FFF less 0x8000 leaves 0xFFFF, negative as a signed word.
void hit(u8 bits, u16 damage) {
  const u32 b = body();
  wr(body_flags_high, b, static_cast<u8>(rd(body_flags_high, b) | bits));
  wr(body_health, b, static_cast<u16>(rd(body_health, b) - damage));
}

std::vector<u16> sounds() { return sound_requests::codes(); }

bool sounded(u16 code) { return sound_requests::heard(code); }

std::ostream& operator<<(std::ostream& os, const Effect& e) {
  return os << std::hex << "{kind " << e.kind << " on " << e.source << " at " << e.offset << "}";
}

// A first word of 0 marks a free entry. The result follows the pool's order, which need not be the
// order of creation.
std::vector<Effect> effects() {
  std::vector<Effect> out;
  for (u32 k = 0; k < effect_pool.count; k++) {
    const u32 e = effect_pool.at(k);
    if (ram_read16(e) != 0) out.push_back({ram_read16(e), ram_read32(e + 16), ram_read32(e + 20)});
  }
  return out;
}

namespace {
// Takes the first eight words of each entry in use, not the whole record, as debris does.
std::vector<std::vector<u16>> words_in_use(RamRecords pool) {
  std::vector<std::vector<u16>> out;
  for (u32 k = 0; k < pool.count; k++) {
    const u32 e = pool.at(k);
    if (ram_read16(e) == 0) continue;
    std::vector<u16> w;
    for (u32 i = 0; i < 8; i++) w.push_back(ram_read16(e + 2 * i));
    out.push_back(w);
  }
  return out;
}
}  // namespace

std::vector<std::vector<u16>> events() { return words_in_use(event_object_pool); }
std::vector<std::vector<u16>> pickups() { return words_in_use(pickup_pool); }
std::vector<std::vector<u16>> items() { return words_in_use(item_pool); }
u32 debris_pieces() { return static_cast<u32>(words_in_use(debris_pool).size()); }
std::vector<u16> debris_kinds() {
  std::vector<u16> out;
  for (u32 k = 0; k < debris_pool.count; k++)
    if (ram_read16(debris_pool.at(k)) != 0) out.push_back(ram_read16(debris_pool.at(k) + 16));
  return out;
}

std::vector<std::vector<u16>> debris() {
  std::vector<std::vector<u16>> out;
  for (u32 k = 0; k < debris_pool.count; k++) {
    const u32 e = debris_pool.at(k);
    if (ram_read16(e) == 0) continue;
    std::vector<u16> w;
    for (u32 i = 0; i < debris_pool.size / 2; i++) w.push_back(ram_read16(e + 2 * i));
    out.push_back(w);
  }
  return out;
}

// Tells which pieces the given bursts make from a chosen random state, without a trace in the
// running scene's debris or random state. The pool is emptied first so that pieces already there
// stay out of the result; both are put back after the copy is taken. Other RAM the bursts write is
// not restored.
std::vector<std::vector<u16>> debris_made_by(const std::function<void()>& bursts, u16 random) {
  const u32 bytes = debris_pool.count * debris_pool.size;
  std::vector<u16> kept;
  for (u32 i = 0; i < bytes; i += 2) kept.push_back(ram_read16(debris_pool.at(0) + i));
  const u16 kept_random = rd(random_state);
  for (u32 i = 0; i < bytes; i += 2) ram_write16(debris_pool.at(0) + i, 0);
  wr(random_state, random);
  on_fiber::run(bursts);
  const std::vector<std::vector<u16>> made = debris();
  for (u32 i = 0; i < bytes; i += 2) ram_write16(debris_pool.at(0) + i, kept[i / 2]);
  wr(random_state, kept_random);
  return made;
}

std::ostream& operator<<(std::ostream& os, const Picture& p) {
  return os << std::hex << "{attribute " << p.attribute << " code " << p.code << " size " << p.size << " offsets "
            << p.x_offset << ", " << p.y_offset << "}";
}

Picture picture(u32 record) {
  return {rd(draw_attribute, record), rd(draw_code, record), rd(draw_size, record), rd(draw_offset_x, record),
          rd(draw_offset_y, record)};
}

namespace {
constexpr u32 debris_record_table = 0x02E60C;
constexpr u32 debris_record_words = 0x030C00;
constexpr u32 kind4_codes = 0x02E5EC;
constexpr u32 kind5_codes = 0x02E5FC;
}  // namespace

// Sixteen pointers share eight records, so kinds 8 to 15 repeat 0 to 7: kind 9 leads to 0x030C10,
// whose words are 0x3310 to 0x3314.
void put_debris_records(TestRom& rom) {
  for (u32 k = 0; k < 16; k++) {
    const u32 r = debris_record_words + 0x10 * (k & 7);
    rom.put32(debris_record_table + 4 * k, r);
    for (u32 w = 0; w < 5; w++) rom.put16(r + 2 * w, static_cast<u16>(0x3300 + 0x10 * (k & 7) + w));
  }
  for (u32 i = 0; i < 8; i++) {
    rom.put16(kind4_codes + 2 * i, static_cast<u16>(0x0440 + i));
    rom.put16(kind5_codes + 2 * i, static_cast<u16>(0x0550 + i));
  }
}

// Compares pieces with the expected ones by position in the pool, so the list must be in that
// order. The first difference ends the check and is reported with both sides.
testing::AssertionResult debris_are(const std::vector<DebrisFrom>& expected) {
  std::vector<u32> pieces;
  for (u32 k = 0; k < debris_pool.count; k++)
    if (ram_read16(debris_pool.at(k)) != 0) pieces.push_back(debris_pool.at(k));
  if (pieces.size() != expected.size())
    return testing::AssertionFailure() << pieces.size() << " debris pieces, not " << expected.size();
  for (u32 i = 0; i < pieces.size(); i++) {
    const u32 d = pieces[i];
    const DebrisFrom& e = expected[i];
    const u16 kind = rd(debris_kind, d);
    const u32 record = rom_read32(debris_record_table + 4 * (kind & 0xFF));
    // The palette replaces the high byte of the record's attribute: palette 0x25 over 0x3310 gives
    // 0x2510.
    Picture want{static_cast<u16>(e.palette << 8 | (rom_read16(record) & 0xFF)), rom_read16(record + 2),
                 rom_read16(record + 4), rom_read16(record + 6), rom_read16(record + 8)};
    if (rd(body_direction, d) < 32) want.attribute |= attribute_vertical_flip;
    const Picture got = picture(d);
    // These two kinds may show any of eight codes, so a code within the range is accepted as it
    // is, 0x0440 to 0x0447 for kind 4. Outside it the record's own code stays the expected one.
    if (kind == 4 || kind == 5) {
      const u16 first = kind == 4 ? 0x0440 : 0x0550;
      if (got.code >= first && got.code < first + 8) want.code = got.code;
    }
    if (kind != e.kind || rd(body_x, d) != e.x || rd(body_y, d) != e.y || got != want) {
      std::ostringstream os;
      os << "piece " << i << std::hex << " (entry " << d << "): kind " << kind << " at " << rd(body_x, d) << ", "
         << rd(body_y, d) << " " << got << ", not kind " << e.kind << " at " << e.x << ", " << e.y << " " << want;
      return testing::AssertionFailure() << os.str();
    }
  }
  return testing::AssertionSuccess();
}

std::vector<DebrisFrom> debris_of(u32 n, const DebrisFrom& piece) { return std::vector<DebrisFrom>(n, piece); }

// Drops the scene's own object from the list of spawned ones. Here k counts the slots in use in
// step with that list, so it must advance for the own slot too: with three in use and the own one
// second, entries 0 and 2 remain.
std::vector<enemy_rom::Spawned> started() {
  const std::vector<enemy_rom::Spawned> all = enemy_rom::spawned();
  std::vector<enemy_rom::Spawned> out;
  u32 k = 0;
  for (u32 i = spawn_first_slot; i < task_slots.count; i++) {
    const u32 s = task_slot_address(i);
    if ((rd(task_status, s) & task_in_use) == 0) continue;
    if (s != slot()) out.push_back(all[k]);
    k++;
  }
  return out;
}

u8 slot_byte(u32 offset) { return ram_read8(slot() + offset); }
u16 slot_word(u32 offset) { return ram_read16(slot() + offset); }
void set_slot_byte(u32 offset, u8 value) { ram_write8(slot() + offset, value); }
void set_slot_word(u32 offset, u16 value) { ram_write16(slot() + offset, value); }
u8 byte_of(u32 k, u32 offset) { return ram_read8(entry(k) + offset); }
u16 word_of(u32 k, u32 offset) { return ram_read16(entry(k) + offset); }
void set_byte(u32 k, u32 offset, u8 value) { ram_write8(entry(k) + offset, value); }
void set_word(u32 k, u32 offset, u16 value) { ram_write16(entry(k) + offset, value); }
u16 hp(u32 k) { return rd(body_health, entry(k)); }
void set_hp(u32 k, u16 value) { wr(body_health, entry(k), value); }
u8 colour(u32 k) { return rd(body_attributes_high, entry(k)); }
u16 code(u32 k) { return rd(body_sprite_code, entry(k)); }

std::vector<u32> slots_of_type(u8 type) {
  std::vector<u32> out;
  for (u32 i = 7; i < task_slots.count; i++) {
    const u32 s = task_slots.address + task_slots.size * i;
    if (s != slot() && (rd(task_status, s) & task_in_use) != 0 && rd(object_type, s) == type) out.push_back(s);
  }
  return out;
}

u32 pairs_in_queue() {
  u32 n = 0;
  for (u32 i = 0; i < pair_queue.count; i++) n += ram_read32(pair_queue.address + pair_queue.size * i) != 0;
  return n;
}

// The start passed in must set the scene up and begin the object at the given x. Off screen at
// out_x it has to live through five frames; after one frame at in_x, going back out must end it.
// The heavy hit in that last frame checks that leaving wins over dying: no points, sounds or
// spawned objects.
void expect_seen_rule(const std::function<void(u16 x)>& start, u16 in_x, u16 out_x) {
  start(out_x);
  frames(5);
  EXPECT_FALSE(ended());
  wr(body_x, body(), in_x);
  frame();
  EXPECT_FALSE(ended());
  wr(body_x, body(), out_x);
  hit(0x10, 0x8000);
  frame();
  EXPECT_TRUE(ended());
  EXPECT_EQ(enemy_rom::points(0), 0u);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(enemy_rom::spawned().empty());
}

// Limits must go down and be at least 1. Health equal to limit i shows i effects, one less shows i
// + 1: with full 1000 and a first limit of 750, damage 250 gives none and 251 gives one. Each case
// starts afresh and takes its damage in a single frame, so several limits are passed at once.
void expect_damage_thresholds(const std::function<void()>& start, u16 full, const std::array<u16, 3>& limits) {
  for (u32 i = 0; i < 3; i++)
    for (const u16 below : {u16{0}, u16{1}}) {
      start();
      const u16 left = static_cast<u16>(limits[i] - below);
      hit(0x10, static_cast<u16>(full - left));
      frame();
      EXPECT_EQ(effects().size(), i + below) << "health " << std::hex << left;
    }
}

}  // namespace object_scene
