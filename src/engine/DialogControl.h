#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ElementReads.h"
#include "platform/Accessibility.h"
#include "platform/Geometry.h"

namespace velmora {

// One letterable control of an Excel dialog: its table names (the first is its main name), where
// its badge goes, the element pressed or focused when it is chosen, and whether it is one of the
// dialog's tab buttons.
struct DialogControl {
  std::vector<std::string> names;
  Rect frame;
  Element target;
  bool isTab = false;

  // Inputs that a text label can name; the walk does not enter them.
  static constexpr std::array<std::string_view, 7> labelled{
      "AXTextField", "AXTextArea", "AXComboBox",   "AXPopUpButton",
      "AXTable",     "AXOutline",  "AXIncrementor"};
  // Controls lettered by their own name, and pressed when chosen.
  static constexpr std::array<std::string_view, 5> pressed{
      "AXButton", "AXCheckBox", "AXRadioButton", "AXPopUpButton", "AXMenuButton"};
  // Controls that never get letters, by table name.
  static constexpr std::array<std::string_view, 4> leftOut{"OK", "Cancel", "Close",
                                                           "Collapse Dialogue"};

  // The dialog's letterable controls in reading order: top to bottom, then left to right.
  static std::vector<DialogControl> all(const Element& dialog);
  // The same, for a dialog whose children have already been read.
  static std::vector<DialogControl> all(std::vector<ElementReads> dialogChildren);

  static bool isLabelled(const std::optional<std::string>& role);
  static bool isPressed(const std::optional<std::string>& role);

 private:
  static void parts(std::vector<ElementReads> elements, std::size_t depth,
                    std::vector<ElementReads>& out);
  static ElementReads* input(const Rect& label, const std::vector<ElementReads*>& among);
};

}  // namespace velmora
