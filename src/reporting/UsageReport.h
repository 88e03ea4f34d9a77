#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One day's counters of the usage recorder.
struct UsageUses {
  std::int64_t excel = 0;               // completed sequences in Excel
  std::int64_t word = 0;                // completed sequences in Word
  std::int64_t powerPoint = 0;          // completed sequences in PowerPoint
  std::int64_t controlKeys = 0;         // Control keystrokes handed on with Command
  std::int64_t optionTaps = 0;          // Option taps
  std::int64_t abandonedSequences = 0;  // sequences that ended without completing

  bool operator==(const UsageUses&) const = default;
};

enum class UsageEvent {
  started,
  running,
  quit,
  shutdown,
  terminated,
  used,
  crashed,
  hung,
  refused,
  endedBadly,
};

// Why the program refused to run.
enum class UsageRefusal { anotherCopy, diskImage, translocated };

// The text that stands for each value in a report.
std::string_view text(UsageEvent event);
std::string_view text(UsageRefusal refusal);
std::optional<UsageEvent> usageEvent(std::string_view text);
std::optional<UsageRefusal> usageRefusal(std::string_view text);

// One usage report: three fixed fields and the optional ones its event carries.
struct UsageReport {
  std::string install;
  std::string version;
  UsageEvent event = UsageEvent::started;
  std::optional<std::string> day;
  std::optional<UsageUses> uses;
  std::optional<bool> permissionOn;
  std::optional<std::string> macOS;
  std::optional<std::string> office;
  std::optional<std::string> exception;
  std::optional<std::int64_t> ranSeconds;
  std::optional<UsageRefusal> reason;

  bool operator==(const UsageReport&) const = default;
};

}  // namespace velmora
