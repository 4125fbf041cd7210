// Player shots: each used entry's frame, run by the draw task after it has
// moved the entry with the scroll. The ships' kinds 0-2 show two launch frames
// at their spawn place, then fly with their flicker and colour changes; the
// laser's kinds 3-5 fly from the start. Every kind ends at the screen's edge,
// and a shot that the hit test has marked bursts into its spark pictures with
// one particle (every second hit makes one) and is then freed.
#include "game/draw/draw.h"
#include "game/draw/table_reads.h"
#include "game/modes/modes.h"
#include "game/startup/object_helpers.h"
#include "game/startup/startup.h"

namespace {

constexpr u16 right_edge = 0x5800;  // x 0x5800 and above, and below 0 by the wrap
constexpr u32 burst_records = 0x02B5F0;

enum class Flight { flicker, straight, heading };
enum class Burst { spark0, spark3, flash, records };

struct ShotForm {
  Flight flight;
  Burst burst;
  RomTable ProgramTables::*flicker;  // kinds 0-2: the flicker words by level
  RomTable ProgramTables::*launch;   // kinds 0-2: the launch records' addresses by level
  u8 launch_v0_alternate;            // colours of the launch and the flight
  u8 launch_v;
  u8 launch_v_alternate;
  u8 flight_xor_alternate;
  u8 flight_xor;
  bool flash_moves;  // kind 4's burst steps 4 pixels a picture
};

// The tables are read at byte offsets by the level, whatever the level: past
// a table's end lie the next ones, as in ROM.
constexpr ShotForm kind0_form{Flight::flicker, Burst::spark0, &ProgramTables::rom_02B35C, &ProgramTables::rom_02B366,
                              0x09, 0x06, 0x15, 0x1C, 0x0E, false};
constexpr ShotForm kind1_form{Flight::flicker, Burst::flash, &ProgramTables::rom_02B4C4, &ProgramTables::rom_02B4CE,
                              0x0D, 0x0C, 0x17, 0x1A, 0x0B, false};
constexpr ShotForm kind2_form{Flight::flicker, Burst::records, &ProgramTables::rom_02B64E, &ProgramTables::rom_02B658,
                              0x15, 0x0C, 0x17, 0x1B, 0x0A, false};
constexpr ShotForm kind3_form{Flight::straight, Burst::spark3, nullptr, nullptr, 0, 0, 0, 0, 0, false};
constexpr ShotForm kind4_form{Flight::heading, Burst::flash, nullptr, nullptr, 0, 0, 0, 0, 0, true};
constexpr ShotForm kind5_form{Flight::heading, Burst::records, nullptr, nullptr, 0, 0, 0, 0, 0, false};

void free_shot(u32 shot) {
  wr(shot_status, shot, u16{0});
  charge(cost::clr_w_i + cost::rts);
}

bool odd_frame() {
  charge(cost::btst_a);
  return (rd(frame_count) & 1) != 0;
}

// Sets a bit of the state byte; gives whether it was set before.
bool set_state(u32 shot, u8 bit) {
  const u8 state = rd(shot_state, shot);
  wr(shot_state, shot, static_cast<u8>(state | bit));
  charge(cost::bset_d + cost::bcc_not_taken);
  return (state & bit) != 0;
}

// The two launch frames: the spawn picture at the spawn place, then the
// level's picture, pulled back in x.
template <int V>
void launch(u32 shot, const ShotForm& form) {
  charge(cost::bsr);
  emit_sprite(shot);
  if (!set_state(shot, state_shown)) {
    charge(cost::rts);
    return;
  }
  set_state(shot, state_flying);
  const u8 level = rd(shot_level, shot);
  const u32 record = table_long_at(program_tables<V>().*form.launch, 4, 2u * level);
  const u8 variant = rd(shot_variant, shot);
  const bool alternate = (rd(shot_state, shot) & state_alternate) != 0;
  charge(cost::move_w_rd + cost::alu_w_rr + cost::move_l_dr + cost::move_w_rd + cost::btst_d);
  if (variant == 0) {
    if (alternate) wr(draw_colour, shot, form.launch_v0_alternate);
    charge(cost::bcc_not_taken + cost::move_w_rd);
  } else {
    wr(draw_colour, shot, alternate ? form.launch_v_alternate : form.launch_v);
    charge(cost::bcc_taken + cost::move_w_rd * 2);
  }
  wr(draw_size, shot, mem_read16(record));
  wr(draw_offset_x, shot, mem_read16(record + 2));
  wr(draw_offset_y, shot, mem_read16(record + 4));
  wr(draw_code, shot, mem_read16(record + 6 + variant));
  wr(draw_x, shot, static_cast<u16>(rd(draw_x, shot) - mem_read16(record + 10)));
  // the size from (a1), the offsets from 2(a1) and 4(a1), the code by the variant
  charge(cost::move_w_id + cost::move_w_dd * 2 + cost::move_w_xd + cost::alu_w_dr + cost::alu_w_rr + cost::rts);
}

// Frees the shot at the screen's edge, else draws it.
void draw_or_leave(u32 shot, bool off) {
  if (off) {
    charge(cost::bcc_taken);
    free_shot(shot);
    return;
  }
  charge(cost::bcc_not_taken + cost::jmp_a);
  emit_sprite(shot);
}

template <int V>
void fly(u32 shot, const ShotForm& form) {
  if (form.flight == Flight::heading) {
    u32 d0 = 0, d1 = 0;
    Flags flags{};
    charge(cost::bsr);
    move_by_heading(shot, d0, d1, flags);
    charge(cost::bsr);
    draw_or_leave(shot, is_shot_off_screen(shot).c);
    return;
  }
  if (form.flight == Flight::flicker) {
    const u8 level = rd(shot_level, shot);
    const u16 flicker = table_word_at(program_tables<V>().*form.flicker, 2, level);
    wr(draw_code, shot, static_cast<u16>(rd(draw_code, shot) ^ flicker));
    const bool alternate = (rd(shot_state, shot) & state_alternate) != 0;
    wr(draw_colour, shot,
       static_cast<u8>(rd(draw_colour, shot) ^ (alternate ? form.flight_xor_alternate : form.flight_xor)));
    // move.b level, the two flicker bytes, eor.w; btst, eori.b
    charge(cost::move_w_rd + cost::move_w_dr * 2 + cost::alu_w_rd + cost::btst_d + cost::alu_w_md);
  }
  const u16 x = static_cast<u16>(rd(draw_x, shot) + rd(shot_speed_x, shot));
  wr(draw_x, shot, x);
  charge(cost::move_w_rd + cost::alu_w_ri + cost::alu_w_rr);
  draw_or_leave(shot, x >= right_edge);
}

// The spark of kinds 0 and 3: small or large by the level.
void spark_setup(u32 shot, bool large, bool small_moves) {
  wr(draw_colour, shot, u8{0x09});
  if (large) {
    wr(draw_code, shot, u16{0x25AC});
    wr(draw_size, shot, u16{0x0203});
    wr(draw_offsets, shot, u32{0xFC00FA00});
  } else {
    wr(draw_code, shot, u16{0x284C});
    wr(draw_size, shot, u16{0x0102});
    wr(draw_offsets, shot, u32{0xFE00FC00});
  }
  charge(cost::move_w_md * 3 + cost::move_l_md);
  if (large || small_moves) {
    wr(draw_x, shot, static_cast<u16>(rd(draw_x, shot) + 0x180));
    charge(cost::alu_w_md);
  }
}

void spark_step(u32 shot, bool large, u16 large_end) {
  const u16 step = large ? 6 : 2;
  const u16 end = large ? large_end : u16{0x285C};
  const u16 code = static_cast<u16>(rd(draw_code, shot) + step);
  wr(draw_code, shot, code);
  charge(cost::alu_w_rd + cost::alu_w_dr);
  draw_or_leave(shot, code == end);
}

// Kinds 1 and 4: the flash's pictures, one every odd frame.
void flash_step(u32 shot, bool moves) {
  if (!odd_frame()) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  charge(cost::bcc_not_taken);
  if (moves) {
    wr(draw_x, shot, static_cast<u16>(rd(draw_x, shot) + 0x100));
    charge(cost::alu_w_md);
  }
  const u16 code = static_cast<u16>(rd(draw_code, shot) + 6);
  wr(draw_code, shot, code);
  charge(cost::addq_w_d + cost::alu_w_dr);
  draw_or_leave(shot, code == 0x2C21);
}

// Kinds 2 and 5: the burst records at 0x18, 0x10 and 0x08, one every odd frame.
template <int V>
void records_step(u32 shot) {
  if (!odd_frame()) {
    charge(cost::bcc_taken + cost::rts);
    return;
  }
  const u16 index = rd(shot_burst_index, shot);
  const u32 record = rom_address<V>(burst_records) + signed_word(index);
  wr(draw_code, shot, rom_read16(record));
  wr(draw_size, shot, rom_read16(record + 2));
  wr(draw_offset_x, shot, rom_read16(record + 4));
  wr(draw_offset_y, shot, rom_read16(record + 6));
  const u16 next = static_cast<u16>(index - 8);
  wr(shot_burst_index, shot, next);
  charge(cost::bcc_not_taken + cost::move_w_rd + cost::lea_a + cost::move_w_id * 4 + cost::addq_w_d);
  draw_or_leave(shot, (next & 0x8000) != 0);
}

template <int V>
void burst(u32 shot, u16 walk, const ShotForm& form) {
  charge(cost::alu_w_ar);
  if (rd(game_mode) == mode_ship_select) {
    charge(cost::bcc_taken);
    free_shot(shot);
    return;
  }
  charge(cost::bcc_not_taken);
  const bool started = set_state(shot, state_burst);
  const bool large = form.burst == Burst::spark3 ? rd(shot_level_word, shot) >= 2 : rd(shot_level, shot) >= 4;
  if (!started) {
    charge(cost::moveq * 2 + cost::bsr);
    spawn_shot_particles<V>(4, 0, shot, walk);
    switch (form.burst) {
      case Burst::spark0:
      case Burst::spark3:
        spark_setup(shot, large, form.burst == Burst::spark3);
        break;
      case Burst::flash:
        wr(draw_colour, shot, u8{0x07});
        wr(draw_code, shot, u16{0x2BFD});
        wr(draw_size, shot, u16{0x0203});
        wr(draw_offsets, shot, u32{0xFC00FA00});
        charge(cost::move_w_md * 3 + cost::move_l_md);
        break;
      case Burst::records:
        wr(draw_colour, shot, u8{0x0A});
        wr(shot_burst_index, shot, u16{0x18});
        charge(cost::move_w_md * 2);
        break;
    }
  }
  charge(cost::move_w_rd + cost::alu_w_rr + cost::bcc_not_taken);
  switch (form.burst) {
    case Burst::spark0:
      spark_step(shot, large, 0x25D6);
      break;
    case Burst::spark3:
      spark_step(shot, large, 0x25DC);
      break;
    case Burst::flash:
      flash_step(shot, form.flash_moves);
      break;
    case Burst::records:
      records_step<V>(shot);
      break;
  }
}

template <int V>
void run_shot(u32 shot, u16 walk, const ShotForm& form) {
  if (form.flight == Flight::flicker) {
    charge(cost::btst_d);
    if ((rd(shot_state, shot) & state_flying) == 0) {
      charge(cost::bcc_taken);
      launch<V>(shot, form);
      return;
    }
    charge(cost::bcc_not_taken);
  }
  charge(cost::btst_d);
  if ((rd(shot_hit_byte, shot) & 0x10) == 0) {
    charge(cost::bcc_not_taken);
    fly<V>(shot, form);
    return;
  }
  charge(cost::bcc_taken);
  burst<V>(shot, walk, form);
}

}  // namespace

// Each kind's routine: the shot's frame in that kind's form.
#define KV_SHOT_KIND(n)                                   \
  template <int V>                                        \
  void player_shot_kind##n##_update(u32 shot, u16 walk) { \
    run_shot<V>(shot, walk, kind##n##_form);              \
  }                                                       \
  KV_US(player_shot_kind##n##_update);                    \
  KV_JP(player_shot_kind##n##_update);

KV_SHOT_KIND(0)
KV_SHOT_KIND(1)
KV_SHOT_KIND(2)
KV_SHOT_KIND(3)
KV_SHOT_KIND(4)
KV_SHOT_KIND(5)
#undef KV_SHOT_KIND

Flags is_shot_off_screen(u32 shot) {
  const u16 x = rd(draw_x, shot);
  charge(cost::move_w_rd + cost::alu_w_rr);
  bool off = x >= right_edge;
  if (!off) {
    const u16 y = rd(draw_y, shot);
    off = static_cast<u16>(y - 0x4400) < 0xB400;
    charge(cost::bcc_not_taken + cost::move_w_rd + cost::alu_w_rr * 2);
  }
  charge(cost::rts);
  return Flags{.c = off};
}
