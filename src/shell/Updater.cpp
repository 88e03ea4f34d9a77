#include "shell/Updater.h"

#include <utility>

#include "engine/OfficeApp.h"
#include "platform/Precondition.h"

namespace velmora {
namespace {

std::function<std::unique_ptr<Updater>()>& sharedMaker() {
  static std::function<std::unique_ptr<Updater>()> make;
  return make;
}

// A key that only holds the place of the real one, as in a build not meant for users.
constexpr std::string_view placeholderMark = "PLACEHOLDER";

}  // namespace

Updater::Updater(UpdateFramework& framework, const Bundle& bundle, Workspace& workspace)
    : framework_(framework), bundle_(bundle), workspace_(workspace) {}

Updater::~Updater() {
  // The shared updater lives as long as the program; one made by a test must not leave its
  // observer behind.
  if (activation_) {
    workspace_.removeObservation(*activation_);
  }
}

Updater& Updater::shared() {
  static const std::unique_ptr<Updater> instance = [] {
    precondition(static_cast<bool>(sharedMaker()), "the program says how to make Updater.shared");
    return sharedMaker()();
  }();
  return *instance;
}

void Updater::makeSharedWith(std::function<std::unique_ptr<Updater>()> make) {
  sharedMaker() = std::move(make);
}

void Updater::start() {
  const std::string key = bundle_.infoText(updatePublicKeyEntry).value_or(std::string());
  if (key.find(placeholderMark) != std::string::npos) {
    return;
  }
  controller();
}

void Updater::checkForUpdates() {
  controller().checkForUpdates();
}

UpdaterController& Updater::controller() {
  if (!controller_) {
    controller_ = framework_.makeStandardUpdaterController(true, *this, *this);
  }
  return *controller_;
}

bool Updater::supportsGentleScheduledUpdateReminders() {
  return true;
}

void Updater::updaterWillRelaunchApplication() {
  isRelaunching = true;
}

bool Updater::willInstallUpdateOnQuit(const UpdateItem&, std::function<void()> installImmediately) {
  installUpdate_ = std::move(installImmediately);
  if (!activation_) {
    activation_ = workspace_.observeActivations(
        [this](const RunningApplication&) { installIfTheMomentIsRight(); });
  }
  installIfTheMomentIsRight();
  return true;
}

void Updater::willHandleShowingUpdate(bool, const UpdateItem& item, const UpdateUserState& state) {
  if (state.userInitiated) {
    return;  // the framework's own window answers the user
  }
  setWaitingVersion(item.displayVersion);
}

void Updater::didReceiveUserAttention(const UpdateItem&) {
  setWaitingVersion(std::nullopt);
}

void Updater::willFinishUpdateSession() {
  setWaitingVersion(std::nullopt);
}

void Updater::setWaitingVersion(std::optional<std::string> version) {
  waitingVersion = std::move(version);
  onChange();
}

void Updater::installIfTheMomentIsRight() {
  if (!installUpdate_ || officeIsFrontmost(workspace_) || velmoraIsActive()) {
    return;
  }
  // The block stays stored: what a second run does is the framework's concern. Run a copy, since
  // the block may tell us of a new one while it runs.
  auto install = installUpdate_;
  install();
}

bool Updater::velmoraIsActive() const {
  const auto front = workspace_.frontmostApplication();
  const auto ours = bundle_.bundleIdentifier();
  return front && ours && front->bundleIdentifier == ours;
}

}  // namespace velmora
