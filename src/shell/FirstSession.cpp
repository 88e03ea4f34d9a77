/*
 * Tracks the first day after the first launch in four user-default keys. begin stores the start
 * date, sequenceStarted counts starts and reports once when help is due, sequenceRan counts
 * completed sequences, and didNotWork reads both. Each question goes back to the store through
 * start and count, so the defaults hold all the state. shared builds the one instance lazily from
 * the maker that makeSharedWith must have stored first.
 */
#include "shell/FirstSession.h"

#include <limits>

#include "platform/Precondition.h"

namespace velmora {

namespace {

constexpr const char* startKey = "firstSessionStart";
constexpr const char* runsKey = "firstSessionRuns";
constexpr const char* startsKey = "firstSessionStarts";
constexpr const char* helpShownKey = "firstSessionHelpShown";

std::function<std::unique_ptr<FirstSession>()>& sharedMaker() {
  static std::function<std::unique_ptr<FirstSession>()> make;
  return make;
}

}  // namespace

FirstSession& FirstSession::shared() {
  // Built at the first call from the stored maker; a later makeSharedWith no longer changes the
  // instance.
  static const std::unique_ptr<FirstSession> instance = [] {
    precondition(static_cast<bool>(sharedMaker()),
                 "the program says how to make FirstSession.shared");
    return sharedMaker()();
  }();
  return *instance;
}

void FirstSession::makeSharedWith(std::function<std::unique_ptr<FirstSession>()> make) {
  sharedMaker() = std::move(make);
}

void FirstSession::begin(Time now) {
  defaults_.set(startKey, PropertyValue{PropertyDate{now}});
}

bool FirstSession::sequenceStarted(Time now) {
  // Nothing is counted once the first day is over, a sequence has completed or the help was
  // offered, so the help can come at most once.
  if (!isFirstDay(now) || count(runsKey) != 0 || defaults_.boolean(helpShownKey).value_or(false)) {
    return false;
  }
  addOne(startsKey);
  // Starts count 1, 2, 3: the first two return false; at the third, 3 < 3 fails, so the help flag
  // is set and true returned.
  if (count(startsKey) < startsBeforeHelp) {
    return false;
  }
  defaults_.set(helpShownKey, PropertyValue{true});
  return true;
}

bool FirstSession::sequenceRan() {
  // Without a stored start date nothing is counted, so runs before begin() leave no trace.
  if (!start()) {
    return false;
  }
  addOne(runsKey);
  // Only the step from 0 to 1 returns true; later runs keep counting and return false.
  return count(runsKey) == 1;
}

bool FirstSession::didNotWork(Time now) const {
  return isFirstDay(now) && count(runsKey) < runsThatWorked;
}

PropertyDictionary FirstSession::settingsAtLargest() {
  return {{startKey, {PropertyDate{}}},
          {runsKey, {std::int64_t{0}}},
          {startsKey, {std::int64_t{0}}},
          {helpShownKey, {false}}};
}

std::optional<FirstSession::Time> FirstSession::start() const {
  return defaults_.date(startKey);
}

bool FirstSession::isFirstDay(Time now) const {
  const auto begun = start();
  // For a start at T, T + 86399 s is still the first day and T + 86400 s is not; with no stored
  // start, no moment is.
  return begun && now < *begun + firstDay;
}

std::int64_t FirstSession::count(const char* key) const {
  return defaults_.integer(key).value_or(0);
}

void FirstSession::addOne(const char* key) {
  // A stored count at the largest integer stays there rather than overflowing.
  const std::int64_t counted = count(key);
  defaults_.set(key, PropertyValue{counted < std::numeric_limits<std::int64_t>::max() ? counted + 1
                                                                                      : counted});
}

}  // namespace velmora
