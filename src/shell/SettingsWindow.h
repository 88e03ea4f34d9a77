#pragma once

#include "platform/CallLog.h"

namespace velmora {

// The settings window with its tabs. For now it only notes each call.
class SettingsWindow {
 public:
  enum class Tab { general, letters, about };

  explicit SettingsWindow(CallLog& calls) : calls_(calls) {}

  void show(Tab tab, bool takingKeyboard) {
    calls_.record(std::string("SettingsWindow.show ") +
                  (tab == Tab::general   ? "general"
                   : tab == Tab::letters ? "letters"
                                         : "about") +
                  (takingKeyboard ? ", taking the keyboard" : ""));
  }

 private:
  CallLog& calls_;
};

}  // namespace velmora
