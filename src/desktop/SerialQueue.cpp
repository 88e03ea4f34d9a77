/*
 * Runs posted functions one at a time, in order, on a single worker thread. post() appends under
 * the mutex and wakes the worker. drain() waits on idle_ until the list is empty and nothing is
 * running. The destructor sets stopping_ and joins, and the worker first finishes everything
 * already posted.
 */
#include "desktop/SerialQueue.h"

namespace velmora::desktop {

// thread_ is the last member, so the thread starts only after the others are built.
SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SerialQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void SerialQueue::drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return work_.empty() && !busy_; });
}

void SerialQueue::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
    if (work_.empty()) {
      return;  // stopping, and everything posted has run
    }
    auto next = std::move(work_.front());
    work_.pop_front();
    busy_ = true;
    // The lock is released while the work runs, so work can post more without deadlocking.
    lock.unlock();
    next();
    lock.lock();
    busy_ = false;
    if (work_.empty()) {
      idle_.notify_all();
    }
  }
}

}  // namespace velmora::desktop
