// Least forms of the game modes' own routines: each mode's frame returns at
// once until its screen is built.
#include "game/modes/modes.h"
#include "game/startup/least_forms.h"

KV_LEAST_TASK(begin_attract)
KV_LEAST_TASK(ranking_screen)
KV_LEAST_TASK(demo_play)
KV_LEAST_TASK(notice_screen)
KV_LEAST_TASK(attract_animation_screen)
KV_LEAST_TASK(attract_caption_screen)
KV_LEAST_TASK(intro_screen)
KV_LEAST_TASK(ending_sequence)
KV_LEAST_TASK(ending_roll)
