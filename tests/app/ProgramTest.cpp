// The built program run as a user would run it, as a process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// The program with its standard input and output on pipes.
class Program {
 public:
  explicit Program(std::vector<std::string> arguments) {
    int input[2];
    int printed[2];
    if (pipe(input) != 0 || pipe(printed) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(input[0], 0);
      dup2(printed[1], 1);
      dup2(printed[1], 2);
      close(input[1]);
      close(printed[0]);
      std::vector<char*> argv;
      arguments.insert(arguments.begin(), VELMORA_PROGRAM);
      for (std::string& argument : arguments) {
        argv.push_back(argument.data());
      }
      argv.push_back(nullptr);
      execv(VELMORA_PROGRAM, argv.data());
      _exit(127);
    }
    close(input[0]);
    close(printed[1]);
    input_ = input[1];
    output_ = printed[0];
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(input_);
    close(output_);
  }

  void write(const std::string& lines) { (void)!::write(input_, lines.data(), lines.size()); }
  void closeInput() {
    close(input_);
    input_ = -1;
  }
  // Reads the output until it holds the text or the time is up; true when it does.
  bool waitFor(const std::string& text, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (output.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left <= 0ms || !readSome(left)) {
        return false;
      }
    }
    return true;
  }
  // Waits for the process to end and gives its exit status (-1 when it ended otherwise).
  int wait() {
    while (readSome(20s)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void signal(int number) { kill(pid_, number); }

  std::string output;

 private:
  bool readSome(std::chrono::milliseconds limit) {
    pollfd poller{output_, POLLIN, 0};
    if (poll(&poller, 1, static_cast<int>(limit.count())) <= 0) {
      return false;
    }
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) {
      return false;
    }
    output.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

TEST(ProgramTest, TermSignalInRealTimeEndsThroughTheApplicationsTermination) {
  testing::TemporaryFolder home;
  Program program({"--real-time", "--home", home.path().string()});
  ASSERT_TRUE(program.waitFor("menu bar:")) << program.output;
  program.write("permission on\n");
  ASSERT_TRUE(program.waitFor("the Accessibility permission is on")) << program.output;
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("AppDelegate.applicationShouldTerminate terminated"),
            std::string::npos)
      << program.output;
  EXPECT_NE(program.output.find("Velmora ended with status 0"), std::string::npos);
}

TEST(ProgramTest, FirstLaunchHappensOnceForAHome) {
  testing::TemporaryFolder home;
  Program first({"--home", home.path().string()});
  first.write("quit\n");
  first.closeInput();
  EXPECT_EQ(first.wait(), 0) << first.output;
  EXPECT_NE(first.output.find("login item registered"), std::string::npos) << first.output;
  EXPECT_TRUE(std::filesystem::exists(home.path() / ".config" / "autostart" / "velmora.desktop"));

  Program later({"--home", home.path().string()});
  later.closeInput();
  EXPECT_EQ(later.wait(), 0) << later.output;
  EXPECT_EQ(later.output.find("login item"), std::string::npos) << later.output;
  EXPECT_EQ(later.output.find("FirstSession.begin"), std::string::npos) << later.output;
}

TEST(ProgramTest, SecondCopyIsRefusedAndHandsOver) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string()});
  program.write("launch second copy\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("Velmora opened again"), std::string::npos) << program.output;
  EXPECT_NE(program.output.find("second copy ended with status 0"), std::string::npos)
      << program.output;
}

TEST(ProgramTest, DiskImageLaunchAsksAndEndsOnTheAnswer) {
  testing::TemporaryFolder home;
  Program program(
      {"--home", home.path().string(), "--launched-from", "/Volumes/Velmora/Velmora.app"});
  program.write("answer Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_NE(program.output.find("alert: Move Velmora to Applications"), std::string::npos)
      << program.output;
  EXPECT_NE(program.output.find("Velmora ended with status 0"), std::string::npos);
}

// The example of a first day: the permission text at the first launch, the greeting once the
// permission is given, the help at the third start that came to nothing, and the praise for the
// first sequence that worked, over Excel, which keeps the keyboard.
TEST(ProgramTest, PlaysAFirstDay) {
  testing::TemporaryFolder home;
  Program program({"--home", home.path().string(), "--script", VELMORA_EXAMPLES "/first-day.txt"});
  program.closeInput();
  ASSERT_EQ(program.wait(), 0) << program.output;
  const std::string& output = program.output;
  std::size_t at = 0;
  auto next = [&output, &at](const std::string& text) {
    const std::size_t found = output.find(text, at);
    at = found == std::string::npos ? at : found + text.size();
    return found != std::string::npos;
  };
  ASSERT_TRUE(
      next("welcome window: Velmora cannot work until Accessibility is on (Velmora takes "
           "the keyboard)"))
      << output;
  EXPECT_TRUE(next("[Ask macOS Again] [Open Accessibility Settings…]")) << output;
  EXPECT_TRUE(next("> permission on")) << output;
  EXPECT_TRUE(next("welcome window: Velmora is ready (Velmora takes the keyboard)")) << output;
  EXPECT_TRUE(next("Velmora starts at login")) << output;
  EXPECT_TRUE(next("welcome window closed")) << output;
  const std::size_t afterGreeting = at;
  ASSERT_TRUE(next("welcome window: Not working yet? (Velmora takes the keyboard)")) << output;
  const std::string beforeHelp = output.substr(afterGreeting, at - afterGreeting);
  std::size_t starts = 0;
  for (std::size_t start = beforeHelp.find("sequence started"); start != std::string::npos;
       start = beforeHelp.find("sequence started", start + 1)) {
    ++starts;
  }
  EXPECT_EQ(starts, 3u) << beforeHelp;
  EXPECT_EQ(beforeHelp.find("sequence completed"), std::string::npos) << beforeHelp;
  EXPECT_TRUE(next("[Troubleshooting Page] [Write to Us…] [Done]")) << output;
  EXPECT_TRUE(next("sequence completed")) << output;
  EXPECT_TRUE(
      next("welcome window: It works (Microsoft Excel keeps the keyboard)\n"
           "    That was your first Windows shortcut in Excel. Try a second one: tap ⌥ "
           "and type H O I to fit the columns to their contents."))
      << output;
  EXPECT_TRUE(next("> type k\n  Microsoft Excel received k")) << output;
}

TEST(ProgramTest, WholeApplicationExamplePlaysAFirstLaunchToTheQuit) {
  testing::TemporaryFolder home;
  const std::string picture = (home.path() / "screen.png").string();
  Program program({"--home", home.path().string(), "--script",
                   VELMORA_EXAMPLES "/whole-application.txt", "--png", picture});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  const std::string& out = program.output;
  const auto withoutPermission = out.find("Velmora cannot work until Accessibility is on");
  const auto lettersOn = out.find("✓ Letters on the ribbon");
  const auto sum = out.find("Microsoft Excel received AXPress #Sum");
  EXPECT_NE(withoutPermission, std::string::npos) << out;
  EXPECT_LT(withoutPermission, lettersOn) << out;
  EXPECT_LT(lettersOn, sum) << out;
  EXPECT_NE(out.find("Velmora ended with status 0"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(home.path() / "screen-menu-bar.png"));
}

}  // namespace
}  // namespace velmora
