#pragma once

// The process's one pool of worker threads. Work is split into numbered pieces; the threads of
// the pool and the thread that asks take pieces until none is left, so the work is done even
// when the pool is busy with other work or has no thread at all, and work started from inside a
// piece (a picture resampled while a page is drawn for an export) runs on the thread that asks
// instead of waiting behind the work around it. That keeps the whole process to about one busy
// thread per core however deeply the parallel parts nest.
//
// Why our own pool rather than QThreadPool or oneTBB: the imaging kit is plain C++ and must not
// need Qt; Debian's oneTBB is built without ThreadSanitizer annotations, so a race check of the
// exports reports races inside it on correct code; and the one thing needed here, nested
// parallel loops that never wait for a thread that cannot come, is a hundred lines.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pagemoor {

class TaskPool {
public:
    // A pool of `threads` workers; 0 makes one per core. A worker that cannot be started is
    // left out: the callers do its share.
    explicit TaskPool(int threads = 0);
    // The workers finish what they were asked to help with, then stop.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // The pool every part of the process shares, started when first asked for.
    static TaskPool& Shared();

    // The workers finish what they were asked to help with, then end; the pool goes on without
    // them, its callers doing all the work. Only the thread that owns the pool stops it, once
    // no other thread uses it; stopping a stopped pool does nothing.
    void Stop();

    // The workers that could be started.
    int Threads() const { return static_cast<int>(workers_.size()); }

    // Calls work(i) once for every i in 0..count-1, on up to `parallel` threads at once (0: the
    // pool's threads and the caller), and returns when every call has returned. Calls run in no
    // particular order. If calls throw, the others still run, and the first exception thrown is
    // thrown again here.
    void ForEach(int count, const std::function<void(int)>& work, int parallel = 0);

    struct Job;
    // Work started on the pool's free workers while the caller goes on with something else.
    class Batch {
    public:
        Batch(Batch&&) noexcept = default;
        Batch& operator=(Batch&&) = delete;
        // Waits as Wait does, keeping any exception to itself.
        ~Batch();
        // Does the pieces no worker has taken yet on the calling thread, then waits for the
        // others; the first exception a piece threw is thrown again here.
        void Wait();

    private:
        friend class TaskPool;
        explicit Batch(std::shared_ptr<Job> job)
            : job_(std::move(job)) {}
        std::shared_ptr<Job> job_;
    };
    // Calls work(i) once for every i in 0..count-1 on the workers that become free, and returns
    // at once. Nothing runs on the calling thread until it waits: work that must make progress
    // while the caller is busy belongs on the caller too.
    [[nodiscard]] Batch Start(int count, std::function<void(int)> work);

    // Stops the shared pool when it goes out of scope. A program declares one right after its Qt
    // application: a worker that drew text holds Qt's per-thread font cache, which is freed only
    // when the thread ends, and only while the application and Qt's own globals still stand.
    // Left to the end of the process, the workers would end after them and leak the caches.
    class SharedWorkersScope {
    public:
        SharedWorkersScope() = default;
        ~SharedWorkersScope() { Shared().Stop(); }
        SharedWorkersScope(const SharedWorkersScope&) = delete;
        SharedWorkersScope& operator=(const SharedWorkersScope&) = delete;
    };

private:
    void Enqueue(const std::shared_ptr<Job>& job, int tickets);
    void WorkerLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;  // one entry per worker asked to help a job
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pagemoor
