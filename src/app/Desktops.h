#pragma once

#include <optional>

#include "app/Options.h"
#include "desktop/sim/ApplicationFixture.h"
#include "platform/Clock.h"

namespace velmora::app {

// The Office window the run starts with, as --desktop names it; absent (and said on standard
// error) when it cannot be loaded or is not Excel, Word or PowerPoint.
std::optional<desktop::LoadedApplication> loadDesktop(const Options& options, Clock& clock);

}  // namespace velmora::app
