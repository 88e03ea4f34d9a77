#pragma once

#include <asio/thread_pool.hpp>
#include <cstddef>
#include <functional>

#include "platform/Executor.h"

namespace velmora::desktop {

// The concurrent global queue: posted work runs on a pool of threads, several items at once, so
// one that blocks (a press held by a modal dialog) does not hold up the next. Destruction waits
// for the work already posted.
class GlobalQueue final : public Executor {
 public:
  explicit GlobalQueue(std::size_t threads = 4);
  ~GlobalQueue() override;
  GlobalQueue(const GlobalQueue&) = delete;
  GlobalQueue& operator=(const GlobalQueue&) = delete;

  void post(std::function<void()> work) override;

 private:
  asio::thread_pool pool_;
};

}  // namespace velmora::desktop
