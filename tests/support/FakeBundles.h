#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/BundleLoader.h"
#include "support/FakeBundle.h"

namespace velmora::test {

// Bundles a test puts at folders; any other folder cannot be opened.
class FakeBundles final : public BundleLoader {
 public:
  // A bundle at the folder with the short version string, or with no Info.plist values at all.
  void add(const std::string& folder, std::optional<PropertyValue> shortVersion) {
    FakeBundle bundle;
    bundle.path = folder;
    if (shortVersion) {
      bundle.info.emplace("CFBundleShortVersionString", *shortVersion);
    }
    bundles_.insert_or_assign(folder, std::move(bundle));
  }
  std::unique_ptr<Bundle> load(const std::string& folder) const override {
    const auto found = bundles_.find(folder);
    if (found == bundles_.end()) {
      return nullptr;
    }
    return std::make_unique<FakeBundle>(found->second);
  }

 private:
  std::map<std::string, FakeBundle> bundles_;
};

}  // namespace velmora::test
