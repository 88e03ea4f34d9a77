/*
 * Lists the Equation tab entries as one static list made on first use.
 */
#include "tables/Tabs/Tabs.h"

// The Equation tab, shown while an equation is being edited.

namespace velmora {

const std::vector<Shortcut>& equationShortcuts() {
  // Only the five mode and conversion rows are plain commands. Every other row is an unlisted
  // gallery, so its letter opens it and the sequence ends there.
  static const std::vector<Shortcut> list{
      unlistedMenu("E", "Equation"),
      command("J", "LaTeX to Maths"),
      command("H", "Math to LaTeX"),
      command("P", "Professional"),
      command("L", "Linear"),
      command("N", "Text"),
      unlistedMenu("Q", "Equation Symbols"),
      unlistedMenu("F", "Fraction"),
      unlistedMenu("S", "Script"),
      unlistedMenu("R", "Radical"),
      unlistedMenu("I", "Integral"),
      unlistedMenu("G", "Large Operator"),
      unlistedMenu("B", "Bracket"),
      unlistedMenu("U", "Function"),
      unlistedMenu("A", "Accent"),
      unlistedMenu("M", "Limit and Log"),
      unlistedMenu("O", "Operator"),
      unlistedMenu("X", "Matrix"),
  };
  return list;
}

}  // namespace velmora
