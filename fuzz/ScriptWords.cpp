// The program's script: every line is split into its action, and the words of the rest are read
// as the program reads them (a duration, a modifier, a named key).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/ScriptWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (velmora::app::nextAction(script, line)) {
    const velmora::app::ScriptAction action = velmora::app::actionOf(line);
    (void)velmora::app::durationNamed(action.what);
    (void)velmora::app::modifierNamed(action.what);
    (void)velmora::app::keyNamed(action.what);
    const std::string first = action.what.substr(0, action.what.find(' '));
    (void)velmora::app::durationNamed(
        action.what.substr(first.size() + (first.size() < action.what.size())));
  }
  return 0;
}
