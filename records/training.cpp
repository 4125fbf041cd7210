// Training: the game is played unseen and unheard, as fast as the machine
// runs it, by an autopilot that inserts a coin, starts a game, picks the ship,
// keeps player 1 shielded and scoring nothing, skips the game ahead to the area
// before the chosen one and steers until the chosen place is reached; then
// player 1 is set up as the request asks and the game is handed over.
#include <cstdlib>

#include "board/board.h"
#include "board/m68k.h"
#include "board/m68k_prelude.h"
#include "board/sound.h"
#include "game/draw/draw.h"
#include "game/modes/modes.h"
#include "game/objects/objects.h"
#include "game/players/players.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "records/records.h"
#include "records/records_game.h"
#include "records/training.h"

namespace {

constexpr u32 step_limit = 80000;
// Coin and start are pressed from this step on, so that the game has booted.
constexpr u32 first_press_step = 401;

// Player 1's buttons (active high; the port word is the inverse).
constexpr u16 press_down = 1 << 1;
constexpr u16 press_left = 1 << 2;
constexpr u16 press_right = 1 << 3;
constexpr u16 press_shot = 1 << 4;
constexpr u16 press_start = 1 << 7;
constexpr u16 press_coin = 1 << 8;

constexpr u16 mode_play = 7;
constexpr u16 mode_ship_select = 11;

// Object types of the game's own object table: area 1's boss, the mark of a
// boss fight and the true last boss.
constexpr u8 type_area1_boss = 0x31;
constexpr u8 type_boss = 0x3F;
constexpr u8 type_true_boss = 0x7C;

// The task records searched for them: 64 of them from task slot 4 on.
constexpr u32 searched_first_slot = 4;
constexpr u32 searched_records = 64;

// The bodies the steering looks at: both body pools, back to back.
constexpr u32 steered_bodies = body_pool_a_entries + body_pool_b_entries;
constexpr u16 body_hittable = 0x2000;
constexpr u16 on_screen_x_max = 0x4FFF;
constexpr u16 on_screen_y_max = 0x3BFF;
constexpr i32 lane_first = 0x600;
constexpr i32 lane_last = 0x3600;
constexpr i32 lane_step = 0x100;
constexpr i32 no_body_clearance = 0x40000000;

constexpr u16 difficulty_bits = 0x0300;
constexpr u32 eeprom_settings_word = 4;  // the game's settings word in the EEPROM image

constexpr u32 chain_bytes = 30;  // p1_chain up to its last byte, 0x101757

enum Place : u8 { place_start = 0, place_midboss = 1, place_boss = 2, place_true_boss = 3, place_part_way = 4 };

struct Autopilot {
  TrainingRequest request;
  bool has_target;
  i32 target;
  u32 step;
  u32 select_frames;
  bool play_seen;
  bool warped;
  bool arrived;
  u16 bees;
  bool area1_boss_seen;
};

i32 progress() { return static_cast<i16>(rd(stage_progress)); }

bool type_present(u8 type) {
  for (u32 i = 0; i < searched_records; i++) {
    const u32 record = task_slots.at(searched_first_slot + i);
    if ((rd(task_status, record) & task_in_use) != 0 && rd(object_type, record) == type) return true;
  }
  return false;
}

u32 steered_body(u32 i) { return body_pool_a + i * body_entry_size; }

bool on_screen(u32 body) {
  return rd(body_x, body) <= on_screen_x_max && rd(body_y, body) <= on_screen_y_max;
}

i32 p1_x() { return static_cast<i16>(rd(ship_x, p1_ship)); }
i32 p1_y() { return static_cast<i16>(rd(ship_y, p1_ship)); }

// Towards the strongest hittable body on screen, firing every other pair of frames.
u16 attack(const Autopilot& a) {
  wr(low_byte(ship_power.of(p1_ship)), u8{4});
  u32 best = 0;
  i32 best_health = 0;
  for (u32 i = 0; i < steered_bodies; i++) {
    const u32 body = steered_body(i);
    const u16 flags = rd(body_flags, body);
    if ((flags & 0x8000) == 0 || (flags & body_hittable) == 0 || !on_screen(body)) continue;
    const i32 health = static_cast<i16>(rd(body_health, body));
    if (health > best_health) {
      best_health = health;
      best = body;
    }
  }
  u16 h = 0;
  if (best != 0) {
    const i32 y = rd(body_y, best);
    if (y > p1_y() + 0x100) h = press_right;
    else if (y < p1_y() - 0x100) h = press_left;
  }
  if ((a.step / 2) % 2 == 1) h |= press_shot;
  return h;
}

// Towards the lane farthest from every body on screen, without firing.
u16 clear_lane() {
  const i32 sx = p1_x();
  const i32 sy = p1_y();
  i32 best_lane = sy;
  i32 best_clearance = -1;
  for (i32 lane = lane_first; lane <= lane_last; lane += lane_step) {
    i32 clearance = no_body_clearance;
    for (u32 i = 0; i < steered_bodies; i++) {
      const u32 body = steered_body(i);
      if ((rd(body_flags, body) & 0x8000) == 0 || !on_screen(body)) continue;
      const i32 d = std::abs(rd(body_y, body) - lane) + std::abs(rd(body_x, body) - sx);
      if (d < clearance) clearance = d;
    }
    if (clearance > best_clearance ||
        (clearance == best_clearance && std::abs(lane - sy) < std::abs(best_lane - sy))) {
      best_clearance = clearance;
      best_lane = lane;
    }
  }
  if (best_lane > sy + 0x80) return press_right;
  if (best_lane < sy - 0x80) return press_left;
  return 0;
}

// The area before the requested one (0 to 9), so that the game goes on into it.
void skip_ahead(u32 area) {
  if (area == 5) {
    wr(stage, u16{4});
    wr(loop, u16{0});
  } else {
    wr(stage, static_cast<u16>(area % 5 - 1));
    wr(loop, static_cast<u16>(area / 5));
  }
}

void call_off_clock(void (*routine)()) {
  // The host's call is no part of the game's frame: its cycles are taken back,
  // and no deadline falls inside it, so no interrupt or frame end can come
  // while the host, not the program's fiber, runs.
  const u64 cycles = m68k_cycles;
  const u32 variable = m68k_variable_cycles;
  const u64 deadline = m68k_deadline;
  m68k_deadline = ~u64{0};
  routine();
  m68k_cycles = cycles;
  m68k_variable_cycles = variable;
  m68k_deadline = deadline;
}

void set_up_training_state(const Autopilot& a) {
  wr(top_score, rd(RamLong{ranking_table.address}));  // the ranking's first score
  wr(p1_score, u32{0});
  wr(p1_best_score, u32{0});
  training_write_score_digits(p1_score_digits, 0);
  training_write_score_digits(top_score_digits, rd(top_score));
  for (u32 i = 0; i < chain_bytes; i++) ram_write8(p1_chain + i, 0);

  wr(p1_lives, u8{3});
  wr(low_byte(as<u16>(p1_bomb_slots)), u8{0});
  const u16 bombs = a.request.max_bombs ? 7 : 3;
  wr(ship_bomb_limit, p1_ship, bombs);
  wr(ship_bombs, p1_ship, bombs);
  wr(p1_bomb_slots, static_cast<u8>(bombs));
  call_off_clock([] { draw_bomb_stock(task_slot_address(2), p1_ship); });

  u32 level = training_power_level(a.request);
  if (level > 8) level = 8;
  const bool max = level == 8;
  wr(low_byte(ship_power.of(p1_ship)), static_cast<u8>(level / 2));
  wr(ship_half_power, p1_ship, static_cast<u16>(max ? 0 : level & 1));
  wr(p1_max_power_flag, static_cast<u16>(max ? 1 : 0));
  const u16 flags = rd(ship_flags, p1_ship);
  wr(ship_flags, p1_ship, static_cast<u16>(max ? flags | ship_full_power : flags & ~ship_full_power));

  if (a.has_target) {
    wr(p1_bees, a.bees);
    for (u32 i = 0; i < enemy_bullets.count; i++) ram_write16(enemy_bullets.at(i), 0);
  }
  wr(ship_shield, p1_ship, u8{0});
  board_memory.ports[0] = 0xFFFF;
  wr(low_byte(credits), u8{0});
}

enum class Step { go_on, reached };

// One step of play: true when the place is reached (the step's frame is not run).
Step play_step(Autopilot& a, u16& h) {
  a.play_seen = true;
  const u32 area = a.request.area;
  const u8 place = a.request.place;
  const i32 index = records_area_index();
  if (a.warped && !a.arrived && index == static_cast<i32>(area) &&
      (area == 0 || (rd(stage_progress) & 0x8000) != 0)) {
    a.arrived = true;
    a.bees = rd(p1_bees);
    if (place == place_start) return Step::reached;
  }

  wr(ship_shield, p1_ship, u8{2});
  wr(ship_bombs_low, p1_ship, u8{0});
  wr(p1_score, u32{0});

  if ((place == place_true_boss && a.warped) ||
      (a.has_target && a.arrived && progress() < a.target - 4))
    h = attack(a);
  else if (a.has_target && a.arrived && progress() >= a.target - 4)
    h = clear_lane();

  if (a.warped) {
    if (a.has_target) return a.arrived && progress() >= a.target ? Step::reached : Step::go_on;
    const u8 mark = place == place_true_boss ? type_true_boss : type_boss;
    return index == static_cast<i32>(area) && type_present(mark) ? Step::reached : Step::go_on;
  }
  if (type_present(type_area1_boss)) {
    a.area1_boss_seen = true;
  } else if (a.area1_boss_seen) {
    skip_ahead(area);
    a.warped = true;
  }
  return Step::go_on;
}

void run_frame(u16 h) {
  board_memory.ports[0] = static_cast<u16>(~h);
  board_memory.ports[1] = 0xFFFF;
  m68k_run_frame();
  sound_clear_audio_ring();
}

ErrorText autopilot_run(Autopilot& a) {
  TrainingRequest& r = a.request;
  if (r.place == place_true_boss && r.area != 9) r.place = place_boss;
  a.has_target = r.place == place_midboss || r.place == place_part_way;
  if (r.place == place_midboss) a.target = static_cast<i32>(training_midboss_point(r));
  if (r.place == place_part_way) a.target = static_cast<i32>(training_part_way_point(r));
  a.warped = r.area == 0;

  m68k_request_reset();
  run_frame(0);
  for (a.step = 0; a.step < step_limit; a.step++) {
    const u16 mode = rd(game_mode);
    u16 h = 0;
    if (mode == mode_ship_select) {
      const u32 s = ++a.select_frames;
      if (s >= 61 && s <= (r.ship + 2u) * 30 && (s - 61) % 30 < 8) h = press_down;
      else if (s > r.ship * 30u + 80 && (s / 8) % 2 == 1) h = press_shot;
    } else if (mode == mode_play && a.select_frames > 0) {
      if (play_step(a, h) == Step::reached) {
        set_up_training_state(a);
        return nullptr;
      }
    } else if (!a.play_seen && a.step >= first_press_step) {
      const u32 phase = a.step % 40;
      if (phase < 5) h = press_coin;
      else if (phase >= 20 && phase <= 24) h = press_start;
    }
    run_frame(h);
    if (a.play_seen && records_effective_mode() != mode_play)
      return "the game left the stage on the way (game over?)";
  }
  return "the place was not reached";
}

}  // namespace

void training_write_score_digits(u32 list, u32 score) {
  bool shown = false;
  for (u32 k = 0; k < 8; k++) {
    const u16 digit = static_cast<u16>(score >> (4 * (7 - k)) & 0xF);
    shown = shown || digit != 0 || k == 7;
    const u32 entry = list + 8 * k;
    wr(digit_attribute, entry, static_cast<u16>(shown ? 0x1330 : 0));
    wr(digit_code, entry, static_cast<u16>(shown ? 0x31C0 + digit : 0));
  }
}

void training_refresh_score_digits() {
  training_write_score_digits(p1_score_digits, rd(p1_score));
  training_write_score_digits(top_score_digits, rd(top_score));
}

ErrorText training_autopilot_run(const TrainingRequest& request) {
  Autopilot a{};
  a.request = request;
  return autopilot_run(a);
}

ErrorText training_play_to_place(const TrainingRequest& request) {
  u16& word = board_memory.eeprom[eeprom_settings_word];
  const u16 saved = word;
  word = static_cast<u16>((word & ~difficulty_bits) | (request.difficulty & 3u) << 8);
  const ErrorText e = training_autopilot_run(request);
  board_memory.eeprom[eeprom_settings_word] = saved;
  return e;
}
