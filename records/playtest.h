// The playtest's driver and judge, beside the declarations in records.h that
// the shell's runner uses.
#pragma once
#include "board/types.h"

inline constexpr u32 playtest_report_size = 16384;  // bytes, the terminating zero included

u16 playtest_play_input();
int playtest_fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void playtest_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void playtest_write_report();
void playtest_report_on_exit();
const char* playtest_area_text(i32 loop, i32 stage);
const char* playtest_format_time(i64 frames);
const char* playtest_report();

// Everything back to its start (no ship chosen: all three). For tests.
void playtest_forget();
