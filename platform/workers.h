// A pool of worker threads made once and kept for the program's life, for
// work that splits into independent tasks (the canvas's colour conversion,
// and later the scan's blocks). The threads start at the first run that
// can use them and wait on a condition variable between runs, so a program
// that never splits work starts none.
//
// run(tasks, fn) calls fn(0) .. fn(tasks - 1), each once, spread over the
// caller and the workers, and returns when every call has returned. The
// calling thread takes tasks too, so a pool of one thread is the plain
// loop. An exception thrown by a task is caught, the other tasks still run,
// and the one of the lowest task number is thrown again by run.
//
// Where the system makes fewer threads than asked (a low limit of the
// user's processes, ulimit -u), the pool works on those it could make, down
// to the caller's thread alone: the tasks are the same whatever the number
// of threads, so the work is done all the same.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cx {

class WorkerPool {
public:
    // The most threads a pool takes by default, whatever the machine has.
    static constexpr int DefaultCap = 8;
    // The processors this process may use (its affinity mask and its
    // cgroups' CPU quota, platform/cpu_allowance.h), at least 1 and at most
    // DefaultCap.
    static int machineThreads();

    // threads: the threads that take tasks, the caller's included (at least 1).
    explicit WorkerPool(int threads = machineThreads());
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads asked for, or, once a run has found that the system makes
    // fewer, the threads it made and the caller's.
    int threads() const { return threads_; }
    // Sets the number of threads; the workers of the old number are ended
    // (never call it from inside a task). A number the system refused is
    // tried again here.
    void setThreads(int threads);

    void run(int tasks, const std::function<void(int)>& fn);

    // For the tests: called before each worker thread is made, with the
    // number made so far; a std::system_error it throws stands for the
    // system's refusal to make the thread.
    std::function<void(int made)> beforeMakingThread;

private:
    void start();
    void stop();
    void work();
    // Takes tasks of the current run until none is left; `lock` holds m_.
    void take(std::unique_lock<std::mutex>& lock);

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* fn_ = nullptr;
    uint64_t round_ = 0; // counts the runs, so a worker takes part in each once
    int tasks_ = 0, next_ = 0, running_ = 0;
    bool quit_ = false;
    int errorTask_ = -1;
    std::exception_ptr error_;
};

} // namespace cx
