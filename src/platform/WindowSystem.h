#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Alert.h"
#include "platform/Appearance.h"
#include "platform/Button.h"
#include "platform/Color.h"
#include "platform/Fonts.h"
#include "platform/Geometry.h"
#include "platform/GridView.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PopUpButton.h"
#include "platform/StackView.h"
#include "platform/SystemColor.h"
#include "platform/TabViewController.h"
#include "platform/TextField.h"
#include "platform/TextView.h"
#include "platform/VisualEffectView.h"
#include "platform/Window.h"

namespace velmora {

// Makes the program's windows and the system's own views. A window lives as long as its owner
// keeps it.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual std::unique_ptr<Window> makeWindow(const WindowOptions& options) = 0;
  virtual std::shared_ptr<VisualEffectView> makeVisualEffectView() = 0;
  virtual std::shared_ptr<Label> makeLabel(std::string text) = 0;
  // A label that breaks its text into lines at the width it is given.
  std::shared_ptr<Label> makeWrappingLabel(std::string text) {
    auto label = makeLabel(std::move(text));
    label->setWraps(true);
    return label;
  }
  virtual std::shared_ptr<TextField> makeTextField() = 0;
  virtual ScrollableTextView makeScrollableTextView() = 0;
  virtual std::shared_ptr<Button> makeButton(ButtonKind kind, std::string title) = 0;
  virtual std::shared_ptr<StackView> makeStackView(StackOrientation orientation) = 0;
  // An alert with no texts, no buttons and no accessory view, not yet shown.
  virtual std::unique_ptr<Alert> makeAlert() = 0;

  // The system font's measures, for views that set text themselves.
  virtual const Fonts& fonts() const = 0;
  // The colour of a purpose in an appearance, for views that draw themselves.
  virtual Color color(SystemColor color, Appearance appearance) const = 0;

  // The controls of settings windows.
  virtual std::shared_ptr<PopUpButton> makePopUpButton() = 0;
  virtual std::shared_ptr<GridView> makeGridView() = 0;
  virtual std::shared_ptr<ImageView> makeImageView(SharedImage image) = 0;
  // A thin horizontal line between parts of a window.
  virtual std::shared_ptr<View> makeSeparator() = 0;
  virtual std::unique_ptr<TabViewController> makeTabViewController() = 0;
  // The system's symbol image of the name, a template image; null when the system has none.
  virtual SharedImage systemSymbolImage(std::string_view name) const = 0;

  // Makes this application the active one, even while another is in front.
  virtual void activateIgnoringOtherApps() = 0;
  // Closes the alert running modally, if any, as though none of its buttons had been pressed: it
  // returns `modalAbortResponse`.
  virtual void abortModal() = 0;
  // Where the mouse is, in global window-system coordinates (origin at the first screen's lower
  // left, y upwards).
  virtual Point mouseLocation() const = 0;
};

}  // namespace velmora
