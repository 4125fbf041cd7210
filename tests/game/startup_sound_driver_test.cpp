// Sound requests into channel records, and the driver working their scripts on
// the ADPCM chips tick by tick.
#include <gtest/gtest.h>

#include "board/romset.h"
#include "game/startup/startup.h"
#include "support/action_program.h"
#include "support/register_log.h"
#include "support/sound_requests.h"

namespace startup_sound_driver_test {

using action_program::run;

constexpr u32 record0 = 0x101412;

class SoundDriver : public testing::Test {
 protected:
  void SetUp() override {
    for (u32 v = 0; v < 4; v++) rom.put16(voice_word_table + 2 * v, static_cast<u16>(0x10 << v));
    script(0x20, 0x055000, {8, 0x0302, 4, 3, 1, 2, 5, 3, 1, 9});
    script(0x21, 0x07FFF0, {});  // zeros up to the ROM's end: no stop command
    script(0x22, 0x056000, {7, 0x0005, 0x6000});  // jumps to itself for ever
    script(0x23, 0x057000, {5, 0, 3, 0, 6, 0x0005, 0x7004, 9});
    script(0x24, 0x057100, {5, 1, 3, 0, 6, 0x0005, 0x7104, 9});
    script(0x25, 0x057200, {5, 3, 3, 0, 6, 0x0005, 0x7204, 9});
    script(0x0B, 0x058000, {3, 100});  // music 11
    for (u16 k = 1; k <= 300; k++) rom.put32(0x059000 + 4 * (k - 1), u32{4} << 16 | k);  // attenuation k
    rom.put16(0x059000 + 4 * 300, 9);
    rom.put32(sound_script_table + 4 * 0x26, 0x059000);  // 300 commands that never wait
    action_program::start(rom);
    // Chip 1's phrase 5: samples 0x400-0x500 of its first bank.
    u8* samples = loaded_rom_set.regions[7];
    const u8 entry[6] = {0x00, 0x04, 0x00, 0x00, 0x05, 0x00};
    for (u32 k = 0; k < 6; k++) samples[0x40000 + 5 * 8 + k] = entry[k];
  }
  void script(u32 sound, u32 address, std::initializer_list<u16> words) {
    rom.put32(sound_script_table + 4 * sound, address);
    for (u16 w : words) {
      rom.put16(address, w);
      address += 2;
    }
  }
  static void request(u16 code) {
    run([=] { sound_request<version_us>(code); });
  }
  GameRom rom;
};

TEST_F(SoundDriver, ASoundCodeFillsItsChannelRecord) {
  run([] { sound_request<version_us>(0x2B20); });
  const u32 r = record0 + 64;  // channel 2
  EXPECT_EQ(ram_read8(r), 0x80);
  EXPECT_EQ(ram_read16(r + 2), 2);
  EXPECT_EQ(ram_read16(r + 4), 0x20);
  EXPECT_EQ(ram_read16(r + 8), 0xB);
  EXPECT_EQ(ram_read32(r + 16), 0x055000u);
}

TEST_F(SoundDriver, AMusicCodeRestartsTheMusicRecordFromItsScript) {
  run([] {
    ram_write16(music_record + 2, 5);
    ram_write16(music_record + 10, 7);
    ram_write32(music_record + 20, 0x12345678);
    sound_request<version_us>(0x800B);
  });
  EXPECT_EQ(ram_read32(music_record + 20), 0x12345678u);  // four longs from the music number, no more
  EXPECT_EQ(ram_read16(music_record), 0x9000);
  EXPECT_EQ(ram_read16(music_record + 2), 0);
  EXPECT_EQ(ram_read16(music_record + 4), 11);
  EXPECT_EQ(ram_read16(music_record + 10), 0);
  EXPECT_EQ(ram_read32(music_record + 16), 0x058000u);
  action_program::frames(1);
  EXPECT_EQ(ram_read16(music_record + 10), 100);
}

TEST_F(SoundDriver, AScriptStartsItsPhraseWaitsAndEndsWithItsStopCommand) {
  request(0x0320);
  action_program::frames(1);  // the first tick
  const AdpcmVoice& v = board_memory.adpcm[1].voices[0];
  EXPECT_EQ(v.playing, 1);
  EXPECT_EQ(v.start, 0x400u);
  EXPECT_EQ(v.attenuation, 11);  // attenuation 3
  EXPECT_EQ(board_memory.sample_bank[4], 0);
  EXPECT_EQ(board_memory.sample_bank[5], 3);  // the sound's bank into window 1
  EXPECT_EQ(board_memory.sample_bank[6], 2);
  EXPECT_EQ(board_memory.sample_bank[7], 3);
  EXPECT_EQ(ram_read16(record0 + 10), 2);
  action_program::frames(4);
  EXPECT_EQ(ram_read8(record0), 0x80);
  action_program::frames(1);
  EXPECT_EQ(ram_read16(record0), 0);  // freed by the stop command
  EXPECT_EQ(v.playing, 0);
}

// The effect channels 0-3 play on chip 1, each on its own voice; chip 0 holds
// the music alone.
TEST_F(SoundDriver, EachEffectChannelPlaysOnItsVoiceOfTheSecondChip) {
  for (u16 channel = 0; channel < 4; channel++) {
    request(static_cast<u16>(channel << 12 | 0x0320));
    action_program::frames(1);
    for (u32 v = 0; v < 4; v++) {
      EXPECT_EQ(board_memory.adpcm[1].voices[v].playing, v == channel ? 1 : 0) << channel << " " << v;
      EXPECT_EQ(board_memory.adpcm[0].voices[v].playing, 0) << channel << " " << v;
    }
    action_program::frames(6);  // its stop command
  }
}

// The flags of a busy channel, the code asked for, and whether it is filed.
struct ClaimCase {
  u8 flags;
  u16 code;
  bool filed;
  u8 flags_after;
};

class SoundClaims : public SoundDriver, public testing::WithParamInterface<ClaimCase> {};

TEST_P(SoundClaims, PriorityAndHoldDecideWhetherABusyChannelTakesASound) {
  const ClaimCase c = GetParam();
  run([&] {
    ram_write8(record0 + 32, c.flags);
    ram_write16(record0 + 32 + 4, 0x77);
    queue_sound_code<version_us>(c.code);
  });
  EXPECT_EQ(sound_requests::code(1) == c.code, c.filed);
  EXPECT_EQ(ram_read8(record0 + 32), c.flags_after);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, SoundClaims,
    testing::Values(ClaimCase{0x00, 0x1020, true, 0x80}, ClaimCase{0x80, 0x1021, true, 0x80},
                    ClaimCase{0x88, 0x1021, false, 0x88}, ClaimCase{0x88, 0x9021, true, 0x88},
                    ClaimCase{0xC0, 0x1021, false, 0xC0}, ClaimCase{0xC0, 0x5021, true, 0xC0},
                    ClaimCase{0x80, 0x5021, true, 0xC0}, ClaimCase{0x00, 0x9020, true, 0x88},
                    ClaimCase{0x00, 0x9010, true, 0x88}));  // bit 15 with 0x10: a sound

TEST_F(SoundDriver, InTheAttractCycleTheDemoSoundSettingFiltersRequests) {
  run([] {
    ram_write8(0x1018EB, 0x80);
    ram_write8(0x101287, 0x08);  // demo sounds off
    queue_sound_code<version_us>(0x0020);
    queue_sound_code<version_us>(0xB310);
  });
  EXPECT_EQ(ram_read8(record0), 0);
  EXPECT_EQ(ram_read8(record0 + 96), 0x88);
  run([] {
    ram_write8(0x101287, 0x00);
    queue_sound_code<version_us>(0x0020);
    queue_sound_code<version_us>(0x800B);
  });
  EXPECT_EQ(ram_read8(record0) & 0x80, 0x80);
  EXPECT_EQ(ram_read16(music_record), 0);
}

TEST_F(SoundDriver, AScriptWithoutAStopCommandEndsAtTheRomsEnd) {
  request(0x0021);
  action_program::frames(2);
  EXPECT_EQ(ram_read16(record0), 0);
  EXPECT_EQ(ram_read32(record0 + 16), 0x080000u);  // the last word read as a command too
}

TEST_F(SoundDriver, AScriptThatNeverWaitsLetsTheTickEnd) {
  request(0x0022);
  const u64 before = m68k_board_frame_count();
  action_program::frames(3);
  EXPECT_EQ(m68k_board_frame_count() - before, 3u);
  EXPECT_EQ(ram_read8(record0), 0x80);
  EXPECT_EQ(ram_read32(record0 + 16), 0x056000u);
}

TEST_F(SoundDriver, ATickWorksAtMost256CommandsOfOneRecord) {
  request(0x0026);
  action_program::frames(1);
  EXPECT_EQ(ram_read16(record0 + 14), 256);
  EXPECT_EQ(ram_read32(record0 + 16), 0x059000u + 256 * 4);
  action_program::frames(1);
  EXPECT_EQ(ram_read16(record0), 0);  // the rest and the stop at the next tick
  EXPECT_EQ(ram_read16(record0 + 14), 300);
}

TEST_F(SoundDriver, TheLoopCommandCountsDownAndGoesOnBelowTwo) {
  const u16 sounds[3] = {0x23, 0x24, 0x25};
  for (u16 s : sounds) {
    request(s);
    action_program::frames(1);
    EXPECT_EQ(ram_read16(record0), 0) << s;
    EXPECT_EQ(ram_read16(record0 + 12), s == 0x23 ? 0xFFFF : 0) << s;
  }
}

// A phrase of 1 to 127 starts on its voice; 0 or one above 127 starts nothing
// and leaves phrase 1 with no wait.
TEST_F(SoundDriver, OnlyAPhraseOfOneTo127Starts) {
  for (u16 phrase : {u16{0}, u16{1}, u16{127}, u16{128}}) {
    const bool starts = phrase >= 1 && phrase <= 127;
    const u32 record = sound_channel_table.at(2);
    RegisterLog log;
    run([&] {
      ram_write16(record + 2, 2);
      ram_write16(record + 6, phrase);
      ram_write16(record + 10, 9);
      start_channel_phrase<version_us>(5, 0xB00010, 0xB00028, record);
    });
    const std::vector<u16> port = log.values_at(0xB00010);
    EXPECT_EQ(std::count(port.begin(), port.end(), static_cast<u16>(phrase | 0x80)), starts ? 1 : 0) << phrase;
    EXPECT_EQ(ram_read16(record + 6), starts ? phrase : 1) << phrase;
    EXPECT_EQ(ram_read16(record + 10), starts ? 9 : 0) << phrase;
  }
}

// A phrase that does not start is sent again, up to the retry count, on chip 0's
// records alone; the records of chip 1 send it once.
TEST_F(SoundDriver, OnlyTheMusicChipSendsAPhraseAgainUntilItsVoicePlays) {
  struct RetryCase {
    u32 counter, port;
    bool again;
  };
  for (const RetryCase c : {RetryCase{4, 0xB00010, false}, RetryCase{7, 0xB00010, false},
                            RetryCase{3, 0xB00000, true}, RetryCase{0, 0xB00000, true}}) {
    const u32 record = sound_channel_table.at(7 - c.counter);
    RegisterLog log;
    run([&] {
      ram_write16(record + 2, 3);
      ram_write16(record + 6, 9);  // a phrase without samples: its voice stays silent
      start_channel_phrase<version_us>(c.counter, c.port, c.port == 0xB00010 ? 0xB00028 : 0xB00020, record);
    });
    const std::vector<u16> port = log.values_at(c.port);
    const auto sent = std::count(port.begin(), port.end(), u16{0x89});
    if (c.again) EXPECT_GT(sent, 1) << c.counter;
    else EXPECT_EQ(sent, 1) << c.counter;
  }
}

// A phrase of records 0-3 on chip 1 pages its bank in at the window of its
// voice for voices 2 and 3, and at window 1 or 0 for voices 0 and 1.
struct BankCase {
  u16 voice;
  u16 bank;
  u32 window;
};

class SoundBankWindow : public SoundDriver, public testing::WithParamInterface<BankCase> {};

TEST_P(SoundBankWindow, TheBankGoesToTheWindowOfItsVoice) {
  const BankCase c = GetParam();
  RegisterLog log;
  run([&] {
    const u32 record = sound_channel_table.at(c.voice);
    ram_write16(record + 2, c.voice);
    ram_write16(record + 6, 5);  // phrase 5
    ram_write16(record + 8, c.bank);
    start_channel_phrase<version_us>(7 - c.voice, 0xB00010, 0xB00028, record);
  });
  std::vector<RegisterWrite> banks;
  for (const RegisterWrite& w : log.all())
    if (w.address >= 0xB00028 && w.address <= 0xB0002E) banks.push_back(w);
  ASSERT_EQ(banks.size(), 1u);
  EXPECT_EQ(banks[0], (RegisterWrite{0xB00028 + 2 * c.window, c.bank}));
}

INSTANTIATE_TEST_SUITE_P(Voices, SoundBankWindow,
                         testing::Values(BankCase{0, 0, 0}, BankCase{0, 6, 1}, BankCase{1, 6, 1},
                                         BankCase{2, 6, 2}, BankCase{3, 7, 3}, BankCase{3, 0, 3}));

TEST_F(SoundDriver, TheTestModesSetUpGivesBothChipsTheirFirstFourBanks) {
  RegisterLog log;
  run([] { init_sound_hardware(); });
  for (u32 chip = 0; chip < 2; chip++) {
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(log.values_at(0xB00020 + 8 * chip + 2 * i), std::vector<u16>{static_cast<u16>(i)})
          << chip << " " << i;
    }
  }
  EXPECT_EQ(log.values_at(0xB00000), std::vector<u16>{0x78});
  EXPECT_EQ(log.values_at(0xB00010), std::vector<u16>{0x78});
}

TEST_F(SoundDriver, AResetSilencesTheChipsAndClearsTheRecords) {
  request(0x0320);
  action_program::frames(1);
  run([] {
    sound_request<version_us>(0x800B);
    ram_write32(music_record + 20, 0x12345678);
    reset_sound_requests();
  });
  EXPECT_EQ(ram_read32(music_record + 20), 0x12345678u);  // the music record's first five longs alone
  EXPECT_EQ(board_memory.adpcm[1].voices[0].playing, 0);
  EXPECT_EQ(ram_read16(record0), 0);
  EXPECT_EQ(ram_read32(music_record + 16), 0u);
}

TEST_F(SoundDriver, VoicePhrasesGoStraightToTheSecondChip) {
  run([] { prepare_voice_chip(); });
  EXPECT_EQ(board_memory.sample_bank[5], 4);
  u32 result = 0;
  run([&] { result = play_voice<version_us>(0, 3, 5); });
  EXPECT_EQ(result, 0x00850013u);
  EXPECT_EQ(board_memory.adpcm[1].voices[0].playing, 1);
  run([] { play_voice_now<version_us>(0x00000000); });  // the stop word of voice 0
  EXPECT_EQ(board_memory.adpcm[1].voices[0].playing, 0);
  run([&] {
    ram_write8(0x1018EB, 0x80);
    ram_write8(0x101287, 0x08);
    result = play_voice<version_us>(1, 0, 5);
  });
  EXPECT_EQ(result, 0x00850020u);
  EXPECT_EQ(board_memory.adpcm[1].voices[1].playing, 0);  // attract play, demo sounds off
}

// The words each voice routine writes to chip 1, in order; a voice index is
// taken modulo 0x8000 (voice words 0x10 << v).
TEST_F(SoundDriver, TheVoiceRoutinesWriteTheirWordsInOrder) {
  std::vector<RegisterWrite> writes;
  {
    RegisterLog log;
    run([] {
      prepare_voice_chip();
      play_voice<version_us>(0x8002, 4, 39);
      play_voice_now<version_us>(0x12348003);
    });
    for (const RegisterWrite& w : log.all())
      if (w.address >= 0xB00000 && w.address < 0xB00030) writes.push_back(w);  // the chips alone
  }
  const std::vector<RegisterWrite> expected = {
      {0xB00010, 0x0078}, {0xB00028, 0}, {0xB0002A, 4},        {0xB0002C, 2},       {0xB0002E, 3},
      {0xB00010, 0x00A7}, {0xB00012, 0x0044}, {0xB00010, 0x1234}, {0xB00012, 0x0040}};
  EXPECT_EQ(writes, expected);
}

}  // namespace startup_sound_driver_test
