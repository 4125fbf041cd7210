// Free play's automatic coin.
#pragma once
#include "board/types.h"

struct AutoCoinConfig {
  u32 credits_address;   // credits word
  u32 options_address;   // options byte
  u32 options_bit;       // set: a game costs two credits
};

extern const AutoCoinConfig korvalis_auto_coin_config;
