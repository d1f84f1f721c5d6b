// The worker pool: every task of a run is called exactly once whatever the
// number of threads, a pool is reused run after run, and a task that throws
// leaves the others to run and is reported by the lowest task number.
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/workers.h"

using namespace cx;

TEST(Workers, EveryTaskRunsOnceAtEveryThreadCount) {
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        for (int tasks : {0, 1, 2, 7, 64, 1000}) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(tasks));
            pool.run(tasks, [&](int i) { calls[static_cast<size_t>(i)].fetch_add(1); });
            for (int i = 0; i < tasks; ++i)
                ASSERT_EQ(calls[static_cast<size_t>(i)].load(), 1) << threads << " threads, " << tasks << " tasks";
        }
    }
}

TEST(Workers, APoolIsReusedAndRenumbered) {
    WorkerPool pool(4);
    std::atomic<long> sum{0};
    for (int round = 0; round < 500; ++round) pool.run(9, [&](int i) { sum += i; });
    EXPECT_EQ(sum.load(), 500L * 36);
    pool.setThreads(2);
    EXPECT_EQ(pool.threads(), 2);
    pool.setThreads(0); // never fewer than the caller itself
    EXPECT_EQ(pool.threads(), 1);
    sum = 0;
    pool.run(9, [&](int i) { sum += i; });
    EXPECT_EQ(sum.load(), 36);
}

TEST(Workers, TheLowestThrowingTaskIsReportedAfterEveryTaskRan) {
    for (int threads : {1, 3, 8}) {
        WorkerPool pool(threads);
        std::atomic<int> ran{0};
        try {
            pool.run(40, [&](int i) {
                ++ran;
                if (i == 31 || i == 12 || i == 25) throw std::runtime_error("task " + std::to_string(i));
            });
            FAIL() << "no exception at " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "task 12") << threads << " threads";
        }
        EXPECT_EQ(ran.load(), 40) << threads << " threads";
        // the pool still works after a failed run
        ran = 0;
        pool.run(5, [&](int) { ++ran; });
        EXPECT_EQ(ran.load(), 5);
    }
}
