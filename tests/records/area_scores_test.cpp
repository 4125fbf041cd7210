/*
 * Checks how the ten area bests are read from a file and written back. The tests build an image
 * byte by byte, put it in a temporary folder and compare the global area_scores with what went in.
 * That global and the trackers outlive a single test, so the fixture clears the tracker state on
 * both sides. The last test goes the other way: a game frame sets a best, and the file is read
 * back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "frontend/trackers.h"
#include "records/records.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace area_scores_test {

using forge::Bytes;
using forge::TempDir;

// Eight magic bytes, then ten u32 values with the low byte first, 48 bytes in total: 1000 (0x3E8)
// becomes E8 03 00 00.
Bytes stages_file(const u32 (&best)[10]) {
  Bytes b = {'K', 'V', 'S', 'T', 'G', 'B', '0', '1'};
  for (u32 v : best)
    for (i32 k = 0; k < 4; k++) b.push_back(static_cast<u8>(v >> (8 * k)));
  return b;
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  // The temporary stream closes at the end of this statement, so the loader opens a complete file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

class AreaScoresFile : public ::testing::Test {
 protected:
  void SetUp() override { trackfix::clear(); }
  void TearDown() override { trackfix::clear(); }
  TempDir dir;
  std::string path = dir.file("korvalis.stages");
};

TEST_F(AreaScoresFile, LoadsTheTenBests) {
  const u32 best[10] = {1000, 0, 0, 0, 0, 0, 0, 0, 0, 4294967295u};
  const Bytes bytes = stages_file(best);
  ASSERT_EQ(bytes.size(), 48u);
  write_bytes(path, bytes);
  EXPECT_EQ(areascore_load(path.c_str()), nullptr);
  for (i32 k = 0; k < 10; k++) EXPECT_EQ(area_scores.best[k], best[k]) << k;
  EXPECT_EQ(std::string(area_scores.path), path);
}

TEST_F(AreaScoresFile, ShortOrForeignFilesStartAgain) {
  const u32 best[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Bytes short_file = stages_file(best);
  short_file.pop_back();
  Bytes foreign = stages_file(best);
  foreign[7] = '2';
  for (const Bytes& b : {short_file, foreign, Bytes{}}) {
    // Without the 77s, the zeros expected below could be left over from before the load.
    for (u32& v : area_scores.best) v = 77;
    write_bytes(path, b);
    const char* e = areascore_load(path.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "not a Korvalis area scores file: started again (and saved over it)");
    for (u32 v : area_scores.best) EXPECT_EQ(v, 0u);
    EXPECT_EQ(std::string(area_scores.path), path);  // the first new best writes over it
  }
}

TEST_F(AreaScoresFile, ALongerFileIsAccepted) {
  const u32 best[10] = {5, 4, 3, 2, 1, 0, 9, 8, 7, 6};
  Bytes b = stages_file(best);
  b.insert(b.end(), 100, 0xEE);
  write_bytes(path, b);
  EXPECT_EQ(areascore_load(path.c_str()), nullptr);
  for (i32 k = 0; k < 10; k++) EXPECT_EQ(area_scores.best[k], best[k]);
}

TEST_F(AreaScoresFile, NoFileIsSilentAndNoPathMeansTheDataFolder) {
  for (u32& v : area_scores.best) v = 3;
  EXPECT_EQ(areascore_load(path.c_str()), nullptr);
  for (u32 v : area_scores.best) EXPECT_EQ(v, 0u);
  areascore_load(nullptr);
  const std::string p = area_scores.path;
  // "korvalis.stages" is 15 characters long; the length test keeps substr from throwing on a
  // shorter path.
  EXPECT_EQ(p.size() >= 15 ? p.substr(p.size() - 15) : p, "korvalis.stages");
  area_scores.path.clear();
}

// The trackers keep the bests; the loader's path is where a new best goes.
TEST_F(AreaScoresFile, TheFirstNewBestCreatesTheFile) {
  ASSERT_EQ(areascore_load(path.c_str()), nullptr);
  trackfix::start_game();
  trackfix::set_score(0, 5000);
  trackfix::set_area(1, 0);
  trackfix::frame();
  // Saving goes through the file writer, which has to finish before the file is read.
  filewriter_shutdown();
  std::ifstream in(path, std::ios::binary);
  const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const u32 best[10] = {5000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(got, stages_file(best));
}

}  // namespace area_scores_test
