#pragma once

#include <filesystem>
#include <string>

#include "desktop/sim/SimulatedWorkspace.h"
#include "platform/ProcessInfo.h"

namespace velmora::desktop {

// The system the simulated Mac runs.
inline constexpr OperatingSystemVersion simulatedMacOSVersion{14, 5, 0};

// Installs Excel, Word and PowerPoint of the version on the simulated Mac: each one's bundle
// folder ("Microsoft Excel.app") in the applications folder holds an Info.plist with its
// identifier and version, Excel's in the XML form and the others' in the binary form, and the
// workspace knows it as where the application is installed. Files already there are replaced
// whole. An application whose files cannot be written is not installed.
void installOffice(SimulatedWorkspace& workspace, const std::filesystem::path& applications,
                   const std::string& version);

}  // namespace velmora::desktop
