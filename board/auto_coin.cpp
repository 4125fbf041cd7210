// Free play's automatic coin.
#include "board/auto_coin.h"

const AutoCoinConfig korvalis_auto_coin_config = {0x10139A, 0x101287, 0};
