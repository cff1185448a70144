#include "tasks/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pagemoor {
namespace {

TEST(TaskPoolTest, CallsEveryPieceExactlyOnce) {
    struct Case {
        int threads;
        int count;
        int parallel;
    };
    for (const Case c : {Case{1, 1, 0}, Case{2, 1000, 0}, Case{3, 7, 2}, Case{4, 100, 1}}) {
        TaskPool pool(c.threads);
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(c.count));
        pool.ForEach(
            c.count, [&](int i) { ++calls[static_cast<std::size_t>(i)]; }, c.parallel);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(calls[static_cast<std::size_t>(i)].load(), 1)
                << "piece " << i << " of " << c.count << " on " << c.threads << " threads";
        }
    }
}

TEST(TaskPoolTest, OneAtATimeRunsEverythingOnTheCallingThread) {
    TaskPool pool(3);
    std::set<std::thread::id> seen;
    std::mutex mutex;
    pool.ForEach(
        50,
        [&](int) {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        },
        1);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(TaskPoolTest, SpreadsWorkOverThePoolThreads) {
    TaskPool pool(2);
    std::set<std::thread::id> seen;
    std::mutex mutex;
    std::atomic<int> arrived{0};
    // Each piece waits until three have started, which can only happen when the caller and both
    // workers each hold one.
    pool.ForEach(3, [&](int) {
        {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        }
        ++arrived;
        while (arrived.load() < 3) {
            std::this_thread::yield();
        }
    });
    EXPECT_EQ(seen.size(), 3u);
}

TEST(TaskPoolTest, NestedLoopsFinishWhenEveryWorkerIsBusy) {
    // The one worker and the caller each hold an outer piece while the inner loops run: the
    // inner pieces must be done by the threads that ask for them, not wait for a free worker.
    TaskPool pool(1);
    std::atomic<int> inner{0};
    pool.ForEach(4, [&](int) { pool.ForEach(100, [&](int) { ++inner; }); });
    EXPECT_EQ(inner.load(), 400);
}

TEST(TaskPoolTest, AFailingPieceLetsTheOthersRunAndIsReportedToTheCaller) {
    TaskPool pool(2);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.ForEach(20,
                              [&](int i) {
                                  ++ran;
                                  if (i == 5) {
                                      throw std::runtime_error("piece 5");
                                  }
                              }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.ForEach(10, [&](int) { ++again; });
    EXPECT_EQ(again.load(), 10);
}

// What a worker keeps for itself (Qt keeps its font cache so) is freed when the pool stops, not
// later at the end of the process; afterwards the callers do all the work.
TEST(TaskPoolTest, StoppingEndsTheWorkersAndTheCallersCarryOn) {
    static std::atomic<int> ended{0};
    struct ThreadState {
        ~ThreadState() { ++ended; }
    };
    TaskPool pool(2);
    const std::thread::id caller = std::this_thread::get_id();
    std::set<std::thread::id> helpers;
    std::mutex mutex;
    std::atomic<int> arrived{0};
    pool.ForEach(3, [&](int) {
        thread_local ThreadState state;
        (void)state;
        {
            std::lock_guard lock(mutex);
            if (std::this_thread::get_id() != caller) {
                helpers.insert(std::this_thread::get_id());
            }
        }
        ++arrived;
        while (arrived.load() < 3) {
            std::this_thread::yield();
        }
    });
    ASSERT_EQ(helpers.size(), 2u);
    pool.Stop();
    EXPECT_EQ(ended.load(), 2);
    EXPECT_EQ(pool.Threads(), 0);
    pool.Stop();

    std::set<std::thread::id> seen;
    std::atomic<int> calls{0};
    pool.ForEach(10, [&](int) {
        ++calls;
        std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    });
    TaskPool::Batch batch = pool.Start(5, [&](int) { ++calls; });
    batch.Wait();
    EXPECT_EQ(calls.load(), 15);
    EXPECT_EQ(seen, std::set<std::thread::id>{caller});
}

}  // namespace
}  // namespace pagemoor
