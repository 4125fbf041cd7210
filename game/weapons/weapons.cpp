// The laser and bomb task (task 56): once a frame both players' lasers, the
// bomb going off, the countdown that follows every bomb, and the two sprite
// animations of the waiting sides.
#include "game/weapons/weapons.h"

#include "game/players/players.h"
#include "game/startup/startup.h"

namespace {

// The first run's set-up of the work areas: the kind-0 orbit on, both
// steering timers 25, the cycled code at its start, the flash steps 0.
void set_up_laser_work(u32 slot) {
  const u32 works[2] = {slot, slot + (p2_laser_work - p1_laser_work)};
  for (u32 work : works) {
    wr(kind0_rotation_on, work, u16{1});
    wr(steer_timers, work, u16{0x1919});
    wr(cycle_counter, work, u16{1});
    wr(cycle_code, work, u16{0x2C5C});
    wr(flash_step, work, u16{0});
    charge(cost::move_w_md * 4 + cost::clr_w_d);
  }
  wr(waiting_anim_a, slot, u16{0x0C01});
  wr(waiting_anim_b, slot, u16{0x0B30});
  wr(waiting_sprite_a, u16{0x31F4});
  wr(waiting_sprite_b, u16{0x38A5});
  charge(cost::move_w_md * 2 + cost::move_w_ma * 2);
}

// What the two animations differ in.
struct WaitingAnimation {
  Field<u8> step;
  Field<u8> timer;
  RamWord code;
  u16 increment;
  u16 past_last;  // the code after the last, which wraps
  u16 wrapped;
  u8 first_step;
};

constexpr WaitingAnimation animation_a{waiting_step_a, waiting_timer_a, waiting_sprite_a, 4, 0x322C, 0x31F8, 12};
constexpr WaitingAnimation animation_b{waiting_step_b, waiting_timer_b, waiting_sprite_b, 5, 0x38E1, 0x38A5, 11};

// One frame of an animation: when the step's frames run out, the next step's
// duration from its ROM table and the next code.
void step_waiting_animation(u32 slot, const WaitingAnimation& a, const RomTable& durations) {
  const u8 left = static_cast<u8>(rd(a.timer, slot) - 1);
  wr(a.timer, slot, left);
  charge(cost::addq_w_d + cost::bcc_taken);
  if (left != 0) return;
  const u8 step = rd(a.step, slot);
  wr(a.timer, slot, durations.byte(step));
  charge(cost::moveq + cost::move_w_dr + cost::move_w_dr + cost::move_w_rd);
  u16 code = static_cast<u16>(rd(a.code) + a.increment);
  if (code == a.past_last) code = a.wrapped;
  wr(a.code, code);
  charge(cost::addq_w_a + cost::alu_w_ar + cost::bcc_taken);
  const u8 next = static_cast<u8>(step - 1);
  wr(a.step, slot, (next & 0x80) != 0 ? a.first_step : next);
  charge(cost::addq_w_d + cost::bcc_taken);
}

}  // namespace

template <int V>
void laser_and_bomb_task(u32 slot) {
  charge(cost::btst_a + cost::bcc_taken);
  if ((rd(game_mode_flags) & stage_change_running) != 0) {
    charge(cost::rts);
    return;
  }
  const u8 run_flags = rd(task_run_flags, slot);
  wr(task_run_flags, slot, static_cast<u8>(run_flags | 0x80));
  charge(cost::bset_d + cost::bcc_taken);
  if ((run_flags & 0x80) == 0) set_up_laser_work(slot);

  charge(cost::jsr_a);
  run_player_lasers<V>(slot);
  charge(cost::jsr_a);
  bomb_dispatch<V>(slot);

  // The countdown after a bomb waits while any bomb goes off.
  charge(cost::tst_w_a + cost::bcc_taken);
  if (rd(bomb_flags) == 0) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(bomb_countdown, slot) != 0) {
      const u16 left = static_cast<u16>(rd(bomb_countdown, slot) - 1);
      wr(bomb_countdown, slot, left);
      charge(cost::addq_w_d + cost::bcc_taken);
      if (left == 0) {
        const u32 ships[2] = {p1_ship, p2_ship};
        for (u32 ship : ships) {
          wr(ship_flags, ship, static_cast<u16>(rd(ship_flags, ship) & 0xFDBF));
          charge(cost::alu_w_md);
        }
      }
    }
  }

  step_waiting_animation(slot, animation_a, program_tables<V>().rom_032C74);
  step_waiting_animation(slot, animation_b, program_tables<V>().rom_032C82);
  charge(cost::rts);
}
KV_US(laser_and_bomb_task);
KV_JP(laser_and_bomb_task);
