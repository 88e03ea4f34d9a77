// Kills a writer of the user defaults at random moments and checks every read afterwards: the file
// must always read back whole, with the value being written or the one before it, the changes
// written together all there or none of them, and the new files of killed writers must not pile
// up. The writer makes its changes as the program does, on a main loop whose turns each write
// the changes made in them.
//
//   DefaultsKillTest [kills, default 1000] [longest wait in microseconds before a kill, default
//   50000]
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "desktop/PlistDefaults.h"
#include "desktop/sim/ManualRunLoop.h"

namespace {

namespace fs = std::filesystem;
using velmora::PropertyData;
using velmora::desktop::ManualRunLoop;
using velmora::desktop::PlistDefaults;

constexpr const char* domain = "com.velmora.killtest";
const PropertyData payload(64 * 1024, 0x5A);  // makes each write long enough to be cut short

// Each turn sets the counter and its copy; the turn's end writes both.
[[noreturn]] void writeForever(const fs::path& folder, int report) {
  ManualRunLoop loop;
  PlistDefaults defaults(folder, domain, loop);
  std::int64_t value = defaults.integer("counter").value_or(0);
  while (true) {
    ++value;
    if (::write(report, &value, sizeof value) != sizeof value) {
      std::_Exit(3);
    }
    defaults.set("counter", {value});
    defaults.set("counterAgain", {value});
    loop.runPending();
  }
}

// The last value the writer said it was about to write, or nothing.
std::optional<std::int64_t> lastBegun(int report) {
  std::optional<std::int64_t> last;
  std::int64_t value = 0;
  while (::read(report, &value, sizeof value) == sizeof value) {
    last = value;
  }
  return last;
}

int leftovers(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    count += entry.path().filename().string().find(".writing-") != std::string::npos;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const long kills = argc > 1 ? std::atol(argv[1]) : 1000;
  const long longestWait = argc > 2 ? std::atol(argv[2]) : 50000;
  std::string name = (fs::temp_directory_path() / "velmora-kill-test-XXXXXX").string();
  if (!::mkdtemp(name.data())) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path folder = name;
  {
    PlistDefaults defaults(folder, domain);
    defaults.set("payload", {payload});
    defaults.set("counter", {std::int64_t{0}});
    defaults.set("counterAgain", {std::int64_t{0}});
  }

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> wait(0, longestWait);
  std::int64_t expected = 0;
  long failures = 0;
  long cutMidWrite = 0;
  int mostLeftovers = 0;
  for (long kill = 0; kill < kills; ++kill) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      std::perror("pipe");
      return 2;
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::close(pipeEnds[0]);
      writeForever(folder, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    ::usleep(static_cast<useconds_t>(wait(random)));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const auto begun = lastBegun(pipeEnds[0]);
    ::close(pipeEnds[0]);

    const int left = leftovers(folder);
    cutMidWrite += left > 0;
    mostLeftovers = std::max(mostLeftovers, left);
    PlistDefaults reader(folder, domain);
    const auto counter = reader.integer("counter");
    const bool whole = !fs::exists(folder / (std::string(domain) + ".plist.unreadable")) &&
                       reader.data("payload") == payload &&
                       reader.integer("counterAgain") == counter;
    const bool lastOrPrevious =
        counter && (begun ? (*counter == *begun || *counter == *begun - 1) : *counter == expected);
    if (!whole || !lastOrPrevious || left > 1) {
      ++failures;
      std::fprintf(stderr,
                   "kill %ld: counter %lld, being written %lld, file whole %d, leftovers %d\n",
                   kill, counter ? static_cast<long long>(*counter) : -1LL,
                   begun ? static_cast<long long>(*begun) : -1LL, whole, left);
    }
    expected = counter.value_or(expected);
  }
  std::printf(
      "kills %ld, cut mid-write %ld, values written %lld, most leftovers at once %d, "
      "failures %ld\n",
      kills, cutMidWrite, static_cast<long long>(expected), mostLeftovers, failures);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return failures == 0 ? 0 : 1;
}
