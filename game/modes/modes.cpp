// The least form of the developers' debug features.
#include "game/modes/modes.h"

// Its least form: the memory viewer while it is switched on; the debug-mode
// tools come with the rest of the game modes.
template <int V>
void run_debug_features() {
  charge(cost::tst_w_a);
  if (rd(as<u16>(ram_editor_on)) != 0) debug_memory_viewer<V>();
  charge(cost::tst_w_a + cost::rts);
}
KV_US(run_debug_features);
