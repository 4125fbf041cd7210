// Least form of the Japanese laser and bomb task (laser_and_bomb_task_jp).
#include "game_jp/least_forms.h"

KV_LEAST_TASK_JP(laser_and_bomb_task)
