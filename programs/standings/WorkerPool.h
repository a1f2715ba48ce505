#pragma once
// A fixed set of worker threads, made once and kept until the pool goes: the live board shares
// each refresh's files out among them, so that a board running for hours starts no thread after
// its first refresh (every new thread costs the C library a memory arena of its own, and a
// board that started a dozen threads every 2 seconds grew by megabytes an hour).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace erudion::standings {

class WorkerPool {
  public:
    // `threads` workers beside the calling thread, which takes its share of the tasks too.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The workers and the calling thread: how many tasks may run at once.
    std::size_t Width() const { return workers_.size() + 1; }

    // Runs task(0) .. task(count - 1), each once, on the workers and the calling thread, and
    // returns when every one has ended. Tasks must not throw.
    void ForEach(std::size_t count, const std::function<void(std::size_t)>& task);

    // The number of workers for a pool that reads `files` files at once on this computer.
    static std::size_t WorkersFor(std::size_t files);

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable wake_;  // a job is queued, or the pool is closing
    std::condition_variable done_;  // a job has ended
    std::deque<std::function<void()>> queue_;
    std::size_t running_ = 0;  // jobs taken from the queue and not yet ended
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace erudion::standings
