/*
 * Maps each usage event and refusal reason to the text that stands for it in a report, and back
 * again. Both directions scan the same constant tables, so a value and its text are kept together
 * in one place. A value missing from a table gives an empty text, and an unknown text gives no
 * value.
 */
#include "reporting/UsageReport.h"

#include <array>
#include <utility>

namespace velmora {
namespace {

// The count in the array's type must equal the number of pairs listed, so adding an event means
// changing both.
constexpr std::array<std::pair<UsageEvent, std::string_view>, 10> eventTexts{{
    {UsageEvent::started, "started"},
    {UsageEvent::running, "running"},
    {UsageEvent::quit, "quit"},
    {UsageEvent::shutdown, "shutdown"},
    {UsageEvent::terminated, "terminated"},
    {UsageEvent::used, "used"},
    {UsageEvent::crashed, "crashed"},
    {UsageEvent::hung, "hung"},
    {UsageEvent::refused, "refused"},
    {UsageEvent::endedBadly, "ended-badly"},
}};

constexpr std::array<std::pair<UsageRefusal, std::string_view>, 3> refusalTexts{{
    {UsageRefusal::anotherCopy, "another-copy"},
    {UsageRefusal::diskImage, "disk-image"},
    {UsageRefusal::translocated, "translocated"},
}};

// A linear scan, which is cheap for ten pairs; a value that has no entry gives an empty view, not
// an error.
template <typename Value, std::size_t count>
std::string_view textOf(const std::array<std::pair<Value, std::string_view>, count>& table,
                        Value value) {
  for (const auto& [candidate, text] : table) {
    if (candidate == value) {
      return text;
    }
  }
  return {};
}

// Texts must match exactly, so "ended-badly" gives endedBadly while "endedBadly" gives nullopt.
template <typename Value, std::size_t count>
std::optional<Value> valueOf(const std::array<std::pair<Value, std::string_view>, count>& table,
                             std::string_view text) {
  for (const auto& [value, candidate] : table) {
    if (candidate == text) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view text(UsageEvent event) {
  return textOf(eventTexts, event);
}
std::string_view text(UsageRefusal refusal) {
  return textOf(refusalTexts, refusal);
}
std::optional<UsageEvent> usageEvent(std::string_view text) {
  return valueOf(eventTexts, text);
}
std::optional<UsageRefusal> usageRefusal(std::string_view text) {
  return valueOf(refusalTexts, text);
}

}  // namespace velmora
