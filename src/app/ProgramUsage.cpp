#include "app/ProgramUsage.h"

namespace velmora::app {
namespace {

// The program's own reports go nowhere yet: every report is "not delivered" and stays queued.
Task<bool> deliverNothing(Usage::Report) {
  co_return false;
}

}  // namespace

std::unique_ptr<Usage> makeUsage(UserDefaults& defaults, std::string version) {
  return std::make_unique<Usage>(
      defaults, std::move(version),
      [] {
        return Usage::SystemVersions{"14.5", "16.86"};
      },
      [](Usage::Time) { return std::nullopt; }, [](Usage::Time) { return false; }, deliverNothing);
}

}  // namespace velmora::app
