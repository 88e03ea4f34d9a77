/*
 * Converts the recorder's day counts and reports to and from JSON with nlohmann::json. Writing
 * builds ordered_json, so members appear in the order set, and dumps compactly; optional report
 * fields are written only when present. Reading parses without exceptions, then walks the value
 * with helpers that throw Unreadable at the first value breaking a rule; the public decoders catch
 * it and return nothing, so one bad entry discards the whole text.
 */
#include "reporting/UsageJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace velmora {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown inside this file only, by a reader that finds a value breaking the rules.
struct Unreadable {};

std::string compact(const OrderedJson& json) {
  // Indent -1 gives no line breaks or spaces; the replace handler keeps dump() from throwing on
  // ill-formed UTF-8.
  return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

OrderedJson usesObject(const UsageUses& uses) {
  OrderedJson object = OrderedJson::object();
  object["excel"] = uses.excel;
  object["word"] = uses.word;
  object["powerPoint"] = uses.powerPoint;
  object["controlKeys"] = uses.controlKeys;
  object["optionTaps"] = uses.optionTaps;
  object["abandonedSequences"] = uses.abandonedSequences;
  return object;
}

OrderedJson reportObject(const UsageReport& report) {
  OrderedJson object = OrderedJson::object();
  object["install"] = report.install;
  object["version"] = report.version;
  object["event"] = text(report.event);
  // Empty optionals are left out, not written as null; reading takes a null member as missing.
  if (report.day) {
    object["day"] = *report.day;
  }
  if (report.uses) {
    object["uses"] = usesObject(*report.uses);
  }
  if (report.permissionOn) {
    object["permissionOn"] = *report.permissionOn;
  }
  if (report.macOS) {
    object["macOS"] = *report.macOS;
  }
  if (report.office) {
    object["office"] = *report.office;
  }
  if (report.exception) {
    object["exception"] = *report.exception;
  }
  if (report.ranSeconds) {
    object["ranSeconds"] = *report.ranSeconds;
  }
  if (report.reason) {
    object["reason"] = text(*report.reason);
  }
  return object;
}

// A JSON number that is a whole number within the 64-bit counters.
std::int64_t wholeNumber(const Json& value) {
  // nlohmann keeps non-negative integers as unsigned, so a value above the int64 maximum, such as
  // 9223372036854775808, is rejected here.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw Unreadable{};
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) {
    return value.get<std::int64_t>();
  }
  // A float passes only when whole and in range: 3.0 reads as 3, while 3.5, NaN and 1e19 fail.
  // 2^63 is exact as a double, which keeps the cast defined.
  if (value.is_number_float()) {
    double number = value.get<double>();
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isfinite(number) && std::trunc(number) == number && number >= -limit &&
        number < limit) {
      return static_cast<std::int64_t>(number);
    }
  }
  throw Unreadable{};
}

// The member's value, or nothing when it is missing or null.
const Json* member(const Json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) {
    return nullptr;
  }
  return &*found;
}

std::string textIn(const Json& value) {
  if (!value.is_string()) {
    throw Unreadable{};
  }
  return value.get<std::string>();
}

std::optional<std::string> optionalText(const Json& object, const char* name) {
  const Json* value = member(object, name);
  return value ? std::optional(textIn(*value)) : std::nullopt;
}

UsageUses usesIn(const Json& object) {
  if (!object.is_object()) {
    throw Unreadable{};
  }
  UsageUses uses;
  // A missing or null counter keeps its UsageUses default; one present but not whole fails the
  // whole read.
  auto read = [&object](const char* name, std::int64_t& counter) {
    if (const Json* value = member(object, name)) {
      counter = wholeNumber(*value);
    }
  };
  read("excel", uses.excel);
  read("word", uses.word);
  read("powerPoint", uses.powerPoint);
  read("controlKeys", uses.controlKeys);
  read("optionTaps", uses.optionTaps);
  read("abandonedSequences", uses.abandonedSequences);
  return uses;
}

UsageReport reportIn(const Json& object) {
  if (!object.is_object()) {
    throw Unreadable{};
  }
  // Unlike member(), a null here is found and then fails textIn, so the required fields must be
  // present strings.
  auto required = [&object](const char* name) -> const Json& {
    auto found = object.find(name);
    if (found == object.end()) {
      throw Unreadable{};
    }
    return *found;
  };
  UsageReport report;
  report.install = textIn(required("install"));
  report.version = textIn(required("version"));
  // An event or reason name not known to usageEvent or usageRefusal makes the report unreadable.
  auto event = usageEvent(textIn(required("event")));
  if (!event) {
    throw Unreadable{};
  }
  report.event = *event;
  report.day = optionalText(object, "day");
  if (const Json* uses = member(object, "uses")) {
    report.uses = usesIn(*uses);
  }
  if (const Json* permissionOn = member(object, "permissionOn")) {
    if (!permissionOn->is_boolean()) {
      throw Unreadable{};
    }
    report.permissionOn = permissionOn->get<bool>();
  }
  report.macOS = optionalText(object, "macOS");
  report.office = optionalText(object, "office");
  report.exception = optionalText(object, "exception");
  if (const Json* ranSeconds = member(object, "ranSeconds")) {
    report.ranSeconds = wholeNumber(*ranSeconds);
  }
  if (auto reason = optionalText(object, "reason")) {
    report.reason = usageRefusal(*reason);
    if (!report.reason) {
      throw Unreadable{};
    }
  }
  return report;
}

std::optional<Json> parsed(std::string_view text) {
  // With allow_exceptions false, bad JSON gives a discarded value instead of throwing.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    return std::nullopt;
  }
  return json;
}

}  // namespace

std::string usesJson(const DayUses& uses) {
  OrderedJson object = OrderedJson::object();
  for (const auto& [day, counters] : uses) {
    object[day] = usesObject(counters);
  }
  return compact(object);
}

std::optional<DayUses> decodedUses(std::string_view text) {
  auto json = parsed(text);
  if (!json || !json->is_object()) {
    return std::nullopt;
  }
  try {
    DayUses uses;
    // DayUses is a std::map, so days come back sorted whatever their order in the text.
    for (const auto& [day, counters] : json->items()) {
      uses.emplace(day, usesIn(counters));
    }
    return uses;
  } catch (const Unreadable&) {
    return std::nullopt;
  }
}

std::string reportJson(const UsageReport& report) {
  return compact(reportObject(report));
}

std::string queueJson(const std::vector<UsageReport>& queue) {
  OrderedJson array = OrderedJson::array();
  for (const auto& report : queue) {
    array.push_back(reportObject(report));
  }
  return compact(array);
}

std::optional<std::vector<UsageReport>> decodedQueue(std::string_view text) {
  auto json = parsed(text);
  if (!json || !json->is_array()) {
    return std::nullopt;
  }
  try {
    std::vector<UsageReport> queue;
    for (const auto& object : *json) {
      queue.push_back(reportIn(object));
    }
    return queue;
  } catch (const Unreadable&) {
    return std::nullopt;
  }
}

}  // namespace velmora
