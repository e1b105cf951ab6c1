#pragma once

#include <QThread>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

/// How many parts to split `size` units of work into: one per core this process may use (which
/// taskset and container limits narrow), at most `maxParts`, each at least `minPartSize` units,
/// since below that starting a thread costs more than it saves.
inline std::size_t parallelParts(std::size_t size, std::size_t minPartSize, std::size_t maxParts = 8)
{
    const auto cores = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    return std::max<std::size_t>(1, std::min({ maxParts, cores, size / minPartSize }));
}

/// Runs work(0) … work(count - 1) at once, work(0) on this thread, and returns when all are done.
template <typename Work> void runInParallel(std::size_t count, const Work &work)
{
    std::vector<std::jthread> helpers;
    helpers.reserve(count > 0 ? count - 1 : 0);
    for (std::size_t k = 1; k < count; ++k)
        helpers.emplace_back([&work, k] { work(k); });
    if (count > 0)
        work(0);
}
