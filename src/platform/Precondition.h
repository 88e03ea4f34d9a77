#pragma once

#include <string_view>

namespace velmora {

// Where a precondition was stated. clang 14 cannot make a std::source_location with the standard
// library of g++ 12 (which the fuzz builds use), so the place is taken with the builtins both
// compilers have.
struct SourcePlace {
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return {file, line};
  }
  const char* file;
  unsigned line;
};

// Stops the process with a message when a built-in invariant is broken. It is active in every
// build type: a broken invariant of the built-in tables is a programming error, never bad input.
[[noreturn]] void preconditionFailed(std::string_view what,
                                     SourcePlace where = SourcePlace::current());

inline void precondition(bool holds, std::string_view what,
                         SourcePlace where = SourcePlace::current()) {
  if (!holds) {
    preconditionFailed(what, where);
  }
}

}  // namespace velmora
