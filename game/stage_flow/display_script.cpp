// The stage display scripts: for each background layer a list of commands that
// fire at stage positions and change its speed, map stream and loops, the
// music, the palette, or start an object.
#include "game/draw/draw.h"
#include "game/objects/objects.h"
#include "game/stage_flow/stage_flow.h"
#include "game/startup/startup.h"

namespace {

// The index field of a command word has five bits and can reach 31, while the last command is 72 /
// 4 = 18; run_display_command sends 19 to 31 to m68k_no_code.
constexpr u32 display_command_count = 19;  // commands 0, 4, ... 72
constexpr u16 music_fade_out = 0xE09C;

u32 strip_record_of(u16 layer) { return layer0_strip_record + 6u * layer; }

RamLong layer_stream(u16 layer) { return strip_stream.of(strip_record_of(layer)); }

// Clears before it sets, so a bit given in both masks ends up set. Both layers keep their bits in
// this one byte, so the others must be left as they are.
void set_flow_flags(u8 set, u8 clear) {
  wr(stage_flow_flags, static_cast<u8>((rd(stage_flow_flags) & ~clear) | set));
  charge(cost::bset_a);
}

// The speed is the operand's high word; the low word is ignored. The low six bits of the layer's
// step sum and scroll accumulator are dropped, so the new speed starts from a multiple of 64:
// 0x1274 becomes 0x1240.
void display_cmd_set_speed(u32 op, u32 record, u32 slot, u16 layer) {
  wr(layer_speed(layer), slot, static_cast<u16>(op >> 16));
  const RamWord sum = layer_step_sum(layer).of(slot);
  wr(sum, static_cast<u16>(rd(sum) & 0xFFC0));
  const RamWord step = scroll_steps[scroll_accumulators + 2u * layer];
  wr(step, static_cast<u16>(rd(step) & 0xFFC0));
  charge(cost::move_w_rd + cost::alu_w_md + cost::alu_w_mi + cost::lea_a);
  next_display_command(record);
}

template <int V>
void display_cmd_change_music(u32 op, u32 record, u32, u16) {
  charge(cost::btst_a);
  // In attract play no sound is requested and stage_music_code keeps its value, yet the script
  // still moves on. Otherwise the fade-out request goes before the new code.
  if ((rd(game_mode_flags_2) & attract_play) == 0) {
    sound_request<V>(music_fade_out);
    const u16 code = static_cast<u16>(op >> 16);
    wr(stage_music_code, code);
    charge(cost::move_w_ra);
    sound_request<V>(code);
  }
  next_display_command(record);
}

void display_cmd_set_stream(u32 op, u32 record, u32, u16 layer) {
  wr(layer_stream(layer), op);
  charge(cost::move_l_rd);
  next_display_command(record);
}

void display_cmd_loop_stream(u32 op, u32 record, u32 slot, u16 layer) {
  set_flow_flags(layer == 0 ? 0x40 : 0x04, 0);
  const u32 strips = strip_record_of(layer);
  // Operand 0: the start of the strip last drawn.
  const u32 start = op != 0 ? op : rd(strip_stream, strips) - 40;
  wr(layer_loop_stream(layer), slot, start);
  // Rounded down to a multiple of 4: a strip step of 0x17 is kept as 0x14.
  wr(layer_loop_step(layer), slot, static_cast<u16>(rd(strip_step, strips) & ~3));
  charge(cost::tst_w_r + cost::move_l_rd * 2 + cost::alu_w_rr + cost::move_w_rd);
  next_display_command(record);
}

void display_cmd_end_loop(u32 op, u32 record, u32, u16 layer) {
  if (layer != 0) {
    set_flow_flags(0, 0x40);  // layer 0's loop ends; layer 1's stays armed
  } else {
    const RamByte pool_flags = high_byte(body_flags.of(body_pool_a));
    wr(pool_flags, static_cast<u8>(rd(pool_flags) & ~0x04));
    charge(cost::bset_a);
  }
  charge(cost::tst_w_r);
  // Operand 0 leaves the stream where it is; any other value is the address at which it continues.
  if (op != 0) {
    wr(layer_stream(layer), op);
    charge(cost::move_l_rd);
  }
  next_display_command(record);
}

// Layer 1 only: 12 strips back or forward, or the operand's stream.
void move_layer1_stream(u32 op, u16 layer, i32 strips_bytes) {
  charge(cost::tst_w_r);
  if (layer == 0) return;
  const RamLong stream = layer_stream(layer);
  // A nonzero operand replaces the stream outright and the distance is then unused. A strip is 40
  // bytes, so 12 strips are 480: going back from 0x10000 gives 0xFE20.
  wr(stream, op != 0 ? op : static_cast<u32>(static_cast<i32>(rd(stream)) + strips_bytes));
  charge(cost::tst_w_r + cost::alu_l_rr + cost::move_l_rd);
}

void display_cmd_stream_back(u32 op, u32 record, u32, u16 layer) {
  move_layer1_stream(op, layer, -480);
  next_display_command(record);
}

void display_cmd_stream_forward(u32 op, u32 record, u32, u16 layer) {
  move_layer1_stream(op, layer, 480);
  next_display_command(record);
}

void display_cmd_layer_word(u32 op, u32 record, u32, u16 layer) {
  const u16 word = static_cast<u16>(op >> 16);
  charge(cost::tst_w_r);
  if ((word & 0x8000) == 0) {
    wr(display_layer_words[layer], word);
    charge(cost::move_w_ra);
  } else if (layer != 0) {
    set_flow_flags(0x20, 0);  // layer 1 stops following the side scroll
  }
  // With bit 15 on layer 0, which always follows the side scroll, nothing.
  next_display_command(record);
}

void display_cmd_start_object(u32 op, u32 record, u32, u16) {
  // Type and flags from the high word, the parameter from the low; placement 1.
  charge(cost::moveq * 2 + cost::move_rr + cost::alu_l_rr * 2);
  // Operand 0x12340056 passes 0x0056 as the parameter and 0x12340001 as the type long.
  start_task(spawn_first_slot, 0, op & 0xFFFF, (op & 0xFFFF0000u) | 1);
  next_display_command(record);
}

}  // namespace

// Carries out the entry loaded in the record, whatever its position. The command word is followed
// by its operand long, and only bits 2-6 of the word choose the command: 0x0020 gives index 8,
// thus case 32. Each case must move the record on exactly once, or run_layer_display_script would
// meet the same entry again.
template <int V>
void run_display_command(u32 record, u32 slot, u16 layer) {
  const u32 command = rd(script_command, record);
  const u16 word = mem_read16(command);
  const u32 op = mem_read32(command + 2);
  const u32 index = (word & 0x7C) >> 2;
  charge(cost::move_l_dr + cost::move_w_ir + cost::move_l_dr + cost::alu_w_rr);
  if (index >= display_command_count) m68k_no_code(command - 2);
  charge(cost::move_l_dr + cost::jsr_a);
  switch (index * 4) {
    case 0: display_cmd_set_speed(op, record, slot, layer); break;
    case 8: display_cmd_change_music<V>(op, record, slot, layer); break;
    case 12: display_cmd_set_stream(op, record, slot, layer); break;
    case 16: display_cmd_loop_stream(op, record, slot, layer); break;
    case 20: display_cmd_end_loop(op, record, slot, layer); break;
    case 24: display_cmd_stream_back(op, record, slot, layer); break;
    case 28: display_cmd_stream_forward(op, record, slot, layer); break;
    case 32: display_cmd_layer_word(op, record, slot, layer); break;
    case 68: display_cmd_start_object(op, record, slot, layer); break;
    // These effects take only the operand and know nothing of the record, so the step to the next
    // entry is made here. Fades 04 and 0c do nothing while another fade runs, and the entry is
    // used up all the same.
    default:
      // The palette commands and 60-72: their effect, then the next entry.
      switch (index * 4) {
        case 4: load_colour_run(op); break;
        case 36: copy_palette_rows(op); break;
        case 40: fill_palette_rows(op); break;
        case 44: start_palette_fade_04(op); break;
        case 48: start_palette_fade(op); break;
        case 52: start_palette_fade_0c(op); break;
        case 56: start_palette_fade_in(op); break;
        case 60:
          wr(display_jump_address, op);
          wr(display_jump_arg, u32{0});
          charge(cost::move_l_ra + cost::clr_l_a);
          break;
        default: break;  // 64 and 72: nothing
      }
      next_display_command(record);
      break;
  }
  charge(cost::rts);
}
KV_US(run_display_command);
KV_JP(run_display_command);

// An entry is 8 bytes: position word, command word, operand long. script_next points at the
// command word, so the position lies 2 bytes before it: with 0x1000 the position comes from
// 0x0FFE, the command is 0x1000 and the next is 0x1008.
void next_display_command(u32 record) {
  const u32 n = rd(script_next, record);
  wr(script_position, record, mem_read16(n - 2));
  wr(script_command, record, n);
  wr(script_next, record, n + 8);
  // move.l 6(a0),a1; move.w -2(a1),(a0); move.l a1,2(a0); addq.l #8,a1; move.l a1,6(a0)
  charge(cost::move_l_dr + cost::move_w_dp + cost::move_l_rd + cost::addq_l_r + cost::move_l_rd + cost::rts);
}

// Catches the script up with the stage progress. Entries at exactly this progress run, several in
// one call if they share it; entries already passed are skipped without effect. With progress 0x20
// and positions 0x10, 0x20, 0x20, 0x30, the first is dropped, two run and the last waits. A script
// therefore has to end in a position that progress stays below.
template <int V>
void run_layer_display_script(u32 record, u32 slot, u16 layer, u16 progress) {
  const u8 run_now = layer == 0 ? 0x01 : 0x02;
  charge(cost::btst_a);
  if ((rd(stage_flow_flags) & run_now) != 0) {
    // The request is cleared first, so it runs one command, once, even if its position is not
    // reached yet.
    set_flow_flags(0, run_now);
    run_display_command<V>(record, slot, layer);
  }
  for (;;) {
    const u16 position = rd(script_position, record);
    charge(cost::move_w_ar + cost::alu_w_ir);
    if (progress < position) break;
    if (progress == position) {
      charge(cost::bcc_not_taken + cost::bsr);
      run_display_command<V>(record, slot, layer);
    } else {
      charge(cost::bcc_taken + cost::bsr);
      next_display_command(record);
    }
    charge(cost::bra);
  }
  charge(cost::bcc_taken + cost::rts);
}
KV_US(run_layer_display_script);
KV_JP(run_layer_display_script);
