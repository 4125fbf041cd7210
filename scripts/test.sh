#!/bin/bash
# Installs what is missing, builds and runs every test twice: with our code as
# users run it (Release) and with our code built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the <program>_sanitized twins); each benchmark runs
# one short pass in its sanitized twin. One build folder: the test files are
# compiled once for both.
# Where Clang is installed, Clang also checks every source for warnings and
# errors (KV_CHECK_ONLY: compiled as far as its checks go, nothing generated or
# linked; with the tests' checks on, as in the test build), so that a warning
# only Clang gives fails here too.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=ON
cmake --build "$root/build/test" -j "$jobs"
if command -v clang++ > /dev/null; then
  cmake -S "$root" -B "$root/build/clang" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKV_CHECK_ONLY=ON \
    -DKV_TEST_CHECKS=ON
  cmake --build "$root/build/clang" -j "$jobs"
fi
ctest --test-dir "$root/build/test" -j "$jobs" --output-on-failure
