// The video chip.
#include "board/video.h"

const VideoConfig korvalis_video_config = {
    3, 4, 19, -18, 0x400, 0x7F0, 0x2000, 0x800, 0, 0, 0,
};
