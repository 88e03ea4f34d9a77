#pragma once

#include <memory>
#include <string>

#include "platform/BundleLoader.h"

namespace velmora::desktop {

// Opens bundle folders on disk, reading their Info.plist in XML or binary form.
class PlistBundleLoader final : public BundleLoader {
 public:
  std::unique_ptr<Bundle> load(const std::string& folder) const override;
};

}  // namespace velmora::desktop
