/*
 * Finds diagnostic reports by name prefix, extension and modification date, and turns the newest
 * crash report into a checked exception name. reports lists one folder and is shared by exception
 * (prefix "PROCESS-", ".ips") and hangReported (prefix "PROCESS_", ".hang"). exception picks the
 * newest match and contentsOf reads it under a size cap. exceptionText then checks the UTF-8,
 * takes the JSON body, keeps only its "exception" member and returns type and signal only when
 * they fit the expected pattern. Nothing is kept between calls except one compiled pattern.
 */
#include "reporting/CrashReport.h"

#include <unicode/regex.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

namespace velmora {
namespace {

using Json = nlohmann::json;

// Converts the file clock to the system clock and casts to Time's resolution so the date compares
// with `since`. An entry whose date cannot be read gives nothing and is left out of the listing.
std::optional<CrashReport::Time> modificationDate(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  const auto written = entry.last_write_time(error);
  if (error) {
    return std::nullopt;
  }
  return std::chrono::time_point_cast<CrashReport::Time::duration>(
      std::chrono::file_clock::to_sys(written));
}

bool isUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t at = 0;
  // U8_NEXT moves `at` past one code point and yields a negative character for an ill-formed or
  // truncated sequence, so a single bad byte anywhere rejects the whole text.
  while (at < length) {
    UChar32 character;
    U8_NEXT(bytes, at, length, character);
    if (character < 0) {
      return false;
    }
  }
  return true;
}

// The whole file, or nothing when it is not a plain file, is too large or cannot be read.
std::optional<std::string> contentsOf(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;  // a folder, a pipe or a device is never read
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string contents;
  char chunk[64 * 1024];
  // The last, short read fails but still sets gcount, so the second test appends that tail; the
  // loop ends when a read yields nothing.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    contents.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so at most one 64 KiB chunk beyond the 16 MiB cap is held before
    // giving up.
    if (contents.size() > CrashReport::largestReadable) {
      return std::nullopt;
    }
  }
  // bad marks a read failure; eof and fail alone are the normal end of the loop above.
  if (in.bad()) {
    return std::nullopt;
  }
  return contents;
}

// The JSON after the report's first line, or the first line itself when nothing follows it.
std::string_view lastOfTwoLines(std::string_view text) {
  // Leading line feeds are skipped. Example: "\n\nheader\n{…}" gives "{…}"; "{…}\n" gives "{…}"
  // without its line feed; line feeds only give the empty view. With more than two lines,
  // everything after the first is returned.
  const auto start = text.find_first_not_of('\n');
  if (start == std::string_view::npos) {
    return {};
  }
  text.remove_prefix(start);
  const auto lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos || lineEnd + 1 == text.size()) {
    return text.substr(0, lineEnd);
  }
  return text.substr(lineEnd + 1);
}

// The body's member "exception", with nothing else of the report kept in memory.
std::optional<Json> exceptionMember(std::string_view body) {
  // Returning false drops a value. A top-level array is dropped whole, and of a top-level object's
  // keys only "exception" is kept, so other members are parsed but not stored. Keys deeper down
  // are all kept.
  const auto keepOnlyTheException = [](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 0 && event == Json::parse_event_t::array_start) {
      return false;
    }
    if (depth == 1 && event == Json::parse_event_t::key) {
      return parsed == "exception";
    }
    return true;
  };
  // With exceptions off, malformed JSON gives a discarded value instead of throwing, and that
  // value fails the object test below.
  Json parsed = Json::parse(body.begin(), body.end(), keepOnlyTheException, false);
  if (!parsed.is_object()) {
    return std::nullopt;
  }
  const auto found = parsed.find("exception");
  if (found == parsed.end()) {
    return std::nullopt;
  }
  return std::move(*found);
}

// "EXC_" and 1 to 30 capitals or underscores, optionally " (SIG" and 2 to 8 capitals ")".
bool isExceptionName(const std::string& text) {
  // The length check runs first, so an overlong text is never converted or matched; 49 is the
  // longest form the pattern allows.
  if (text.size() > CrashReport::longestException) {
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  // Compiled on first use and shared by all later calls. If compilation gives no pattern, every
  // call answers false.
  static const std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
      icu::UnicodeString(u"^EXC_[A-Z_]{1,30}( \\(SIG[A-Z]{2,8}\\))?$"), 0, status));
  if (!pattern) {
    return false;
  }
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  // The whole text must match: "$" alone would let a final line break through.
  return matcher && U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

}  // namespace

// The same relative path as systemFolder, under the home folder instead of the root.
std::filesystem::path CrashReport::folder(const std::filesystem::path& home) {
  return home / "Library/Logs/DiagnosticReports";
}

std::filesystem::path CrashReport::systemFolder(const std::filesystem::path& root) {
  return root / "Library/Logs/DiagnosticReports";
}

std::vector<CrashReport::Found> CrashReport::reports(std::string_view named,
                                                     std::string_view ending, Time since,
                                                     const std::filesystem::path& in) {
  std::vector<Found> found;
  std::error_code error;
  std::filesystem::directory_iterator entries(in, error);
  if (error) {
    return {};
  }
  // Example: ending "ips" is compared as ".ips", which is what extension() yields for
  // "Velmora-1.ips".
  const std::string extension = "." + std::string(ending);
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& file = entries->path();
    const std::string name = file.filename().string();
    // A prefix test on the file name alone, together with an exact extension; other files in the
    // folder are skipped.
    if (!name.starts_with(named) || file.extension().string() != extension) {
      continue;
    }
    const auto written = modificationDate(*entries);
    // Strictly after `since`, so a report written at exactly that instant is not counted.
    if (written && *written > since) {
      found.push_back({file, *written});
    }
  }
  if (error) {
    return {};  // the listing broke off: the folder could not be listed
  }
  return found;
}

std::optional<std::string> CrashReport::exception(Time since, const std::filesystem::path& folder,
                                                  std::string_view process) {
  // The trailing "-" keeps a process whose name only starts with this one, such as
  // "VelmoraHelper-1.ips", from matching.
  const auto found = reports(std::string(process) + "-", "ips", since, folder);
  if (found.empty()) {
    return std::nullopt;
  }
  // The latest date; of several with it, the first listed.
  const auto newest =
      std::max_element(found.begin(), found.end(),
                       [](const Found& a, const Found& b) { return a.written < b.written; });
  const auto contents = contentsOf(newest->file);
  // An unreadable newest report gives the empty text, not absent: a crash was found even though
  // its exception cannot be told. Older reports are not tried.
  if (!contents) {
    return std::string();
  }
  return exceptionText(*contents);
}

std::string CrashReport::exceptionText(std::string_view contents) {
  // The size check repeats the one in contentsOf for callers that pass contents directly.
  if (contents.size() > largestReadable || !isUtf8(contents)) {
    return {};
  }
  const std::string_view body = lastOfTwoLines(contents);
  if (body.empty()) {
    return {};
  }
  const auto exception = exceptionMember(body);
  if (!exception || !exception->is_object()) {
    return {};
  }
  const auto type = exception->find("type");
  if (type == exception->end() || !type->is_string()) {
    return {};
  }
  // Example: type "EXC_BAD_ACCESS" and signal "SIGSEGV" give "EXC_BAD_ACCESS (SIGSEGV)"; a missing
  // or non-string signal leaves the type alone.
  std::string text = type->get<std::string>();
  if (const auto signal = exception->find("signal");
      signal != exception->end() && signal->is_string()) {
    text += " (" + signal->get<std::string>() + ")";
  }
  // The pattern check comes last, so no text from the report is returned unless it has the
  // expected form.
  return isExceptionName(text) ? text : std::string();
}

bool CrashReport::hangReported(Time since, std::string_view process,
                               const std::filesystem::path& systemFolder,
                               const std::filesystem::path& folder) {
  const std::string named = std::string(process) + "_";
  // || short-circuits, so the user's folder is listed only when the system folder has no match. A
  // folder that cannot be listed counts as having none.
  return !reports(named, "hang", since, systemFolder).empty() ||
         !reports(named, "hang", since, folder).empty();
}

}  // namespace velmora
