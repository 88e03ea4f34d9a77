#pragma once

#include "platform/Executor.h"

namespace velmora::desktop {

// Runs posted work at once on the caller's thread. Tests use it for the global queue so that
// asynchronous presses happen in a known order.
class InlineExecutor final : public Executor {
 public:
  void post(std::function<void()> work) override { work(); }
};

}  // namespace velmora::desktop
