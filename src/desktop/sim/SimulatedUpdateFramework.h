#pragma once

#include <functional>
#include <memory>

#include "platform/UpdateFramework.h"

namespace velmora::desktop {

// An update framework with no server behind it: it makes its updater and counts the checks the
// user asks for; no update is ever found.
class SimulatedUpdateFramework final : public UpdateFramework {
 public:
  std::unique_ptr<UpdaterController> makeStandardUpdaterController(
      bool startingUpdater, UpdaterDelegate& updaterDelegate,
      UserDriverDelegate& userDriverDelegate) override {
    (void)startingUpdater;
    (void)updaterDelegate;
    (void)userDriverDelegate;
    ++controllersMade;
    return std::make_unique<Controller>(*this);
  }

  int controllersMade = 0;
  int checks = 0;
  std::function<void()> onCheck;

 private:
  class Controller final : public UpdaterController {
   public:
    explicit Controller(SimulatedUpdateFramework& framework) : framework_(framework) {}
    void checkForUpdates() override {
      ++framework_.checks;
      if (framework_.onCheck) {
        framework_.onCheck();
      }
    }

   private:
    SimulatedUpdateFramework& framework_;
  };
};

}  // namespace velmora::desktop
