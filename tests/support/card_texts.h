// Runs one card in hash mode and keeps the texts it writes, with their colours,
// fonts and sizes; or keeps every text a drawing writes.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frontend/cards.h"

struct CardText {
  std::string text;
  float x, y;
  u32 colour;
  i32 align;
  i32 font;
  float size;
};

struct CardRun {
  std::vector<CardText> texts;
  u32 hash;
  // The first text equal to t, or null.
  const CardText* find(const std::string& t) const;
  bool has(const std::string& t) const { return find(t) != nullptr; }
};

// Every text the outline fonts are given while draw runs.
std::vector<CardText> texts_written(const std::function<void()>& draw);
// The card at (3, 3, w, h) on a canvas of scale 2.
CardRun run_card(CardFunction card, const PanelSnapshot& snap, float w = 110, float h = 50);
// A snapshot without a game (bees_area -1).
PanelSnapshot card_snapshot_idle();
