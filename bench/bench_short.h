// The short pass: with KV_BENCH_SHORT set (the sanitized pass of the tests),
// benchmarks whose inputs are large or whose runs are long take small ones.
#pragma once
#include <cstdlib>

inline bool bench_short_pass() { return std::getenv("KV_BENCH_SHORT") != nullptr; }
