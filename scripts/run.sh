#!/bin/bash
# Installs what is missing, builds the program and starts it with the given options.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target korvalis
exec "$root/build/release/korvalis" "$@"
