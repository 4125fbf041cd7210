#include "support/sound_requests.h"

#include "game/startup/startup.h"

namespace sound_requests {

int filed(u32 channel) {
  const u32 record = sound_channel_table.at(channel);
  const bool busy = channel == 4 ? ram_read16(record) != 0 : (ram_read8(record) & 0x80) != 0;
  return busy ? ram_read16(record + 4) : -1;
}

u16 code(u32 channel) {
  if (filed(channel) < 0) return 0;
  const u32 record = sound_channel_table.at(channel);
  const u8 flags = ram_read8(record);
  const u16 marks = static_cast<u16>(((flags & 0x08) != 0 ? 0x8000 : 0) | ((flags & 0x40) != 0 ? 0x4000 : 0));
  return static_cast<u16>(marks | channel << 12 | (ram_read16(record + 8) & 0xF) << 8 | (ram_read16(record + 4) & 0xFF));
}

void clear() {
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 2) ram_write16(a, 0);
}

}  // namespace sound_requests
