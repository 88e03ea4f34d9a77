#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/UserDefaults.h"

namespace velmora {

// An application bundle: its folder and the values of its Info.plist.
class Bundle {
 public:
  virtual ~Bundle() = default;
  // The bundle's folder ("/Applications/Velmora.app").
  virtual std::string bundlePath() const = 0;
  virtual std::optional<std::string> bundleIdentifier() const = 0;
  // A value of the Info.plist; absent when it has none under the key.
  virtual std::optional<PropertyValue> infoValue(std::string_view key) const = 0;
  // A text value of the Info.plist; absent when missing or of another type.
  std::optional<std::string> infoText(std::string_view key) const {
    auto value = infoValue(key);
    if (!value) {
      return std::nullopt;
    }
    if (const auto* text = std::get_if<std::string>(&value->value)) {
      return *text;
    }
    return std::nullopt;
  }
};

}  // namespace velmora
