// Replays files through a fuzz entry point without libFuzzer: each argument is a file or a folder
// of files. Exits non-zero only through the sanitizers or a crash, or, as libFuzzer does with
// -rss_limit_mb and -timeout, when the process grows past a memory limit or one input runs past a
// time limit: an input that costs that much is a finding here too.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The same limits as scripts/fuzz.sh gives libFuzzer.
constexpr long memoryLimitMegabytes = 1024;
constexpr std::chrono::seconds timeLimit{20};

std::atomic<std::int64_t> inputStarted{0};  // steady-clock ticks; 0 between inputs
std::mutex currentMutex;
std::string current;  // the input being replayed, for the report

long residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Looks at the process a few times a second, as libFuzzer's own watchdog does.
[[noreturn]] void watch() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long megabytes = residentMegabytes();
    const std::int64_t started = inputStarted.load();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const bool tooLong =
        started != 0 && std::chrono::steady_clock::duration(now - started) > timeLimit;
    if (megabytes > memoryLimitMegabytes || tooLong) {
      const std::lock_guard lock(currentMutex);
      std::fprintf(stderr, "replay: %s on %s (%ld MB resident)\n",
                   tooLong ? "time limit passed" : "memory limit passed", current.c_str(),
                   megabytes);
      std::_Exit(1);
    }
  }
}

void replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  {
    const std::lock_guard lock(currentMutex);
    current = file.string();
  }
  inputStarted = std::chrono::steady_clock::now().time_since_epoch().count();
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  inputStarted = 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::thread(watch).detach();
  std::size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
          replay(entry.path());
          ++count;
        }
      }
    } else {
      replay(path);
      ++count;
    }
  }
  std::printf("replayed %zu inputs\n", count);
  return count > 0 ? 0 : 1;
}
