#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Finds this program's crash and hang reports among the system's diagnostic reports, and reads
// the exception of the newest crash. Only an exception name of the expected form ever leaves the
// machine; nothing else of a report is kept. Stateless; nothing here fails loudly: a folder that
// cannot be listed holds no reports, and a report that cannot be read has the empty exception.
class CrashReport {
 public:
  CrashReport() = delete;

  using Time = std::chrono::system_clock::time_point;

  // A report found in a folder, with its content modification date.
  struct Found {
    std::filesystem::path file;
    Time written;
  };

  // This user's diagnostic-report folder, under the user's home folder.
  static std::filesystem::path folder(const std::filesystem::path& home);
  // The system's diagnostic-report folder, under the root of the system's folders ("/").
  static std::filesystem::path systemFolder(const std::filesystem::path& root);

  // The exception of the newest crash report ("PROCESS-….ips") of the process in the folder
  // written after the date: absent when there is none, the empty text when that report cannot be
  // read or its exception is not of the expected form. Reads at most one file.
  static std::optional<std::string> exception(Time since, const std::filesystem::path& folder,
                                              std::string_view process);

  // Whether a hang report ("PROCESS_….hang") of the process written after the date lies in the
  // system's folder or the user's, looked at in that order.
  static bool hangReported(Time since, std::string_view process,
                           const std::filesystem::path& systemFolder,
                           const std::filesystem::path& folder);

  // The exception text of a crash report's contents (a first line, the header, then a JSON body;
  // or a single line of JSON): "EXC_BAD_ACCESS (SIGSEGV)", or the empty text.
  static std::string exceptionText(std::string_view contents);

  // No exception text is longer: "EXC_" and 30 capitals or underscores, then " (SIG", 8 capitals
  // and ")".
  static constexpr std::size_t longestException = 4 + 30 + 6 + 8 + 1;

  // A report larger than this is taken as unreadable rather than read into memory.
  static constexpr std::uintmax_t largestReadable = std::uintmax_t{16} << 20;

 private:
  static std::vector<Found> reports(std::string_view named, std::string_view ending, Time since,
                                    const std::filesystem::path& in);
};

}  // namespace velmora
