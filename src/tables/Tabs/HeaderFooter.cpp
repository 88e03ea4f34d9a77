/*
 * Lists the Header & Footer tab entries as one static list made on first use.
 */
#include "tables/Tabs/Tabs.h"

// The Header & Footer tab, shown while a header or footer is being edited.

namespace velmora {

const std::vector<Shortcut>& headerFooterShortcuts() {
  // Header and Footer are unlisted galleries, so their letters only open them. Every other row is
  // a plain command run by one letter.
  static const std::vector<Shortcut> list{
      unlistedMenu("H", "Header"),
      unlistedMenu("O", "Footer"),
      command("P", "Page Number"),
      command("U", "Number of Pages"),
      command("D", "Current Date"),
      command("R", "Current Time"),
      command("T", "File Path"),
      command("N", "File Name"),
      command("S", "Sheet Name"),
      command("I", "Picture"),
      command("C", "Format Picture"),
      command("E", "Go to Header"),
      command("G", "Go to Footer"),
      command("F", "Different First Page"),
      command("V", "Different Odd & Even Pages"),
      command("A", "Scale with Document"),
      command("L", "Align with Page Margins"),
  };
  return list;
}

}  // namespace velmora
