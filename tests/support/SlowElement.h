#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace velmora::testing {

// Gives the element of that id in an application fixture a delay of that many seconds on every
// call; false when the fixture has no such id.
inline bool slowDown(nlohmann::json& element, const std::string& id, double seconds) {
  if (element.is_array()) {
    for (nlohmann::json& each : element) {
      if (slowDown(each, id, seconds)) {
        return true;
      }
    }
    return false;
  }
  if (!element.is_object()) {
    return false;
  }
  if (element.value("id", "") == id) {
    element["callDelay"] = seconds;
    return true;
  }
  for (const char* below : {"children", "offscreen"}) {
    if (element.contains(below) && slowDown(element[below], id, seconds)) {
      return true;
    }
  }
  return false;
}

}  // namespace velmora::testing
