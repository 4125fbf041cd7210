// The ranking entry in its least form: no score earns a place, nothing changes.
#include "game/draw/draw.h"

u32 insert_ranking_entry(u32, u32) {
  charge(cost::moveq + cost::rts);
  return 1;
}
