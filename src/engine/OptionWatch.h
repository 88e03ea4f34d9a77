#pragma once

#include <functional>
#include <optional>

#include "platform/Executor.h"
#include "platform/InputState.h"
#include "platform/SystemUptime.h"
#include "platform/Workspace.h"

namespace velmora {

// The Option press being watched: the uptime of the poll that first saw Option down alone;
// absent when no such press is being watched.
struct OptionTap {
  std::optional<double> optionDown;
};

// Notices Option taps in the Office applications without any permission, by polling the
// modifier keys twenty times a second while an Office application is in front. A tap is Option
// down by itself and up again with no key or mouse press in between. The shell runs it while the
// Accessibility permission is off. Main thread only.
class OptionWatch {
 public:
  OptionWatch(Workspace& workspace, Timers& timers, const InputState& input,
              const SystemUptime& uptime);
  ~OptionWatch();
  OptionWatch(const OptionWatch&) = delete;
  OptionWatch& operator=(const OptionWatch&) = delete;

  std::function<void()> onTap = [] {};

  // Does nothing when already started.
  void start();
  // Ends watching and forgets a half-seen tap; harmless when not started.
  void stop();

  bool isStarted() const { return activation_.has_value(); }
  bool isPolling() const { return timer_.has_value(); }

 private:
  void followFrontmost();
  void look();
  void stopReading();
  double quietSeconds() const;

  Workspace& workspace_;
  Timers& timers_;
  const InputState& input_;
  const SystemUptime& uptime_;
  std::optional<TimerId> timer_;
  std::optional<WorkspaceObservation> activation_;
  OptionTap tap_;
};

}  // namespace velmora
