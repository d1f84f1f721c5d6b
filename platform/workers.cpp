#include "platform/workers.h"

#include <algorithm>

namespace cx {

int WorkerPool::machineThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n == 0 ? 1 : n), 1, DefaultCap);
}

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
    for (int i = 1; i < threads_; ++i) workers_.emplace_back([this] { work(); });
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
        wake_.wait(lock, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        take(lock);
    }
}

void WorkerPool::run(int tasks, const std::function<void(int)>& fn) {
    if (tasks <= 0) return;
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
    if (workers_.empty()) start();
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
    done_.wait(lock, [&] { return next_ >= tasks_ && running_ == 0; });
    fn_ = nullptr;
    tasks_ = 0;
    std::exception_ptr e = error_;
    error_ = nullptr;
    lock.unlock();
    if (e) std::rethrow_exception(e);
}

} // namespace cx
