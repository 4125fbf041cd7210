#!/bin/bash
# scripts/run.sh starts the program outside build/: in play/ at the top of the
# tree, which is then the data folder, so that rm -rf build leaves the player's
# files alone. run.sh is run on a copy of the tree with stand-ins for the package
# installer and the build (which "builds" by copying the given program), without
# a display, on which the real program opens its log and ends.
# Arguments: the source tree, the program.
set -e
source_root="$1"
program="$2"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/kv_run_script.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree"
mkdir -p "$tree/scripts" "$tmp/bin" "$tmp/elsewhere"
cp "$source_root/scripts/run.sh" "$tree/scripts/"
printf '#!/bin/bash\n' > "$tree/scripts/deps.sh"
cat > "$tmp/bin/cmake" <<STANDIN
#!/bin/bash
if [ "\$1" = --build ]; then mkdir -p "\$2"; cp "$program" "\$2/korvalis"; fi
STANDIN
chmod +x "$tmp/bin/cmake"

fail() { echo "FAILED: $*"; echo "--- run.sh said:"; echo "$said"; exit 1; }
cd "$tmp/elsewhere"
said="$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PATH="$tmp/bin:$PATH" \
        bash "$tree/scripts/run.sh" --no-sound 2>&1)" && fail "the program should end without a display"
case "$said" in
  *"Korvalis writes its log to $tree/play/korvalis.log"*) ;;
  *) fail "the log is not in $tree/play/" ;;
esac
[ -x "$tree/play/korvalis" ] || fail "no program in play/"
[ -f "$tree/play/korvalis.log" ] || fail "no log in play/"
[ -z "$(ls -A "$tree/build/release" | grep -v '^korvalis$')" ] || fail "files in build/release: $(ls -A "$tree/build/release")"
rm -rf "$tree/build"
[ -f "$tree/play/korvalis.log" ] || fail "rm -rf build took the data folder"
echo "run.sh: the program and its files in $tree/play/"
