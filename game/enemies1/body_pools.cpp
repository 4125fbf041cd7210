// Game program (US): the three body pools, first-fit allocation of an
// object's run of entries, and the object type that ends as it starts.
#include "game/enemies1/enemies1.h"
#include "game/objects/objects.h"
#include "game/startup/objects_runner.h"

Flags alloc_body(u16 count, u32 slot, u32& body) {
  const u8 flags = rd(object_flags, slot);
  charge(cost::move_w_dr + cost::btst_mr + cost::bcc_taken);
  if ((flags & object_not_large_pool) == 0) {
    charge(cost::bra);
    return alloc_body_pool100(count, body);
  }
  charge(cost::btst_mr + cost::bcc_taken + cost::lea_a + cost::moveq + cost::bra);
  if ((flags & object_small_pool) != 0) return alloc_body_run(body_pool_c, body_pool_c_entries, count, body);
  return alloc_body_run(body_pool_b, body_pool_b_entries, count, body);
}

Flags alloc_body_pool100(u16 count, u32& body) {
  charge(cost::lea_a + cost::moveq);
  return alloc_body_run(body_pool_a, body_pool_a_entries, count, body);
}

Flags alloc_body_run(u32 pool, u16 entries, u16 count, u32& body) {
  u16 run = count;
  u32 entry = pool;
  charge(cost::move_rr + cost::addq_w_r);
  for (u32 i = 0; i < entries; i++, entry += body_entry_size) {
    // tst.b (a0); one byte an entry examined.
    const u8 high = rd(body_flags_high, entry);
    charge(cost::tst_w_i + cost::bcc_taken);
    if (high != 0) {
      run = count;
      charge(cost::move_rr + cost::lea_d + cost::dbra(i, entries));
      continue;
    }
    charge(cost::tst_w_r + cost::bcc_taken);
    if (run == 0) {
      // The run ends here: claimed from its last entry back to its first.
      u32 claimed = entry;
      for (u32 k = 0; k <= count; k++, claimed -= body_entry_size) {
        wr(body_flags, claimed, body_in_use);
        // move.w #$8000,(a0); lea -32(a0)
        charge(cost::move_w_mi + cost::lea_d);
        charge(cost::dbra(k, count + 1u));
      }
      body = claimed + body_entry_size;
      charge(cost::lea_d + cost::rts);
      return Flags{};
    }
    run = static_cast<u16>(run - 1);
    charge(cost::addq_w_r + cost::lea_d + cost::dbra(i, entries));
  }
  charge(cost::rts);
  return Flags{.c = true};
}

void end_object_now(u32 slot, u32) {
  charge(cost::bra);
  end_object(slot);
}
