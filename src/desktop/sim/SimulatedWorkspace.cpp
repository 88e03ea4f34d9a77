/*
 * Keeps the simulated desktop's running applications, the one in front, the installed bundles,
 * every address and folder opened, and two sets of observers, all behind one mutex. Launch, quit
 * and activate change the running list. Activate and powerOff copy the observer ids under the lock
 * and post work to the main queue; that work looks each observer up again and calls it with the
 * lock released. An observer removed between the copy and the run is therefore skipped, and an
 * observer may call back into the workspace without blocking on the mutex it would otherwise still
 * hold.
 */
#include "desktop/sim/SimulatedWorkspace.h"

#include <algorithm>

namespace velmora::desktop {

SimulatedWorkspace::SimulatedWorkspace(Executor& mainQueue) : mainQueue_(mainQueue) {}

bool SimulatedWorkspace::launch(const RunningApplication& application) {
  std::lock_guard lock(mutex_);
  // Pids are unique in running_: a second launch with a listed pid is refused and the first entry
  // stays; a new application goes at the end.
  const bool running = std::any_of(running_.begin(), running_.end(),
                                   [&](const auto& app) { return app.pid == application.pid; });
  if (running) {
    return false;
  }
  running_.push_back(application);
  return true;
}

bool SimulatedWorkspace::activate(ProcessId pid) {
  RunningApplication activated;
  std::vector<WorkspaceObservation> told;
  {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [&](const auto& app) { return app.pid == pid; });
    if (found == running_.end()) {
      return false;
    }
    // A repeated activate of the front application answers true but posts nothing, so observers
    // hear of each change of front only once.
    if (front_ == pid) {
      return true;
    }
    // front_ changes before the lock is released, so frontmostApplication already reports the new
    // front before any observer runs.
    front_ = pid;
    // A copy, because the posted work runs later and launch or quit may change running_ meanwhile.
    activated = *found;
    for (const auto& [observation, observer] : observers_) {
      told.push_back(observation);
    }
  }
  // Observers hear of it later on the main queue; one removed meanwhile hears nothing.
  for (WorkspaceObservation observation : told) {
    // One posted task per observer, each holding the observer's id and its own copy of the
    // activated application.
    mainQueue_.post([this, observation, activated] {
      std::function<void(const RunningApplication&)> observer;
      {
        std::lock_guard lock(mutex_);
        const auto found = observers_.find(observation);
        if (found == observers_.end()) {
          return;
        }
        observer = found->second;
      }
      observer(activated);
    });
  }
  return true;
}

bool SimulatedWorkspace::quit(ProcessId pid) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(running_.begin(), running_.end(),
                                  [&](const auto& app) { return app.pid == pid; });
  if (found == running_.end()) {
    return false;
  }
  running_.erase(found);
  // Quitting the front application leaves none in front; no observer is told of it.
  if (front_ == pid) {
    front_.reset();
  }
  return true;
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() const {
  std::lock_guard lock(mutex_);
  return running_;
}

std::optional<RunningApplication> SimulatedWorkspace::frontmostApplication() const {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(running_.begin(), running_.end(),
                                  [&](const auto& app) { return front_ == app.pid; });
  if (found == running_.end()) {
    return std::nullopt;
  }
  return *found;
}

WorkspaceObservation SimulatedWorkspace::observeActivations(
    std::function<void(const RunningApplication&)> activated) {
  std::lock_guard lock(mutex_);
  // Both observe methods draw from this one counter, starting at 1, so an id names at most one
  // observer in either map and removeObservation can erase from both.
  const WorkspaceObservation observation = nextObservation_++;
  observers_.emplace(observation, std::move(activated));
  return observation;
}

void SimulatedWorkspace::removeObservation(WorkspaceObservation observation) {
  std::lock_guard lock(mutex_);
  observers_.erase(observation);
  powerOffObservers_.erase(observation);
}

void SimulatedWorkspace::powerOff(std::function<void()> askToTerminate) {
  std::vector<WorkspaceObservation> told;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [observation, observer] : powerOffObservers_) {
      told.push_back(observation);
    }
  }
  // One piece of work keeps the order whatever the main queue does with several.
  mainQueue_.post([this, told = std::move(told), askToTerminate = std::move(askToTerminate)] {
    for (WorkspaceObservation observation : told) {
      std::function<void()> observer;
      {
        std::lock_guard lock(mutex_);
        const auto found = powerOffObservers_.find(observation);
        if (found == powerOffObservers_.end()) {
          continue;  // removed meanwhile: it hears nothing
        }
        observer = found->second;
      }
      observer();
    }
    // Runs after every remaining observer, in the same task; an empty function is skipped.
    if (askToTerminate) {
      askToTerminate();
    }
  });
}

std::vector<std::string> SimulatedWorkspace::opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

void SimulatedWorkspace::openApplication(const std::filesystem::path& bundleFolder,
                                         std::function<void(bool opened)> opened) {
  {
    std::lock_guard lock(mutex_);
    // Recorded before the answer is decided, so opened() lists refused requests as well.
    opened_.push_back(bundleFolder.string());
  }
  bool done = false;
  if (onOpenApplication) {
    // The hook runs on the calling thread with the lock released, so it may call launch or
    // activate.
    done = onOpenApplication(bundleFolder);
  } else {
    std::optional<ProcessId> running;
    // runningApplications takes the lock and returns a copy, so the loop runs unlocked and
    // activate can take the lock again; the first application whose folder equals bundleFolder
    // wins, and none gives false.
    for (const RunningApplication& app : runningApplications()) {
      if (app.bundleFolder == bundleFolder) {
        running = app.pid;
        break;
      }
    }
    done = running && activate(*running);
  }
  // The system answers later, from a thread of its own; the main queue stands in for it.
  mainQueue_.post([opened = std::move(opened), done] {
    // An empty callback is skipped; the answer is still computed and recorded.
    if (opened) {
      opened(done);
    }
  });
}

bool SimulatedWorkspace::open(const std::string& address) {
  {
    std::lock_guard lock(mutex_);
    opened_.push_back(address);
  }
  // Like openApplication, the address is recorded first; with no hook every address counts as
  // opened.
  return onOpenAddress ? onOpenAddress(address) : true;
}

WorkspaceObservation SimulatedWorkspace::observePowerOff(std::function<void()> willPowerOff) {
  std::lock_guard lock(mutex_);
  const WorkspaceObservation observation = nextObservation_++;
  powerOffObservers_.emplace(observation, std::move(willPowerOff));
  return observation;
}

std::size_t SimulatedWorkspace::observations() const {
  std::lock_guard lock(mutex_);
  return observers_.size() + powerOffObservers_.size();
}

void SimulatedWorkspace::install(const std::string& bundleIdentifier,
                                 std::optional<std::string> bundleFolder) {
  std::lock_guard lock(mutex_);
  if (bundleFolder) {
    // An identifier already installed gets the new folder in place of the old.
    installed_.insert_or_assign(bundleIdentifier, std::move(*bundleFolder));
  } else {
    installed_.erase(bundleIdentifier);
  }
}

std::optional<std::string> SimulatedWorkspace::urlForApplication(
    std::string_view bundleIdentifier) const {
  std::lock_guard lock(mutex_);
  // The map's std::less<> lets a string_view be looked up without building a string.
  const auto found = installed_.find(bundleIdentifier);
  if (found == installed_.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace velmora::desktop
