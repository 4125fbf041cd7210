// The words the card panels and the menu's HELP card write in the outline
// fonts, laid out as they are drawn: no two letters of a word stand so far
// apart that the word reads as two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "frontend/cards.h"
#include "frontend/menu.h"
#include "records/records.h"
#include "support/card_texts.h"

namespace card_words_test {

PanelSnapshot shown;
void show(PanelSnapshot& s) { s = shown; }

// A game in progress, varied by k so that every state of every card is met:
// each row state of AREAS, each kind of the AREA card, one and two players,
// the FPS figures or the board's settings, a ranking to beat or none left.
PanelSnapshot game(i32 k) {
  PanelSnapshot s = card_snapshot_idle();
  s.tracked = 1;
  s.player_in[0] = 1;
  s.player_in[1] = k % 2;
  for (ChainFigures& c : s.chain) c = ChainFigures{static_cast<u32>(12 + k), static_cast<u32>(9 + 7 * k), 30, 12345};
  s.area_valid = 1;
  s.rank = 40;
  s.rows_loop = static_cast<u32>(k % 2);
  for (i32 r = 0; r < 5; ++r) {
    AreaRow& a = s.rows[r];
    a.state = static_cast<u32>((r + k) % 3);
    a.counts = (r + k) % 4 != 0;
    a.best = (r + k) % 5 == 0 ? 0 : 250000;
    a.gain = 120000 + 100000 * static_cast<u32>(k);
    a.new_best = (k + r) % 2;
  }
  s.bees_area = k % 10;
  s.bees = static_cast<u32>(3 * k);
  s.bees_area_left = k % 2;
  s.input_bits = 0x71;
  s.score[0] = s.score[1] = 1234560;
  s.ranking_noted = 1;
  s.top_score = 2000000;
  s.next_rank = k % 3 == 2 ? -1 : 2;
  for (i32 r = 0; r < 5; ++r) s.ranking_scores[r] = 2000000 - 300000 * static_cast<u32>(r);
  s.status_shown = 1;
  s.status_area = k % 10;
  s.status_kind = static_cast<u32>(k % 5);
  s.status_percent = k % 5 == 1 ? 40 : 100;
  static const char* const status_texts[5] = {"0%", "40%", "BOSS", "DEFEATED", "ESCAPED"};
  std::snprintf(s.status_text, sizeof s.status_text, "%s", status_texts[k % 5]);
  s.last_gain_shown = 1;
  s.last_gain = 5000;
  s.last_gain_chain = static_cast<u32>(k);
  s.game_fps = 57.5;
  s.board_rate = 57.55;
  s.enemy_bullets = 60;
  s.status = PanelStatus{k % 2 == 0, true, k % 2 == 1, k % 3 == 0 ? 4 : 0, k % 2 == 0, true};
  s.fps.shown = k % 2;
  s.run_play_frames = 57550 * static_cast<u32>(k);
  s.run_games = 3;
  s.run_credits = 4;
  s.run_best = 1234560;
  return s;
}

// Every text the panels write: without a game, then through the game's states
// with each achievement's pop-up, in a narrow and a wide panel; then the HELP
// card of every menu item.
std::vector<CardText> every_text() {
  std::vector<CardText> texts;
  const auto add = [&](const std::vector<CardText>& more) { texts.insert(texts.end(), more.begin(), more.end()); };
  cards_set_sources(show, nullptr);
  for (const i32 width : {120, 256}) {
    std::vector<u32> left(static_cast<std::size_t>(width) * 2 * 640), right(left.size());
    const auto frame = [&] {
      cards_reset();
      add(texts_written([&] { cards_draw_panels(left.data(), right.data(), width, 2, nullptr); }));
    };
    shown = card_snapshot_idle();
    frame();
    for (i32 k = 0; k < 10; ++k) {
      shown = game(k);
      frame();
    }
    for (i32 i = 0; i < achv_count(); ++i) {
      shown = game(i);
      std::snprintf(shown.toast_title, sizeof shown.toast_title, "%s", achv_title(i));
      shown.toast_frames = 100;
      shown.toast_more = 2;
      frame();
    }
    std::vector<i32> items;
    for (i32 id = 0; id <= item_monitor; ++id) items.push_back(id);
    for (i32 id = item_hotkey_first; id < item_hotkey_first + 5; ++id) items.push_back(id);
    for (i32 id = item_action_first; id < item_action_first + 10; ++id) items.push_back(id);
    for (const i32 id : {item_achievement_first, item_statistic_first, item_replay_first}) items.push_back(id);
    for (const i32 id : items) {
      const char* help = menu_item_help(id);
      if (help == nullptr) continue;
      const std::string title = menu_item_label(id);
      add(texts_written([&] { cards_draw_help(right.data(), width, 2, title.c_str(), help); }));
    }
  }
  cards_set_sources(nullptr, nullptr);
  cards_reset();
  return texts;
}

struct Ink {
  i32 left, right;  // font units from the pen
};

Ink ink_of(i32 font, u8 byte) {
  const OutlineFont& f = outline_fonts[font];
  const OutlineGlyph& g = f.glyphs[font_glyph_index(byte)];
  Ink ink{1 << 20, -(1 << 20)};
  const i32 from = g.first_contour == 0 ? 0 : f.contour_ends[g.first_contour - 1];
  for (i32 i = from; i < f.contour_ends[g.first_contour + g.contour_count - 1]; ++i) {
    ink.left = std::min<i32>(ink.left, f.points[i][0]);
    ink.right = std::max<i32>(ink.right, f.points[i][0]);
  }
  return ink;
}

// The white between the ink of two letters set one after the other, in font units.
i32 gap(i32 font, u8 a, u8 b) {
  return outline_fonts[font].glyphs[font_glyph_index(a)].advance - ink_of(font, a).right + ink_of(font, b).left;
}

// Each gap between two letters of a word, drawn at its size, is narrower than
// the font's space there, and no wider than the loosest pair the font sets on
// purpose: its I beside a straight stem. A letter that leaves more white on its
// side (an E whose arms stop short, before an A) reads as a word's end: the
// panels' "AREAS" and "AREA 1" came out as "ARE AS" and "ARE A 1".
TEST(CardWords, NoGapInsideAWordIsWiderThanTheFontSetsOnPurpose) {
  const std::vector<CardText> texts = every_text();
  std::set<std::string> words, faults;
  for (const CardText& t : texts) {
    const i32 font = t.font;
    const float unit = t.size / static_cast<float>(outline_fonts[font].header.units_per_em);
    const float space = static_cast<float>(outline_fonts[font].glyphs[0].advance) * unit;
    const float loosest = static_cast<float>(std::max(gap(font, 'I', 'H'), gap(font, 'H', 'I'))) * unit;
    const std::string& s = t.text;
    for (std::size_t i = 0; i < s.size();) {
      std::size_t end = i;
      while (end < s.size() && std::isalpha(static_cast<unsigned char>(s[end]))) ++end;
      if (end == i) {
        ++i;
        continue;
      }
      const std::string word = s.substr(i, end - i);
      words.insert(word);
      for (std::size_t k = i; k + 1 < end; ++k) {
        const float g = static_cast<float>(gap(font, static_cast<u8>(s[k]), static_cast<u8>(s[k + 1]))) * unit;
        if (g < space && g <= loosest + 1e-4f) continue;
        char line[200];
        std::snprintf(line, sizeof line, "%c%c in \"%s\" (font %d, size %.2f): %.2f wide, the loosest pair %.2f",
                      s[k], s[k + 1], word.c_str(), font, static_cast<double>(t.size), static_cast<double>(g),
                      static_cast<double>(loosest));
        faults.insert(line);
      }
      i = end;
    }
  }
  // The words are the cards' own and the menu's help texts.
  for (const char* w : {"AREAS", "AREA", "LOOP", "SESSION", "PLAYED", "BEES", "ACHIEVEMENT", "DEFEATED", "HELP",
                        "SCREEN", "ESCAPED"})
    EXPECT_EQ(words.count(w), 1u) << w;
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " pairs:\n" << all;
}

}  // namespace card_words_test
