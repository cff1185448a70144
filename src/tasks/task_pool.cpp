/*
 * A job goes into the queue once per worker asked to help; a worker that pops an entry claims
 * piece numbers until they run out, and so does the thread inside Wait. The pool's mutex guards
 * the queue and the stop flag, while each job's own mutex guards its finished count and first
 * failure. ForEach with helpers is Enqueue followed at once by Wait; Start returns the Batch so
 * that the wait comes later.
 */
#include "tasks/task_pool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace pagemoor {

// One ForEach in progress. Pieces are claimed by number; the job outlives the call through the
// queue entries that still point at it, which find nothing left to claim and never touch `work`.
struct TaskPool::Job {
    std::function<void(int)> work;
    int count = 0;
    std::atomic<int> next{0};

    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr failure;

    // Runs pieces until none is left to claim.
    void RunPieces() {
        // The atomic add gives each number to one thread. With count 3, claims return 0, 1, 2, and
        // every later one gets 3 or more and ends its loop.
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            std::exception_ptr thrown;
            try {
                work(i);
            } catch (...) {
                thrown = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (thrown && !failure) {
                failure = thrown;
            }
            // A piece that threw counts as done too; otherwise Wait would never see done reach
            // count.
            if (++done == count) {
                finished.notify_all();
            }
        }
    }
};

TaskPool::TaskPool(int threads) {
    if (threads <= 0) {
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    workers_.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
            break;  // the system has no thread to spare: the callers work alone
        }
    }
}

TaskPool::~TaskPool() {
    Stop();
}

void TaskPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker between testing the condition and falling asleep cannot
        // miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

TaskPool& TaskPool::Shared() {
    static TaskPool pool;
    return pool;
}

void TaskPool::ForEach(int count, const std::function<void(int)>& work, int parallel) {
    if (count <= 0) {
        return;
    }
    const int most = parallel > 0 ? parallel : Threads() + 1;
    // The caller takes a share itself: with 4 workers, 3 pieces and parallel 0, min(4, 2, 4) gives
    // 2 helpers.
    const int helpers = std::min({most - 1, count - 1, Threads()});
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i) {
            work(i);
        }
        return;
    }
    auto job = std::make_shared<Job>();
    // Holding the caller's function by reference is enough, because Wait below returns only after
    // the last piece has finished.
    job->work = [&work](int i) {
        work(i);
    };
    job->count = count;
    Enqueue(job, helpers);
    Batch(std::move(job)).Wait();
}

TaskPool::Batch TaskPool::Start(int count, std::function<void(int)> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->count = std::max(count, 0);
    Enqueue(job, std::min(job->count, Threads()));
    return Batch(std::move(job));
}

void TaskPool::Batch::Wait() {
    if (!job_) {
        return;
    }
    // Emptying job_ makes a second Wait, or the destructor after Wait, return at once.
    const std::shared_ptr<Job> job = std::move(job_);
    job->RunPieces();
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done == job->count; });
    if (job->failure) {
        std::rethrow_exception(job->failure);
    }
}

TaskPool::Batch::~Batch() {
    try {
        Wait();
    } catch (...) {  // NOLINT(bugprone-empty-catch): whoever wanted the failure called Wait
    }
}

void TaskPool::Enqueue(const std::shared_ptr<Job>& job, int tickets) {
    if (tickets <= 0) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        for (int i = 0; i < tickets; ++i) {
            queue_.push_back(job);
        }
    }
    if (tickets == 1) {
        wake_.notify_one();
    } else {
        wake_.notify_all();
    }
}

void TaskPool::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Testing the queue rather than stopping_ lets entries queued before the stop still be
            // served.
            if (queue_.empty()) {
                return;  // stopping, and nothing is left that a caller waits for
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job->RunPieces();
    }
}

}  // namespace pagemoor
