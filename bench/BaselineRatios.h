#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

/// A benchmark compared against a baseline measured in the same run, and the ratio it must stay under.
struct BaselineRatio
{
    std::string measured;
    std::string baseline;
    double limit = 0; // 0: report only
};

/// Runs the registered benchmarks, then prints measured/baseline for each pair, so the figures hold
/// on a shared, noisy machine. Returns non-zero when a ratio is over its limit.
int runWithBaselineRatios(int argc, char **argv, const std::vector<BaselineRatio> &ratios);
