/*
 * Gives every tab function that Tabs.h declares an empty list, from Home through the shared
 * shapeStyle, arrange and size lists. Each function holds a default-constructed const vector in
 * its own function-local static and returns a reference to it. A caller that iterates any of these
 * lists sees zero entries.
 */
#include "tables/Tabs/Tabs.h"

// The tab lists are filled in tab by tab; until then each is empty.

namespace velmora {

// The static is constructed once, on the first call; concurrent first calls still construct it
// only once. The returned reference stays valid after the function returns and until the program
// ends. Because it is const, no caller can add entries through it.
const std::vector<Shortcut>& homeShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& insertShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

// Same pattern as homeShortcuts: an empty vector, built once and returned by const reference.
const std::vector<Shortcut>& pageLayoutShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& formulasShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& dataShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& reviewShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& viewShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& drawShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& automateShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& developerShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

// Each function owns a distinct static object, so two of these lists are separate vectors even
// though both are empty.
const std::vector<Shortcut>& tableShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& chartDesignShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& chartFormatShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& pivotTableAnalyseShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& pivotTableDesignShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& shapeFormatShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& pictureFormatShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& smartArtDesignShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& smartArtFormatShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& headerFooterShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& sparklineShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& timelineShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& slicerShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& equationShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

// shapeStyleShortcuts, arrangeShortcuts and sizeShortcuts are the lists that Tabs.h describes as
// appended into other tabs. As empty vectors, they contribute no entries to any list built from
// them.
const std::vector<Shortcut>& shapeStyleShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

const std::vector<Shortcut>& arrangeShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

// The last of the shared lists. It behaves like the rest: it is empty on every call and returns
// the same object each time.
const std::vector<Shortcut>& sizeShortcuts() {
  static const std::vector<Shortcut> list;
  return list;
}

}  // namespace velmora
