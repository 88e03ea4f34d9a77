// The program's command line: what it does not understand is refused before anything is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/RunningProgram.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The user's own home, and the folder a call names as --home: both are to stay empty.
class Homes {
 public:
  // The folders are declared before the environment members, so HOME can be built from
  // user_.path(). HOME names an empty folder of its own and XDG_CONFIG_HOME is set from
  // std::nullopt, so a run that ignored --home and wrote to the user's home would leave files in
  // user_.
  Homes()
      : userHome_("HOME", user_.path().string()), userConfig_("XDG_CONFIG_HOME", std::nullopt) {}

  std::string asked() const { return asked_.path().string(); }

  // Both folders must still be empty after the run, so a refused call may not create even a
  // folder.
  void expectNothingTouched() const {
    EXPECT_TRUE(fs::is_empty(user_.path())) << "the user's own home was written";
    EXPECT_TRUE(fs::is_empty(asked_.path())) << "the home named was written";
  }

 private:
  testing::TemporaryFolder user_;
  testing::TemporaryFolder asked_;
  testing::ScopedEnvironment userHome_;
  testing::ScopedEnvironment userConfig_;
};

struct WrongCall {
  std::string name;
  // said is the fault as printed after "velmora: ", with ASKED replaced the same way as in the
  // arguments.
  std::vector<std::string> arguments;  // ASKED stands for the folder named as the home
  std::string said;
};

TEST(CommandLineTest, ACallItDoesNotUnderstandEndsWithTheFaultAndTheUsageAndTouchesNothing) {
  // Used only as a value for --service in the missing-value case, so that --home is the last word
  // of the call.
  const std::string service = "https://127.0.0.1:1/";
  const std::vector<WrongCall> calls{
      {"misspelt home", {"--hom", "ASKED"}, "unknown option --hom"},
      {"misspelt png", {"--home", "ASKED", "--pgn", "shot.png"}, "unknown option --pgn"},
      {"misspelt flag", {"--home", "ASKED", "--real-tme"}, "unknown option --real-tme"},
      {"unknown in real time",
       {"--real-time", "--home", "ASKED", "--fast"},
       "unknown option --fast"},
      {"a value with a name", {"--home=ASKED"}, "unknown option --home=ASKED"},
      {"no option at all", {"--home", "ASKED", "script.txt"}, "unexpected argument script.txt"},
      {"missing value", {"--service", service, "--home"}, "--home needs a value (DIR)"},
      {"value that is an option",
       {"--home", "--real-time", "ASKED"},
       "--home needs a value (DIR), not --real-time"},
      {"value that is a short option",
       {"--script", "-x", "--home", "ASKED"},
       "--script needs a value (FILE), not -x"},
      {"empty value", {"--home", ""}, "--home needs a value (DIR), not an empty text"},
  };
  for (const WrongCall& call : calls) {
    SCOPED_TRACE(call.name);
    // Each call gets fresh folders, so a write by one call cannot be blamed on another.
    const Homes homes;
    // Only the first ASKED is replaced, and 5 is its length. For example, "--home=ASKED" becomes
    // "--home=" followed by the folder's path, in both the argument and the expected fault.
    const auto withTheHome = [asked = homes.asked()](std::string text) {
      if (const auto at = text.find("ASKED"); at != std::string::npos) {
        text.replace(at, 5, asked);
      }
      return text;
    };
    std::vector<std::string> arguments;
    std::ranges::transform(call.arguments, std::back_inserter(arguments), withTheHome);
    const std::string said = withTheHome(call.said);
    testing::RunningProgram program(arguments);
    // If a call were wrongly accepted, this input still quits the run and answers the quit
    // question, so the test fails on the status instead of hanging.
    program.write("permission on\nquit\nanswer Quit\n");
    program.closeInput();
    // A refused call ends with status 2, while --help ends with 0.
    EXPECT_EQ(program.wait(), 2) << program.output;
    EXPECT_TRUE(program.output.starts_with("velmora: " + said + "\nusage: velmora [OPTION]...\n"))
        << program.output;
    EXPECT_NE(program.output.find("  --home DIR "), std::string::npos) << program.output;
    homes.expectNothingTouched();
  }
}

TEST(CommandLineTest, HelpPrintsTheUsageAndEndsWell) {
  const Homes homes;
  // The "--hom" after "--help" is not reported, so help ends the run with status 0 even when an
  // unknown option follows it.
  testing::RunningProgram program({"--home", homes.asked(), "--help", "--hom"});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_TRUE(program.output.starts_with("usage: velmora [OPTION]...\n")) << program.output;
  for (const std::string option :
       {"--desktop NAME|FILE", "--script FILE", "--home DIR", "--png FILE", "--launched-from PATH",
        "--service ADDRESS", "--certificate-authorities FILE", "--real-time", "--calls",
        "--letters-on-disabled", "--help"}) {
    // Each option starts a line with two spaces and is followed by a space before its description.
    EXPECT_NE(program.output.find("\n  " + option + " "), std::string::npos) << option;
  }
  homes.expectNothingTouched();
}

// The README lists the options as --help prints them.
TEST(CommandLineTest, TheReadmeShowsTheUsageAsTheProgramPrintsIt) {
  // The README sits in the parent of the examples folder.
  std::ifstream readme(fs::path(VELMORA_EXAMPLES).parent_path() / "README.md");
  ASSERT_TRUE(readme) << "no README beside the examples";
  std::string line;
  // This loop skips lines up to and including the one that introduces the usage block.
  while (std::getline(readme, line) && !line.starts_with("`velmora --help` prints")) {
  }
  std::string shown;
  std::getline(readme, line);  // the blank line before the block
  // The block is the run of lines indented by four spaces, with the indent removed. It ends at the
  // first line without that indent, and it must equal the help output exactly, newlines included.
  while (std::getline(readme, line) && line.starts_with("    ")) {
    shown += line.substr(4) + "\n";
  }
  testing::RunningProgram program({"--help"});
  program.closeInput();
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(shown, program.output);
}

// Every option the usage names is taken, with a value where it needs one.
TEST(CommandLineTest, EveryOptionItListsIsTaken) {
  const Homes homes;
  testing::RunningProgram program({"--home", homes.asked(), "--calls", "--letters-on-disabled",
                                   "--desktop", "word", "--launched-from",
                                   "/Applications/Velmora.app"});
  program.write("quit\nanswer Quit\n");
  program.closeInput();
  EXPECT_EQ(program.wait(), 0) << program.output;
  EXPECT_EQ(program.output.find("usage:"), std::string::npos) << program.output;
  // The .config folder written in the named home shows that --home was taken with its value.
  EXPECT_TRUE(fs::is_directory(fs::path(homes.asked()) / ".config")) << program.output;
}

}  // namespace
}  // namespace velmora
