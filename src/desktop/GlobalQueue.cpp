/*
 * Runs posted work on an asio thread pool; the destructor joins it, waiting for posted work.
 */
#include "desktop/GlobalQueue.h"

#include <asio/post.hpp>

namespace velmora::desktop {

GlobalQueue::GlobalQueue(std::size_t threads) : pool_(threads) {}

GlobalQueue::~GlobalQueue() {
  pool_.join();
}

void GlobalQueue::post(std::function<void()> work) {
  asio::post(pool_, std::move(work));
}

}  // namespace velmora::desktop
