#include "shell/layer_filter.h"

#include "board/video.h"

// Until the layer set is kept, the board picture is rendered whole and the
// per-layer filter always declines, so the whole-picture filter runs.
void display_render_board_layers(u32* frame, u32* picture) {
  video_compose_frame(frame);
  video_rotate_frame(frame, picture);
}

void display_forget_layers() {}

bool scaler_filter_by_layers(int, const u32*, const u32*, u32*) { return false; }

void scaler_free_layer_buffers() {}
