// Game program (US): the opening twin-gun enemy 0x17DD0. It waits 168 frames,
// jolts its opening parts one pixel and moves them 32 pixels apart; then gun 1
// fires four three-way volleys in its life and gun 2 four-shot salvos for ever.
// Shots alone cannot finish it at x 0x3C00 or more unless a bomb is going off.
// Shot down: 1,310 points, its parts laid out anew and blown up, entries 0-3 at
// once and 4-8 after their delays; the end exposes the bodies of its tag.
#include "game/draw/draw.h"
#include "game/enemies1/enemies1.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemies2.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/random.h"
#include "game/startup/objects_runner.h"
#include "game/startup/startup.h"
#include "game/weapons/weapons.h"

namespace {

constexpr Field<u16> extension{22};  // 0, 1 for a frame, then 0x20 .. 0x800
constexpr Field<u16> gun_1_volleys{24};
constexpr Field<u16> blast_order{28};  // an entry's: negative runs its blast, else frames to its start

constexpr u16 open = 0x800;
constexpr u32 view_margin = 0x06000800;  // x + 0x600, y + 0x800 for the view and fire tests
constexpr u16 refill_x = 0x3C00;
constexpr u16 refill_health = 0x160;
constexpr u32 last_part = 9;
constexpr FlashPart colour_list[] = {{0, 0x22, 0x3D}, {1, 0x22, 0x3D}, {2, 0x22, 0x3D}, {3, 0x22, 0x3D},
                                     {4, 0x22, 0x3D}, {5, 0x22, 0x3D}, {6, 0x32, 0x2D}, {7, 0x22, 0x3D},
                                     {8, 0x22, 0x3D}, {9, 0x22, 0x3D}};
constexpr FlashParts colours{colour_list, 10};

u32 e(u32 body, u32 k) { return entry_at(body, k); }

// Entries 1 to 9 at entry 0's place plus the table's longs.
template <int V>
void lay_out(u32 body, u32 table) {
  for (u32 k = 1; k <= last_part; k++) place_entry_at(body, k, rom_read32(rom_address<V>(table) + 4 * (k - 1)));
}

// addi.l of the margin to the position long, or subi.l back
void shift_position(u32 body, u32 by) {
  wr(body_position, body, rd(body_position, body) + by);
  charge(cost::alu_l_md);
}

// A bomb going off: bomb_flags bit 15.
bool bomb_going_off() {
  charge(cost::tst_w_a + cost::bcc_taken);
  return (rd(bomb_flags) & 0x8000) != 0;
}

template <int V>
void blow_up_frame(u32 slot, u32 body) {
  for (u32 k = 4; k <= 8; k++) {
    const u32 part = e(body, k);
    const u16 order = rd(blast_order, part);
    charge(cost::tst_w_d + cost::bcc_taken);
    if ((order & 0x8000) != 0) continue;
    wr(blast_order, part, static_cast<u16>(order - 1));
    charge(cost::addq_w_d + cost::bcc_taken);
    if (order != 0) continue;
    blast_sound<V>(0x6234);
    wr(body_scroll_step_offset, part, u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, part, slot);
  }
  const u16 lock = object_lock_word(slot);
  for (u32 k = 0; k <= 8; k++) {
    const u32 part = e(body, k);
    charge(cost::tst_w_d * 2 + cost::bcc_taken * 2);
    if ((rd(blast_order, part) & 0x8000) == 0 || rd(body_attributes, part) == 0) continue;
    charge(cost::jsr_a);
    run_body_script<V>(slot, part, lock);
  }
  for (u32 k = 0; k <= 8; k++) {
    charge(cost::tst_w_d + cost::bcc_taken);
    if (rd(body_attributes, e(body, k)) != 0) return;
  }
  charge(cost::jmp_a);
  expose_tagged_bodies(slot, body);
}

template <int V>
void destroyed(u32 slot, u32 body, u8 hits) {
  award_kill_points(hits, 0x1310);
  charge(cost::moveq + cost::jsr_a);
  alloc_pool30<V>(0, body, 0, 0, 0);
  lay_out<V>(body, 0x17DAC);
  blast_sound<V>(0x6234);
  for (u32 k = 0; k <= 3; k++) {
    wr(body_scroll_step_offset, e(body, k), u16{0});
    charge(cost::clr_w_d + cost::moveq + cost::jsr_a);
    start_blast_script<V>(0, e(body, k), slot);
  }
}

// A gun's timer (the gun entry's +30 and +31): silent while negative; at 0 the
// shot is due, and it goes when entry 0's raised point is inside the fire
// zone, the timer reloaded. True then.
bool gun_ready(u32 body, u32 gun) {
  charge(cost::tst_w_d + cost::bcc_taken);
  if ((rd(fire_timer, gun) & 0x80) != 0) return false;
  if (!shot_due(gun)) return false;
  wr(fire_timer, gun, u8{0});
  charge(cost::clr_w_d);
  shift_position(body, view_margin);
  charge(cost::jsr_a);
  const bool outside = is_outside_fire_zone(body).flags.c;
  shift_position(body, 0u - view_margin);
  charge(cost::bcc_taken);
  if (outside) return false;
  reload_fire_timer(gun);
  return true;
}

template <int V>
u8 aim_from(u32 slot, u32 body, u16 dx, u16 dy) {
  charge(cost::jsr_a);
  const u32 ship = get_target_ship(slot).target;
  charge(cost::move_w_dr * 4 + cost::alu_w_rr * 2 + cost::jsr_a);
  return static_cast<u8>(direction_between_points<V>(static_cast<u16>(rd(body_x, body) + dx),
                                                     static_cast<u16>(rd(body_y, body) + dy), rd(body_x, ship),
                                                     rd(body_y, ship))
                             .y1);
}

template <int V>
void guns(u32 slot, u32 body) {
  const u32 gun_1 = e(body, 1);
  if (gun_ready(body, gun_1)) {
    const u16 volleys = static_cast<u16>(rd(gun_1_volleys, slot) + 1);
    wr(gun_1_volleys, slot, volleys);
    charge(cost::addq_w_d + cost::cmpi_w_d + cost::bcc_taken);
    if (volleys == 4) {
      wr(gun_1_volleys, slot, u16{0});
      wr(fire_timer, gun_1, u8{0xFF});
      charge(cost::clr_w_d + cost::move_w_md);
    }
    const u8 d = aim_from<V>(slot, body, 0x800, 0x800);
    const u32 start = rd(body_position, body) + 0x08000800u;
    for (u8 turn : {u8{0}, u8{3}, u8{0xFD}}) {
      charge(cost::moveq + cost::move_rr + cost::alu_w_rr + cost::moveq + cost::jsr_a);
      spawn_enemy_bullet<V>(0, static_cast<u8>(d + turn), start, 0, 0, slot);
    }
  }
  const u32 gun_2 = e(body, 2);
  if (!gun_ready(body, gun_2)) return;
  const u32 muzzles = rom_address<V>(0x1812A);
  for (u32 n = 0; n < 4; n++) {
    const u32 at = muzzles + 6 * n;
    const u16 dx = rom_read16(at), dy = rom_read16(at + 2), turn = rom_read16(at + 4);
    const u8 d = aim_from<V>(slot, body, dx, dy);
    const u32 start = rd(body_position, body) + ((u32{dx} << 16) | dy);
    charge(cost::move_w_mr * 3 + cost::alu_w_rr + cost::move_l_dr + cost::alu_l_rr + cost::moveq * 2 + cost::jsr_a +
           cost::dbra(n, 4));
    spawn_enemy_bullet<V>(1, static_cast<u8>(d + turn), start, 0, 0, slot);
  }
}

// The opening: a one-pixel jolt of entries 4 and 5 over two frames, then the
// extension 0x20 a frame to 0x800, their pictures changed at 0x400; at 0x800
// the guns.
template <int V>
void phase_step(u32 slot, u32 body) {
  const u32 e4 = e(body, 4), e5 = e(body, 5);
  u16 ext = rd(extension, slot);
  charge(cost::tst_w_d + cost::bcc_taken);
  if (ext == 0) {
    for (u32 part : {e4, e5}) wr(body_x_offset, part, static_cast<u16>(rd(body_x_offset, part) + 0x40));
    wr(extension, slot, u16{1});
    charge(cost::alu_w_md * 2 + cost::move_w_md);
    return;
  }
  charge(cost::cmpi_w_d * 2 + cost::bcc_taken * 2);
  if (ext == open) return guns<V>(slot, body);
  if (ext == 1) {
    for (u32 part : {e4, e5}) wr(body_x_offset, part, static_cast<u16>(rd(body_x_offset, part) - 0x40));
    wr(extension, slot, u16{0});
    charge(cost::clr_w_d + cost::alu_w_md * 2);
  }
  if (!raise_reaches(slot, extension, u16{0x20}, u16{0x400})) return;
  constexpr struct {
    u16 code, x_offset, y_offset;
  } opened[2] = {{0x07D5, 0xFC01, 0x0000}, {0x07D7, 0xFC00, 0xFC00}};
  for (u32 i = 0; i < 2; i++) {
    const u32 part = i == 0 ? e4 : e5;
    wr(body_sprite_code, part, opened[i].code);
    wr(body_sprite_size, part, u16{0x0201});
    wr(body_x_offset, part, opened[i].x_offset);
    wr(body_y_offset, part, opened[i].y_offset);
    charge(cost::move_w_md * 4);
  }
}

}  // namespace

template <int V>
void enemy_update_17dd0(u32 slot, u32 body) {
  charge(cost::btst_d + cost::bcc_taken);
  if ((rd(body_flags, body) & body_script_running) != 0) return blow_up_frame<V>(slot, body);
  charge(cost::jsr_a);
  run_motion_script(slot, body);
  lay_out<V>(body, 0x17D88);
  shift_position(body, view_margin);
  charge(cost::jsr_a);
  const bool out = is_off_screen_scrolled_wide(body).c;
  shift_position(body, 0u - view_margin);
  if (end_when_out(slot, out)) return;
  const u8 hits = flash_parts<V>(body, colours, 0);
  if (hits != 0 && shot_down(body)) {
    charge(cost::cmpi_w_d + cost::bcc_taken);
    if (bomb_going_off() || rd(body_x, body) < refill_x) return destroyed<V>(slot, body, hits);
    wr(body_health, body, refill_health);
    charge(cost::move_w_md);
  }
  if (!start_delay_runs(slot)) phase_step<V>(slot, body);
  const u16 ext = rd(extension, slot);
  charge(cost::move_w_dr + cost::alu_w_mr + cost::bcc_taken);
  if (ext != 1) {
    wr(body_y, e(body, 4), static_cast<u16>(rd(body_y, e(body, 4)) - ext));
    wr(body_y, e(body, 5), static_cast<u16>(rd(body_y, e(body, 5)) + ext));
    charge(cost::alu_w_rd * 2);
  }
  for (u32 k = 7; k-- > 0;) {
    charge(cost::lea_d + cost::jsr_a);
    queue_draw_entry_a(e(body, k));
  }
}
KV_US(enemy_update_17dd0);
KV_JP(enemy_update_17dd0);
