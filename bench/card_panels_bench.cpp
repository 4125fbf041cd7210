// One host frame of both card panels at scale 5 and the widest panel: idle
// (every card's hash pass only) and with every card changing each frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "frontend/cards.h"

namespace {

// Both benchmarks go through run and differ only in whether the shared snapshot is refilled before
// each timed draw. The cards are given bench_source, which hands out a copy of bench_snap, so
// changing that one global is how new figures reach them. The sources are set after a reset and
// taken away again at the end.
PanelSnapshot bench_snap;
void bench_source(PanelSnapshot& s) { s = bench_snap; }

void fill_game(PanelSnapshot& s, u32 frame) {
  s = PanelSnapshot{};
  s.tracked = 1;
  s.player_in[0] = 1;
  s.chain[0] = ChainFigures{frame % 50, frame % 31, 40, frame * 10};
  s.area_valid = 1;
  s.rank = frame % 64;
  s.rows_loop = 0;
  // Rows 0 and 1 get 2, row 2 gets 1 and the last two 0; at frame 10, row 2's second figure is 70
  // + 2000 = 2070.
  for (i32 k = 0; k < 5; ++k) s.rows[k] = AreaRow{k == 2 ? 1u : k < 2 ? 2u : 0u, frame * 7 + 1000 * k, 90000, 1, 0};
  s.bees_area = 2;
  s.bees = frame % 14;
  s.input_bits = static_cast<u16>(frame & 0x7F);
  s.score[0] = frame * 130;
  s.ranking_noted = 1;
  s.top_score = 2000000;
  s.next_rank = 3;
  const u32 ranking[5] = {2000000, 1500000, 1000000, 500000, 250000};
  std::memcpy(s.ranking_scores, ranking, sizeof ranking);
  for (i32 k = 0; k < 5; ++k) s.passed_at[k] = k == 4 ? 20 : -1;
  s.point_count = 60;
  for (i32 i = 0; i < 60; ++i) {
    // The ramp climbs from 0 to 0.295, and the frame term lifts all of it by 0 to 0.06, so
    // consecutive frames differ at every point.
    s.history[0][i] = static_cast<float>(i) / 200 + static_cast<float>(frame % 7) / 100;
    s.in_game[0][i] = 1;
  }
  s.stage_mark_count = 2;
  s.stage_marks[0] = 20;
  s.stage_marks[1] = 45;
  s.status_shown = 1;
  s.status_area = 2;
  s.status_kind = status_progress;
  s.status_percent = static_cast<i32>(frame % 100);
  std::strcpy(s.status_text, "42%");
  s.last_gain_shown = 1;
  s.last_gain = frame * 3;
  s.last_gain_chain = frame % 9;
  s.game_fps = 57.5 + static_cast<double>(frame % 3) / 10;
  s.board_rate = 57.55;
  s.enemy_bullets = frame % 80;
  s.status.slowdown = true;
  s.run_play_frames = frame * 60;
  s.run_games = 3;
}

void run(benchmark::State& state, bool changing) {
  const i32 w = 256, scale = 5;
  // Each buffer is 1280 x 1600 pixels; right takes its size from left, so left must come first.
  std::vector<u32> left(static_cast<std::size_t>(w * scale) * 320 * scale), right(left.size());
  cards_reset();
  cards_set_sources(bench_source, nullptr);
  u32 frame = 1;
  fill_game(bench_snap, frame);
  PanelDirtyRects dirty{};
  // Drawn once untimed, so the idle loop starts with these same figures already on the panels.
  cards_draw_panels(left.data(), right.data(), w, scale, &dirty);
  for (auto _ : state) {
    // Counting up first makes the first timed frame 2, unlike the frame 1 already drawn.
    if (changing) fill_game(bench_snap, ++frame);
    cards_draw_panels(left.data(), right.data(), w, scale, &dirty);
    benchmark::DoNotOptimize(dirty);
  }
  cards_set_sources(nullptr, nullptr);
  cards_reset();
}

void BM_CardPanelsIdle(benchmark::State& state) { run(state, false); }
void BM_CardPanelsEveryCardChanging(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_CardPanelsIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardPanelsEveryCardChanging)->Unit(benchmark::kMillisecond);

}  // namespace
