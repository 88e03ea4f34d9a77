#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string_view>

#include "reporting/CrashReport.h"

// Whatever the report holds, the reader gives either nothing or an exception name of the one form
// that may leave the machine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const std::string exception = velmora::CrashReport::exceptionText(contents);
  static const std::regex allowed("EXC_[A-Z_]{1,30}( \\(SIG[A-Z]{2,8}\\))?");
  if (!exception.empty() && !std::regex_match(exception, allowed)) {
    std::abort();
  }
  return 0;
}
