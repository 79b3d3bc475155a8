#pragma once
// Work handed to the main thread from other threads, run at the next drain.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    MainThreadQueue() : owner_(std::this_thread::get_id()) {}
    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(fn));
    }
    // Runs what was posted before this call; work posted while draining waits for the next one.
    void drain() {
        std::vector<std::function<void()>> now;
        {
            std::lock_guard lock(mutex_);
            now.swap(pending_);
        }
        for (auto& fn : now) fn();
    }
    bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }
    size_t pending() const {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::thread::id owner_;
};

}  // namespace engine
