// Game program (US): the large enemy 0x43676, four parts on the second
// scroll, worth 2000 points. Its killing hit sets off 18 timed blast objects
// and a 28-frame dying countdown that flashes every frame and takes no hits;
// then the final blast: debris, three wrecks, a pickup and the four parts'
// blast scripts. It sets large_enemy_count to 1, and to 0 on the killing hit
// or when it leaves the view.
#include "game/draw/draw.h"
#include "game/enemies1/enemy_steps.h"
#include "game/enemies2/enemy_skeleton.h"
#include "game/enemies5/enemies5.h"
#include "game/enemies5/ground_steps.h"
#include "game/objects/enemy_steps.h"
#include "game/objects/objects.h"
#include "game/startup/startup.h"

namespace {

constexpr Field<u16> dying{30};  // the dying countdown: 0 alive, 28 from the killing hit
constexpr u16 dying_frames = 28;
constexpr u32 parts = 4;

constexpr FlashPart colours[parts] = {{0, 0x2F, 0x30}, {1, 0x38, 0x27}, {2, 0x2F, 0x30}, {3, 0x2F, 0x30}};
// Entries 1 to 3 from entry 0 as drawn, and as they blast.
struct PartPlace {
  u16 dx;
  u16 dy;
};
constexpr PartPlace drawn[parts - 1] = {{0xF800, 0}, {0x0400, 0x1200}, {0x0400, 0xEE00}};
constexpr PartPlace blasting[parts - 1] = {{0xF800, 0}, {0x0400, 0x0600}, {0x0400, 0xFA00}};
constexpr u8 debris_kinds[5] = {1, 2, 1, 2, 1};
constexpr GroundWreck wrecks[3] = {
    {0x3210, 0x1097, 0x0606, 0xF400, 0xF400}, {0x3210, 0x0B42, 0x0203, 0, 0x0C00}, {0x3214, 0x0B42, 0x0203, 0, 0xE800}};
constexpr BlastObject blasts[18] = {
    {0x18016500, 0x0A03, 0xF7000200}, {0x18016500, 0x0A03, 0xF6FFFE00}, {0x18016500, 0x0709, 0x02000200},
    {0x18016500, 0x0E06, 0x01FFFE00}, {0x18016504, 0x0609, 0xF8000400}, {0x18016504, 0x0C06, 0xF7FFFC00},
    {0x18016508, 0x0C0A, 0xFC000600}, {0x18016508, 0x0A04, 0xFBFFFA00}, {0x1801650C, 0x0A03, 0xFE000A00},
    {0x1801650C, 0x0A03, 0xFDFFF600}, {0x18016D10, 0x0A06, 0x040FF200}, {0x18016D10, 0x0A3A, 0x04100E00},
    {0x18016D14, 0x0A06, 0x040FEE00}, {0x18016D14, 0x0A3A, 0x04001200}, {0x18016718, 0x0A06, 0x040FEA00},
    {0x18016718, 0x0A3A, 0x04001600}, {0x1801671C, 0x0A06, 0x040FE800}, {0x1801671C, 0x0A3A, 0x04001800}};

void place_part(u32 body, u32 k, PartPlace at) {
  const u32 e = entry_at(body, k);
  wr(body_x, e, static_cast<u16>(rd(body_x, body) + at.dx));
  wr(body_y, e, static_cast<u16>(rd(body_y, body) + at.dy));
  // x and y from entry 0, each moved
  charge(cost::move_w_mr * 2 + cost::alu_w_ir * 2 + cost::move_w_rd * 2);
}

void flash_all(u32 body) {
  for (const FlashPart& p : colours) {
    const u32 e = entry_at(body, p.entry);
    wr(body_attributes_high, e, static_cast<u8>(rd(body_attributes_high, e) ^ p.mask));
    charge(cost::alu_w_md);
  }
}

template <int V>
void killing_hit(u32 slot, u32 body, u8 hits) {
  wr(large_enemy_count, u16{0});
  charge(cost::clr_w_a);
  award_kill_points(hits, 0x2000);
  blast_sound<V>(0x6234);
  rest_colours(body, {colours, parts});
  wr(dying, slot, dying_frames);
  charge(cost::move_w_md);
  start_blast_table(body, {blasts, 18});
}

template <int V>
void final_blast(u32 slot, u32 body) {
  wr(body_attributes_high, body, colours[0].colour);
  charge(cost::move_w_md);
  for (const u8 kind : debris_kinds) {
    charge(cost::moveq + cost::jsr_a);
    spawn_debris<V>(kind, body);
  }
  for (const GroundWreck& w : wrecks) leave_wreck<V>(body, w);
  drop_pickup(0, body);
  rest_colours(body, {colours, parts});
  for (u32 k = 0; k < parts; k++) {
    if (k != 0) place_part(body, k, blasting[k - 1]);
    blast_in_place<V>(slot, entry_at(body, k));
  }
}

}  // namespace

template <int V>
void large_enemy_init_435be(u32 slot, u32 body) {
  template_with_data(slot, body, rom_address<V>(0x435F4));
  place_object(slot, body);
  wr(large_enemy_count, u16{1});
  // The Japanese set-up puts entries 1 to 3 on entry 0, the US one entry 2 alone.
  const u32 position = rd(body_position, body);
  const u32 first = V == version_jp ? 1 : 2, last = V == version_jp ? 3 : 2;
  for (u32 k = first; k <= last; k++) wr(body_position, entry_at(body, k), position);
  wr(dying, slot, u16{0});
  charge(cost::move_w_ma + cost::move_l_dr + cost::move_l_rd * (last - first + 1) + cost::clr_w_d);
}
KV_US(large_enemy_init_435be);
KV_JP(large_enemy_init_435be);

template <int V>
void large_enemy_update_43676(u32 slot, u32 body) {
  if (live_blasts_play<V>(slot, body, parts)) return;
  if (follow_and_leave(slot, body, true)) return;
  charge(cost::tst_w_d + cost::bcc_taken);
  if (rd(dying, slot) != 0) {
    flash_all(body);
    const u16 left = static_cast<u16>(rd(dying, slot) - 1);
    wr(dying, slot, left);
    charge(cost::addq_w_d + cost::bcc_taken);
    if (left == 0) return final_blast<V>(slot, body);
  } else {
    const u8 hits = flash_parts<V>(body, {colours, parts}, 0);
    if (hits != 0 && shot_down(body)) {
      killing_hit<V>(slot, body, hits);
    } else {
      charge(cost::jsr_a);
      spawn_damage_effect<V>(slot, body);
    }
  }
  charge(cost::jsr_a);
  emit_sprite(body);
  for (u32 k = 1; k < parts; k++) place_part(body, k, drawn[k - 1]);
  emit_entries(entry_at(body, 1), parts - 1);
}
KV_US(large_enemy_update_43676);
KV_JP(large_enemy_update_43676);
