#!/bin/bash
# Installs what is missing, builds the program and starts it with the given options.
# The program runs from play/ at the top of the tree (which git ignores), outside
# build/: its own folder is its data folder, so the player's files (settings,
# extracted game data, EEPROM, scores, replays) outlive a clean build (rm -rf build).
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
# The build shows its progress, step by step; the configuration before it is quiet.
echo "Building Korvalis in $root/build/release (the first build takes a few minutes, later ones only what changed) ..."
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target korvalis
mkdir -p "$root/play"
# Put in place by a rename, which a copy of the program still running does not mind.
cp "$root/build/release/korvalis" "$root/play/.korvalis.new"
mv -f "$root/play/.korvalis.new" "$root/play/korvalis"
exec "$root/play/korvalis" "$@"
