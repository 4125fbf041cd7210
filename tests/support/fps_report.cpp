/*
 * The clock function returns report_now, so each time is stored before the frame call it belongs
 * to.
 */
#include "support/fps_report.h"

#include "shell/fps_meter.h"

namespace {
u64 report_now;
u64 report_clock() { return report_now; }
}  // namespace

void fps_test_report() {
  fps_meter_set_clock(&report_clock, 1000);
  report_now = 0;
  fps_meter_frame(0);
  report_now = 1000;
  fps_meter_frame(983);
  fps_meter_set_clock(nullptr, 0);
}
