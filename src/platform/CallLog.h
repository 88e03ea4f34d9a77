#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmora {

// The calls made to parts of the application that only note that they were called, so that the
// program can print them and tests can see them. Main thread only.
class CallLog {
 public:
  void record(std::string call) {
    calls_.push_back(std::move(call));
    if (onCall) {
      onCall(calls_.back());
    }
  }
  const std::vector<std::string>& calls() const { return calls_; }
  bool contains(const std::string& call) const {
    for (const std::string& made : calls_) {
      if (made == call) {
        return true;
      }
    }
    return false;
  }
  void clear() { calls_.clear(); }

  std::function<void(const std::string&)> onCall;

 private:
  std::vector<std::string> calls_;
};

}  // namespace velmora
