#pragma once

#include <string>
#include <vector>

#include "engine/Level.h"

namespace velmora::testing {

// One ordered record of what a scenario did, so a test compares whole stories at once.
class EventLog {
 public:
  void add(std::string event) { events_.push_back(std::move(event)); }
  const std::vector<std::string>& events() const { return events_; }
  std::vector<std::string> take() {
    auto out = std::move(events_);
    events_.clear();
    return out;
  }

 private:
  std::vector<std::string> events_;
};

// "H@10,20 N@50,20 |typed" : the badges of one report and the letters typed.
std::string describeBadges(const std::vector<Hint>& badges, const std::string& typed);

}  // namespace velmora::testing
