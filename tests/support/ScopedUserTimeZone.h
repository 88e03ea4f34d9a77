#pragma once

#include <optional>
#include <string>

#include "platform/UserTimeZone.h"

namespace velmora::testing {

// Chooses the user's time zone for the life of the object, then puts back the one before.
class ScopedUserTimeZone {
 public:
  explicit ScopedUserTimeZone(std::optional<std::string> name) : previous_(userTimeZone()) {
    setUserTimeZone(std::move(name));
  }
  ~ScopedUserTimeZone() { setUserTimeZone(previous_); }
  ScopedUserTimeZone(const ScopedUserTimeZone&) = delete;
  ScopedUserTimeZone& operator=(const ScopedUserTimeZone&) = delete;

  void moveTo(std::optional<std::string> name) { setUserTimeZone(std::move(name)); }

 private:
  std::optional<std::string> previous_;
};

}  // namespace velmora::testing
