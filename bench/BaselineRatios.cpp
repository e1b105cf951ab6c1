#include "BaselineRatios.h"

#include "platform/ParallelWork.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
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

void settleFreedMemory()
{
    // Every mallopt call merges the main arena's freed blocks first; this one sets glibc's default again.
    mallopt(M_MXFAST, 64 * sizeof(size_t) / 4);
    // Work on several cores allocates in other arenas, which new threads are given back in turn; a
    // large request on as many threads merges the blocks freed in each.
    runInParallel(std::size_t(std::max(1, QThread::idealThreadCount())), [](std::size_t) {
        void *const large = std::malloc(1 << 16);
        benchmark::DoNotOptimize(large);
        std::free(large);
    });
}

int runWithBaselineRatios(int argc, char **argv, const std::vector<BaselineRatio> &ratios)
{
    // Large blocks would otherwise come fresh from mmap on every iteration at 100,000 posts but be
    // reused at 10,000, so the larger size alone would pay page faults. Keeping freed memory in the
    // heap measures both sizes the same way; TOLVO_BENCH_COLD_MEMORY=1 measures the other way.
    if (!std::getenv("TOLVO_BENCH_COLD_MEMORY")) {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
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
