#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "desktop/sim/FixtureDesk.h"
#include "desktop/sim/SimulatedApplication.h"
#include "platform/Clock.h"

namespace velmora::desktop {

struct LoadedApplication {
  std::shared_ptr<SimulatedApplication> application;  // null when the fixture is malformed
  std::string error;                                  // what is wrong with it, and where
};

// Makes simulated applications from fixtures: JSON (format in tests/fixtures/README.md) or the
// compact text form of TreeText. A fixture is checked whole before anything is made: unknown
// keys, values of the wrong type, unknown or duplicate ids and behaviours that cannot work are
// errors, and so are elements nested deeper than maximumDepth and waits beyond a day.
class ApplicationFixture {
 public:
  static constexpr ProcessId defaultPid = 100;
  // Deeper trees are refused: every walk over the tree goes one call deeper per level.
  static constexpr std::size_t maximumDepth = 200;

  static LoadedApplication fromJson(const nlohmann::json& fixture, Clock& clock);
  // A fixture already read, such as a generated example window: only what a fixture's own
  // elements can get wrong between them (ids used twice or unknown, behaviours that cannot work)
  // is checked.
  static LoadedApplication fromDesk(FixtureDesk desk, Clock& clock);
  // The same for a generated window, made only when something first reads the application; a
  // generator that makes an unsound fixture is a fault of the program.
  static LoadedApplication fromDeskWhenUsed(RunningApplication process,
                                            std::function<FixtureDesk()> makeDesk, Clock& clock);
  // The JSON form of a fixture already read, for fromJson.
  static nlohmann::json toJson(const FixtureDesk& desk);
  static LoadedApplication fromText(std::string_view text, Clock& clock);
  // A ".json" file, or a file in the text form.
  static LoadedApplication fromFile(const std::filesystem::path& path, Clock& clock);
};

}  // namespace velmora::desktop
