#include "reporting/DayKey.h"

#include <cstdio>
#include <ctime>

namespace velmora {

std::string dayKey(std::chrono::system_clock::time_point moment) {
  auto seconds = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
  tzset();  // the time zone may have changed since the last key
  std::tm local{};
  localtime_r(&seconds, &local);
  char key[32];
  std::snprintf(key, sizeof key, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return key;
}

}  // namespace velmora
