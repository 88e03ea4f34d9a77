#pragma once

#include <filesystem>
#include <string>

#include "desktop/sim/SimulatedWorkspace.h"
#include "platform/ProcessInfo.h"

namespace velmora::desktop {

// The system the simulated Mac runs.
inline constexpr OperatingSystemVersion simulatedMacOSVersion{14, 5, 0};

// Excel, Word and PowerPoint as installed on the simulated Mac: each one's bundle folder
// ("Microsoft Excel.app") holds an Info.plist with its identifier and version, Excel's in the XML
// form and the others' in the binary form, in a temporary folder of its own that the workspace
// knows as where they are installed. The folder goes again with this object.
class InstalledOffice {
 public:
  InstalledOffice(SimulatedWorkspace& workspace, const std::string& version);
  ~InstalledOffice();
  InstalledOffice(const InstalledOffice&) = delete;
  InstalledOffice& operator=(const InstalledOffice&) = delete;

  // The folder holding the bundles; empty when it could not be made (nothing is installed then).
  const std::filesystem::path& folder() const { return folder_; }
  // Removes the folder now, as a process that ends without unwinding would leave it behind.
  void remove();

 private:
  std::filesystem::path folder_;
};

}  // namespace velmora::desktop
