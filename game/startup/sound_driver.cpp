// Sound requests and the sound driver: a request fills a channel record; the
// driver, ticked by every vblank, works each busy record's script on the two
// ADPCM chips (records 0-3 on chip 1, the music record 4 to 7 on chip 0).
#include "game/startup/startup.h"

namespace {

constexpr u32 chip0_port = adpcm0;
constexpr u32 chip1_port = adpcm1;
constexpr u32 chip0_banks = 0xB00020;
// Commands worked for one record in one tick. Scripts wait within a few; a
// script that never waits (a jump to itself) thus goes on at the next tick
// instead of holding the vblank for ever.
constexpr u32 commands_per_tick = 256;

// Channel record fields.
constexpr Field<u8> f_flags{0};  // bit 7 busy, bit 6 held, bit 3 priority
// Spans f_flags (high byte) and f_retry (low byte), so writing 0 here drops busy, held and
// priority together with the retry count.
constexpr Field<u16> f_status{0};
constexpr Field<u8> f_retry{1};
constexpr Field<u16> f_voice{2};
constexpr Field<u16> f_sound{4};
constexpr Field<u16> f_phrase{6};
constexpr Field<u16> f_bank{8};
constexpr Field<u16> f_wait{10};
constexpr Field<u16> f_loops{12};
constexpr Field<u16> f_attenuation{14};
constexpr Field<u32> f_script{16};

void chip_write(u32 address, u16 value) { write_register_indirect(address, value); }

u8 chip_status(u32 port) {
  const u8 s = bus_read8(port + 1);
  charge(cost::move_w_ir);
  return s;
}

// One table word serves three uses: plus the attenuation it is the second byte of a phrase
// command, shifted right by 1 the stop command, and by 4 the voice's status bit. A word of 0x20
// would give stop 0x10 and status bit 0x02.
template <int V>
u16 voice_word(u32 record) {
  const u16 voice = rd(f_voice, record);
  const u16 w = program_tables<V>().rom_003946.word(voice);
  charge(cost::move_w_dr * 2);
  return w;
}

// Bit 15 alone does not make music: coin_sound 0xB310 has it set, but its low byte is 16, so it is
// a priority sound on channel 3.
bool is_music(u16 code) { return (code & 0x8000) != 0 && (code & 0xFF) < 16; }

// A script word; false when the address lies outside the program ROM, where
// no script can be.
bool script_word(u32 address, u16& value) {
  const u32 a = address & 0xFFFFFF;
  // The first test keeps the subtraction from wrapping; the second refuses a word that would
  // straddle the end of the ROM. On failure value is left untouched.
  if (a >= board_rom_size || board_rom_size - a < 2) return false;
  value = bus_read16(a, lane_word);
  charge(cost::move_w_ir);
  return true;
}

bool script_long(u32 address, u32& value) {
  u16 high = 0, low = 0;
  if (!script_word(address, high) || !script_word(address + 2, low)) return false;
  value = u32{high} << 16 | low;
  return true;
}

// Leaves the status word alone, since queue_sound_code has already set the flags there. The zeroed
// wait makes the driver start the new script at its next tick.
template <int V>
void file_sound(u32 record, u16 code, u16 channel) {
  wr(f_bank, record, static_cast<u16>((code >> 8) & 0xF));
  wr(f_voice, record, channel);
  static constexpr Field<u16> cleared[5] = {f_sound, f_phrase, f_wait, f_loops, f_attenuation};
  for (Field<u16> f : cleared) wr(f, record, u16{0});
  wr(f_script, record, u32{0});
  const u16 n = code & 0xFF;
  wr(f_sound, record, n);
  wr(f_script, record, program_tables<V>().rom_001304.lng(n));
  charge(cost::clr_w_r * 7 + cost::move_w_rd * 3 + cost::move_l_dr + cost::move_l_rd);
}

}  // namespace

template <int V>
void sound_request(u16 code) {
  // movem.l d0-d1/a0,-(sp) and back: the registers queue_sound_code works in
  charge(cost::movem_store_base + cost::movem_l_reg * 3);
  queue_sound_code<V>(code);
  charge(cost::movem_base + cost::movem_l_reg * 3 + cost::rts);
}
KV_US(sound_request);
KV_JP(sound_request);

template <int V>
void queue_sound_code(u16 code) {
  charge(cost::btst_a);
  // In attract play music is always dropped and effects are dropped when demo_sound is set; the
  // coin sound skips both tests.
  if ((rd(game_mode_flags_2) & attract_play) != 0 && code != coin_sound) {
    charge(cost::alu_w_mr + cost::btst_a);
    if ((rd(options_low) & demo_sound) != 0 || is_music(code)) {
      charge(cost::rts);
      return;
    }
  }
  charge(cost::alu_w_mr * 2);
  if (is_music(code)) {
    wr(f_voice, music_record, u16{0});
    wr(f_status, music_record, u16{0x9000});
    // Four longs from f_sound reach offset 19, so phrase, bank, wait, loops, attenuation and
    // script are all cleared. Music replaces whatever the record was playing, without the priority
    // tests below.
    for (u32 k = 0; k < 4; k++) ram_write32(f_sound.of(music_record).address + 4 * k, 0);
    const u16 n = code & 0xF;
    wr(f_sound, music_record, n);
    wr(f_script, music_record, program_tables<V>().rom_001304.lng(n));
    charge(cost::clr_l_a * 4 + cost::move_w_ma + cost::move_l_ra + cost::rts);
    return;
  }

  const u16 channel = (code >> 12) & 3;
  const u32 record = sound_channel_table.at(channel);
  charge(cost::lea_a);
  // The choice below rests on the flags as they were before the busy bit is set. An idle record
  // takes any request, and a priority request always gets in. A busy priority sound refuses the
  // rest, a held one gives way only to another held request, and a plain one gives way to
  // anything.
  const u8 flags = rd(f_flags, record);
  wr(f_flags, record, static_cast<u8>(flags | 0x80));
  charge(cost::bset_i);  // bset #7,(a0)
  bool file = true;
  if ((flags & 0x80) == 0 || (code & 0x8000) != 0) {
    if ((code & 0x8000) != 0) wr(f_flags, record, static_cast<u8>(rd(f_flags, record) | 0x08));
    else if ((code & 0x4000) != 0) wr(f_flags, record, static_cast<u8>(rd(f_flags, record) | 0x40));
    charge(cost::bset_i);
  } else if ((flags & 0x08) != 0) {
    file = false;  // a priority sound plays
  } else if ((code & 0x4000) != 0) {
    wr(f_flags, record, static_cast<u8>(rd(f_flags, record) | 0x40));
    charge(cost::bset_i);
  } else if ((flags & 0x40) != 0) {
    file = false;  // a held sound plays
  }
  charge(cost::btst_mr * 3);  // three btst #n,Dn
  if (file) file_sound<V>(record, code, channel);
  charge(cost::rts);
}
KV_US(queue_sound_code);
KV_JP(queue_sound_code);

template <int V>
void sound_driver_tick() {
  for (u32 k = 0; k < sound_channel_table.count; k++) {
    const u32 record = sound_channel_table.at(k);
    const bool chip1 = k < 4;
    charge(cost::btst_i);  // btst #7,(a0)
    if ((rd(f_flags, record) & 0x80) != 0) {
      charge(cost::bsr);
      // The counter runs down from 7, so start_channel_phrase can tell the chips apart by it: 7 to
      // 4 are records 0 to 3 on chip 1, 3 to 0 the records on chip 0.
      run_sound_channel<V>(7 - k, chip1 ? chip1_port : chip0_port, chip1 ? chip1_banks : chip0_banks, record);
    }
    charge(cost::lea_d + cost::dbra(k, sound_channel_table.count));
  }
  charge(cost::rts);
}
KV_US(sound_driver_tick);
KV_JP(sound_driver_tick);

template <int V>
void run_sound_channel(u32 counter, u32 port, u32 banks, u32 record) {
  const u16 wait = rd(f_wait, record);
  charge(cost::tst_w_d);  // tst.w 10(a0)
  // A wait of 3 uses up three ticks counting 3, 2, 1 down to 0; the next command is worked on the
  // fourth.
  if (wait != 0) {
    wr(f_wait, record, static_cast<u16>(wait - 1));
    charge(cost::addq_w_d);
    charge(cost::rts);
    return;
  }
  for (u32 worked = 0; worked < commands_per_tick; worked++) {
    u32 script = rd(f_script, record);
    charge(cost::move_l_dr);
    u16 command = 0;
    u16 operand = 0;
    u32 address = 0;
    bool inside = script_word(script, command);
    script += 2;
    if (inside) {
      // Operands are fetched before the command runs, so a truncated command stops the channel
      // without taking effect. For 6 and 7 script stays on the long, because the jump reads it
      // again.
      switch (command & 0xF) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
          inside = script_word(script, operand);
          script += 2;
          break;
        case 6:
        case 7:
          inside = script_long(script, address);
          break;
        default: break;
      }
    }
    if (!inside) {
      // A script that runs off the ROM ends as its stop command would end it.
      stop_sound_channel<V>(port, record);
      break;
    }
    charge(cost::jsr_a);
    switch (command & 0xF) {
      case 1: {
        wr(f_wait, record, operand);
        u16 phrase = 0;
        if (!script_word(script, phrase)) {
          stop_sound_channel<V>(port, record);
          charge(cost::rts);
          return;
        }
        script += 2;
        wr(f_phrase, record, phrase);
        charge(cost::move_w_rd * 2);
        wr(f_script, record, script);
        // A phrase number out of range resets the wait to 0 here, so the script goes on within the
        // same tick.
        start_channel_phrase<V>(counter, port, banks, record);
        break;
      }
      case 2:
        wr(f_wait, record, operand);
        charge(cost::move_w_rd);
        wr(f_script, record, script);
        start_channel_phrase<V>(counter, port, banks, record);
        break;
      case 3:
        wr(f_wait, record, operand);
        charge(cost::move_w_rd);
        break;
      case 4:
        wr(f_attenuation, record, operand);
        charge(cost::move_w_rd);
        break;
      case 5:
        wr(f_loops, record, operand);
        charge(cost::move_w_rd);
        break;
      // The count is tested before it is lowered: a count of 3 jumps at 3 and 2 and passes on at
      // 1, so the section plays three times. A count of 0 also passes on, stepping over the
      // address.
      case 6: {
        const u16 loops = rd(f_loops, record);
        wr(f_loops, record, static_cast<u16>(loops - 1));
        charge(cost::addq_w_d);
        if (loops > 1) script = jump_sound_script(script, record);
        else script += 4;
        charge(cost::bcc_taken);
        break;
      }
      case 7: script = jump_sound_script(script, record); break;
      case 8:
        // The routine reads its operand itself, hence script - 2; its result is not needed as
        // script is already past the word.
        set_sound_banks(banks, script - 2);
        break;
      case 9: stop_sound_channel<V>(port, record); break;
      default: break;
    }
    wr(f_script, record, script);
    charge(cost::move_l_rd);
    charge(cost::btst_i);  // btst #7,(a0)
    charge(cost::tst_w_d);  // tst.w 10(a0)
    // Goes on only while the record is busy and has no wait, so commands that set no wait run back
    // to back. The script address is stored first, which lets the next tick resume there.
    if ((rd(f_flags, record) & 0x80) == 0 || rd(f_wait, record) != 0) break;
    charge(cost::bra);
  }
  charge(cost::rts);
}

KV_US(run_sound_channel);
KV_JP(run_sound_channel);

template <int V>
void start_channel_phrase(u32 counter, u32 port, u32 banks, u32 record) {
  const u16 phrase = rd(f_phrase, record);
  charge(cost::move_w_dr);
  charge(cost::alu_w_mr * 2);
  // Phrase numbers are 1 to 127, as bit 7 marks the command byte. Any other sends nothing to the
  // chip.
  if (phrase == 0 || phrase > 127) {
    wr(f_wait, record, u16{0});
    wr(f_phrase, record, u16{1});
    charge(cost::move_w_rd * 2);
    charge(cost::rts);
    return;
  }
  const u16 w = voice_word<V>(record);
  const u8 voice_bit = static_cast<u8>(w >> 4);
  wr(f_retry, record, u8{0xFF});
  charge(cost::move_w_md);
  // Repeats the stop command until the voice's status bit clears, because a new phrase needs a
  // silent voice. The retry count bounds the loop at 254 sends, so a voice that stays busy cannot
  // hang the vblank.
  for (;;) {
    const u8 r = rd(f_retry, record);
    wr(f_retry, record, static_cast<u8>(r - 1));
    charge(cost::addq_w_d);  // subq.b #1,1(a0)
    if (r == 1) {
      charge(cost::bcc_taken);  // the branch that leaves
      break;
    }
    chip_write(port, static_cast<u16>(w >> 1));
    if ((voice_bit & chip_status(port)) == 0) {
      charge(cost::bcc_taken);  // the branch that leaves
      break;
    }
    charge(cost::bcc_taken);
  }
  if (counter >= 4) {
    const u16 voice = rd(f_voice, record);
    const u16 bank = rd(f_bank, record);
    charge(cost::move_w_dr * 2);
    // Voices 2 and 3 have a bank register of their own, while 0 and 1 share the first two: bank 0
    // selects register 0, any other bank register 1. The write falls between stopping the old
    // phrase and starting the new one.
    const u32 index = voice >= 2 ? voice : (bank != 0 ? 1 : 0);
    chip_write(banks + 2 * index, bank);
  }
  const u16 first = static_cast<u16>(phrase | 0x80);
  const u16 second = static_cast<u16>(rd(f_attenuation, record) + w);
  charge(cost::alu_w_dr * 2);
  chip_write(port, first);
  chip_write(port + 2, second);
  // Only chip 0 phrases are confirmed: the pair is sent again until the voice reports busy or the
  // retry count, carried on from the stop loop, runs out.
  if (counter < 4) {
    // Each test of the status that leaves, and each count that runs out, takes
    // its branch out; a pass that sends again branches back.
    for (;;) {
      if ((voice_bit & chip_status(port)) != 0) {
        charge(cost::bcc_taken);
        break;
      }
      const u8 r = rd(f_retry, record);
      wr(f_retry, record, static_cast<u8>(r - 1));
      charge(cost::addq_w_d);  // subq.b #1,1(a0)
      if (r == 1) {
        charge(cost::bcc_taken);
        break;
      }
      chip_write(port, first);
      chip_write(port + 2, second);
      charge(cost::bra);
    }
  }
  charge(cost::rts);
}

KV_US(start_channel_phrase);
KV_JP(start_channel_phrase);

u32 set_sound_banks(u32 banks, u32 script) {
  u16 v = 0;
  script_word(script, v);
  // The first two registers are fixed at banks 0 and 1; the script word sets the others. 0x0403
  // gives 0, 1, 3, 4.
  const u16 values[4] = {0, 1, static_cast<u16>(v & 0x1F), static_cast<u16>((v >> 8) & 0x1F)};
  for (u32 i = 0; i < 4; i++) chip_write(banks + 2 * i, values[i]);
  charge(cost::rts);
  return script + 2;
}

u32 jump_sound_script(u32 script, u32 record) {
  u32 target = 0;
  script_long(script, target);
  wr(f_script, record, target);
  charge(cost::move_l_rd);
  charge(cost::rts);
  return target;
}

// Needs f_voice still valid to build the stop command. Clearing the status then makes the driver
// skip the record and leaves it free for any request.
template <int V>
void stop_sound_channel(u32 port, u32 record) {
  chip_write(port, static_cast<u16>(voice_word<V>(record) >> 1));
  wr(f_status, record, u16{0});
  charge(cost::clr_w_i + cost::rts);  // clr.w (a0)
}
KV_US(stop_sound_channel);
KV_JP(stop_sound_channel);

void init_sound_hardware() {
  for (u32 i = 0; i < 4; i++) {
    chip_write(chip0_banks + 2 * i, static_cast<u16>(i));
    chip_write(chip1_banks + 2 * i, static_cast<u16>(i));
  }
  for (u32 a = sound_channel_table.address; a < sound_channel_table.end(); a += 4) {
    ram_write32(a, 0);
    charge(cost::move_l_ri);
  }
  // 0x78 has all four voice bits of the stop command set, silencing the whole chip.
  chip_write(chip0_port, 0x78);
  chip_write(chip1_port, 0x78);
  // At most 254 reads; the read that finds the voices stopped leaves by its branch.
  for (u32 k = 0; k < 254; k++) {
    if ((chip_status(chip0_port) & 0x0F) == 0) {
      charge(cost::bcc_taken);
      break;
    }
    charge(cost::dbra(k, 254));
  }
  charge(cost::rts);
}

void reset_sound_requests() {
  clear_sound_channels();
  charge(cost::rts);
}

void clear_sound_channels() {
  chip_write(chip0_port, 0x78);
  for (u32 k = 0; k < 4; k++) {
    // Offsets 0 to 18 cover every field, both halves of the script address included. Unlike
    // init_sound_hardware, this leaves the bank registers alone and does not wait for the voices
    // to stop.
    for (u32 f = 0; f <= 18; f += 2) ram_write16(f_status.of(sound_channel_table.at(k)).address + f, 0);
    charge(cost::clr_w_r * 10);
  }
  chip_write(chip1_port, 0x78);
  // Five longs clear the same 20 bytes of the music record; records 5 to 7 are not touched.
  for (u32 k = 0; k < 5; k++) ram_write32(f_status.of(music_record).address + 4 * k, 0);
  charge(cost::clr_l_a * 5);
  charge(cost::rts);
}
