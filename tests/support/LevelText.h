#pragma once

#include <cmath>
#include <string>

#include "engine/Level.h"

namespace velmora::testing {

// A level as one line per hint, for failure messages and whole-level comparisons:
//   "H at 12,40"        a hint and the top-left corner of its element
//   "ZG at 300,40 group" a hint that opens a folded group
// followed by "unseen: FN, FC" and "dialog" lines when the level has them.
inline std::string levelText(const Level& level) {
  const auto whole = [](double value) { return std::to_string(std::lround(value)); };
  std::string text;
  for (const Hint& hint : level.hints) {
    text += hint.keys + " at " + whole(hint.frame.origin.x) + "," + whole(hint.frame.origin.y) +
            (hint.opensGroup ? " group" : "") + "\n";
  }
  if (!level.unseen.empty()) {
    text += "unseen:";
    for (std::size_t i = 0; i < level.unseen.size(); ++i) {
      text += (i == 0 ? " " : ", ") + level.unseen[i];
    }
    text += "\n";
  }
  if (level.isDialog) {
    text += "dialog\n";
  }
  return text;
}

}  // namespace velmora::testing
