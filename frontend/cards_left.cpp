// The left panel's cards.
#include <cstdio>

#include "frontend/cards.h"

void cards_chain_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h, i32 player) {
  cards_draw_frame(c, x, y, w, h, player == 0 ? "GET POINT \x80 1P" : "GET POINT \x80 2P", nullptr);
}
void cards_chain_card_p1(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_chain_card(c, s, x, y, w, h, 0);
}
void cards_chain_card_p2(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_chain_card(c, s, x, y, w, h, 1);
}
void cards_rank_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  char right[24];
  if (s.area_valid)
    std::snprintf(right, sizeof right, "%u / 63", s.rank);
  else
    std::snprintf(right, sizeof right, "- / 63");
  cards_draw_frame(c, x, y, w, h, "RANK", right);
}
void cards_areas_card(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h) {
  cards_areas_card_body(c, s, x, y, w, h, cards_state.left_narrow);
}
void cards_areas_card_body(const Canvas& c, const PanelSnapshot& s, float x, float y, float w, float h, bool narrow) {
  char title[32];
  std::snprintf(title, sizeof title, "AREAS \x80 LOOP %d", static_cast<int>(s.rows_loop) + 1);
  cards_draw_frame(c, x, y, w, h, title, narrow ? nullptr : "VS YOUR BEST");
}
void cards_bees_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "BEES", nullptr);
}
void cards_input_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "INPUT", nullptr);
}
void cards_session_card(const Canvas& c, const PanelSnapshot&, float x, float y, float w, float h) {
  cards_draw_frame(c, x, y, w, h, "SESSION", nullptr);
}
