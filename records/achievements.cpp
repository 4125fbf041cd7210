// The achievement table and korvalis.achievements: one line "key = date" for
// each earned achievement, the whole file written again at every unlock.
#include "records/achievements.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "frontend/trackers.h"
#include "frontend/frontend.h"
#include "records/records.h"
#include "shell/file_writer.h"

namespace {

// Holds which achievements are earned and when, in one shared record that the loader, the
// unlocking and the toasts all work on. Loading fills in dates without queueing anything, so only
// fresh unlocks are announced. An unlock dates its row, puts the index in a queue and saves; the
// per-frame toast step takes the queue's front once the current toast has run out. The load has to
// come before the first unlock, since it sets the path that saving needs.
struct AchievementRow {
  const char* key;
  const char* title;
  const char* description;
};

// Row order must match AchievementIndex: chain30 is row 11 and achv_chain30 is 11. A row left out
// would still compile but leave a null key for strcmp. Keys are what the file stores, so a renamed
// key loses its saved date; they may use only a-z, 0-9 and _, the characters achv_apply_line
// accepts.
constexpr AchievementRow rows[achv_total] = {
    {"area1", "AREA 1 CLEAR", "CLEAR AREA 1"},
    {"loop1", "FIRST LOOP", "CLEAR AREA 5"},
    {"all_clear", "ALL CLEAR", "CLEAR AREA 10"},
    {"true_boss", "THE TRUE BOSS", "REACH THE TRUE LAST BOSS"},
    {"one_credit", "ONE CREDIT", "AREA 5 WITHOUT CONTINUES"},
    {"one_credit_all", "ONE CREDIT CLEAR", "AREA 10 WITHOUT CONTINUES"},
    {"no_miss_area", "UNTOUCHABLE", "CLEAR AN AREA WITHOUT DYING"},
    {"no_miss_loop", "PERFECT LOOP", "AREAS 1 TO 5 WITHOUT DYING"},
    {"no_bomb_area", "NO BOMBS NEEDED", "CLEAR AN AREA WITHOUT BOMBS"},
    {"bees_area", "BEE KEEPER", "ALL 13 BEES IN AN AREA"},
    {"bees_loop", "QUEEN BEE", "ALL BEES IN AREAS 1 TO 5"},
    {"chain30", "CHAIN 30", "A CHAIN OF 30 HITS"},
    {"chain100", "CHAIN 100", "A CHAIN OF 100 HITS"},
    {"chain200", "CHAIN 200", "A CHAIN OF 200 HITS"},
    {"score1m", "ONE MILLION", "SCORE 1 MILLION"},
    {"score5m", "FIVE MILLION", "SCORE 5 MILLION"},
    {"score10m", "TEN MILLION", "SCORE 10 MILLION"},
    {"max_rank", "DANGER ZONE", "REACH RANK 63"},
    {"full_power", "FULL POWER", "POWER UP ALL THE WAY"},
    {"bomb_slots", "BOMB HOARDER", "REACH 7 BOMB SLOTS"},
    {"extend", "EXTRA LIFE", "EARN AN EXTRA LIFE"},
    {"team", "TEAM WORK", "CLEAR AN AREA WITH 2 PLAYERS"},
    {"hard", "HARD WAY", "CLEAR AREA 5 ON HARD OR UP"},
    {"heavy_planes", "HEAVY METAL", "3 HEAVY PLANES WITHOUT BOMBS"},
    {"hover_boat", "PATIENCE", "SHOOT A STOPPED HOVER BOAT"},
    {"extend_building", "HIDDEN EXTEND", "THE AREA 4 BUILDING'S 1-UP"},
};

constexpr const char* header_comment = "; Korvalis's achievements: when each was earned";

struct AchievementRecord {
  char earned[achv_total][16];  // empty: not earned
  i32 queue[achv_total];        // unlocked, not yet toasted, oldest first
  i32 waiting;
  std::string path;             // empty: nothing is written
};
AchievementRecord record;

bool valid(i32 index) { return index >= 0 && index < achv_total; }

void copy_text(char* out, u32 size, const char* text) { std::snprintf(out, size, "%s", text); }

// Writes earned rows only, in table order. Lines with unknown keys in a loaded file are therefore
// gone after the next unlock.
void save_file() {
  if (record.path.empty()) return;
  TextBuffer text;
  filewriter_text_printf(&text, "%s\n[achievements]\n", header_comment);
  for (i32 i = 0; i < achv_total; i++)
    if (record.earned[i][0] != '\0') filewriter_text_printf(&text, "%s = %s\n", rows[i].key, record.earned[i]);
  filewriter_text_save(&text, record.path.c_str());
}

}  // namespace

i32 achv_count() { return achv_total; }
const char* achv_key(i32 index) { return valid(index) ? rows[index].key : ""; }
const char* achv_title(i32 index) { return valid(index) ? rows[index].title : ""; }
const char* achv_description(i32 index) { return valid(index) ? rows[index].description : ""; }

const char* achv_earned_date(i32 index) {
  return valid(index) && record.earned[index][0] != '\0' ? record.earned[index] : nullptr;
}

i32 achv_earned_count() {
  i32 n = 0;
  for (i32 i = 0; i < achv_total; i++) n += record.earned[i][0] != '\0' ? 1 : 0;
  return n;
}

i32 achv_index_of_key(const char* key) {
  if (key == nullptr) return -1;
  for (i32 i = 0; i < achv_total; i++)
    if (std::strcmp(rows[i].key, key) == 0) return i;
  return -1;
}

void achv_apply_line(const char* line) {
  char key[64];
  char value[16];
  // The header and the section line fail here, as neither ";" nor "[" is in the key's set. The
  // widths 63 and 15 leave room for the terminating zero. When a key occurs twice, the later line
  // wins.
  if (std::sscanf(line, " %63[a-z0-9_] = %15s", key, value) != 2) return;
  const i32 index = achv_index_of_key(key);
  if (index >= 0) copy_text(record.earned[index], sizeof record.earned[index], value);
}

void achv_load(const char* path) {
  // Set before reading, so that with no file yet the first unlock can still create one.
  record.path = path != nullptr ? path : "";
  // Only a regular file, and no more of it than such a file ever holds.
  std::string bytes;
  if (!records_read_file(record.path, records_text_file_limit, bytes) || bytes.empty()) return;
  std::FILE* f = fmemopen(bytes.data(), bytes.size(), "r");
  if (f == nullptr) return;
  // Pieces of at most 255 characters: a longer line is read in parts.
  char piece[256];
  while (std::fgets(piece, sizeof piece, f) != nullptr) achv_apply_line(piece);
  std::fclose(f);
}

void achv_unlock(i32 index) {
  // An earned row keeps its first date and is not queued again, so callers may repeat an unlock.
  if (!valid(index) || record.earned[index][0] != '\0') return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // A date such as 2001-02-03 takes 11 of the 16 bytes with its zero. If the clock or the
  // conversion fails, "yes" marks the row, since an empty text would mean not earned.
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr ||
      std::strftime(record.earned[index], sizeof record.earned[index], "%Y-%m-%d", &local) == 0)
    copy_text(record.earned[index], sizeof record.earned[index], "yes");
  if (record.waiting < achv_total) record.queue[record.waiting++] = index;
  save_file();
}

bool achv_pop_unlocked(const char** title) {
  if (record.waiting == 0) {
    if (title != nullptr) *title = nullptr;
    return false;
  }
  const i32 index = record.queue[0];
  record.waiting--;
  // The count is already lowered: with 3 waiting, the 2 left move from places 1 and 2 to 0 and 1.
  std::memmove(record.queue, record.queue + 1, sizeof record.queue[0] * static_cast<u32>(record.waiting));
  if (title != nullptr) *title = rows[index].title;
  return true;
}

int achv_unlocked_waiting() { return record.waiting; }

// The one toast is the trackers' record, which counts it down every board frame.
void achv_show_toast(const char* title, int waiting) {
  copy_text(achievement_toast.title, sizeof achievement_toast.title, title != nullptr ? title : "");
  achievement_toast.frames_left = achv_toast_frames;
  achievement_toast.more = waiting;
}

bool achv_toast_showing() { return achievement_toast.frames_left > 0; }

// Unlocks follow one another as toasts; without the side panels there is
// nowhere to show them, and they are dropped.
void achv_toast_frame(bool panels_shown) {
  if (achv_toast_showing()) return;
  const char* title = nullptr;
  // The pop comes first in the condition so that it also happens with the panels hidden, dropping
  // one unlock a call. With 3 queued, the first toast shows 2 more.
  if (achv_pop_unlocked(&title) && panels_shown) {
    achv_show_toast(title, achv_unlocked_waiting());
    uisound_play(3);  // achievement unlocked
  }
}

void achv_forget_all() {
  // This empties the path too, so later unlocks write no file until achv_load is called again.
  record = AchievementRecord{};
  achievement_toast = AchievementToast{};
  achv_checks_forget();
}
