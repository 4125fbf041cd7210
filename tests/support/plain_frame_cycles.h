// The plain enemy frame (enemy_frame over a type's values) measured on a
// still object: the cycles of a type's update less, on a twin, the services
// that the frame calls in its order (the movement, the view test, the draw;
// on a kill award_hit, award_kill, the pool and debris services, the blast
// objects, the sound, destroy_object or stop_and_blast). What is left is the
// frame's own charges, which a row pins against the instructions named in
// the skeleton.
#pragma once
#include <vector>

#include "board/types.h"
#include "game/enemies2/enemy_skeleton.h"

namespace plain_frame_cycles {

using Update = void (*)(u32 slot, u32 body);

// What a type's frame does, as its values say: the same fields as the game's
// EnemyType, written out by the test that checks the type.
struct PlainType {
  Update update;
  EnemyMove move;
  EnemyView view;
  HitAward award;
  bool colours_in_entry;
  EnemyDraw draw;
  u32 points;
  u16 sound;
  GroundWreck wreck;
  u8 pickup;
  std::vector<BlastObject> blasts;
  std::vector<KillStep> kill;
  u8 remains = 0;
};

// A frame in view without hits, and the kill frame (player 1's hit that
// takes the health below 0), each less its services.
u64 alive_own(const PlainType& t);
u64 kill_own(const PlainType& t);

// What the skeleton's instructions add up to on those frames.
u32 alive_charges(const PlainType& t);
u32 kill_charges(const PlainType& t);

}  // namespace plain_frame_cycles
