#pragma once

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

namespace velmora::app {

// Every setting the program writes itself, with the largest value it writes there, for the
// settings store to keep room for. Version texts are taken to be of the form bundles and update
// feeds give them, three period-separated integers of up to ten digits each, or the program's own
// when that is longer; another application's or a feed's longer text takes more than this room.
PropertyDictionary programSettingsAtLargest(const Bundle& mainBundle);

}  // namespace velmora::app
