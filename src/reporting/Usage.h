#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/OfficeApp.h"
#include "platform/Http.h"
#include "platform/Task.h"
#include "platform/UserDefaults.h"
#include "reporting/UsageJson.h"
#include "reporting/UsageReport.h"

namespace velmora {

// The anonymous usage recorder: daily counts, the install id and the queue of reports sent to the
// maker's server. It keeps no state of its own but the flag of a running send: every operation
// reads what it needs from the user defaults and writes back at once. Main thread only.
class Usage {
 public:
  using Uses = UsageUses;
  using Report = UsageReport;
  using Event = UsageEvent;
  using Refusal = UsageRefusal;
  using Time = std::chrono::system_clock::time_point;

  // How a run ends.
  enum class Ending {
    quit,        // an ordinary quit
    shutdown,    // the system powers off
    terminated,  // the process received SIGTERM
    relaunch,    // the updater relaunches the program: no end event
  };

  struct SystemVersions {
    std::string macOS;
    std::string office;  // the installed Office applications' versions joined with ", "
  };
  // The exception of this program's newest crash after the date, when there was such a crash.
  using CrashException = std::function<std::optional<std::string>(Time)>;
  // Whether a hang of this program was reported after the date.
  using HangReported = std::function<bool(Time)>;
  // Delivers one report to the server; true when delivered.
  using Post = std::function<Task<bool>(Report)>;

  Usage(UserDefaults& defaults, std::string version, std::function<SystemVersions()> systemVersions,
        CrashException crashException, HangReported hangReported, Post post);
  Usage(const Usage&) = delete;
  Usage& operator=(const Usage&) = delete;

  // The program's one recorder, made on first use by the maker given to makeSharedWith() (the
  // program gives one at start that builds it from the standard user defaults, the bundle's
  // version, Feedback's versions, the crash lookups and post() to Config::service()).
  static Usage& shared();
  static void makeSharedWith(std::function<std::unique_ptr<Usage>()> make);

  // Whether usage is recorded and sent ("sendsUsage"; on unless it holds false or 0).
  bool isOn() const;
  // Switching off also empties the queue, the counts and the days' permission states; the
  // install id and the run flags stay.
  void setOn(bool on);

  // The counts of each day.
  DayUses uses() const;
  void setUses(const DayUses& uses);

  // Reports waiting to be sent, oldest first.
  std::vector<Report> queue() const;
  void setQueue(const std::vector<Report>& queue);

  // The four counting operations; each counts one event for the day of `now` while recording is
  // on and notes the day's permission state.
  void tappedOption(bool permissionOn, Time now);
  void usedSequence(OfficeApp app, Time now);
  void abandonedSequence(Time now);
  void usedControlKey(Time now);

  // Sends queued reports, oldest first, until the queue is empty, recording is off or a report is
  // not delivered. Suspends while a request runs; a call while a drain runs returns at once and
  // that drain goes on with what was queued meanwhile. The recorder must outlive the drain.
  Task<void> send();
  bool isSending() const { return isSending_; }

  // Delivers one report: its JSON posted to "usage" under the service address; true when the
  // server answered 204 or 400. A service text that is not an https address delivers nothing.
  static Task<bool> post(Report report, Http& http, std::string service,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Queues the report that the program refused to run, while recording is on. Does not send.
  void refused(Refusal reason);

  // The run's lifecycle, called by the shell on the main thread.
  //
  // The start of a run: queues a report on the previous run first when it never recorded its end
  // (crashed, hung or ended badly), then "started", then the used reports of finished days.
  void launched(Time now);
  // The heartbeat: notes the time and the permission state, whether recording is on or off.
  void stillAlive(bool permissionOn, Time now);
  // The hourly check: reports finished days, and queues "running" at the first check of each
  // calendar day.
  void checkStillRunning(Time now);
  // The end of the run: queues its end event (none for a relaunch) and today's counts so far.
  // Once a run has recorded its end, a second end does nothing.
  void ended(Ending ending, Time now);
  // Whether to ask, on this quit, what made the user quit: once per install, in the first week.
  bool asksWhyQuit(Time firstLaunch, Time now);

  // Called with each report as it joins the queue, so that a program can show what it reports.
  std::function<void(const Report&)> onQueued;

  static constexpr std::size_t queueLimit = 50;
  // The longest run time a report gives: 365 days.
  static constexpr std::int64_t longestRanSeconds = 31'536'000;
  // The days whose counts are kept at once: today, and the day before until the hourly check
  // reports it (a clock or time zone moved by more than a day within the hour makes more).
  static constexpr std::size_t daysCounted = 2;

  // Every key of the recorder with the largest value it writes there: the queue at its limit, each
  // report with every field its longest (the counters at their widest, the install id the
  // recorder makes, the version texts as given), and the counts and permission states of
  // daysCounted days. For the store to keep room for them.
  static PropertyDictionary settingsAtLargest(const std::string& version,
                                              const SystemVersions& versions);

 private:
  std::string install();
  Report report(Event event);
  void enqueue(Report report);
  void record(Event event, Time now);
  void recordBadEnding();
  std::optional<std::int64_t> ranSeconds(Time launched) const;
  void reportFinishedDays(Time now);
  void enqueueUses(const std::string& day, const Uses& dayUses);
  void count(Time now, bool permissionOn, std::int64_t Uses::*counter);
  PropertyDictionary permissions() const;
  void storeJson(std::string_view key, const std::function<std::string()>& encode);

  UserDefaults& defaults_;
  std::string version_;
  std::function<SystemVersions()> systemVersions_;
  CrashException crashException_;
  HangReported hangReported_;
  Post post_;
  bool isSending_ = false;
};

}  // namespace velmora
