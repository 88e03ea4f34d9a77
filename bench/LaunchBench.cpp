// A first launch of the built program, as a user starts it from a terminal: how long until the
// status-menu item is printed, and how much processor time the whole run of an empty script takes
// (every thread of the process). Each repetition launches on an empty home of its own.
//
// Set VELMORA_BASELINE_PROGRAM to another build of the program (an older commit's, say) to pair
// the two: each repetition then launches both, in turns, so that both meet the same load. Run
// with --benchmark_repetitions=20 for medians over twenty launches.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
  double firstMenuMs = 0;  // from the start of the process to the printed status-menu item
  double cpuMs = 0;        // user and system time of the whole run
  bool printedMenu = false;
};

double millisecondsOf(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// Runs the program on a pseudo-terminal, so that it prints line by line as it would to a user.
std::optional<Launch> launchOnce(const std::string& program) {
  std::string home = (std::filesystem::temp_directory_path() / "velmora-launch-XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr) {
    return std::nullopt;
  }
  Launch launch;
  const Clock::time_point start = Clock::now();
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) {
    std::filesystem::remove_all(home);
    return std::nullopt;
  }
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), "--home", home.c_str(), "--script", "/dev/null",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string printed;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) {
      break;  // the program has ended and closed the terminal
    }
    printed.append(buffer, static_cast<std::size_t>(count));
    if (!launch.printedMenu && printed.find("menu bar:") != std::string::npos) {
      launch.printedMenu = true;
      launch.firstMenuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(terminal);
  std::filesystem::remove_all(home);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !launch.printedMenu) {
    return std::nullopt;
  }
  launch.cpuMs = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
  return launch;
}

void firstLaunch(benchmark::State& state, const std::string& program,
                 const std::optional<std::string>& baseline) {
  bool baselineFirst = false;
  for (auto _ : state) {
    std::optional<Launch> built;
    std::optional<Launch> old;
    // Alternating which goes first keeps a warm cache from favouring either.
    if (baseline && baselineFirst) {
      old = launchOnce(*baseline);
    }
    built = launchOnce(program);
    if (baseline && !baselineFirst) {
      old = launchOnce(*baseline);
    }
    baselineFirst = !baselineFirst;
    if (!built || (baseline && !old)) {
      state.SkipWithError("a launch failed or printed no status-menu item");
      break;
    }
    state.SetIterationTime(built->firstMenuMs / 1e3);
    state.counters["first_menu_ms"] = built->firstMenuMs;
    state.counters["cpu_ms"] = built->cpuMs;
    if (old) {
      state.counters["baseline_first_menu_ms"] = old->firstMenuMs;
      state.counters["baseline_cpu_ms"] = old->cpuMs;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::optional<std::string> baseline;
  if (const char* other = std::getenv("VELMORA_BASELINE_PROGRAM")) {
    baseline = other;
  }
  benchmark::RegisterBenchmark("FirstLaunch", firstLaunch, std::string(VELMORA_PROGRAM), baseline)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
