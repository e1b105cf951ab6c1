#include "BaselineRatios.h"

#include <cstdio>
#include <map>

namespace {

class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark; otherwise its one run does.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_realTimes[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && !m_realTimes.count(run.benchmark_name()))
                m_realTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    [[nodiscard]] const std::map<std::string, double> &realTimes() const { return m_realTimes; }

private:
    std::map<std::string, double> m_realTimes;
};

} // namespace

int runWithBaselineRatios(int argc, char **argv, const std::vector<BaselineRatio> &ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int failures = 0;
    std::printf("\nRatios against baselines measured in this run (real time):\n");
    for (const BaselineRatio &ratio : ratios) {
        const auto measured = reporter.realTimes().find(ratio.measured);
        const auto baseline = reporter.realTimes().find(ratio.baseline);
        if (measured == reporter.realTimes().end() || baseline == reporter.realTimes().end())
            continue;
        const double value = measured->second / baseline->second;
        const bool over = ratio.limit > 0 && value > ratio.limit;
        failures += over;
        std::printf("  %-32s / %-32s = %6.2f", ratio.measured.c_str(), ratio.baseline.c_str(), value);
        if (ratio.limit > 0)
            std::printf("  (limit %.2f%s)", ratio.limit, over ? ", OVER" : "");
        std::printf("\n");
    }
    return failures ? 2 : 0;
}
