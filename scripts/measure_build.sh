#!/bin/bash
# Times the README's two commands as a new user meets them: a fresh clone of
# this tree's committed HEAD in a temporary folder, no compiler cache, the
# packages already installed (run scripts/deps.sh first). For each command it
# prints the wall time and the CPU time (user + sys of the command and all it
# started), then where the CPU went: the build steps from ninja's log summed by
# kind, and the tests' own run time from CTest.
#
#   bash scripts/measure_build.sh [--cores LIST] [--rev REV] [--keep] [run] [test]
#
# run: the build of scripts/run.sh (the program is started with --version only).
# test: scripts/test.sh. Both when neither is named.
# --cores LIST: run on those cores alone (taskset -c LIST, e.g. 0,1): the
#   scripts then build with as many jobs as the list has cores.
# --rev REV: measure that commit instead of HEAD.
# --keep: leave the clone and its logs in place (the folder is printed).
# Only a quiet machine gives figures to quote. On a loaded one the CPU seconds
# grow too, not only the wall time; to compare two commits there, measure both
# at once on cores of their own (--rev OLD --cores 0,1 beside --cores 2,3).
# Step times in ninja's log are wall times of each step: on a loaded machine
# they overstate the CPU, their shares still show where it goes.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
cores=""
rev=""
keep=0
what=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    run|test) what+=("$1"); shift ;;
    *) echo "usage: $0 [--cores LIST] [--rev REV] [--keep] [run] [test]" >&2; exit 2 ;;
  esac
done
[ ${#what[@]} -gt 0 ] || what=(run test)

tmp="$(mktemp -d "${TMPDIR:-/tmp}/kv_measure.XXXXXX")"
if [ "$keep" = 0 ]; then trap 'rm -rf "$tmp"' EXIT; fi
git clone -q "$root" "$tmp/tree"
if [ -n "$rev" ]; then git -C "$tmp/tree" checkout -q "$rev"; fi
echo "measuring $(git -C "$tmp/tree" log -1 --format='%h %s') in $tmp"
pin=()
if [ -n "$cores" ]; then pin=(taskset -c "$cores"); fi
echo "cores: ${cores:-all} ($("${pin[@]}" nproc) for the build), load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Sums ninja's step times of a build folder by the kind of step.
ninja_steps() {
  local log="$1/.ninja_log"
  [ -f "$log" ] || return 0
  awk -F'\t' '
    /^#/ { next }
    { out = $4; t = ($2 - $1) / 1000
      if (out ~ /\.gch$/ || out ~ /cmake_pch/) kind = "precompiled headers"
      else if (out ~ /\.o$/) {
        lib = out; sub(/\.dir\/.*/, "", lib); sub(/.*CMakeFiles\//, "", lib)
        if (lib ~ /^kv_game(_sanitized)?$/) kind = "game library"
        else if (lib ~ /^kv_game_jp/ || lib ~ /^kv_(platform|board|shell|frontend|records|updater)/ || lib ~ /^korvalis/) kind = "other libraries and main"
        else if (lib ~ /^kv_test_support/) kind = "test helpers"
        else if (lib ~ /_code$/) kind = "test files"
        else if (lib ~ /_bench/) kind = "benchmarks"
        else kind = "other objects"
        if (lib ~ /_sanitized$/) kind = kind " (sanitized)"
      }
      else if (out ~ /\.a$/) kind = "archives"
      else if (out ~ /CMakeFiles\// || out ~ /\.ninja$/) kind = "other steps"
      else if (out ~ /_bench(_sanitized)?$/) kind = "links: benchmarks"
      else kind = "links: test programs and korvalis"
      sum[kind] += t; n[kind]++; total += t }
    END { for (k in sum) printf "    %-40s %5d steps %8.1f s\n", k, n[k], sum[k] | "sort -k1,1"
          close("sort -k1,1"); printf "    %-40s %14.1f s\n", "all steps", total }' "$log"
}

measure() {
  local name="$1"; shift
  local out="$tmp/$name.time"
  ( cd "$tmp/tree" && CCACHE_DISABLE=1 /usr/bin/time -o "$out" -f '%e %U %S' \
      "${pin[@]}" "$@" > "$tmp/$name.log" 2>&1 ) || { echo "$name failed, see $tmp/$name.log"; trap - EXIT; exit 1; }
  awk -v name="$name" '{ printf "%s: %.0f s wall, %.0f CPU s (%.0f user + %.0f sys)\n", name, $1, $2 + $3, $2, $3 }' "$out"
}

for w in "${what[@]}"; do
  case "$w" in
    run)
      rm -rf "$tmp/tree/build/release"
      measure "run.sh build" bash scripts/run.sh --version
      ninja_steps "$tmp/tree/build/release"
      ;;
    test)
      measure "test.sh" bash scripts/test.sh
      tail -n 3 "$tmp/test.sh.log" | sed 's/^/    /'
      echo "  build/test steps:"; ninja_steps "$tmp/tree/build/test"
      echo "  build/clang steps:"; ninja_steps "$tmp/tree/build/clang"
      cost="$tmp/tree/build/test/Testing/Temporary/CTestCostData.txt"
      if [ -f "$cost" ]; then
        # Name, runs, average seconds a line, up to the line "---".
        awk '/^---/ { exit } NF == 3 { k = ($1 ~ /_bench_sanitized$/) ? "benchmarks, short pass" : ($1 ~ /_sanitized$/) ? "tests (sanitized)" : "tests (plain)"
             s[k] += $3; t += $3 }
             END { print "  tests run (CTest, wall of each test):"
                   for (k in s) printf "    %-40s %14.1f s\n", k, s[k]
                   printf "    %-40s %14.1f s\n", "all tests", t }' "$cost"
      fi
      ;;
  esac
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
