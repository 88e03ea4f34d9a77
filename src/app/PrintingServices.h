#pragma once

#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/sim/SimulatedInput.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "desktop/sim/UsLayout.h"
#include "engine/BadgeOverlay.h"
#include "engine/Overlay.h"
#include "engine/UsageCounting.h"
#include "platform/KeyPosting.h"
#include "platform/LoginItems.h"
#include "platform/SystemBeep.h"
#include "reporting/Usage.h"

// The program's stand-ins that print what Velmora does as it does it, then pass it on.
namespace velmora::app {

void printBadges(const std::vector<Hint>& badges, const std::string& typed);

// "Safari", or "process 12" for one that is not running.
std::string nameOf(const desktop::SimulatedWorkspace& workspace, ProcessId pid);

class PrintingBeep final : public SystemBeep {
 public:
  void beep() override { std::cout << "  (beep)\n"; }
};

// The keys that Velmora itself posts (the Escapes that close menus), printed as they go.
class PrintingKeys final : public KeyPosting {
 public:
  PrintingKeys(KeyPosting& keys, const desktop::SimulatedWorkspace& workspace)
      : keys_(keys), workspace_(workspace) {}
  bool postKey(ProcessId pid, KeyCode key, bool down) override {
    if (down) {
      std::cout << "  Velmora sent "
                << (key == desktop::keyCode::escape ? "esc" : "key " + std::to_string(key))
                << " to " << nameOf(workspace_, pid) << "\n";
    }
    return keys_.postKey(pid, key, down);
  }
  bool postEvent(ProcessId pid, const InputEvent& event) override {
    std::cout << "  Velmora passed " << desktop::describe(event) << " on to "
              << nameOf(workspace_, pid) << "\n";
    return keys_.postEvent(pid, event);
  }

 private:
  KeyPosting& keys_;
  const desktop::SimulatedWorkspace& workspace_;
};

// The controller's badges, printed and drawn by the overlay.
class PrintingOverlay final : public BadgeOverlay {
 public:
  PrintingOverlay(Overlay& overlay, std::function<void()> shown)
      : overlay_(overlay), shown_(std::move(shown)) {}
  void show(const std::vector<Hint>& hints, std::string_view typed) override {
    printBadges(hints, std::string(typed));
    overlay_.show(hints, typed);
    shown_();
  }
  void hide() override {
    std::cout << "  letters hidden\n";
    overlay_.hide();
  }

 private:
  Overlay& overlay_;
  std::function<void()> shown_;
};

// The day's counts, kept by the usage recorder and printed as they are counted.
class PrintingCounts final : public UsageCounting {
 public:
  explicit PrintingCounts(Usage& usage) : usage_(usage) {}
  void tappedOption(bool permissionOn, Time now) override {
    std::cout << "  counted: Option tap\n";
    usage_.tappedOption(permissionOn, now);
  }
  void usedSequence(OfficeApp app, Time now) override {
    std::cout << "  counted: sequence in " << bundleIdentifier(app) << "\n";
    usage_.usedSequence(app, now);
  }
  void abandonedSequence(Time now) override {
    std::cout << "  counted: abandoned sequence\n";
    usage_.abandonedSequence(now);
  }
  void usedControlKey(Time now) override {
    std::cout << "  counted: Control+U\n";
    usage_.usedControlKey(now);
  }

 private:
  Usage& usage_;
};

// The login item, printed as it is registered.
class PrintingLoginItems final : public LoginItems {
 public:
  explicit PrintingLoginItems(LoginItems& items) : items_(items) {}
  bool registerMainApp() override {
    const bool registered = items_.registerMainApp();
    std::cout << "  login item " << (registered ? "registered" : "not registered") << "\n";
    return registered;
  }
  bool unregisterMainApp() override { return items_.unregisterMainApp(); }
  LoginItemStatus status() const override { return items_.status(); }

 private:
  LoginItems& items_;
};

}  // namespace velmora::app
