/*
 * Watches for Option taps by polling. start subscribes to activations, and every activation (and
 * start itself) runs the 50 ms timer only while an Office application is in front. Each poll reads
 * the held modifiers and remembers when Option alone was first seen. On release, the tap counts
 * only if no key or mouse press came after that moment.
 */
#include "engine/OptionWatch.h"

#include <algorithm>
#include <chrono>

#include "engine/OfficeApp.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr auto pollInterval = 50ms;

}  // namespace

OptionWatch::OptionWatch(Workspace& workspace, Timers& timers, const InputState& input,
                         const SystemUptime& uptime)
    : workspace_(workspace), timers_(timers), input_(input), uptime_(uptime) {}

OptionWatch::~OptionWatch() {
  stop();
}

void OptionWatch::start() {
  if (activation_) {
    return;
  }
  activation_ =
      workspace_.observeActivations([this](const RunningApplication&) { followFrontmost(); });
  followFrontmost();
}

void OptionWatch::stop() {
  if (activation_) {
    workspace_.removeObservation(*activation_);
  }
  activation_.reset();
  stopReading();
}

void OptionWatch::followFrontmost() {
  if (!officeIsFrontmost(workspace_)) {
    stopReading();
    return;
  }
  // Repeated activations while polling keep the one timer instead of adding more.
  if (timer_) {
    return;
  }
  timer_ = timers_.every(pollInterval, [this] { look(); });
}

void OptionWatch::stopReading() {
  if (timer_) {
    timers_.cancel(*timer_);
  }
  timer_.reset();
  tap_.optionDown.reset();
}

// The time since the last key or mouse press of any kind.
double OptionWatch::quietSeconds() const {
  return std::min({input_.secondsSinceLastEvent(EventType::keyDown),
                   input_.secondsSinceLastEvent(EventType::leftMouseDown),
                   input_.secondsSinceLastEvent(EventType::rightMouseDown),
                   input_.secondsSinceLastEvent(EventType::otherMouseDown)});
}

void OptionWatch::look() {
  const EventFlags held = input_.currentModifierFlags() & modifier::all;
  const double quiet = quietSeconds();
  const double now = uptime_.uptime();
  if (held == modifier::option) {
    if (!tap_.optionDown) {
      tap_.optionDown = now;
    }
    return;
  }
  // Any other modifier, alone or together with Option, drops the watched press.
  if (held != 0) {
    tap_.optionDown.reset();
    return;
  }
  if (const auto down = tap_.optionDown) {
    tap_.optionDown.reset();
    // Example: Option first seen at uptime 100.0 and release seen at 100.3. If the last press was
    // 2 s ago, 2 > 0.3 and onTap fires; a key 0.1 s ago gives 0.1 < 0.3 and no tap.
    if (quiet > now - *down) {
      onTap();
    }
  }
}

}  // namespace velmora
