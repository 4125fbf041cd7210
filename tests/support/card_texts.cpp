/*
 * Collects the texts a drawing writes by hooking the font observer while it runs, and runs single
 * cards that way.
 */
#include "support/card_texts.h"

namespace {

std::vector<CardText>* collecting = nullptr;

void observe(i32 font, float size, const char* text, float x, float y, u32 colour, i32 align) {
  if (collecting != nullptr) collecting->push_back(CardText{text, x, y, colour, align, font, size});
}

}  // namespace

const CardText* CardRun::find(const std::string& t) const {
  for (const CardText& c : texts)
    if (c.text == t) return &c;
  return nullptr;
}

std::vector<CardText> texts_written(const std::function<void()>& draw) {
  std::vector<CardText> texts;
  // One collector serves at a time: a nested call would end the outer one's collecting.
  collecting = &texts;
  font_set_text_observer(observe);
  draw();
  font_set_text_observer(nullptr);
  collecting = nullptr;
  return texts;
}

CardRun run_card(CardFunction card, const PanelSnapshot& snap, float w, float h) {
  CardRun run{{}, fnv_offset_basis};
  // The canvas hashes into the run itself, starting from the FNV offset basis.
  Canvas c{nullptr, 600, 800, 2.0f, 0, &run.hash};
  run.texts = texts_written([&] { card(c, snap, 3, 3, w, h); });
  return run;
}

PanelSnapshot card_snapshot_idle() {
  PanelSnapshot s{};
  s.bees_area = -1;
  s.next_rank = -1;
  for (i32& p : s.passed_at) p = -1;
  return s;
}
