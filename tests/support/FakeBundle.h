/*
 * A Bundle whose path, identifier and Info.plist values are public fields that a test sets; each
 * override hands back the field as it stands, and infoValue looks keys up in the map.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bundle.h"

namespace velmora::test {

// A bundle whose Info.plist values a test sets.
class FakeBundle final : public Bundle {
 public:
  std::string path = "/Applications/Velmora.app";
  std::optional<std::string> identifier = "com.velmora.Velmora";
  // std::less<> lets find take the string_view key without first building a std::string.
  std::map<std::string, PropertyValue, std::less<>> info;

  std::string bundlePath() const override { return path; }
  std::optional<std::string> bundleIdentifier() const override { return identifier; }
  std::optional<PropertyValue> infoValue(std::string_view key) const override {
    const auto found = info.find(key);
    if (found == info.end()) {
      return std::nullopt;
    }
    return found->second;
  }
};

}  // namespace velmora::test
