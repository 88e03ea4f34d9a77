// The run's lifecycle: launch, heartbeat, hourly check and end, and the reports made from them.
#include <algorithm>
#include <cstdint>

#include "reporting/DayKey.h"
#include "reporting/Usage.h"
#include "reporting/UsageKeys.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// The time from one moment to a later one, in nanoseconds. Stored dates may lie anywhere the
// clock can count, so the difference is taken without overflow.
std::uint64_t nanosecondsFrom(Usage::Time earlier, Usage::Time later) {
  return static_cast<std::uint64_t>(later.time_since_epoch().count()) -
         static_cast<std::uint64_t>(earlier.time_since_epoch().count());
}

constexpr std::uint64_t nanosecondsIn(std::chrono::seconds span) {
  return static_cast<std::uint64_t>(std::chrono::nanoseconds(span).count());
}

}  // namespace

void Usage::launched(Time now) {
  // The previous run's flags are read before this run replaces them.
  if (defaults_.boolean(usageKeys::running) == true) {
    recordBadEnding();
  }
  defaults_.set(usageKeys::running, {true});
  defaults_.set(usageKeys::launched, {now});
  defaults_.remove(usageKeys::alive);
  record(Event::started, now);
  reportFinishedDays(now);
}

void Usage::stillAlive(bool permissionOn, Time now) {
  defaults_.set(usageKeys::alive, {now});
  defaults_.set(usageKeys::alivePermission, {permissionOn});
}

void Usage::checkStillRunning(Time now) {
  reportFinishedDays(now);
  const auto lastRunning = defaults_.date(usageKeys::lastRunning);
  if (!lastRunning || !sameCalendarDay(*lastRunning, now)) {
    record(Event::running, now);
  }
}

void Usage::ended(Ending ending, Time now) {
  // A run's end is recorded once: a second request to terminate finds the run over already.
  if (defaults_.boolean(usageKeys::running) == false) {
    return;
  }
  defaults_.set(usageKeys::running, {false});
  switch (ending) {
    case Ending::quit:
      record(Event::quit, now);
      break;
    case Ending::shutdown:
      record(Event::shutdown, now);
      break;
    case Ending::terminated:
      record(Event::terminated, now);
      break;
    case Ending::relaunch:
      break;
  }
  // Today's counts stay: the day is reported again, with its final totals, once it is over.
  const std::string today = dayKey(now);
  const DayUses counts = uses();
  if (const auto found = counts.find(today); found != counts.end()) {
    enqueueUses(today, found->second);
  }
}

bool Usage::asksWhyQuit(Time firstLaunch, Time now) {
  static constexpr auto firstWeek = std::chrono::seconds(604'800);
  const bool inFirstWeek =
      now < firstLaunch || nanosecondsFrom(firstLaunch, now) < nanosecondsIn(firstWeek);
  if (!inFirstWeek || defaults_.boolean(usageKeys::askedWhyQuit) == true) {
    return false;
  }
  defaults_.set(usageKeys::askedWhyQuit, {true});
  return true;
}

void Usage::record(Event event, Time now) {
  if (!isOn()) {
    return;
  }
  enqueue(report(event));
  if (event == Event::running) {
    defaults_.set(usageKeys::lastRunning, {now});
  }
}

void Usage::recordBadEnding() {
  if (!isOn()) {
    return;
  }
  const SystemVersions versions = systemVersions_();
  const auto launched = defaults_.date(usageKeys::launched);
  Event event = Event::endedBadly;
  std::optional<std::string> exception;
  if (launched) {
    exception = crashException_(*launched);
    if (exception) {
      event = Event::crashed;
    } else if (hangReported_(*launched)) {
      event = Event::hung;
    }
  }
  Report badEnding = report(event);
  badEnding.macOS = versions.macOS;
  badEnding.office = versions.office;
  badEnding.exception = std::move(exception);
  if (launched) {
    badEnding.ranSeconds = ranSeconds(*launched);
    if (badEnding.ranSeconds) {
      badEnding.permissionOn = defaults_.boolean(usageKeys::alivePermission).value_or(false);
    }
  }
  enqueue(std::move(badEnding));
}

// The seconds from the launch to the run's last heartbeat, when it had one.
std::optional<std::int64_t> Usage::ranSeconds(Time launched) const {
  const auto alive = defaults_.date(usageKeys::alive);
  if (!alive || *alive < launched) {
    return std::nullopt;
  }
  const std::uint64_t whole = nanosecondsFrom(launched, *alive) / nanosecondsIn(1s);
  return static_cast<std::int64_t>(
      std::min<std::uint64_t>(whole, static_cast<std::uint64_t>(longestRanSeconds)));
}

void Usage::reportFinishedDays(Time now) {
  DayUses counts = uses();
  const std::string today = dayKey(now);
  // Days later than today, after the clock or the time zone moved back, are over too.
  for (auto day = counts.begin(); day != counts.end();) {
    if (day->first == today) {
      ++day;
      continue;
    }
    enqueueUses(day->first, day->second);
    PropertyDictionary permission = permissions();
    permission.erase(day->first);
    defaults_.set(usageKeys::permission, {std::move(permission)});
    day = counts.erase(day);
  }
  setUses(counts);
}

void Usage::enqueueUses(const std::string& day, const Uses& dayUses) {
  auto reports = queue();
  std::erase_if(reports, [&day](const Report& queued) {
    return queued.event == Event::used && queued.day == day;
  });
  setQueue(reports);
  const PropertyDictionary permission = permissions();
  const auto dayPermission = permission.find(day);
  Report used = report(Event::used);
  used.day = day;
  used.uses = dayUses;
  used.permissionOn =
      dayPermission == permission.end() ? true : std::get<bool>(dayPermission->second.value);
  enqueue(std::move(used));
}

}  // namespace velmora
