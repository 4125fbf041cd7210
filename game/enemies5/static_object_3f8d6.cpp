// Game program (US): the static object 0x3F8D6, a picture of five sprites at
// fixed board places: every frame its five entries go on draw list B in
// order, and nothing else happens. It stays until its task is ended from
// outside.
#include "game/draw/draw.h"
#include "game/enemies5/enemies5.h"
#include "game/objects/objects.h"

void static_object_update_3f8d6(u32 body) {
  u32 entry = body;
  for (u32 k = 0; k < 5; k++) {
    charge(cost::jsr_a);
    queue_draw_entry_b(entry);
    if (k < 4) {
      entry += body_entry_size;
      // lea 32(a6),a6
      charge(cost::lea_d);
    }
  }
  charge(cost::rts);
}
