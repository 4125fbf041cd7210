// Game program (US): the stage curtain in its least form: it is never active
// yet, so nothing is drawn; the full routine replaces the body.
#include "game/stage_flow/stage_flow.h"

template <int V>
void run_stage_curtain() {
  charge(cost::tst_w_a + cost::rts);
}
KV_US(run_stage_curtain);
