// Game program (US): the small pools' allocators and fillers: effects, event
// objects, pickups, debris, the pair queue and the claim table, and the
// second loop's bomb item.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

// Finds free entries in small RAM pools by a linear walk in address order and fills them from a
// source object and a per-kind program record. An allocator calls first_free_entry, stops on the
// carry of a full pool before anything is written, and otherwise hands the entry to its filler.
// The walk reserves nothing: an entry counts as used only once its key is nonzero, so the filler
// must run before the next search of the same pool. The map cell claim differs, searching and
// reserving in one call.
constexpr u32 pickup_records = 0x0089F4;  // a long a kind: its 18-byte record
constexpr u32 debris_records = 0x02E60C;  // a long a kind: its 10-byte record
constexpr u16 bomb_item_kind = 2;

// The walk of a pool in address order: the first entry whose key (its first
// word, or a pair's first long) is 0, else the address just past the pool.
PoolEntry walk_pool(RamRecords pool, bool long_key) {
  u32 entry = pool.address;
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 0; k < pool.count; k++, entry += pool.size) {
    // Pairs need the long test: a stored value such as 0x00001234 has a zero high word, so a word
    // test would hand out a used entry.
    const bool free = long_key ? ram_read32(entry) == 0 : ram_read16(entry) == 0;
    charge(cost::tst_w_i + cost::bcc_taken);
    if (free) return PoolEntry{.entry = entry, .flags = {}};
    charge(cost::lea_d);
    charge(cost::dbra(k, pool.count));
  }
  // ori #1,ccr
  charge(cost::ori_ccr);
  // The carry is the only sign of failure. The entry returned with it lies outside the pool, so
  // callers must test the flag before writing.
  return PoolEntry{.entry = entry, .flags = Flags{.c = true}};
}

// Word +0 = kind | 0x8000 and the source's place.
void mark_at_source(u32 entry, u16 kind, u32 source) {
  // The in-use bit keeps the key nonzero even for kind 0, which is stored as 0x8000; without it
  // the next walk would give the entry away again.
  wr(body_flags, entry, static_cast<u16>(kind | body_in_use));
  wr(as<u32>(body_x.of(entry)), mem_read32(source + body_x.offset));
  charge(cost::move_rr + cost::alu_w_mr + cost::move_w_ri + cost::move_l_dd);
}

}  // namespace

PoolEntry first_free_entry(RamRecords pool) { return walk_pool(pool, false); }

// Carry set means the effect was dropped with nothing written; carry clear means the entry is
// filled.
template <int V>
Flags alloc_pool40(u16 kind, u32 source, u32 offset) {
  const PoolEntry free = first_free_entry(effect_pool);
  if (free.flags.c) {
    charge(cost::rts);
    return free.flags;
  }
  charge(cost::bsr);
  fill_effect_entry<V>(source, offset, free.entry, kind);
  charge(cost::rts);
  return Flags{};
}
KV_US(alloc_pool40);
KV_JP(alloc_pool40);

// The picture, size and offsets count for kinds 2 and 4 alone; the filler ignores them for other
// kinds and uses the kind's own record.
template <int V>
Flags alloc_pool30(u16 kind, u32 source, u32 picture, u16 size, u32 offsets) {
  const PoolEntry free = first_free_entry(event_object_pool);
  if (free.flags.c) {
    charge(cost::rts);
    return free.flags;
  }
  charge(cost::bsr);
  fill_event_object<V>(free.entry, kind, source, picture, size, offsets);
  charge(cost::rts);
  return Flags{};
}
KV_US(alloc_pool30);
KV_JP(alloc_pool30);

template <int V>
void fill_event_object(u32 entry, u16 kind, u32 source, u32 picture, u16 size, u32 offsets) {
  mark_at_source(entry, kind, source);
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  // These two kinds return before the record lookup, so the frame-dependent change of the
  // attribute below does not touch the caller's picture.
  if (kind == 2 || kind == 4) {
    // The caller's picture: nothing more is done to it.
    wr(as<u32>(draw_attribute.of(entry)), picture);
    wr(draw_size, entry, size);
    wr(draw_offsets, entry, offsets);
    charge(cost::move_l_rd + cost::move_w_rd + cost::move_l_rd + cost::rts);
    return;
  }
  const u32 kind_record = program_tables<V>().rom_008C9E.lng(kind);
  charge(cost::move_rr + cost::shift_w_by(2) + cost::lea_a + cost::move_l_dr);
  copy_picture_words(entry, kind_record);
  charge(cost::btst_a + cost::bcc_taken);
  // Objects made on odd frames get a different flip from those made on even ones. For example, a
  // low attribute byte of 0x0C becomes 0x10.
  if ((rd(frame_count) & 1) != 0) {
    // An 8-bit addition: a carry out of the flip bits reaches bit 4.
    wr(draw_attribute_low, entry, static_cast<u8>(rd(draw_attribute_low, entry) + 4));
    charge(cost::addq_w_d);
  }
  charge(cost::rts);
}
KV_US(fill_event_object);
KV_JP(fill_event_object);

// The kind is also an output: on success its low word is multiplied by four and its high word
// kept, so 0x00010003 comes back as 0x0001000C. A full pool leaves it unchanged.
Flags spawn_pickup(u32& kind, u32 source) {
  const PoolEntry free = first_free_entry(pickup_pool);
  if (free.flags.c) {
    charge(cost::rts);
    return free.flags;
  }
  charge(cost::bsr);
  // The filler needs the unscaled kind, so it has to run before the shift below.
  fill_pickup(free.entry, static_cast<u16>(kind), source);
  kind = set_low_word(kind, kind << 2);
  charge(cost::rts);
  return Flags{};
}

void fill_pickup(u32 entry, u16 kind, u32 source) {
  mark_at_source(entry, kind, source);
  // The index is shifted within 16 bits and then sign-extended, with no range check. Kind 3 reads
  // the long at 0x0089F4 + 12 = 0x008A00.
  const u32 kind_record = rom_read32(pickup_records + signed_word(static_cast<u16>(kind << 2)));
  charge(cost::shift_w_by(2) + cost::lea_a + cost::move_l_dr);
  copy_picture_words(entry, kind_record);
  // Record words 5 to 8 into +16 to +22.
  const u32 words = pickup_worth.of(entry).address;
  // Byte offsets 10 to 17 are the tail of the 18-byte record, after the length that a debris
  // record has in full.
  for (u32 w = 0; w < 4; w++) ram_write16(words + 2 * w, mem_read16(kind_record + 10 + 2 * w));
  charge(cost::move_w_dp * 4 + cost::rts);
}

// The value is 0 for a full pool, but 0 is also a possible direction or sprite offset, so only the
// carry tells failure from success.
template <int V>
DebrisPiece spawn_debris(u16 kind, u32 source) {
  const PoolEntry free = first_free_entry(debris_pool);
  if (free.flags.c) {
    charge(cost::rts);
    return DebrisPiece{free, 0};
  }
  charge(cost::bsr);
  const u16 value = fill_debris<V>(free.entry, kind, source);
  charge(cost::rts);
  return DebrisPiece{free, value};
}
KV_US(spawn_debris);
KV_JP(spawn_debris);

template <int V>
u16 fill_debris(u32 entry, u16 kind, u32 source) {
  const u32 kind_record = rom_read32(rom_address<V>(debris_records) + signed_word(static_cast<u16>(kind << 2)));
  // Bit 7 of the high byte alone marks the entry used; the kind goes to a word of its own, unlike
  // in mark_at_source.
  wr(body_flags_high, entry, static_cast<u8>(rd(body_flags_high, entry) | 0x80));
  wr(debris_kind, entry, kind);
  wr(as<u32>(body_x.of(entry)), mem_read32(source + body_x.offset));
  charge(cost::move_rr + cost::shift_w_by(2) + cost::lea_a + cost::move_l_dr + cost::bset_d + cost::move_w_rd +
         cost::move_l_dd);
  copy_picture_words(entry, kind_record);
  // The piece takes the palette of its source.
  wr(body_attributes_high, entry, mem_read8(source + body_attributes_high.offset));
  charge(cost::move_w_dd);

  charge(cost::bsr);
  // The mask leaves 0 to 15, so the life is 20 to 35. The speed below has the same range but takes
  // its own random draw.
  wr(debris_life, entry, static_cast<u16>(20 + (random_byte_3ebe<V>() & 0x0F)));
  charge(cost::alu_w_mr + cost::addq_w_r + cost::move_w_rd + cost::bsr);
  const u8 speed = static_cast<u8>(20 + (random_byte_3ebe<V>() & 0x0F));
  wr(body_speed, entry, speed);
  wr(body_direction, entry, speed);
  charge(cost::alu_w_mr + cost::addq_w_r + cost::move_w_rd * 2 + cost::bsr);

  u32 direction = random_byte_3ebe<V>();
  // Directions 24-39 point back up the screen: turned half a turn.
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  // The mask wraps the 64-step circle: 24 becomes 56 and 39 becomes 7.
  if (direction >= 24 && direction < 40) {
    direction = (direction + 32) & 0x3F;
    charge(cost::alu_w_mr * 2);
  }
  // Bit 3 of the kind asks for a half turn and is cleared from the stored kind, so 12 is stored as
  // 4 and still gets a random sprite below. The record was picked earlier with the bit still in
  // the kind.
  const u8 kind_low = rd(low_byte(debris_kind.of(entry)));
  wr(low_byte(debris_kind.of(entry)), static_cast<u8>(kind_low & ~0x08));
  charge(cost::bset_d + cost::bcc_taken);
  // This turn can cancel the one above: 30 becomes 62 there and 30 again here.
  if ((kind_low & 0x08) != 0) {
    direction = (direction + 32) & 0x3F;
    charge(cost::alu_w_mr * 2);
  }
  wr(body_direction, entry, static_cast<u8>(direction));
  charge(cost::move_w_rd + cost::alu_w_mr + cost::bcc_taken);
  if (static_cast<u8>(direction) < 32) {
    wr(body_attributes_low, entry, static_cast<u8>(rd(body_attributes_low, entry) | attribute_vertical_flip));
    charge(cost::bset_d);
  }

  // Stored kinds 4 and 5 pick one of eight sprites at random.
  const u16 stored = rd(debris_kind, entry);
  charge(cost::alu_w_mr * 2 + cost::bcc_taken * 2);
  if (stored == 4 || stored == 5) {
    // The mask gives an even byte offset from 0 to 14, halved below into a word index from 0 to 7.
    // It is returned in place of the direction.
    const u16 offset = static_cast<u16>(random_byte_3ebe<V>() & 0x0E);
    const RomTable& codes = stored == 5 ? program_tables<V>().rom_02E5FC : program_tables<V>().rom_02E5EC;
    wr(body_sprite_code, entry, codes.word(offset >> 1));
    charge(cost::bsr + cost::alu_w_mr + cost::lea_a + cost::move_w_dr + cost::move_w_rd);
    charge(cost::rts);
    return offset;
  }
  charge(cost::rts);
  return static_cast<u8>(direction);
}
KV_US(fill_debris);
KV_JP(fill_debris);

// A full queue drops the request without telling the caller. The address must be nonzero, since it
// is the key that marks the entry as used.
void push_pair(u32 address, u32 offset) {
  const PoolEntry free = walk_pool(pair_queue, true);
  if (free.flags.c) {
    charge(cost::rts);
    return;
  }
  wr(pair_target, free.entry, address);
  wr(pair_offset, free.entry, offset);
  charge(cost::move_l_ri * 2 + cost::rts);
}

PoolEntry find_free_pair_entry() {
  // The walk ends after the sixteenth entry: a full queue has no entry to
  // hand out, so that its callers never write past it.
  const PoolEntry free = walk_pool(pair_queue, true);
  charge(cost::rts);
  return free;
}

// The count runs down as a loop register would: entry k returns the pool's count - 1 - k, thus 0
// for the last entry. On failure both values are 0xFFFF with the carry set.
MapClaim claim_free_entry() {
  u16 count = map_cell_flags.count - 1;
  charge(cost::lea_a + cost::moveq);
  for (u32 k = 0; k < map_cell_flags.count; k++, count--) {
    const u16 word = rd(map_cell_flags[k]);
    charge(cost::move_w_ir + cost::bcc_taken);
    if ((word & 0x8000) == 0) {
      // Only the top bit changes in memory, so the other fifteen survive the claim. The caller
      // receives the word as it was before.
      wr(high_byte(map_cell_flags[k]), static_cast<u8>((word >> 8) | 0x80));
      charge(cost::bset_d + cost::rts);
      return MapClaim{.value = word, .count = count, .flags = {}};
    }
    charge(cost::lea_d);
    charge(cost::dbra(k, map_cell_flags.count));
  }
  charge(cost::moveq + cost::ori_ccr + cost::rts);
  return MapClaim{.value = 0xFFFF, .count = 0xFFFF, .flags = Flags{.c = true}};
}

template <int V>
void spawn_loop2_item(u32 source) {
  charge(cost::tst_w_a + cost::bcc_taken + cost::tst_w_a + cost::bcc_taken);
  // The item is requested only outside the first loop (loop nonzero) and while bomb_flags is zero.
  if (rd(bomb_flags) != 0 || rd(loop) == 0) {
    charge(cost::rts);
    return;
  }
  // The registers are local, so whatever spawn_item leaves in them is dropped and the caller is
  // not told the outcome.
  ItemRegisters regs{.d0 = bomb_item_kind, .d1 = 0, .descriptor = 0, .loop = 0};
  charge(cost::moveq + cost::bsr);
  spawn_item<V>(regs, source);
  charge(cost::rts);
}
KV_US(spawn_loop2_item);
KV_JP(spawn_loop2_item);
