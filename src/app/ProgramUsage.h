#pragma once

#include <memory>
#include <string>

#include "platform/UserDefaults.h"
#include "reporting/Usage.h"

namespace velmora::app {

// The usage recorder as the program runs it.
std::unique_ptr<Usage> makeUsage(UserDefaults& defaults, std::string version);

}  // namespace velmora::app
