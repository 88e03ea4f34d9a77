#include "app/PrintingServices.h"

namespace velmora::app {

void printBadges(const std::vector<Hint>& badges, const std::string& typed) {
  std::cout << "  " << badges.size() << " badges" << (typed.empty() ? "" : ", typed " + typed)
            << ":";
  for (std::size_t i = 0; i < badges.size(); ++i) {
    const Rect& frame = badges[i].frame;
    // Badges 0, 6, 12 and so on each begin a new indented line. The others follow after two
    // spaces.
    std::cout << (i % 6 == 0 ? "\n    " : "  ") << badges[i].keys << " at " << frame.origin.x << ","
              << frame.origin.y;
  }
  std::cout << "\n";
}

std::string nameOf(const desktop::SimulatedWorkspace& workspace, ProcessId pid) {
  for (const RunningApplication& app : workspace.runningApplications()) {
    if (app.pid == pid) {
      return app.name;
    }
  }
  return "process " + std::to_string(pid);
}

}  // namespace velmora::app
