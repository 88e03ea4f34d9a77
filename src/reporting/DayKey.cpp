#include "reporting/DayKey.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <memory>

#include "platform/UserTimeZone.h"

namespace velmora {
namespace {

// The user's chosen zone, else the host's. A name ICU does not know counts as GMT, as it does for
// the host's zone.
std::unique_ptr<icu::TimeZone> currentZone() {
  if (auto name = userTimeZone()) {
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*name)));
  }
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

UDate icuDate(std::chrono::system_clock::time_point moment) {
  // Milliseconds rounded down, so that the last instant of a day stays in it.
  return static_cast<UDate>(
      std::chrono::floor<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

}  // namespace

std::string dayKey(std::chrono::system_clock::time_point moment) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(currentZone().release(), status);
  calendar.setTime(icuDate(moment), status);
  const int year = calendar.get(UCAL_EXTENDED_YEAR, status);
  const int month = calendar.get(UCAL_MONTH, status) + 1;
  const int day = calendar.get(UCAL_DATE, status);
  char key[32];
  std::snprintf(key, sizeof key, "%04d-%02d-%02d", year, month, day);
  return key;
}

bool sameCalendarDay(std::chrono::system_clock::time_point a,
                     std::chrono::system_clock::time_point b) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(currentZone().release(), status));
  if (U_FAILURE(status)) {
    return dayKey(a) == dayKey(b);
  }
  // The Julian day number counts local days alike in every calendar of the user's choice.
  calendar->setTime(icuDate(a), status);
  const int dayOfA = calendar->get(UCAL_JULIAN_DAY, status);
  calendar->setTime(icuDate(b), status);
  const int dayOfB = calendar->get(UCAL_JULIAN_DAY, status);
  return U_SUCCESS(status) && dayOfA == dayOfB;
}

}  // namespace velmora
