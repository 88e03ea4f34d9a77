/*
 * Implements the usage recorder over UserDefaults: each call reads the stored counts, permission
 * states, install id or queue, changes them and writes them straight back, so only the sending
 * flag lives in the object. Counting goes through count(), which raises one counter of the day's
 * Uses and notes the day's permission state. Reports are built by report(), added by enqueue() and
 * drained by send() through the injected Post. Counts and queue are stored as JSON data through
 * storeJson(), and a value that cannot be read back is taken as empty.
 */
#include "reporting/Usage.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <random>

#include "platform/Precondition.h"
#include "platform/WebAddress.h"
#include "reporting/CrashReport.h"
#include "reporting/DayKey.h"
#include "reporting/UsageKeys.h"

namespace velmora {
namespace {

// Holds the maker that shared() calls on first use; a function-local static is constructed on
// first use, whatever the order of static initialisation.
std::function<std::unique_ptr<Usage>()>& sharedMaker() {
  static std::function<std::unique_ptr<Usage>()> make;
  return make;
}

// A random RFC 4122 version-4 UUID in its 36-character lower-case form.
std::string newInstallId() {
  // Each of the 16 bytes takes the low eight bits of one draw; the version and variant bits are
  // then forced, leaving 122 random bits.
  std::random_device entropy;
  std::uint8_t bytes[16];
  for (auto& byte : bytes) {
    byte = static_cast<std::uint8_t>(entropy() & 0xff);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  constexpr char digits[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    // A dash before bytes 4, 6, 8 and 10 gives the 8-4-4-4-12 grouping: 32 hex digits and 4 dashes
    // make 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      id += '-';
    }
    id += digits[bytes[i] >> 4];
    id += digits[bytes[i] & 0x0f];
  }
  return id;
}

std::string decimalText(double number) {
  char text[32];
  // With no format, to_chars writes the shortest text that reads back as the same double, e.g.
  // 42.5 gives "42.5".
  auto end = std::to_chars(std::begin(text), std::end(text), number).ptr;
  return std::string(text, end);
}

std::string textOf(const PropertyData& data) {
  return std::string(data.begin(), data.end());
}

PropertyData dataOf(const std::string& text) {
  return PropertyData(text.begin(), text.end());
}

// The one whose text in a report is the longest.
template <typename Value>
Value withLongestText(std::initializer_list<Value> values) {
  // max_element returns the first of equally long texts, so a tie goes to the earlier value in the
  // list.
  return *std::max_element(values.begin(), values.end(), [](Value shorter, Value longer) {
    return text(shorter).size() < text(longer).size();
  });
}

void raise(std::int64_t& counter) {
  // Incrementing a signed value at its maximum would be undefined behaviour, hence the check.
  if (counter < std::numeric_limits<std::int64_t>::max()) {
    ++counter;  // a counter read back at its maximum stays there
  }
}

}  // namespace

Usage::Usage(UserDefaults& defaults, std::string version,
             std::function<SystemVersions()> systemVersions, CrashException crashException,
             HangReported hangReported, Post post)
    : defaults_(defaults),
      version_(std::move(version)),
      systemVersions_(std::move(systemVersions)),
      crashException_(std::move(crashException)),
      hangReported_(std::move(hangReported)),
      post_(std::move(post)) {}

Usage& Usage::shared() {
  static const std::unique_ptr<Usage> instance = [] {
    // The lambda runs once, on the first call: a maker given later changes nothing, and a call
    // before any maker stops at the precondition.
    precondition(static_cast<bool>(sharedMaker()), "the program says how to make Usage.shared");
    return sharedMaker()();
  }();
  return *instance;
}

void Usage::makeSharedWith(std::function<std::unique_ptr<Usage>()> make) {
  sharedMaker() = std::move(make);
}

bool Usage::isOn() const {
  auto stored = defaults_.object(usageKeys::sendsUsage);
  if (!stored) {
    return true;
  }
  if (auto* truth = std::get_if<bool>(&stored->value)) {
    return *truth;
  }
  // Only an integer or double equal to 0 turns recording off; 1 or 0.5 read as on, and so does a
  // value of another type, such as a text.
  if (auto* number = std::get_if<std::int64_t>(&stored->value); number && *number == 0) {
    return false;
  }
  if (auto* number = std::get_if<double>(&stored->value); number && *number == 0) {
    return false;
  }
  return true;
}

void Usage::setOn(bool on) {
  defaults_.set(usageKeys::sendsUsage, {on});
  // Switching off discards what was recorded but not sent, so nothing collected while on can be
  // sent after switching back on.
  if (!on) {
    setQueue({});
    setUses({});
    defaults_.set(usageKeys::permission, {PropertyDictionary{}});
  }
}

std::string Usage::install() {
  // A stored id of another type is turned into text, not replaced: an integer 42 gives "42". No
  // value or any other type gets a new id, stored so later calls return the same one.
  if (auto stored = defaults_.object(usageKeys::install)) {
    if (auto* text = std::get_if<std::string>(&stored->value)) {
      return *text;
    }
    if (auto* number = std::get_if<std::int64_t>(&stored->value)) {
      return std::to_string(*number);
    }
    if (auto* number = std::get_if<double>(&stored->value)) {
      return decimalText(*number);
    }
  }
  std::string id = newInstallId();
  defaults_.set(usageKeys::install, {id});
  return id;
}

DayUses Usage::uses() const {
  auto data = defaults_.data(usageKeys::uses);
  if (!data) {
    return {};
  }
  // Missing and unreadable data both read as no counts, so a damaged entry is overwritten by the
  // next setUses().
  return decodedUses(textOf(*data)).value_or(DayUses{});
}

void Usage::setUses(const DayUses& uses) {
  storeJson(usageKeys::uses, [&uses] { return usesJson(uses); });
}

std::vector<Usage::Report> Usage::queue() const {
  auto data = defaults_.data(usageKeys::queue);
  if (!data) {
    return {};
  }
  auto queue = decodedQueue(textOf(*data)).value_or(std::vector<Report>{});
  // A queue stored longer (by an earlier version, say) reads as its newest reports only.
  if (queue.size() > queueLimit) {
    queue.erase(queue.begin(), queue.end() - static_cast<std::ptrdiff_t>(queueLimit));
  }
  for (auto& report : queue) {
    // A used report stored with no permission state reads as permission on; one stored with false
    // keeps false.
    if (report.event == Event::used && !report.permissionOn) {
      report.permissionOn = true;
    }
  }
  return queue;
}

void Usage::setQueue(const std::vector<Report>& queue) {
  storeJson(usageKeys::queue, [&queue] { return queueJson(queue); });
}

// An encoder that throws removes the key, which the readers then take as empty.
void Usage::storeJson(std::string_view key, const std::function<std::string()>& encode) {
  std::optional<std::string> json;
  try {
    json = encode();
  } catch (...) {
    json.reset();  // the key goes rather than keep a value that no longer holds
  }
  if (json) {
    defaults_.set(key, {dataOf(*json)});
  } else {
    defaults_.remove(key);
  }
}

PropertyDictionary Usage::permissions() const {
  auto stored = defaults_.dictionary(usageKeys::permission);
  if (!stored) {
    return {};
  }
  // One value that is not a bool empties the whole dictionary.
  for (const auto& [day, value] : *stored) {
    if (!std::holds_alternative<bool>(value.value)) {
      return {};
    }
  }
  return *stored;
}

void Usage::count(Time now, bool permissionOn, std::int64_t Uses::*counter) {
  if (!isOn()) {
    return;
  }
  std::string day = dayKey(now);
  DayUses counts = uses();
  // counts[day] creates the day's entry when it is new; counter names the Uses member to raise.
  raise(counts[day].*counter);
  setUses(counts);
  PropertyDictionary permission = permissions();
  // The latest call overwrites the day's permission state.
  permission.insert_or_assign(day, PropertyValue{permissionOn});
  defaults_.set(usageKeys::permission, {std::move(permission)});
}

void Usage::tappedOption(bool permissionOn, Time now) {
  count(now, permissionOn, &Uses::optionTaps);
}

void Usage::usedSequence(OfficeApp app, Time now) {
  // Each case returns; a value not listed counts nothing.
  switch (app) {
    case OfficeApp::excel:
      return count(now, true, &Uses::excel);
    case OfficeApp::word:
      return count(now, true, &Uses::word);
    case OfficeApp::powerPoint:
      return count(now, true, &Uses::powerPoint);
  }
}

void Usage::abandonedSequence(Time now) {
  count(now, true, &Uses::abandonedSequences);
}

void Usage::usedControlKey(Time now) {
  count(now, true, &Uses::controlKeys);
}

Usage::Report Usage::report(Event event) {
  Report made;
  made.install = install();
  made.version = version_;
  made.event = event;
  return made;
}

void Usage::enqueue(Report report) {
  auto reports = queue();
  reports.push_back(report);
  // Past the limit the oldest go: with 50 queued, a 51st drops the first. onQueued sees the report
  // only after it is stored.
  if (reports.size() > queueLimit) {
    reports.erase(reports.begin(), reports.end() - static_cast<std::ptrdiff_t>(queueLimit));
  }
  setQueue(reports);
  if (onQueued) {
    onQueued(report);
  }
}

void Usage::refused(Refusal reason) {
  if (!isOn()) {
    return;
  }
  Report refusal = report(Event::refused);
  refusal.reason = reason;
  enqueue(std::move(refusal));
}

Task<void> Usage::send() {
  if (isSending_) {
    co_return;
  }
  // The loop leaves only by break, so the flag is cleared after the drain.
  isSending_ = true;
  while (isOn()) {
    auto reports = queue();
    if (reports.empty()) {
      break;
    }
    Report first = reports.front();
    // A failed delivery stops the drain and leaves the report first for the next send().
    bool delivered = co_await post_(first);
    if (!delivered) {
      break;
    }
    // The queue may have changed while the request ran: remove the report only if it still
    // stands first.
    reports = queue();
    // E.g. when setOn(false) emptied the queue during the request, nothing is removed.
    if (!reports.empty() && reports.front() == first) {
      reports.erase(reports.begin());
      setQueue(reports);
    }
  }
  isSending_ = false;
}

PropertyDictionary Usage::settingsAtLargest(const std::string& version,
                                            const SystemVersions& versions) {
  // The smallest int64 has the longest decimal text, 20 characters with its minus sign.
  constexpr std::int64_t widest = std::numeric_limits<std::int64_t>::min();
  const Uses counts{widest, widest, widest, widest, widest, widest};
  DayUses days;
  PropertyDictionary permission;
  for (std::size_t day = 0; day < daysCounted; ++day) {
    // Keys come from days 0, 1, … after the clock's epoch, one per counted day.
    const std::string key = dayKey(Time{} + std::chrono::days(static_cast<int>(day)));
    days.emplace(key, counts);
    permission.emplace(key, PropertyValue{false});
  }
  Report largest;
  largest.install = newInstallId();
  largest.version = version;
  largest.event = withLongestText({Event::started, Event::running, Event::quit, Event::shutdown,
                                   Event::terminated, Event::used, Event::crashed, Event::hung,
                                   Event::refused, Event::endedBadly});
  largest.day = days.begin()->first;
  largest.uses = counts;
  largest.permissionOn = false;
  largest.macOS = versions.macOS;
  largest.office = versions.office;
  largest.exception = std::string(CrashReport::longestException, 'X');
  largest.ranSeconds = longestRanSeconds;
  largest.reason =
      withLongestText({Refusal::anotherCopy, Refusal::diskImage, Refusal::translocated});
  const Time moment{};
  return {
      {std::string(usageKeys::sendsUsage), {false}},
      {std::string(usageKeys::install), {largest.install}},
      {std::string(usageKeys::uses), {dataOf(usesJson(days))}},
      {std::string(usageKeys::permission), {std::move(permission)}},
      {std::string(usageKeys::queue),
       {dataOf(queueJson(std::vector<Report>(queueLimit, largest)))}},
      {std::string(usageKeys::running), {false}},
      {std::string(usageKeys::launched), {moment}},
      {std::string(usageKeys::alive), {moment}},
      {std::string(usageKeys::alivePermission), {false}},
      {std::string(usageKeys::lastRunning), {moment}},
      {std::string(usageKeys::askedWhyQuit), {false}},
  };
}

Task<bool> Usage::post(Report report, Http& http, std::string service,
                       std::chrono::milliseconds timeout) {
  if (!isHttpsAddress(service)) {
    co_return false;
  }
  HttpPost request{appendingPathComponent(service, "usage"), reportJson(report), timeout};
  HttpStatus status = co_await posting(http, std::move(request));
  // A 400 also counts as delivered, so send() drops a report the server rejects instead of
  // stopping at it on every drain.
  co_return status == 204 || status == 400;
}

}  // namespace velmora
