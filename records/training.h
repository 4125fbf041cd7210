// The training run's own steps, for the replay playback and the tests.
#pragma once
#include "board/types.h"
#include "records/records.h"

// Plays the game to the request's place and sets player 1 up there; nothing
// when reached, else why not. The EEPROM's difficulty is the caller's.
ErrorText training_autopilot_run(const TrainingRequest& request);
// A score display list's 8 entries from an 8-digit BCD score: leading zeros
// blank, the last digit always shown; x and y are left alone.
void training_write_score_digits(u32 list, u32 score);
