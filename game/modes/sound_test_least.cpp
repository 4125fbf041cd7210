// The sound test's own steps in their least working forms: no status, no
// automatic run, no choice by the controls and no captions; the screen still
// plays and stops sounds by the record's command.
#include "game/modes/modes.h"

u32 sound_test_show_status() {
  charge(cost::lea_a + cost::rts);
  return sound_test_record.address;
}

template <int V>
void sound_test_auto_play(u32) {
  charge(cost::rts);
}
KV_US(sound_test_auto_play);

void sound_test_step(u32) { charge(cost::rts); }

void sound_test_show_labels(u32) { charge(cost::rts); }
