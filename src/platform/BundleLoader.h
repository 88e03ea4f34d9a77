#pragma once

#include <memory>
#include <string>

#include "platform/Bundle.h"

namespace velmora {

// Opens application bundles found on disk.
class BundleLoader {
 public:
  virtual ~BundleLoader() = default;
  // The bundle of the folder; nullptr when the folder cannot be opened as one.
  virtual std::unique_ptr<Bundle> load(const std::string& folder) const = 0;
};

}  // namespace velmora
