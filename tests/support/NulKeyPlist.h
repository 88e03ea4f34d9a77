#pragma once

#include <string>

namespace velmora::testing {

// A binary property list whose one dictionary key holds a NUL character ("a" and a NUL, holding
// "x"): libplist stops the process when it walks such a dictionary.
inline std::string nulKeyPlist() {
  std::string bytes = "bplist00";
  bytes += std::string("\xD1\x01\x02", 3);  // object 0 at 8: a dictionary, key 1, value 2
  bytes += std::string(
      "\x52"
      "a\0",
      3);                                      // object 1 at 11: the text "a" and a NUL
  bytes += std::string("\x51x", 2);            // object 2 at 14: the text "x"
  bytes += std::string("\x08\x0B\x0E", 3);     // the offsets, at 16
  bytes += std::string(6, '\0') + "\x01\x01";  // offsets and references one byte wide
  bytes += std::string(7, '\0') + "\x03";      // three objects
  bytes += std::string(8, '\0');               // the top object is object 0
  bytes += std::string(7, '\0') + "\x10";      // the offsets begin at 16
  return bytes;
}

}  // namespace velmora::testing
