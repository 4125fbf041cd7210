#include "support/sound_requests.h"

#include "game/startup/startup.h"

namespace sound_requests {

int filed(u32 channel) {
  const u32 record = sound_channel_table.at(channel);
  const bool busy = channel == 4 ? ram_read16(record) != 0 : (ram_read8(record) & 0x80) != 0;
  return busy ? ram_read16(record + 4) : -1;
}

void clear() {
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 2) ram_write16(a, 0);
}

}  // namespace sound_requests
