#pragma once

#include <source_location>
#include <string_view>

namespace velmora {

// Stops the process with a message when a built-in invariant is broken. It is active in every
// build type: a broken invariant of the built-in tables is a programming error, never bad input.
[[noreturn]] void preconditionFailed(std::string_view what,
                                     std::source_location where = std::source_location::current());

inline void precondition(bool holds, std::string_view what,
                         std::source_location where = std::source_location::current()) {
  if (!holds) {
    preconditionFailed(what, where);
  }
}

}  // namespace velmora
