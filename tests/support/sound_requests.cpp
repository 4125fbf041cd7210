#include "support/sound_requests.h"

#include "game/startup/startup.h"

namespace sound_requests {

namespace {

bool busy(u32 channel) {
  const u32 record = sound_channel_table.at(channel);
  return channel == 4 ? ram_read16(record) != 0 : (ram_read8(record) & 0x80) != 0;
}

u32 channel_of(u16 code) { return (code & 0x8000) != 0 && (code & 0xFF) < 16 ? 4 : (code >> 12) & 3; }

}  // namespace

u16 code(u32 channel) {
  if (!busy(channel)) return 0;
  const u32 record = sound_channel_table.at(channel);
  if (channel == 4) return static_cast<u16>(0x8000 | (ram_read16(record + 4) & 0xF));
  const u8 flags = ram_read8(record);
  const u16 marks = static_cast<u16>(((flags & 0x08) != 0 ? 0x8000 : 0) | ((flags & 0x40) != 0 ? 0x4000 : 0));
  return static_cast<u16>(marks | channel << 12 | (ram_read16(record + 8) & 0xF) << 8 | (ram_read16(record + 4) & 0xFF));
}

bool heard(u16 c) { return code(channel_of(c)) == c; }

std::vector<u16> codes() {
  std::vector<u16> out;
  for (u32 c = 0; c < 5; c++)
    if (busy(c)) out.push_back(code(c));
  return out;
}

void clear() {
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 2) ram_write16(a, 0);
}

}  // namespace sound_requests
