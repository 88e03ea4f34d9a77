#pragma once

#include <asio/signal_set.hpp>
#include <functional>

#include "desktop/AsioRunLoop.h"
#include "platform/TerminationSignal.h"

namespace velmora::desktop {

// SIGTERM through the main run loop: once watched, the signal is caught instead of ending the
// process, and each arrival runs the handler on the loop.
class AsioTerminationSignal final : public TerminationSignal {
 public:
  explicit AsioTerminationSignal(AsioRunLoop& loop) : signals_(loop.context()) {}

  void watch(std::function<void()> arrived) override;

 private:
  void wait();

  asio::signal_set signals_;
  std::function<void()> arrived_;
};

}  // namespace velmora::desktop
