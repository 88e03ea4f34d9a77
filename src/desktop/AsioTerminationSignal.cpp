/*
 * Catches SIGTERM through the loop's signal set and runs the stored handler once per arrival.
 */
#include "desktop/AsioTerminationSignal.h"

#include <csignal>

namespace velmora::desktop {

void AsioTerminationSignal::watch(std::function<void()> arrived) {
  arrived_ = std::move(arrived);
  asio::error_code error;
  signals_.add(SIGTERM, error);
  // If SIGTERM cannot be added, no wait starts and the handler never runs.
  if (!error) {
    wait();
  }
}

void AsioTerminationSignal::wait() {
  signals_.async_wait([this](const asio::error_code& error, int) {
    if (error) {
      return;  // the loop is going away
    }
    if (arrived_) {
      arrived_();
    }
    wait();
  });
}

}  // namespace velmora::desktop
