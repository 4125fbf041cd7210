
/*
 * Writes replays with the program's writer, reads them back, and feeds the reader with files built
 * by hand, whole or damaged. The reader fills the global replay_playback, replacing what was
 * loaded before, and looks in the folder that the fixture sets first. The later tests turn to how
 * a save gets its name: it is written as a temporary and then named after a second of the clock,
 * without replacing what stands there. They do so on file systems that refuse some ways of naming,
 * after a stop that left the temporary behind, and with a write that hangs.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>
#include <string>

#include "board/board.h"
#include "records/records.h"
#include "platform/files.h"
#include "platform/new_name.h"
#include "platform/stop_signals.h"
#include "records/replay_file.h"
#include "shell/file_writer.h"
#include "support/name_refusals.h"
#include "support/program_run.h"
#include "support/rom_forge.h"

namespace replay_file_test {

using forge::Bytes;
using forge::TempDir;

// A replay file put together byte by byte, apart from the program's writer.
struct FileBuilder {
  u16 version = 5;
  std::string magic = "KVREPLAY";
  std::string game = "korvalis";
  std::string date = "2026-01-02 03:04";
  u32 end_frame = 0;
  u32 start_frame = 0;
  u8 header[10] = {};
  Bytes body;  // everything after the EEPROM image

  // In version 5 there are 70 bytes before the header array (8, 2, 8, 16, 20 and four times 4), 10
  // for it and 128 for the 64 words of the EEPROM, 208 in all, which is body_offset. The body is
  // taken as finish() left it; without finish() the file ends after the EEPROM image.
  Bytes bytes() const {
    Bytes b(magic.begin(), magic.end());
    put16(b, version);
    b.insert(b.end(), game.begin(), game.end());
    text(b, "0.16.0", 16);
    text(b, date, 20);
    put32(b, 1234);
    b.insert(b.end(), {3, 1, 2, 1});
    put32(b, end_frame);
    put32(b, start_frame);
    const u32 extra[6] = {0, 0, 7, 8, 9, 10};
    // Older versions hold only the first 0, 7, 8 or 9 header bytes. A version above 5 takes the 10
    // bytes of version 5, which keeps the index inside the table and lets a version 6 file differ
    // from a good one in its number alone.
    b.insert(b.end(), header, header + extra[version < 6 ? version : 5]);
    for (u32 i = 0; i < 64; i++) put16(b, static_cast<u16>(0x100 + i));
    b.insert(b.end(), body.begin(), body.end());
    return b;
  }
  // Low byte first, by shifts, so the layout does not depend on the machine's own byte order;
  // put32 and the 64-bit hash are built from the low half up in the same way.
  static void put16(Bytes& b, u16 v) { b.insert(b.end(), {static_cast<u8>(v), static_cast<u8>(v >> 8)}); }
  static void put32(Bytes& b, u32 v) {
    put16(b, static_cast<u16>(v));
    put16(b, static_cast<u16>(v >> 16));
  }
  // The field has a fixed width: shorter text is filled up with zeros, longer text is cut, and
  // text of exactly the width leaves no closing zero.
  static void text(Bytes& b, const std::string& s, u32 width) {
    for (u32 i = 0; i < width; i++) b.push_back(i < s.size() ? static_cast<u8>(s[i]) : 0);
  }
  // W writes, H hashes and R runs of the given list.
  FileBuilder& write(u32 frame, u32 address, u16 length) {
    writes++;
    put32(writes_bytes, frame);
    put32(writes_bytes, address);
    put16(writes_bytes, length);
    for (u32 i = 0; i < length; i++) writes_bytes.push_back(static_cast<u8>(i));
    return *this;
  }
  FileBuilder& hash(u32 frame, u64 value) {
    hashes++;
    put32(hashes_bytes, frame);
    put32(hashes_bytes, static_cast<u32>(value));
    put32(hashes_bytes, static_cast<u32>(value >> 32));
    return *this;
  }
  // A run takes 9 bytes. Its frames are not added to end_frame, which each test sets itself, so
  // that the two can be made to disagree.
  FileBuilder& run(u32 frames, u16 p1, u16 p2, u8 flags) {
    runs++;
    put32(runs_bytes, frames);
    put16(runs_bytes, p1);
    put16(runs_bytes, p2);
    runs_bytes.push_back(flags);
    return *this;
  }
  // Puts the three lists one after another, each behind its count. The body is cleared first, so a
  // finished builder can take another entry and be finished again, as one of the damaged cases
  // does.
  FileBuilder& finish() {
    body.clear();
    put32(body, writes);
    body.insert(body.end(), writes_bytes.begin(), writes_bytes.end());
    put32(body, hashes);
    body.insert(body.end(), hashes_bytes.begin(), hashes_bytes.end());
    put32(body, runs);
    body.insert(body.end(), runs_bytes.begin(), runs_bytes.end());
    return *this;
  }
  u32 writes = 0, hashes = 0, runs = 0;
  Bytes writes_bytes, hashes_bytes, runs_bytes;
};

// The body's offset in a version 5 file (after the header and the EEPROM image).
constexpr u32 body_offset = 208;

class ReplayFile : public testing::Test {
 protected:
  void SetUp() override {
    folder = dir.path() + "/replays/";
    std::filesystem::create_directories(folder);
    replay_set_folder(folder.c_str());
  }
  void TearDown() override {
    // Playback is global, so what a test loaded would otherwise still be there in the next one.
    replay_drop(replay_playback);
    replay_drop(recording);
  }
  void put(const std::string& name, const Bytes& b) {
    std::ofstream(folder + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Gives null for a file that loads and the reader's message for one that does not. Each call
  // writes over the same name, so cases in a loop do not pile up in the folder.
  ErrorText load(const Bytes& b, u32* start = nullptr) {
    put("t.kvreplay", b);
    u32 s = 0;
    return replay_read_file("t.kvreplay", start ? start : &s);
  }
  ReplayListEntry header_of(const std::string& name, bool* ok = nullptr) {
    std::FILE* f = std::fopen((folder + name).c_str(), "rb");
    ReplayListEntry e{};
    u32 start = 0;
    u8 header[10];
    const bool read = replay_read_header(f, &e, &start, header);
    if (ok != nullptr) *ok = read;
    std::fclose(f);
    return e;
  }
  // port1 steps through four values, one step every change_every frames, and the flag turns every
  // 50, so runs end at both kinds of change: with 13, at frames 13, 26, 39, 50, 52 and so on.
  void record(u32 frames, u32 change_every) {
    for (u32 i = 0; i < frames; i++) {
      const u16 p = static_cast<u16>(0xFFFF ^ (i / change_every % 4));
      ASSERT_TRUE(replay_append(recording.frames, ReplayFrame{p, 0xFFFF, static_cast<u8>(i / 50 % 2)}));
    }
  }
  // Start frame 7 is why a replay cut at frame 1500 shows a length of 1493.
  ReplayGameSummary summary() const {
    ReplayGameSummary s{};
    s.best_score = 123450;
    s.area = 4;
    s.ship = 2;
    s.difficulty = 3;
    s.start_frame = 7;
    s.cleared = true;
    return s;
  }
  TempDir dir;
  std::string folder;
  ReplayRecording recording{};
};

// The loaded replay's frames, as playing its runs gives them.
std::vector<ReplayFrame> replay_file_played_frames() {
  std::vector<ReplayFrame> frames;
  ReplayRunCursor cursor;
  for (ReplayFrame f{}; replay_next_run_frame(replay_playback, cursor, f);) frames.push_back(f);
  return frames;
}

void expect_same_frames(const ReplayRecording& r, u32 frames) {
  ASSERT_EQ(replay_playback.run_frames, frames);
  const std::vector<ReplayFrame> played = replay_file_played_frames();
  ASSERT_EQ(played.size(), frames);
  for (u32 i = 0; i < frames; i++) {
    const ReplayFrame& a = r.frames.items[i];
    const ReplayFrame& b = played[i];
    ASSERT_TRUE(a.port1 == b.port1 && a.port2 == b.port2 && a.flags == b.flags) << i;
  }
}

// 2000 frames are recorded and 1500 saved. Of the writes at 0, 600, 1500 and 1501 three stay, and
// of the checks at 600, 1200 and 1800 two.
TEST_F(ReplayFile, ArcadeRoundTripCutAtTheEndFrame) {
  for (u32 i = 0; i < 64; i++) recording.eeprom[i] = static_cast<u16>(0xA000 + i);
  recording.header[replay_header_slowdown] = 1;
  recording.header[replay_header_game_version] = 1;
  recording.header[replay_header_frame_phase] = 1;
  record(2000, 13);
  ReplayRamWrite m{};
  for (u32 frame : {0u, 600u, 1500u, 1501u}) {
    m.frame = frame;
    m.address = 0x101846 + frame;
    // The remainder by 129 keeps the length within 0 to 128, the most a write may hold. It gives
    // 0, 84, 81 and 82 bytes here, so a write without any bytes is saved and read too.
    m.length = static_cast<u16>(frame % 129);
    for (u32 i = 0; i < m.length; i++) m.bytes[i] = static_cast<u8>(frame + i);
    ASSERT_TRUE(replay_append(recording.ram_writes, m));
  }
  for (u32 frame : {600u, 1200u, 1800u})
    ASSERT_TRUE(replay_append(recording.hashes, ReplayHashCheck{frame, 0x1122334455667788ull * frame}));

  const char* name = replay_write_file(recording, summary(), 1500, true);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::strlen(name), 17u + std::strlen(".kvreplay"));
  u32 start = 0;
  ASSERT_EQ(replay_read_file(name, &start), nullptr);
  EXPECT_EQ(start, 7u);
  expect_same_frames(recording, 1500);
  EXPECT_EQ(std::memcmp(replay_playback.eeprom, recording.eeprom, sizeof recording.eeprom), 0);
  EXPECT_EQ(std::memcmp(replay_playback.header, recording.header, 10), 0);
  // The write and the hash check at exactly the end frame are kept, later ones not.
  ASSERT_EQ(replay_playback.ram_writes.count, 3u);
  for (u32 i = 0; i < 3; i++) {
    const ReplayRamWrite& a = recording.ram_writes.items[i];
    const ReplayRamWrite& b = replay_playback.ram_writes.items[i];
    EXPECT_EQ(b.frame, a.frame);
    EXPECT_EQ(b.address, a.address);
    ASSERT_EQ(b.length, a.length);
    EXPECT_EQ(std::memcmp(a.bytes, b.bytes, a.length), 0);
  }
  ASSERT_EQ(replay_playback.hashes.count, 2u);
  EXPECT_EQ(replay_playback.hashes.items[1].hash, 0x1122334455667788ull * 1200);

  const ReplayListEntry e = header_of(name);
  EXPECT_EQ(e.score, 123450u);
  EXPECT_EQ(e.area, 4);
  EXPECT_EQ(e.ship, 2);
  EXPECT_EQ(e.difficulty, 3);
  EXPECT_TRUE(e.ended);
  EXPECT_TRUE(e.cleared);
  EXPECT_EQ(e.length, 1493u);
  EXPECT_EQ(e.game_version, 1);
  EXPECT_EQ(replay_file_version(name), 1);
}

// The first case saves a summary that says cleared for a game that did not end. Read back, it must
// show neither, as cleared counts only together with ended.
TEST_F(ReplayFile, TrainingRoundTripAndEndBytes) {
  recording.header[replay_header_training] = 1;
  replay_encode_training_descriptor(TrainingRequest{9, 3, 1, 2, 1, 2, 0},
                                    recording.header + replay_header_descriptor);
  record(300, 1000);
  struct {
    bool ended, cleared;
    bool shown_ended, shown_cleared;
  } const cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const auto& c : cases) {
    ReplayGameSummary s = summary();
    s.cleared = c.cleared;
    const char* name = replay_write_file(recording, s, 300, c.ended);
    ASSERT_NE(name, nullptr);
    const std::string kept = name;
    const ReplayListEntry e = header_of(kept);
    EXPECT_EQ(e.ended, c.shown_ended);
    EXPECT_EQ(e.cleared, c.shown_cleared);
    EXPECT_TRUE(e.training);
    EXPECT_STREQ(e.place, "AREA 10 TRUE BOSS");
    ASSERT_EQ(replay_read_file(kept.c_str(), &s.start_frame), nullptr);
    expect_same_frames(recording, 300);
    EXPECT_EQ(std::memcmp(replay_playback.header, recording.header, 10), 0);
  }
}

// Equal neighbours must share one run. Behind the two empty lists the count of runs stands at 216,
// and the runs follow it, 9 bytes each. Their frame counts are therefore 4, 13 and 22 bytes after
// 216, and the file is 247 bytes long.
TEST_F(ReplayFile, RunsAreMaximal) {
  // Frames 0-9 alike, 10-19 alike but flags, 20 alone: three runs.
  for (u32 i = 0; i < 21; i++)
    ASSERT_TRUE(replay_append(recording.frames, ReplayFrame{0xFFFE, 0xFFFF, static_cast<u8>(i >= 10 && i < 20)}));
  recording.frames.items[20].port2 = 0xFFF0;
  const char* name = replay_write_file(recording, summary(), 21, false);
  ASSERT_NE(name, nullptr);
  std::ifstream in(folder + name, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const u32 runs_at = body_offset + 8;  // W and H are 0
  ASSERT_EQ(b.size(), runs_at + 4 + 3 * 9u);
  EXPECT_EQ(b[runs_at], 3);
  EXPECT_EQ(b[runs_at + 4], 10);
  EXPECT_EQ(b[runs_at + 13], 10);
  EXPECT_EQ(b[runs_at + 22], 1);
}

TEST_F(ReplayFile, EmptyRecordingAndSplitOrEmptyRuns) {
  const char* name = replay_write_file(recording, summary(), 0, false);
  ASSERT_NE(name, nullptr);
  u32 start = 0;
  ASSERT_EQ(replay_read_file(name, &start), nullptr);
  EXPECT_EQ(replay_playback.run_frames, 0u);

  FileBuilder f;
  f.end_frame = 9;
  // The empty run in the middle has other ports and a flag, and must add no frame: frames 0 to 3
  // come from the first run and frame 4 already from the last. Runs with equal ports may stand
  // apart in a file, though the writer would join them.
  f.write(0, 0x101000, 0).run(4, 1, 2, 0).run(0, 9, 9, 1).run(5, 1, 2, 0).finish();
  ASSERT_EQ(load(f.bytes()), nullptr);
  EXPECT_EQ(replay_playback.run_frames, 9u);
  const std::vector<ReplayFrame> played = replay_file_played_frames();
  ASSERT_EQ(played.size(), 9u);
  EXPECT_EQ(played[3].port2, 2);
  EXPECT_EQ(played[8].port2, 2);
  EXPECT_EQ(replay_playback.ram_writes.count, 1u);
}

TEST_F(ReplayFile, OlderVersionsRead) {
  for (u16 version = 1; version <= 4; version++) {
    FileBuilder f;
    f.version = version;
    f.end_frame = 3;
    f.start_frame = 1;
    // No byte is zero, so a field that shows 0 was not taken from the file. Version 1 has none of
    // them, 2 the first seven, 3 adds the slowdown and 4 the game version. The last one, the frame
    // phase, stays 0 in all four.
    for (u8 i = 0; i < 10; i++) f.header[i] = static_cast<u8>(i < 7 ? (i == 0 ? 1 : i) : 1);
    f.hash(600, 5).run(3, 0x1234, 0xFFFF, 1).finish();
    u32 start = 0;
    ASSERT_EQ(load(f.bytes(), &start), nullptr) << version;
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(replay_playback.eeprom[0], 0x100) << version;
    EXPECT_EQ(replay_playback.run_frames, 3u);
    EXPECT_EQ(replay_file_played_frames().size(), 3u);
    EXPECT_EQ(replay_playback.hashes.count, 1u);
    EXPECT_EQ(replay_playback.header[replay_header_training], version >= 2 ? 1 : 0);
    EXPECT_EQ(replay_playback.header[replay_header_slowdown], version >= 3 ? 1 : 0);
    EXPECT_EQ(replay_playback.header[replay_header_game_version], version >= 4 ? 1 : 0);
    EXPECT_EQ(replay_playback.header[replay_header_frame_phase], 0);
  }
}

struct DamagedCase {
  // Also the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  // A function and not the bytes, so a file is built when its own test runs and not while the
  // program starts.
  std::function<Bytes()> file;
  const char* message;
};

// The file that most damaged cases start from: 350 bytes, with the count of writes at 208, that of
// the checks at 312 and that of the runs at 328.
FileBuilder good() {
  FileBuilder f;
  f.end_frame = 20;
  f.write(0, 0x101846, 90).hash(10, 77).run(10, 1, 2, 0).run(10, 3, 4, 1).finish();
  return f;
}

Bytes cut(u32 length) {
  Bytes b = good().bytes();
  b.resize(length);
  return b;
}

Bytes with_count(Bytes b, u32 at, u32 count) {
  for (u32 i = 0; i < 4; i++) b[at + i] = static_cast<u8>(count >> (8 * i));
  return b;
}

const char* const damaged = "it is damaged";
const char* const foreign = "it is not a Korvalis replay of this version";
constexpr u32 w_at = body_offset, h_at = w_at + 4 + 100, r_at = h_at + 4 + 12;

// With a write count of 2, the bytes of the checks read as a second write whose length is the
// hash's 77, with only 28 bytes left. A run count of 3 needs 27 bytes where 18 are left. A cut at
// 60 falls inside the header and makes the file foreign; a cut at 150 falls in the EEPROM image,
// after a header that was whole, and makes it damaged.
const DamagedCase damaged_cases[] = {
    {"writes_beyond_the_bytes_left", [] { return with_count(good().bytes(), w_at, 0xFFFFFFFF); }, damaged},
    {"writes_one_too_many", [] { return with_count(good().bytes(), w_at, 2); }, damaged},
    {"hashes_beyond_the_bytes_left", [] { return with_count(good().bytes(), h_at, 50000000); }, damaged},
    {"runs_beyond_the_bytes_left", [] { return with_count(good().bytes(), r_at, 3); }, damaged},
    {"runs_past_the_end_frame",
     [] {
       FileBuilder f = good();
       // good() is finished already, so the new run only counts after another finish(). The runs
       // now sum to 2147483667 frames against an end frame of 20.
       f.run(0x7FFFFFFF, 5, 5, 0).finish();
       f.end_frame = 20;
       return f.bytes();
     },
     damaged},
    {"end_frame_over_the_maximum",
     [] {
       FileBuilder f = good();
       f.end_frame = replay_max_frames + 1;
       return f.bytes();
     },
     replay_too_long},
    {"write_of_129_bytes", [] { return FileBuilder{}.write(0, 0x101000, 129).finish().bytes(); }, damaged},
    {"cut_in_the_eeprom_image", [] { return cut(150); }, damaged},
    {"cut_in_the_writes", [] { return cut(w_at + 50); }, damaged},
    {"cut_in_the_hashes", [] { return cut(h_at + 8); }, damaged},
    {"cut_in_the_runs", [] { Bytes b = good().bytes(); b.pop_back(); return b; }, damaged},
    {"cut_in_the_header", [] { return cut(60); }, foreign},
    {"version_0", [] { FileBuilder f = good(); f.version = 0; return f.bytes(); }, foreign},
    {"version_6", [] { FileBuilder f = good(); f.version = 6; return f.bytes(); }, foreign},
    {"game_version_2", [] { FileBuilder f = good(); f.header[replay_header_game_version] = 2; return f.bytes(); }, foreign},
    {"wrong_magic", [] { FileBuilder f = good(); f.magic = "KVREPLAX"; return f.bytes(); }, foreign},
    {"wrong_game_name", [] { FileBuilder f = good(); f.game = "korvalix"; return f.bytes(); }, foreign},
};

class DamagedFiles : public ReplayFile, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFiles, GiveTheirMessageAndAnEmptyRecording) {
  ASSERT_EQ(load(good().bytes()), nullptr);  // something to be dropped
  ASSERT_EQ(replay_playback.run_frames, 20u);
  // Reset after the good file, so the peak is that of the damaged one alone. Making room for the
  // claimed 50,000,000 checks of 12 bytes before reading them would take 600 MB, far over the 1
  // MiB allowed below.
  replay_allocation_peak = 0;
  EXPECT_STREQ(load(GetParam().file()), GetParam().message);
  EXPECT_EQ(replay_playback.run_frames, 0u);
  EXPECT_EQ(replay_playback.frames.items, nullptr);
  EXPECT_EQ(replay_playback.runs.items, nullptr);
  EXPECT_EQ(replay_playback.ram_writes.items, nullptr);
  EXPECT_EQ(replay_playback.hashes.items, nullptr);
  EXPECT_LE(replay_allocation_peak, 1u << 20);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedFiles, testing::ValuesIn(damaged_cases),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// A crafted file of a few hundred bytes whose runs declare millions of frames:
// what is loaded grows with the file, not with the frames; beyond the most a
// recording holds, it is refused as too long before anything is allocated.
TEST_F(ReplayFile, ACraftedFileLoadsInMemoryOfItsOwnSize) {
  struct Case {
    const char* name;
    u16 version;
    std::vector<u32> runs;  // frames of each run
    const char* message;
  } const cases[] = {
      {"one run of the most frames", 2, {replay_max_frames}, nullptr},
      {"300 runs up to the most frames", 5, std::vector<u32>(300, replay_max_frames / 300), nullptr},
      {"one run of 2^26 frames", 2, {1u << 26}, replay_too_long},
      {"one run a frame over the most", 5, {replay_max_frames + 1}, replay_too_long},
  };
  for (const Case& c : cases) {
    FileBuilder f;
    f.version = c.version;
    u64 declared = 0;
    for (u32 i = 0; i < c.runs.size(); i++) {
      // i % 7 differs from one run to the next, so the changes of port1 seen while playing must be
      // as many as the runs.
      f.run(c.runs[i], static_cast<u16>(0xFFFF ^ (i % 7)), 0xFFFF, 0);
      declared += c.runs[i];
    }
    f.end_frame = static_cast<u32>(declared);
    const Bytes file = f.finish().bytes();
    replay_allocation_peak = 0;
    EXPECT_STREQ(load(file), c.message) << c.name;
    if (c.message != nullptr) {
      EXPECT_EQ(replay_memory_bytes(replay_playback), 0u) << c.name;
      EXPECT_EQ(replay_allocation_peak, 0u) << c.name;
      continue;
    }
    EXPECT_EQ(replay_playback.run_frames, declared) << c.name;
    // The file with 300 runs has 2920 bytes and may take 5840 in memory, however many frames its
    // runs stand for.
    EXPECT_LE(replay_memory_bytes(replay_playback), 2 * file.size()) << c.name << ", " << file.size() << " bytes";
    EXPECT_LE(replay_allocation_peak, 2 * file.size()) << c.name;
    // Played, every frame comes in its turn from its run.
    ReplayRunCursor cursor;
    ReplayFrame frame{};
    u64 played = 0;
    u32 changes = 0;
    u16 last = 0;
    while (replay_next_run_frame(replay_playback, cursor, frame)) {
      if (played == 0 || frame.port1 != last) changes++;
      last = frame.port1;
      played++;
    }
    EXPECT_EQ(played, declared) << c.name;
    EXPECT_EQ(changes, c.runs.size()) << c.name;
  }
}

TEST_F(ReplayFile, MissingFileAndALongDateText) {
  u32 start = 0;
  EXPECT_STREQ(replay_read_file("none.kvreplay", &start), "it could not be opened");
  EXPECT_EQ(replay_file_version("none.kvreplay"), -1);
  FileBuilder f = good();
  // 20 characters fill the field and leave no closing zero, so the reader has to end the text
  // itself and shows the first 19.
  f.date = "12345678901234567890";
  put("d.kvreplay", f.bytes());
  bool ok = false;
  EXPECT_STREQ(header_of("d.kvreplay", &ok).date, "1234567890123456789");
  EXPECT_TRUE(ok);
  // The answer is the game version from the header, 0 here, and not the number of the file's
  // format, which is 5. The -1 above stands for a file that is not there.
  EXPECT_EQ(replay_file_version("d.kvreplay"), 0);
}

TEST_F(ReplayFile, TwoSavesInOneSecondGiveTwoFilesAndNoTemporaryStays) {
  record(10, 3);
  const char* written = replay_write_file(recording, summary(), 10, true);
  ASSERT_NE(written, nullptr);
  const std::string first = written;
  const char* second = replay_write_file(recording, summary(), 10, true);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  u32 files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().extension(), ".kvreplay") << entry.path();
    files++;
  }
  EXPECT_EQ(files, 2u);
  // A folder that cannot be made: nothing saved, and the caller hears it.
  const std::string blocked = dir.path() + "/file";
  std::ofstream(blocked) << "x";
  replay_set_folder((blocked + "/replays/").c_str());
  std::string told, reason;
  u32 more = 0;
  // Empties the store of failures, so that the one taken below can only come from the save that
  // follows.
  while (filewriter_take_failure(told, reason, &more)) {
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(replay_write_file(recording, summary(), 10, true), nullptr);
  testing::internal::GetCapturedStderr();
  // ...and the player: the failure is kept to be told, under the folder's name.
  ASSERT_TRUE(filewriter_take_failure(told, reason, &more));
  EXPECT_EQ(std::string(told), blocked + "/replays");
  EXPECT_EQ(reason, "Not a directory");
}

// A file system without hard links (FAT, exFAT refuse link()), and one that
// has no rename that refuses to replace either: a save is still named, and
// never replaces a replay that is there. Replays stand at the names of this
// second and the next few, where the save's names are sought.

// The names of the seconds from now on.
std::vector<std::string> replay_file_names_from_now(u32 seconds, std::time_t now = std::time(nullptr)) {
  std::vector<std::string> names;
  for (std::time_t second = now; second < now + seconds; second++) {
    std::tm local{};
    // Local time and the pattern below have to match the names that a save makes, or the tests
    // would block names that no save looks for.
    localtime_r(&second, &local);
    char name[64];
    std::strftime(name, sizeof name, "%Y-%m-%d_%H%M%S.kvreplay", &local);
    names.push_back(name);
  }
  return names;
}

// Puts the file system's refusals in place for a test's length.
TEST_F(ReplayFile, WithoutHardLinksASaveStillNeverReplacesAReplay) {
  record(10, 3);
  const struct {
    const char* what;
    int (*rename_to)(const char*, const char*);
  } file_systems[] = {{"a rename that refuses to replace", platform_rename_noreplace},
                      {"neither (a claimed name)", &refuse_rename_noreplace}};
  for (const auto& fs : file_systems) {
    SCOPED_TRACE(fs.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // With the names of this second and the next three taken, a save made at once has to go on to
    // the fourth second after now.
    const std::vector<std::string> taken = replay_file_names_from_now(4);
    for (const std::string& name : taken) put(name, Bytes{'m', 'i', 'n', 'e'});
    const char* written = nullptr;
    {
      // The object lives for the save alone. Hard links are refused in both cases; the second
      // refuses the rename that does not replace as well, which leaves only the claim: creating
      // the name empty and then putting the replay there.
      NameRefusals refused(&refuse_link, fs.rename_to);
      written = replay_write_file(recording, summary(), 10, true);
    }
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::find(taken.begin(), taken.end(), written), taken.end()) << written;
    for (const std::string& name : taken)
      EXPECT_EQ(forge::read_file(folder + name), (Bytes{'m', 'i', 'n', 'e'})) << name;
    u32 start = 0;
    EXPECT_EQ(replay_read_file(written, &start), nullptr);
    u32 files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().extension(), ".kvreplay") << entry.path();
      files++;
    }
    EXPECT_EQ(files, taken.size() + 1);  // no temporary, no claimed name left empty
  }
}

// Where the name is claimed, what another program puts there once it is (its
// own file over the claim, or bytes written into it) is not replaced: it is
// said, and the save takes the next second's name. Each case meddles with a
// name of its own (a line is said once a name).
std::string replay_file_meddled;
// Stands in for the call that claims a name. O_EXCL makes it fail on a name that exists. The first
// name won gets foreign bytes in the very file that was claimed, and the descriptor goes back as
// if nothing had happened. Later claims are left alone, so that the save can still find a name.
int claim_then_fill(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 && replay_file_meddled.empty()) {
    replay_file_meddled = path;
    if (write(fd, "theirs", 6) != 6) replay_file_meddled = "(not written)";
  }
  return fd;
}
// Here another file is moved over the claim: the name then leads to a different inode, while the
// returned descriptor still belongs to the claimed file, which no longer has a name.
int claim_then_replace(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 && replay_file_meddled.empty()) {
    replay_file_meddled = path;
    const std::string theirs = std::string(path) + ".theirs";
    std::ofstream(theirs) << "theirs";
    std::rename(theirs.c_str(), path);
  }
  return fd;
}

TEST_F(ReplayFile, AFileThatAnotherProgramPutsAtAClaimedNameIsNotReplaced) {
  record(10, 3);
  // No name is taken in the first round and one in the second, which pushes the second claim on to
  // a later second. As the notice is given once a name, meddling with the same name twice would
  // leave the second round without its line.
  u32 names_taken = 0;
  for (int (*meddle)(const char*) : {&claim_then_fill, &claim_then_replace}) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& name : replay_file_names_from_now(names_taken++)) put(name, Bytes{'m', 'i', 'n', 'e'});
    replay_file_meddled.clear();
    // Static, because the notice is a plain function pointer: its lambda may capture nothing, and
    // a static variable can be used without a capture.
    static std::vector<std::string> said;
    said.clear();
    platform_set_file_notice([](const char* line) { said.push_back(line); });
    const char* written = nullptr;
    {
      NameRefusals refused(&refuse_link, &refuse_rename_noreplace, meddle);
      written = replay_write_file(recording, summary(), 10, true);
    }
    platform_set_file_notice(nullptr);
    ASSERT_NE(written, nullptr);
    EXPECT_NE(folder + written, replay_file_meddled);
    EXPECT_EQ(forge::read_text_file(replay_file_meddled), "theirs");
    u32 start = 0;
    EXPECT_EQ(replay_read_file(written, &start), nullptr);
    EXPECT_EQ(said, std::vector<std::string>{replay_file_meddled +
                                             ": filled by another program once this one had claimed it: left alone"});
  }
}

// What the start does with a save's temporary that a stop left: a whole
// replay is named, at the empty name its save had claimed (the nearest one
// made from its last write on) or else at the second it was written, and never
// removed; what is no whole replay, or only a second name of a replay that
// the folder holds, is for the caller to remove. A second name elsewhere
// makes no saved replay of it.
TEST_F(ReplayFile, TheStartNamesAWholeReplayThatAStopKeptFromItsName) {
  record(700, 3);
  const std::string saved = replay_write_file(recording, summary(), 700, true);
  const Bytes whole = forge::read_file(folder + saved);
  const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  const std::time_t written_at = std::time(nullptr) - 7200;
  const std::vector<std::string> seconds = replay_file_names_from_now(3, written_at);
  enum At { none, empty, theirs };
  // A second link of the temporary: none, a replay of the folder, or a file elsewhere.
  enum Link { no_link, saved_replay, elsewhere };
  const struct Case {
    const char* what;
    const Bytes* temporary;
    At at_claim;
    // Becomes the file time of the claim. With 1 the claim is younger than the temporary, as a
    // claim follows the last write; with -3600 it is an hour older and so belongs to another save.
    int claim_made_after;  // seconds after the temporary's last write
    Link second_name;
    LeftSave outcome;
    const char* named;     // "claim", "second" or nullptr
  } cases[] = {
      {"claimed", &whole, empty, 1, no_link, LeftSave::finished, "claim"},
      {"not claimed yet", &whole, none, 0, no_link, LeftSave::finished, "second"},
      {"claim filled by another program", &whole, theirs, 1, no_link, LeftSave::finished, "second"},
      {"a claim of another hour", &whole, empty, -3600, no_link, LeftSave::finished, "second"},
      {"cut short", &cut, empty, 1, no_link, LeftSave::cut_short, nullptr},
      {"named already", &whole, none, 0, saved_replay, LeftSave::named_already, nullptr},
      {"linked elsewhere", &whole, none, 0, elsewhere, LeftSave::finished, "second"},
  };
  const std::string temporary = ".writing.99999999.0.tmp";
  // Two seconds past the write, so a name taken from the claim differs from seconds[0], the one
  // made from the temporary's own time.
  const std::string claim = seconds[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    put(temporary, *c.temporary);
    const auto set_time = [&](const std::string& name, std::time_t t) {
      const struct timespec times[2] = {{t, 0}, {t, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, (folder + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    set_time(temporary, written_at);
    const Bytes at_claim = c.at_claim == empty ? Bytes{} : Bytes{'t', 'h', 'e', 'i', 'r', 's'};
    if (c.at_claim != none) {
      put(claim, at_claim);
      set_time(claim, written_at + c.claim_made_after);
    }
    // Outside the folder, so the clearing above does not reach it and it is removed by hand in
    // each round. It stays in the same temporary directory, as a hard link cannot go across file
    // systems.
    const std::string elsewhere_path = folder + "../linked_elsewhere";
    std::filesystem::remove(elsewhere_path);
    if (c.second_name != no_link) {
      const std::string second = c.second_name == saved_replay ? folder + "saved.kvreplay" : elsewhere_path;
      ASSERT_EQ(link((folder + temporary).c_str(), second.c_str()), 0);
    }
    std::string name;
    ASSERT_EQ(replay_finish_left_save(folder, temporary, name), c.outcome);
    // The claim, where it was not filled, is as it was.
    const bool claim_filled = c.named != nullptr && std::string(c.named) == "claim";
    if (c.at_claim != none && !claim_filled) {
      EXPECT_EQ(forge::read_file(folder + claim), at_claim);
    }
    // Unnamed, the temporary is the caller's to remove.
    EXPECT_EQ(forge::file_exists(folder + temporary), c.named == nullptr);
    if (c.named == nullptr) continue;
    EXPECT_EQ(name, claim_filled ? claim : seconds[0]);
    EXPECT_EQ(forge::read_file(folder + name), whole);
    u32 start = 0;
    EXPECT_EQ(replay_read_file(name.c_str(), &start), nullptr);
    if (c.second_name == elsewhere) {
      EXPECT_EQ(forge::read_file(elsewhere_path), whole);
    }
  }
  std::filesystem::remove(folder + "../linked_elsewhere");
}

// Leftovers settled with one read of the folder: each whole replay takes a
// name of its own, those of one second the seconds after it in turn, past
// the names taken already; each claim is filled once, by the nearest save.
TEST_F(ReplayFile, LeftoversSettledWithOneLookAtTheFolderEachTakeANameOfTheirOwn) {
  record(700, 3);
  const std::string saved = replay_write_file(recording, summary(), 700, true);
  const Bytes whole = forge::read_file(folder + saved);
  const std::time_t written_at = std::time(nullptr) - 7200;
  const std::vector<std::string> seconds = replay_file_names_from_now(6, written_at);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  put(seconds[1], Bytes{'t', 'a', 'k', 'e', 'n'});  // a replay of the user's
  put(seconds[5], Bytes{});                        // one save's claim
  const struct timespec claim_time[2] = {{written_at + 5, 0}, {written_at + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder + seconds[5]).c_str(), claim_time, 0), 0);
  std::vector<std::string> temporaries;
  for (int k = 0; k < 5; k++) {
    temporaries.push_back(".writing.99999999." + std::to_string(k) + ".tmp");
    put(temporaries.back(), whole);
    const struct timespec times[2] = {{written_at, 0}, {written_at, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder + temporaries.back()).c_str(), times, 0), 0);
  }
  // One scan is handed to all five calls, so a name given to one leftover must count as taken for
  // the next without another read of the folder.
  ReplayFolderScan scan = replay_scan_folder(folder);
  std::vector<std::string> names;
  for (const std::string& temporary : temporaries) {
    std::string name;
    EXPECT_EQ(replay_finish_left_save(scan, temporary, name), LeftSave::finished) << temporary;
    names.push_back(name);
  }
  // All five were last written in the same second. The first fills the claim at seconds[5]. The
  // others start from seconds[0], and as seconds[1] belongs to the user's file, they get 0, 2, 3
  // and 4.
  EXPECT_EQ(names, (std::vector<std::string>{seconds[5], seconds[0], seconds[2], seconds[3], seconds[4]}));
  EXPECT_EQ(forge::folder_entries(folder), seconds);
  EXPECT_EQ(forge::read_file(folder + seconds[1]), (Bytes{'t', 'a', 'k', 'e', 'n'}));
  for (const std::string& name : names) EXPECT_EQ(forge::read_file(folder + name), whole) << name;
}

// A replay's creation never ends, as on a file system that stopped answering.
std::atomic<bool> replay_creation_held;
int hold_replay_creation(int dir, const char* name, int flags, unsigned mode) {
  if (std::strstr(name, ".writing.") == nullptr) return openat(dir, name, flags, static_cast<mode_t>(mode));
  // Set on the saving thread and read by the main one, hence atomic. It tells that the second save
  // has begun, so the signals are not raised too early.
  replay_creation_held = true;
  for (;;) pause();
}

// Runs in the death test's child. The first replay is saved before the creation is replaced, so
// one save is complete when the second one hangs, and the message can be checked to leave it out.
void save_one_then_hold_one(const ReplayRecording* recording, const ReplayGameSummary* s) {
  forge::stops_end_at_once_here(20);
  if (replay_write_file(*recording, *s, 10, true) == nullptr) std::exit(3);
  platform_create_at = &hold_replay_creation;
  // Detached, as this thread never ends and destroying a thread object that is still joinable
  // would terminate the program.
  std::thread([recording, s] { replay_write_file(*recording, *s, 10, true); }).detach();
  while (!replay_creation_held) usleep(1000);
  for (int sig : {SIGTERM, SIGTERM, SIGQUIT}) raise(sig);
  // Reached only if none of the signals ended the child; status 0 then fails the test, which wants
  // an end by SIGQUIT.
  std::exit(0);
}

// A replay's save that hangs is named by an end at once, once, as a new
// replay in its folder; one saved before it is not named.
TEST_F(ReplayFile, ASaveThatHangsIsNamedByAnEndAtOnce) {
  record(20, 3);
  const ReplayGameSummary s = summary();
  // The pattern ends in $, so nothing may be named after the one new replay, and the round
  // brackets of the message are escaped to stand for themselves.
  EXPECT_EXIT(save_one_then_hold_one(&recording, &s), testing::KilledBySignal(SIGQUIT),
              "\nSIGQUIT again: the run ends at once, and these are not written: a new replay in " + folder +
                  " \\(in its write\\)\n$");
}

}  // namespace replay_file_test
