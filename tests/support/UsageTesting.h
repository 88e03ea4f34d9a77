/*
 * Test helpers for Usage: they build a PropertyValue from JSON text, print optional data or
 * "(absent)", and make a Usage with fixed versions whose default post callback returns false.
 */
#pragma once

#include <string>

#include "desktop/sim/MemoryDefaults.h"
#include "reporting/Usage.h"

namespace velmora::testing {

inline PropertyValue jsonData(const std::string& json) {
  return {PropertyData(json.begin(), json.end())};
}

inline std::string textOf(const std::optional<PropertyData>& data) {
  return data ? std::string(data->begin(), data->end()) : "(absent)";
}

inline Task<bool> deliverNothing(Usage::Report) {
  co_return false;
}

// Fixes app version "1.4.2" and system versions "14.5.0" and "16.86", and passes time callbacks
// that return nullopt and false, so only `defaults` and `post` vary between tests.
inline std::unique_ptr<Usage> recorder(UserDefaults& defaults, Usage::Post post = deliverNothing) {
  return std::make_unique<Usage>(
      defaults, "1.4.2",
      [] {
        return Usage::SystemVersions{"14.5.0", "16.86"};
      },
      [](Usage::Time) { return std::nullopt; }, [](Usage::Time) { return false; }, std::move(post));
}

}  // namespace velmora::testing
