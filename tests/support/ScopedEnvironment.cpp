/*
 * Sets or unsets an environment variable for a scope, then puts back the earlier value, or its
 * absence, when the scope ends.
 */
#include "support/ScopedEnvironment.h"

#include <stdlib.h>

namespace velmora::testing {
namespace {

// tzset runs after each change, so a change to TZ reaches the C library's local time functions.
void put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
  ::tzset();
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // previous_ stays empty when the variable was unset, so the destructor unsets it again.
  if (const char* old = ::getenv(name_.c_str())) {
    previous_ = old;
  }
  put(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  put(name_, previous_);
}

}  // namespace velmora::testing
