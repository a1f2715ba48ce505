#include "programs/standings/WorkerPool.h"

#include <algorithm>
#include <atomic>

namespace erudion::standings {

WorkerPool::WorkerPool(std::size_t threads) {
    workers_.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::size_t WorkerPool::WorkersFor(std::size_t files) {
    const std::size_t processors = std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
    return std::min(processors, std::max<std::size_t>(files, 1)) - 1;
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) return;  // closing, with nothing left to do
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        job();
        lock.lock();
        --running_;
        done_.notify_all();
    }
}

void WorkerPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    // Each thread takes the next task still untaken: files differ in size from school to school.
    std::atomic<std::size_t> next{0};
    auto share = [&] {
        for (std::size_t i = next++; i < count; i = next++) task(i);
    };
    const std::size_t helpers = std::min(workers_.size(), count - 1);
    {
        std::lock_guard lock(mutex_);
        for (std::size_t h = 0; h < helpers; ++h) queue_.emplace_back(share);
    }
    for (std::size_t h = 0; h < helpers; ++h) wake_.notify_one();
    share();
    // Every helper's share has ended once no job of ours is queued or running; the pool serves
    // one caller at a time, so the queue and the running jobs are all ours.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
}

}  // namespace erudion::standings
