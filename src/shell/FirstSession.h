#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/UserDefaults.h"

namespace velmora {

// The first day after the first launch, kept in four small counters of the user defaults: when
// the first-day help is due, whether a sequence was the very first that worked, and whether the
// first day went badly. Nothing is kept in memory: every question reads the store anew. Main
// thread only; the counters' read-modify-write relies on that.
class FirstSession {
 public:
  using Time = std::chrono::system_clock::time_point;

  // The first day lasts this long from the first launch.
  static constexpr std::chrono::seconds firstDay{86400};
  // Starts on the first day, with nothing completed, until the help is offered.
  static constexpr std::int64_t startsBeforeHelp = 3;
  // Fewer completed sequences than this on the first day: it did not work.
  static constexpr std::int64_t runsThatWorked = 3;

  explicit FirstSession(UserDefaults& defaults) : defaults_(defaults) {}
  FirstSession(const FirstSession&) = delete;
  FirstSession& operator=(const FirstSession&) = delete;

  // The program's one instance over the standard user defaults, made on first use by the maker
  // given to makeSharedWith().
  static FirstSession& shared();
  static void makeSharedWith(std::function<std::unique_ptr<FirstSession>()> make);

  // Stores the moment of the first launch under "firstSessionStart".
  void begin(Time now);
  // Counts a sequence start on the first day; true once, at the third start of the first day
  // while no sequence has completed: the first-day help is due now.
  bool sequenceStarted(Time now);
  // Counts a completed sequence (on any day, once there was a first launch); true when it was
  // the first.
  bool sequenceRan();
  // True while the first day lasts and fewer than three sequences completed.
  bool didNotWork(Time now) const;

  // Its four keys with the largest values it writes there, for the store to keep room for them.
  static PropertyDictionary settingsAtLargest();

 private:
  // "firstSessionStart" when it holds a date; a value of another type counts as absent.
  std::optional<Time> start() const;
  bool isFirstDay(Time now) const;
  std::int64_t count(const char* key) const;
  void addOne(const char* key);

  UserDefaults& defaults_;
};

}  // namespace velmora
