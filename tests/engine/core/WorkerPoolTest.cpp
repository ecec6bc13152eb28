#include "engine/core/WorkerPool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every part of every batch runs exactly once, and ForEach returns only after the last one, whatever
// the pool's size and however the parts fall across the batches.
TEST(WorkerPoolTest, EveryPartRunsOnceBeforeForEachReturns) {
    for (int threads : {1, 2, 3, 8}) {
        engine::WorkerPool pool(threads);
        EXPECT_EQ(pool.threadCount(), threads);
        for (std::size_t parts : {0u, 1u, 2u, 7u, 1000u}) {
            for (int batch = 0; batch < 20; ++batch) {
                std::vector<std::atomic<int>> runs(parts);
                pool.ForEach(parts, [&](std::size_t part) { runs[part].fetch_add(1); });
                for (std::size_t part = 0; part < parts; ++part) {
                    ASSERT_EQ(runs[part].load(), 1)
                        << threads << " threads, part " << part << " of " << parts << ", batch " << batch;
                }
            }
        }
    }
}

TEST(WorkerPoolTest, APoolOfOneRunsOnTheCallerAndLargerPoolsShareTheWork) {
    engine::WorkerPool single(0);
    EXPECT_EQ(single.threadCount(), 1);
    std::set<std::thread::id> seen;
    single.ForEach(50, [&](std::size_t) { seen.insert(std::this_thread::get_id()); });
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});

    // Parts that wait for one another can only finish when several threads run them at once.
    engine::WorkerPool pool(3);
    std::atomic<int> arrived{0};
    std::mutex mutex;
    seen.clear();
    pool.ForEach(3, [&](std::size_t) {
        arrived.fetch_add(1);
        while (arrived.load() < 3) {
            std::this_thread::yield();
        }
        std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen.contains(std::this_thread::get_id())) << "the caller takes parts too";
}

// Pools started and stopped in quick succession, idle or just after a batch, always stop.
TEST(WorkerPoolTest, StartsAndStopsCleanly) {
    for (int round = 0; round < 50; ++round) {
        engine::WorkerPool idle(4);
        engine::WorkerPool used(4);
        std::atomic<int> sum{0};
        used.ForEach(16, [&](std::size_t part) { sum.fetch_add(static_cast<int>(part)); });
        EXPECT_EQ(sum.load(), 120);
    }
}

TEST(WorkerPoolTest, AvailableCoresStaysWithinItsLimit) {
    EXPECT_GE(engine::WorkerPool::AvailableCores(64), 1);
    EXPECT_EQ(engine::WorkerPool::AvailableCores(1), 1);
    EXPECT_EQ(engine::WorkerPool::AvailableCores(0), 1);
    EXPECT_LE(engine::WorkerPool::AvailableCores(2), 2);
}

} // namespace
