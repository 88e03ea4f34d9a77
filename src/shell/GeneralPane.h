#pragma once

#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/PopUpButton.h"
#include "platform/ViewController.h"
#include "shell/RibbonPreviewView.h"
#include "shell/SettingsServices.h"

namespace velmora {

// The General tab: start at login, the letter size with a preview of the badges, Control+U as on
// Windows and the anonymous usage events, each with its note. Every control reads its setting
// afresh when rendered and writes it through the setting's owner when changed; the pane keeps
// nothing itself. Main thread only.
class GeneralPane final : public ViewController {
 public:
  explicit GeneralPane(SettingsServices& services);

  // Sets every control and note from the settings as they are now.
  void render();
  // What any of the four controls runs: writes all four settings, then renders.
  void changed();

  // The controls, built with the view (null before).
  Button* startAtLogin() const { return startAtLogin_.get(); }
  Label* startAtLoginNote() const { return startAtLoginNote_.get(); }
  PopUpButton* letterSize() const { return letterSize_.get(); }
  RibbonPreviewView* letterPreview() const { return letterPreview_.get(); }
  Button* controlKeys() const { return controlKeys_.get(); }
  Button* usageEvents() const { return usageEvents_.get(); }

 protected:
  std::shared_ptr<View> loadView() override;

 private:
  // A wrapping label in the small secondary style of the pane's notes.
  std::shared_ptr<Label> note(std::string text) const;

  SettingsServices& services_;
  std::shared_ptr<Button> startAtLogin_;
  std::shared_ptr<Label> startAtLoginNote_;
  std::shared_ptr<PopUpButton> letterSize_;
  std::shared_ptr<RibbonPreviewView> letterPreview_;
  std::shared_ptr<Button> controlKeys_;
  std::shared_ptr<Button> usageEvents_;
};

}  // namespace velmora
