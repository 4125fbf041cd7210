// The right panel's cards.
#include <cstdio>
#include <cstring>

#include "frontend/cards.h"

GoalPicks cards_goal_picks;

void cards_format_number(char* buffer, std::size_t size, u32 value, bool plus) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(value));
  char grouped[24];
  std::size_t n = 0;
  const std::size_t len = std::strlen(digits);
  for (std::size_t i = 0; i < len; ++i) {
    grouped[n++] = digits[i];
    const std::size_t after = len - 1 - i;
    if (after > 0 && after % 3 == 0) grouped[n++] = ',';
  }
  grouped[n] = 0;
  std::snprintf(buffer, size, "%s%s", plus ? "+" : "", grouped);
}

void cards_score_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "SCORE", nullptr);
}
void cards_last_scored_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "LAST SCORED", nullptr);
}
void cards_score_graph_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "SCORE GRAPH", nullptr);
}
void cards_area_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char title[24];
  if (s.status_shown)
    std::snprintf(title, sizeof title, "AREA %d", s.status_area + 1);
  else
    std::snprintf(title, sizeof title, "AREA");
  cards_draw_frame(c, x, y, w, h, title, nullptr);
}
void cards_speed_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "BOARD", nullptr);
}
void cards_goals_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_goals_card_body(c, s, x, y, w, h, cards_state.right_narrow);
}
void cards_goals_card_body(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h, bool narrow) {
  cards_draw_frame(c, x, y, w, h, narrow ? "GOALS" : "ACHIEVEMENTS", nullptr);
}
void cards_pick_goals(const PanelSnapshot&) {}
