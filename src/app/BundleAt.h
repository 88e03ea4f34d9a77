#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Bundle.h"

namespace velmora::app {

// The main bundle as found from the executable, or the same bundle at the place given.
class BundleAt final : public Bundle {
 public:
  BundleAt(const Bundle& bundle, std::string path) : bundle_(bundle), path_(std::move(path)) {}
  std::string bundlePath() const override { return path_; }
  std::optional<std::string> bundleIdentifier() const override {
    return bundle_.bundleIdentifier();
  }
  std::optional<PropertyValue> infoValue(std::string_view key) const override {
    return bundle_.infoValue(key);
  }

 private:
  const Bundle& bundle_;
  std::string path_;
};

}  // namespace velmora::app
