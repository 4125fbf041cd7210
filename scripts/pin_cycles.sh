#!/bin/bash
# Pins the cycles each game test's routines charge (tests/cycle_pins/), from a
# built test folder: for a charge changed on purpose, or new tests. Runs every
# plain game test program whole with KV_PIN_CYCLES=1; pass gtest flags after the
# build folder to pin only some tests (the others keep their pins).
#   bash scripts/pin_cycles.sh [build/test] [--gtest_filter=...]
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/test}"
shift || true
status=0
for program in "$build"/tests/game_*; do
  case "$program" in *_sanitized) continue ;; esac
  [ -x "$program" ] || continue
  if ! KV_PIN_CYCLES=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KV_TEST_TMP="$build/tests/tmp" \
      "$program" --gtest_brief=1 "$@" > /dev/null; then
    echo "$(basename "$program"): a test failed; its pins are written all the same" >&2
    status=1
  fi
done
exit $status
