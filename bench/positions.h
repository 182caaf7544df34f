// The searchbench positions, which the search benchmarks share.
#pragma once
#include "tools/tools.h"

inline constexpr const auto& POSITIONS = orlek::BENCH_POSITIONS;
