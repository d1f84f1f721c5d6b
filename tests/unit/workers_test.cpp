// The worker pool: every task of a run is called exactly once whatever the
// number of threads, a pool is reused run after run, a task that throws
// leaves the others to run and is reported by the lowest task number, and a
// pool the system makes fewer threads for works on those.
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/workers.h"
#include "tests/unit/scan_compare.h"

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

// Where the system makes no more threads (std::thread throws
// std::system_error, EAGAIN under a low `ulimit -u`), the pool works on the
// threads it made and the caller's: every task still runs once, on no more
// threads than that, the pool does not try again run after run, and a new
// number of threads is tried afresh.
TEST(Workers, APoolGoesOnWithTheThreadsTheSystemMakes) {
    const struct {
        int threads, made; // made: the workers made before the refusal
    } cases[] = {{2, 0}, {3, 0}, {3, 1}, {8, 0}, {8, 2}, {8, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads asked, " + std::to_string(c.made) + " made");
        WorkerPool pool(c.threads);
        int tries = 0;
        pool.beforeMakingThread = [&](int made) {
            ++tries;
            if (made == c.made) throw std::system_error(EAGAIN, std::generic_category(), "thread");
        };
        for (int round = 0; round < 3; ++round) {
            std::vector<std::atomic<int>> calls(200);
            std::mutex m;
            std::set<std::thread::id> ran;
            pool.run(200, [&](int i) {
                calls[static_cast<size_t>(i)].fetch_add(1);
                std::lock_guard lock(m);
                ran.insert(std::this_thread::get_id());
            });
            for (int i = 0; i < 200; ++i) ASSERT_EQ(calls[static_cast<size_t>(i)].load(), 1) << "task " << i;
            EXPECT_LE(static_cast<int>(ran.size()), c.made + 1);
            EXPECT_EQ(pool.threads(), c.made + 1);
            EXPECT_EQ(tries, c.made + 1) << "round " << round;
        }
        // a failing task is reported as before
        EXPECT_THROW(pool.run(9, [](int i) {
            if (i == 4) throw std::runtime_error("task 4");
        }),
                     std::runtime_error);
        // asked again, with the system willing now
        pool.beforeMakingThread = nullptr;
        pool.setThreads(c.threads);
        std::atomic<int> sum{0};
        pool.run(9, [&](int i) { sum += i; });
        EXPECT_EQ(sum.load(), 36);
        EXPECT_EQ(pool.threads(), c.threads);
    }
}

// Whole runs on a pool the system gives fewer threads than asked: the split
// scan (taken on this small canvas, the work floor set to 0) falls back to
// the threads made, down to the caller's alone, and every run value, plane,
// pixel and message is that of the run on one thread (no run ends in an
// error at its first generation).
TEST(Workers, RunsWithTheThreadsTheSystemMadeAreThoseOfOneThread) {
    using scantest::ScanConfig;
    std::atomic<int> refusals{0};
    const auto refusedAfter = [&refusals](int threads, int made) {
        return [&refusals, threads, made](Program& p) {
            p.workers.setThreads(threads);
            p.workers.beforeMakingThread = [&refusals, made](int n) {
                if (n < made) return;
                ++refusals;
                throw std::system_error(EAGAIN, std::generic_category(), "thread");
            };
        };
    };
    const std::vector<ScanConfig> configs = {
        {"eight threads asked, none made", refusedAfter(8, 0)},
        {"eight threads asked, two made", refusedAfter(8, 2)},
        {"three threads asked, one made", refusedAfter(3, 1)},
    };
    scantest::ComparedRuns runs(
        5, 318, 192, [](Driver& d) { d.program().workers.setThreads(1); }, configs);
    EXPECT_EQ(runs.run(nullptr, 6), "");
    // each pool tried, was refused once, and did not try again
    EXPECT_EQ(refusals.load(), 3);
    EXPECT_EQ(runs.run([](Driver& d) { d.run("click lblClear(31)\n"); }, 4), "");
    EXPECT_EQ(refusals.load(), 3);
}
