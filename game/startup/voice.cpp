// Voice phrases spoken on ADPCM chip 1 directly, outside the sound driver's
// channel records (the intro and a boss's blast sequence).
#include "game/startup/startup.h"

namespace {

constexpr u32 chip1_port = adpcm1;

template <int V>
u16 voice_word(u16 voice) {
  const u16 w = program_tables<V>().rom_003946.word(voice & 0x7FFFu);
  charge(cost::move_w_dr);
  return w;
}

}  // namespace

void prepare_voice_chip() {
  write_register(chip1_port, 0x78);
  // Window 1 pages bank 4 in, where the driver's set-up has bank 1.
  static constexpr u16 banks[4] = {0, 4, 2, 3};
  for (u32 i = 0; i < 4; i++) write_register(chip1_banks + 2 * i, banks[i]);
  charge(cost::rts);
}

template <int V>
u32 play_voice(u16 voice, u16 attenuation, u16 phrase) {
  const u16 first = static_cast<u16>(phrase | 0x80);
  const u16 second = static_cast<u16>(voice_word<V>(voice) + attenuation);
  // Attract play with demo sounds off stays silent.
  const bool silent = (rd(game_mode_flags_2) & attract_play) != 0 && (rd(low_byte(game_options)) & demo_sound) != 0;
  charge(cost::alu_w_rr * 2 + cost::btst_a * 2);
  if (!silent) {
    write_register(chip1_port, first);
    write_register(chip1_port + 2, second);
  }
  charge(cost::rts);
  return u32{first} << 16 | second;
}
KV_US(play_voice);
KV_JP(play_voice);

template <int V>
void play_voice_now(u32 argument) {
  const u16 w = voice_word<V>(static_cast<u16>(argument));
  write_register(chip1_port, static_cast<u16>(argument >> 16));
  write_register(chip1_port + 2, static_cast<u16>(w >> 1));
  charge(cost::rts);
}
KV_US(play_voice_now);
KV_JP(play_voice_now);
