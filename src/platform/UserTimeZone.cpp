/*
 * Keeps the chosen zone name in a function-local static behind one mutex, so every read returns a
 * whole copy and every set replaces it whole.
 */
#include "platform/UserTimeZone.h"

#include <mutex>

namespace velmora {
namespace {

std::mutex& zoneMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string>& chosenZone() {
  static std::optional<std::string> zone;
  return zone;
}

}  // namespace

std::optional<std::string> userTimeZone() {
  std::lock_guard lock(zoneMutex());
  return chosenZone();
}

void setUserTimeZone(std::optional<std::string> name) {
  std::lock_guard lock(zoneMutex());
  chosenZone() = std::move(name);
}

}  // namespace velmora
