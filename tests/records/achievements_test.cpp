/*
 * Tests the achievement table, its text file, the queue of unlocks and the toast, calling
 * achv_unlock() directly instead of playing for it. achv_load() reads the file and sets the path
 * for later writes; an unlock then records the date, queues the title and leaves the writing to
 * the file writer. A test that looks at the file therefore calls filewriter_shutdown() first.
 * achv_toast_frame() takes titles from the queue one at a time, and the tracker frame counts the
 * toast down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/trackers.h"
#include "records/achievements.h"
#include "records/records.h"
#include "shell/file_writer.h"
#include "support/rom_forge.h"
#include "support/tracker_fixture.h"

namespace achievements_test {

using forge::TempDir;

// The stream is a temporary that closes at the end of the statement, so the whole text is in the
// file before achv_load() opens it.
void write_text(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class AchievementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    trackfix::clear();
    achv_forget_all();
  }
  void TearDown() override {
    // The writer is stopped while dir still exists: a member is destroyed only after TearDown(),
    // so a write still waiting has its folder.
    filewriter_shutdown();
    achv_forget_all();
  }
  TempDir dir;
};

// The order matters beyond this test: the others use bare indices such as 11 for chain30 and 20
// for extend, and the keys are what the file holds.
TEST(AchievementTable, TwentySixRowsInOrder) {
  const char* keys[] = {"area1",        "loop1",      "all_clear",   "true_boss",      "one_credit",
                        "one_credit_all", "no_miss_area", "no_miss_loop", "no_bomb_area", "bees_area",
                        "bees_loop",    "chain30",    "chain100",    "chain200",       "score1m",
                        "score5m",      "score10m",   "max_rank",    "full_power",     "bomb_slots",
                        "extend",       "team",       "hard",        "heavy_planes",   "hover_boat",
                        "extend_building"};
  ASSERT_EQ(achv_count(), 26);
  for (i32 i = 0; i < 26; i++) {
    EXPECT_STREQ(achv_key(i), keys[i]) << i;
    EXPECT_EQ(achv_index_of_key(keys[i]), i);
    EXPECT_STRNE(achv_title(i), "");
    EXPECT_STRNE(achv_description(i), "");
  }
  EXPECT_EQ(achv_index_of_key("chain100"), achv_index_of_key("chain30") + 1);
  EXPECT_EQ(achv_index_of_key("chain200"), achv_index_of_key("chain30") + 2);
  EXPECT_STREQ(achv_title(25), "HIDDEN EXTEND");
  EXPECT_STREQ(achv_description(25), "THE AREA 4 BUILDING'S 1-UP");
  // An index outside 0 to 25 gives an empty text, but a null date. A key has to match whole, so
  // "chain" finds nothing.
  EXPECT_STREQ(achv_title(26), "");
  EXPECT_STREQ(achv_description(-1), "");
  EXPECT_EQ(achv_earned_date(26), nullptr);
  EXPECT_EQ(achv_index_of_key("chain"), -1);
}

TEST_F(AchievementFile, ReadsLinesLeniently) {
  const std::string path = dir.file("korvalis.achievements");
  write_text(path,
             "; a comment = 1\n"
             "[achievements]\n"
             "chain30 = 2026-01-02\n"
             "chain100=2026-03-04\n"
             "   area1   =   yes\n"
             "mystery = 2026-05-06\n"
             "Loop1 = 2026-07-08\n"
             "team = \n" +
                 std::string(300, 'x') + " hard = 2025-12-31\n" + "score1m = 2020-01-01\nscore1m = 2021-01-01\n");
  achv_load(path.c_str());
  EXPECT_STREQ(achv_earned_date(11), "2026-01-02");
  EXPECT_STREQ(achv_earned_date(12), "2026-03-04");
  EXPECT_STREQ(achv_earned_date(0), "yes");
  EXPECT_EQ(achv_earned_date(1), nullptr);   // upper case: not a key
  EXPECT_EQ(achv_earned_date(21), nullptr);  // no value
  EXPECT_STREQ(achv_earned_date(14), "2021-01-01");  // the later line wins
  // The 300-character line is read in pieces; the piece after the first 255
  // characters is "xxx...x hard = ..." and does not match as a whole key.
  EXPECT_EQ(achv_earned_date(22), nullptr);
  // The four are area1, chain30, chain100 and score1m, whose two lines count once.
  EXPECT_EQ(achv_earned_count(), 4);
}

// The 255 spaces fill the first piece exactly, so the second begins at "extend" and is read as a
// line of its own.
TEST_F(AchievementFile, APieceOfALongLineCanHoldALine) {
  const std::string path = dir.file("korvalis.achievements");
  write_text(path, std::string(255, ' ') + "extend = 2024-02-29\n");
  achv_load(path.c_str());
  EXPECT_STREQ(achv_earned_date(20), "2024-02-29");
}

TEST_F(AchievementFile, AMissingFileLeavesAllUnearnedAndTheFirstUnlockWritesIt) {
  const std::string path = dir.file("korvalis.achievements");
  achv_load(path.c_str());
  EXPECT_EQ(achv_earned_count(), 0);
  achv_unlock(11);
  achv_unlock(3);
  // Shutting the writer down gets the waiting text onto the disk before it is compared.
  filewriter_shutdown();
  const char* date = achv_earned_date(11);
  ASSERT_NE(date, nullptr);
  EXPECT_TRUE(std::strlen(date) == 10 || std::strcmp(date, "yes") == 0);
  const std::string d = date;
  // chain30 was unlocked first, yet true_boss stands above it: the file follows the table, not the
  // order of earning.
  EXPECT_EQ(forge::read_text_file(path), "; Korvalis's achievements: when each was earned\n[achievements]\ntrue_boss = " +
                                 std::string(achv_earned_date(3)) + "\nchain30 = " + d + "\n");
}

// The file here has no heading lines, which a rewrite would add, so equal text proves that it was
// left alone. Nothing is queued either, so no second toast comes up.
TEST_F(AchievementFile, UnlockingAnEarnedOneChangesNothing) {
  const std::string path = dir.file("korvalis.achievements");
  write_text(path, "extend = 1999-01-01\n");
  achv_load(path.c_str());
  achv_unlock(20);
  filewriter_shutdown();
  EXPECT_STREQ(achv_earned_date(20), "1999-01-01");
  EXPECT_EQ(achv_unlocked_waiting(), 0);
  EXPECT_EQ(forge::read_text_file(path), "extend = 1999-01-01\n");  // not written again
}

TEST_F(AchievementFile, WithoutAPathNothingIsWritten) {
  achv_unlock(0);  // as under --playtest: never loaded
  EXPECT_NE(achv_earned_date(0), nullptr);
  EXPECT_EQ(filewriter_waiting(), 0u);
}

TEST_F(AchievementFile, ThreeUnlocksToastOneAfterAnother) {
  achv_unlock(0);
  achv_unlock(6);
  achv_unlock(8);
  EXPECT_EQ(achv_unlocked_waiting(), 3);
  struct Seen {
    std::string title;
    i32 more;
    i32 frame;
  };
  std::vector<Seen> seen;
  // Three toasts of 230 frames take 690, so 800 frames leave room to notice a fourth.
  for (i32 frame = 0; frame < 800; frame++) {
    const bool was = achv_toast_showing();
    // The state is read before the call, so only the step from hidden to showing is recorded. The
    // first toast starts on frame 0 and is counted down on frames 0 to 229; on frame 230 it is
    // gone and the same call brings up the next one.
    achv_toast_frame(true);
    if (!was && achv_toast_showing()) seen.push_back({achievement_toast.title, achievement_toast.more, frame});
    trackfix::frame();  // the trackers count the toast down
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "AREA 1 CLEAR");
  EXPECT_EQ(seen[0].more, 2);
  EXPECT_EQ(seen[1].title, "UNTOUCHABLE");
  EXPECT_EQ(seen[1].more, 1);
  EXPECT_EQ(seen[2].title, "NO BOMBS NEEDED");
  EXPECT_EQ(seen[2].more, 0);
  EXPECT_EQ(seen[1].frame - seen[0].frame, 230);
  EXPECT_EQ(seen[2].frame - seen[1].frame, 230);
}

TEST_F(AchievementFile, SidePanelsOffDropTheUnlocks) {
  achv_unlock(0);
  achv_unlock(1);
  // With false the waiting titles are thrown away, not kept for a later frame with true.
  achv_toast_frame(false);
  achv_toast_frame(false);
  EXPECT_FALSE(achv_toast_showing());
  EXPECT_EQ(achv_unlocked_waiting(), 0);
  EXPECT_NE(achv_earned_date(1), nullptr);  // still earned
}

// An achievement is queued only when first earned, so 26 places are enough even if the whole table
// is unlocked at once.
TEST_F(AchievementFile, TheQueueHoldsTwentySix) {
  for (i32 i = 0; i < 26; i++) achv_unlock(i);
  EXPECT_EQ(achv_unlocked_waiting(), 26);
  const char* title = nullptr;
  EXPECT_TRUE(achv_pop_unlocked(&title));
  EXPECT_STREQ(title, "AREA 1 CLEAR");
  EXPECT_EQ(achv_unlocked_waiting(), 25);
}

// The title is cut to 31 characters. The toast is shown directly here, so the 5 is simply the
// number passed in, not a count of the queue.
TEST_F(AchievementFile, TheToastKeepsThirtyOneCharacters) {
  achv_show_toast(std::string(40, 'T').c_str(), 5);
  EXPECT_EQ(std::strlen(achievement_toast.title), 31u);
  EXPECT_EQ(achievement_toast.frames_left, 230);
  EXPECT_EQ(achievement_toast.more, 5);
  EXPECT_TRUE(achv_toast_showing());
}

}  // namespace achievements_test
