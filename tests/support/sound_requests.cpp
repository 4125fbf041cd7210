/*
 * Turns the sound driver's channel records back into request codes, so a test can compare what was
 * filed with what was asked for. Channels 0-3 and the music channel 4 keep their records
 * differently, and busy() and code() treat them apart. filed_at_cut() also takes such a reading at
 * a chosen frame end, through a frame hook that shares its state with the function.
 */
#include "support/sound_requests.h"

#include "game/startup/startup.h"
#include "support/on_fiber.h"

namespace sound_requests {

namespace {

bool busy(u32 channel) {
  const u32 record = sound_channel_table.at(channel);
  return channel == 4 ? ram_read16(record) != 0 : (ram_read8(record) & 0x80) != 0;
}

// Bit 15 alone does not mean music, as effects use it for priority; the low byte must also be
// under 16. 0x8005 gives channel 4, 0x9234 channel 1.
u32 channel_of(u16 code) { return (code & 0x8000) != 0 && (code & 0xFF) < 16 ? 4 : (code >> 12) & 3; }

}  // namespace

u16 code(u32 channel) {
  if (!busy(channel)) return 0;
  const u32 record = sound_channel_table.at(channel);
  if (channel == 4) return static_cast<u16>(0x8000 | (ram_read16(record + 4) & 0xF));
  // Flags 0x88 on channel 1 with bank 2 and number 0x34 give 0x8000 + 0x1000 + 0x0200 + 0x34 =
  // 0x9234.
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

namespace {
std::vector<u16> filed_then;
bool cut_armed = false;
u64 vblanks_to_pass = 0;
void note_filed() {
  // Takes one reading per arming: it lets the set number of frame ends go by, then disarms itself
  // and keeps the codes.
  if (!cut_armed) return;
  if (vblanks_to_pass > 0) {
    vblanks_to_pass--;
    return;
  }
  cut_armed = false;
  filed_then = codes();
}
}  // namespace

std::vector<u16> filed_at_cut(const std::function<void()>& fn, u64 after) {
  filed_then.clear();
  // The frame ends `within` cycles into fn and every frame length after that.
  const u64 within = after % m68k_frame_cycles;
  m68k_set_frame_hook(&note_filed);
  on_fiber::run([&] {
    // Interrupts open, as the game's tasks run.
    const u16 sr = m68k_read_sr();
    // Supervisor mode with an interrupt mask of 0.
    m68k_write_sr(0x2000);
    m68k_set_slowdown(1);
    // Into a frame that has more than `within` cycles left, then up to the place.
    while (m68k_frame_end - m68k_clock() <= within + cost::divu.cycles) charge(cost::divu);
    while (m68k_frame_end - m68k_clock() > within + cost::divu.cycles) charge(cost::divu);
    while (m68k_frame_end - m68k_clock() > within) charge(cost::nop);
    // Armed only after the lining up, whose charges may themselves cross a frame end that must not
    // count.
    cut_armed = true;
    // With `after` at two frame lengths and 100 cycles, two frame ends pass and the third is read.
    vblanks_to_pass = after / m68k_frame_cycles;
    fn();
    m68k_set_slowdown(0);
    m68k_write_sr(sr);
  });
  m68k_set_frame_hook(nullptr);
  // When fn ended before the cut it is still armed, and filed_then is still empty from the start.
  cut_armed = false;
  return filed_then;
}

}  // namespace sound_requests
