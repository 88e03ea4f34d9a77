// The text form's reader on any bytes: no crash, no hang, no reading outside the bytes, and what it
// gives is text that reads back the same. Whether it reads what the platform reads is a table of
// cases in the tests, not a matter for fuzzing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/TextStrings.h"

namespace {

// The table as the plainest text file: every string quoted, only quotes and backslashes escaped.
// The UTF-8 mark keeps a NUL among the first bytes from reading as UTF-16.
std::string asTextFile(const velmora::StringTable& table) {
  const auto quoted = [](std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
      if (c == '"' || c == '\\') {
        out += '\\';
      }
      out += c;
    }
    return out + "\"";
  };
  std::string file = "\xEF\xBB\xBF";
  for (const auto& [key, value] : table) {
    file += quoted(key) + " = " + quoted(value) + ";\n";
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto table = velmora::desktop::readTextStrings(bytes);
  if (!table) {
    return 0;
  }
  for (const auto& [key, value] : *table) {
    if (!velmora::desktop::isValidUtf8(key) || !velmora::desktop::isValidUtf8(value)) {
      __builtin_trap();  // the reader gives text only
    }
  }
  if (velmora::desktop::readTextStrings(asTextFile(*table)) != table) {
    __builtin_trap();
  }
  return 0;
}
