// Game program (US): the body template copy, the first step of almost every
// object's set-up.
#include "game/enemies2/enemies2.h"
#include "game/startup/objects_runner.h"
#include "game/startup/score.h"

TemplateCopy load_body_template(u32 slot, u32 body, u32 template_address) {
  // moveq #0,d0; move.b 4(a0),d0: the count zero-extended over the whole register
  const u32 count = rd(object_count, slot);
  charge(cost::moveq + cost::move_w_dr);
  return load_body_template_count(count, body, template_address);
}

TemplateCopy load_body_template_count(u32 count, u32 body, u32 template_address) {
  u16 low = static_cast<u16>(count);
  u32 source = template_address;
  u32 destination = body;
  charge(cost::move_rr + cost::bsr);  // movea.l a1,a2; bsr
  load_part_sprites(low, source, destination);
  charge(cost::rts);
  return TemplateCopy{.count = (count & 0xFFFF0000u) | low, .source = source, .destination = destination};
}
