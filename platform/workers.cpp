/*
 * Runs numbered tasks on the caller and on worker threads that share one batch guarded by m_; the
 * workers are started at the first run that needs them. run publishes fn_ and tasks_, bumps round_
 * and wakes the workers, and each thread then claims the next index under the lock and runs that
 * task unlocked. The caller waits on done_ until no index is left and no task is running, then
 * rethrows the error of the lowest failed task. stop joins the workers, so the next run starts
 * them again.
 */
#include "platform/workers.h"

#include <algorithm>
#include <system_error>

#include "platform/cpu_allowance.h"

namespace cx {

int WorkerPool::machineThreads() { return std::clamp(processCpuAllowance(), 1, DefaultCap); }

WorkerPool::WorkerPool(int threads) : threads_(std::max(1, threads)) {}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::setThreads(int threads) {
    threads = std::max(1, threads);
    if (threads == threads_) return;
    stop();
    threads_ = threads;
}

void WorkerPool::start() {
    quit_ = false;
    workers_.reserve(static_cast<size_t>(threads_ - 1));
    try {
        for (int i = 1; i < threads_; ++i) {
            if (beforeMakingThread) beforeMakingThread(static_cast<int>(workers_.size()));
            workers_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
        // no more threads (EAGAIN): the pool goes on with those it has
        threads_ = 1 + static_cast<int>(workers_.size());
    }
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(m_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
}

void WorkerPool::take(std::unique_lock<std::mutex>& lock) {
    while (next_ < tasks_) {
        const int task = next_++;
        ++running_;
        lock.unlock();
        std::exception_ptr e;
        try {
            (*fn_)(task);
        } catch (...) {
            e = std::current_exception();
        }
        lock.lock();
        // The lowest task number wins, not the first failure in time, so the error run throws does
        // not depend on scheduling.
        if (e && (errorTask_ < 0 || task < errorTask_)) {
            errorTask_ = task;
            error_ = e;
        }
        if (--running_ == 0 && next_ >= tasks_) done_.notify_all();
    }
}

void WorkerPool::work() {
    uint64_t seen = 0;
    std::unique_lock lock(m_);
    for (;;) {
        // A worker that wakes after a run has ended finds tasks_ reset to 0 and takes nothing, and
        // round_ keeps it from joining the same run twice.
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        take(lock);
    }
}

void WorkerPool::run(int tasks, const std::function<void(int)>& fn) {
    if (tasks <= 0) return;
    if (threads_ > 1 && tasks > 1 && workers_.empty()) start();
    if (threads_ == 1 || tasks == 1) {
        std::exception_ptr first;
        for (int i = 0; i < tasks; ++i) {
            try {
                fn(i);
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
        return;
    }
    std::unique_lock lock(m_);
    fn_ = &fn;
    tasks_ = tasks;
    next_ = 0;
    running_ = 0;
    errorTask_ = -1;
    error_ = nullptr;
    ++round_;
    wake_.notify_all();
    take(lock);
    // take returns once every index is claimed; this waits for the workers still running theirs.
    done_.wait(lock, [&] { return next_ >= tasks_ && running_ == 0; });
    fn_ = nullptr;
    tasks_ = 0;
    std::exception_ptr e = error_;
    error_ = nullptr;
    lock.unlock();
    if (e) std::rethrow_exception(e);
}

} // namespace cx
