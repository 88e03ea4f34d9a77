/*
 * Tests the Updater against a fake update framework and a simulated workspace. start() and
 * checkForUpdates() get a controller through the framework, and the test plays the framework by
 * calling the delegate methods itself. An install handed over for the quit runs when a workspace
 * activation passes the updater's filter. The fixture launches three processes with excelPid in
 * front and records the menu title after every onChange. Activations reach the updater only once
 * the fake timers run their posted work, so every change of front goes through bring().
 */
#include "shell/Updater.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/sim/SimulatedWorkspace.h"
#include "support/FakeBundle.h"
#include "support/FakeTimers.h"

namespace velmora {
namespace {

// An update framework that records the controllers made and the checks asked of them; a test
// plays the framework's part by calling the delegates itself.
class FakeUpdateFramework final : public UpdateFramework {
 public:
  // One record per controller asked for. The delegate pointers let a test check that the updater
  // passed itself for both roles.
  struct Made {
    bool startingUpdater = false;
    UpdaterDelegate* updaterDelegate = nullptr;
    UserDriverDelegate* userDriverDelegate = nullptr;
  };

  std::unique_ptr<UpdaterController> makeStandardUpdaterController(
      bool startingUpdater, UpdaterDelegate& updaterDelegate,
      UserDriverDelegate& userDriverDelegate) override {
    made.push_back({startingUpdater, &updaterDelegate, &userDriverDelegate});
    // Every controller made points back at this framework, so checks adds up over all of them.
    return std::make_unique<Controller>(*this);
  }

  std::vector<Made> made;
  int checks = 0;

 private:
  class Controller final : public UpdaterController {
   public:
    explicit Controller(FakeUpdateFramework& framework) : framework_(framework) {}
    void checkForUpdates() override { ++framework_.checks; }

   private:
    // A reference back to the framework, which therefore has to outlive every controller it made.
    FakeUpdateFramework& framework_;
  };
};

constexpr ProcessId excelPid = 10;
constexpr ProcessId safariPid = 20;
constexpr ProcessId velmoraPid = 30;

// The update every test finds. Only its second field reaches the menu, so a scheduled find of it
// reads "Install Version 1.2…".
const UpdateItem newer{"120", "1.2"};

class UpdaterTest : public ::testing::Test {
 protected:
  UpdaterTest() {
    workspace_.launch({excelPid, "com.microsoft.Excel", "Microsoft Excel"});
    workspace_.launch({safariPid, "com.apple.Safari", "Safari"});
    workspace_.launch({velmoraPid, bundle_.identifier, "Velmora"});
    // With excelPid in front from the start, an install waiting for the quit is held back until a
    // test brings another process.
    bring(excelPid);
    // One entry per onChange call, even when the title does not change, so the list shows how many
    // times the menu was rebuilt.
    updater_.onChange = [this] { menuTitles_.push_back(menuTitle()); };
  }

  void bring(ProcessId pid) {
    workspace_.activate(pid);
    // Runs the work the workspace posted for the activation; without it the updater would not yet
    // have seen the new front when the test checks.
    loop_.runPosted();
  }

  // The status menu's first tail item, as the application delegate builds it.
  std::string menuTitle() const {
    // Mirrors the delegate's choice: with waitingVersion "1.2" this gives "Install Version 1.2…",
    // and with no version it gives the check item.
    return updater_.waitingVersion ? "Install Version " + *updater_.waitingVersion + "…"
                                   : "Check for Updates…";
  }

  // Hands the updater a waiting install that counts its runs.
  void waitForQuit() {
    // The block raises installs_ each time it runs, which the tests below show can happen more
    // than once.
    const bool answer = updater_.willInstallUpdateOnQuit(newer, [this] { ++installs_; });
    EXPECT_TRUE(answer);
  }

  test::FakeTimers loop_;
  desktop::SimulatedWorkspace workspace_{loop_};
  test::FakeBundle bundle_;
  FakeUpdateFramework framework_;
  // Declared after the framework, bundle and workspace it refers to, so those are built before it
  // and destroyed after it.
  Updater updater_{framework_, bundle_, workspace_};
  std::vector<std::string> menuTitles_;
  int installs_ = 0;
};

TEST_F(UpdaterTest, StartMakesTheUpdaterUnlessTheKeyIsAPlaceholder) {
  struct Case {
    const char* name;
    std::optional<PropertyValue> key;
    bool runs;
  };
  // Only a text key that contains the upper-case word stops start(). A missing key, a number, or
  // the lower-case word all let it run, so the match is by exact case, anywhere in the text.
  const std::vector<Case> cases{
      {"a real key", PropertyValue{std::string("pWm0S1lPZ2Vv6J8b4tMKYlQx3mBtK6o0a1n0KeY8VfI=")},
       true},
      {"no key at all", std::nullopt, true},
      {"a key that is not text", PropertyValue{std::int64_t{7}}, true},
      {"the placeholder", PropertyValue{std::string("PLACEHOLDER")}, false},
      {"the placeholder inside", PropertyValue{std::string("key-PLACEHOLDER-key")}, false},
      {"another case", PropertyValue{std::string("placeholder")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh framework and bundle for each case, so made starts empty. Only the fixture's
    // workspace is shared between cases.
    FakeUpdateFramework framework;
    test::FakeBundle bundle;
    if (c.key) {
      bundle.info.emplace(std::string(updatePublicKeyEntry), *c.key);
    }
    Updater updater(framework, bundle, workspace_);
    updater.start();
    EXPECT_EQ(updater.isRunning(), c.runs);
    ASSERT_EQ(framework.made.size(), c.runs ? 1u : 0u);
    if (c.runs) {
      EXPECT_TRUE(framework.made[0].startingUpdater);
      EXPECT_EQ(framework.made[0].updaterDelegate, &updater);
      EXPECT_EQ(framework.made[0].userDriverDelegate, &updater);
    }
    EXPECT_EQ(framework.checks, 0) << "starting asks for no check of the user's";
  }
}

TEST_F(UpdaterTest, AUsersCheckStartsTheUpdaterEvenWithAPlaceholderKey) {
  bundle_.info.emplace(std::string(updatePublicKeyEntry),
                       PropertyValue{std::string("PLACEHOLDER")});
  updater_.start();
  EXPECT_TRUE(framework_.made.empty());

  // A user's check ignores the placeholder. The first call makes the controller with
  // startingUpdater true, the second reuses it, and both reach it, so checks ends at 2.
  updater_.checkForUpdates();
  updater_.checkForUpdates();
  ASSERT_EQ(framework_.made.size(), 1u) << "one controller, made once";
  EXPECT_TRUE(framework_.made[0].startingUpdater);
  EXPECT_EQ(framework_.checks, 2);
}

TEST_F(UpdaterTest, AScheduledFindShowsInTheMenuUntilAttentionOrTheEnd) {
  updater_.start();
  // A find that the user did not ask for (first argument false) sets waitingVersion, and the menu
  // offers the install.
  updater_.willHandleShowingUpdate(false, newer, UpdateUserState{false});
  EXPECT_EQ(menuTitle(), "Install Version 1.2…");

  // Attention from the user clears the waiting version. So does the end of the session.
  updater_.didReceiveUserAttention(newer);
  EXPECT_EQ(menuTitle(), "Check for Updates…");

  updater_.willHandleShowingUpdate(false, newer, UpdateUserState{false});
  updater_.willFinishUpdateSession();
  EXPECT_EQ(menuTitle(), "Check for Updates…");
  EXPECT_EQ(menuTitles_, (std::vector<std::string>{"Install Version 1.2…", "Check for Updates…",
                                                   "Install Version 1.2…", "Check for Updates…"}))
      << "the menu is rebuilt after every change";
}

TEST_F(UpdaterTest, AUsersCheckLeavesTheMenuAsItIs) {
  // A user-started find (first argument true) sets no waiting version and calls onChange not at
  // all.
  updater_.willHandleShowingUpdate(true, newer, UpdateUserState{true});
  EXPECT_EQ(updater_.waitingVersion, std::nullopt);
  EXPECT_TRUE(menuTitles_.empty());
}

TEST_F(UpdaterTest, AnswersThatItRemindsGentlyAndFollowsTheRelaunch) {
  EXPECT_TRUE(updater_.supportsGentleScheduledUpdateReminders());
  EXPECT_FALSE(updater_.isRelaunching);
  updater_.updaterWillRelaunchApplication();
  EXPECT_TRUE(updater_.isRelaunching);
}

TEST_F(UpdaterTest, AnInstallWaitingForTheQuitRunsOnlyWhenNeitherOfficeNorVelmoraIsInFront) {
  // Handed over while excelPid is in front, so it does not run yet.
  waitForQuit();
  EXPECT_EQ(installs_, 0) << "Excel is in front";

  bring(velmoraPid);
  EXPECT_EQ(installs_, 0) << "Velmora is active";

  // safariPid is neither an Office process nor the app's own, so this activation runs the block.
  bring(safariPid);
  EXPECT_EQ(installs_, 1);

  bring(excelPid);
  EXPECT_EQ(installs_, 1);
  bring(safariPid);
  // The block is kept after it runs: bringing excelPid runs nothing, and bringing safariPid again
  // runs it a second time, so installs_ goes 1, 1, 2.
  EXPECT_EQ(installs_, 2) << "the block stays and runs again at the next activation that passes";
}

TEST_F(UpdaterTest, AnInstallWaitingWhileNothingOfOursIsInFrontRunsAtOnce) {
  bring(safariPid);
  // With safariPid already in front, the block runs inside willInstallUpdateOnQuit itself.
  waitForQuit();
  EXPECT_EQ(installs_, 1);
}

TEST_F(UpdaterTest, ALaterBlockReplacesTheEarlierAndOneObserverServesBoth) {
  waitForQuit();
  int laterInstalls = 0;
  // The second block takes the first one's place. The workspace still counts a single observation,
  // so the observer is not added twice.
  updater_.willInstallUpdateOnQuit(newer, [&] { ++laterInstalls; });
  EXPECT_EQ(workspace_.observations(), 1u);

  bring(safariPid);
  EXPECT_EQ(installs_, 0);
  EXPECT_EQ(laterInstalls, 1);
}

TEST_F(UpdaterTest, NothingIsInstalledBeforeTheFrameworkHandsABlock) {
  bring(safariPid);
  EXPECT_EQ(workspace_.observations(), 0u) << "no observer until an update waits for the quit";
  EXPECT_FALSE(updater_.hasWaitingInstall());
}

}  // namespace
}  // namespace velmora
