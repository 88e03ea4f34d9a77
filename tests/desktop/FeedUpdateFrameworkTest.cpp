/*
 * Drives the feed-based updater end to end. A local HTTPS server publishes a signed feed and
 * zipped bundles, a manual loop serves as main loop and clock, a simulated workspace sets the
 * front application, and fake alerts record what the user sees. The framework fetches the feed,
 * picks a newer build, downloads it and checks and unpacks it on the global queue, then swaps it
 * in when the front application allows, at the quit or at the user's word, and asks for a
 * relaunch. Tests compare the installed tree and what stands beside it, and tables list refusals
 * with the reason each must name.
 */
#include "desktop/FeedUpdateFramework.h"

#include "desktop/BundleSwap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "desktop/GlobalQueue.h"
#include "desktop/InlineExecutor.h"
#include "desktop/sim/ManualRunLoop.h"
#include "desktop/sim/MemoryDefaults.h"
#include "desktop/sim/SimulatedWorkspace.h"
#include "shell/Updater.h"
#include "support/AnotherUser.h"
#include "support/AppHarness.h"
#include "support/FakeAlerts.h"
#include "support/FakeBundle.h"
#include "support/LocalHttpsServer.h"
#include "support/RepeatedText.h"
#include "support/TemporaryFolder.h"
#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ArchiveEntry;

const std::string identifier = "com.velmora.Velmora";
// Process ids of the two simulated applications. The first, while in front, keeps a found update
// waiting; bringing the second to the front lets it install.
constexpr ProcessId excelPid = 10;
constexpr ProcessId safariPid = 20;

// One item of a feed as a test publishes it.
struct Published {
  // The defaults describe build 120, shown as 1.2, for systems from 13.0 on. The framework's
  // system version is 14.5, so it qualifies.
  std::string version = "120";
  std::string displayVersion = "1.2";
  std::string minimumSystemVersion = "13.0";
  std::string archive;
  std::string signature;                // the archive's own when empty
  std::optional<std::uint64_t> length;  // the archive's own when absent
};

Published offering(std::string archive) {
  Published item;
  item.archive = std::move(archive);
  return item;
}

// The global queue, or, while held, a list of its work that the test runs itself.
class HeldWork final : public Executor {
 public:
  explicit HeldWork(Executor& pool) : pool_(pool) {}
  // While holding is set, work is kept in a list instead of reaching the pool, so a test can
  // decide when and on which thread it runs.
  void post(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    if (holding) {
      held_.push_back(std::move(work));
    } else {
      pool_.post(std::move(work));
    }
  }
  std::vector<std::function<void()>> takeHeld() {
    std::lock_guard lock(mutex_);
    // exchange hands over the whole list and leaves an empty one behind, so each held job is taken
    // only once.
    return std::exchange(held_, {});
  }
  std::size_t heldCount() {
    std::lock_guard lock(mutex_);
    return held_.size();
  }
  bool holding = false;

 private:
  Executor& pool_;
  std::mutex mutex_;
  std::vector<std::function<void()>> held_;
};

class FeedUpdateFrameworkTest : public ::testing::Test {
 public:
  // Writes build 100 to disk and gives the fake bundle matching Info entries, the test key and the
  // feed address, so the running program and the disk agree until a test changes one of them.
  FeedUpdateFrameworkTest() {
    fs::create_directories(applications());
    testing::writeEntries(testing::bundleEntries(identifier, "100", "1.0"), applications());
    installedBefore_ = testing::folderContents(installed());
    bundle_.path = (applications() / "Velmora.app").string();
    bundle_.identifier = identifier;
    setInfo("CFBundleVersion", "100");
    setInfo("CFBundleShortVersionString", "1.0");
    setInfo(std::string(updatePublicKeyEntry), key_.publicKey());
    setInfo(std::string(updateFeedAddressEntry), server_.address("/feed.xml"));
    workspace_.launch({excelPid, "com.microsoft.Excel", "Microsoft Excel"});
    workspace_.launch({safariPid, "com.apple.Safari", "Safari"});
    // Starts with the first application in front, which keeps any found update waiting.
    bring(excelPid);
  }

  fs::path applications() const { return folder_.path() / "Applications"; }
  fs::path installed() const { return applications() / "Velmora.app"; }

  void setInfo(const std::string& key, const std::string& value) {
    bundle_.info[key] = PropertyValue{value};
  }

  void serve(const std::string& path, std::string bytes) { files_.serve(path, std::move(bytes)); }

  // Publishes a feed of the items, each archive at /update-<version>.zip.
  void publish(const std::vector<Published>& items) {
    std::vector<testing::FeedEntry> entries;
    for (const Published& item : items) {
      // Each archive is served at a path built from its version, so two items with the same
      // version would share one path.
      const std::string path = "/update-" + item.version + ".zip";
      serve(path, item.archive);
      // An absent length becomes the archive's size and an empty signature becomes the test key's
      // signature of the archive, so a test overrides only what it breaks.
      entries.push_back({item.version, item.displayVersion, item.minimumSystemVersion,
                         server_.address(path), item.length.value_or(item.archive.size()),
                         item.signature.empty() ? key_.sign(item.archive) : item.signature});
    }
    serve("/feed.xml", testing::updateFeed(entries));
  }

  std::string bundleArchive(const std::string& version, const std::string& display) {
    return testing::makeArchive(testing::bundleEntries(identifier, version, display));
  }

  void publishNewer() { publish({offering(bundleArchive("120", "1.2"))}); }

  // The activation is delivered through the loop, so the pending work is run and the framework
  // reacts before the test looks.
  void bring(ProcessId pid) {
    workspace_.activate(pid);
    loop_.runPending();
  }

  // Every wait here gives up after 10 seconds of turning the loop.
  bool runUntil(const std::function<bool()>& done) { return loop_.runUntil(done, 10s); }

  // Lets the first scheduled check run and waits until the found update waits for the quit.
  void findOnSchedule() {
    // The first scheduled check is due a minute after start. The download then runs on other
    // threads, so the loop is turned until an install is waiting.
    updater_.start();
    loop_.advance(1min);
    ASSERT_TRUE(runUntil([&] { return updater_.hasWaitingInstall(); }));
  }

  // The installed bundle, on disk and as the running program read it, with the build version
  // given, or without one.
  void installWithBuildVersion(const std::optional<std::string>& version) {
    // Without a version, bundleEntries still writes an empty CFBundleVersion entry. That exact
    // text is cut from Info.plist, so the key is missing on disk as well as in the fake bundle.
    fs::remove_all(installed());
    testing::writeEntries(testing::bundleEntries(identifier, version.value_or(""), "1.0"),
                          applications());
    if (version) {
      setInfo("CFBundleVersion", *version);
    } else {
      bundle_.info.erase("CFBundleVersion");
      const fs::path info = installed() / "Contents/Info.plist";
      std::string text = readAll(info);
      const std::string entry = "<key>CFBundleVersion</key><string></string>\n";
      text.erase(text.find(entry), entry.size());
      std::ofstream(info, std::ios::binary | std::ios::trunc) << text;
    }
    // The tree has changed, so the snapshot used by later checks is taken again.
    installedBefore_ = installedContents();
  }

  static std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string installedContents() const { return testing::folderContents(installed()); }

  // What stands beside the installed bundle.
  std::vector<fs::path> besideTheBundle() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(applications())) {
      if (entry.path() != installed()) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  static std::string contentsOf(const std::vector<ArchiveEntry>& entries) {
    // Writes the entries to a scratch folder and snapshots its Velmora.app, in the same form as
    // installedContents, so the two can be compared.
    testing::TemporaryFolder expected;
    testing::writeEntries(entries, expected.path());
    return testing::folderContents(expected.path() / "Velmora.app");
  }
  std::string installedBefore_;

  testing::TemporaryFolder folder_;
  testing::SigningKey key_;
  test::FakeBundle bundle_;
  ManualRunLoop loop_;
  testing::LocalHttpsServer server_;
  testing::ServedFiles files_{server_};
  CurlHttp http_{loop_, testing::testCertificates().authority};
  test::FakeAlerts alerts_;
  MemoryDefaults defaults_;
  std::vector<fs::path> relaunched_;
  RenameCall rename_ = systemRename;
  GlobalQueue pool_;  // ends before the loop that its work posts to
  HeldWork global_{pool_};
  // Relaunch only records the path, and rename goes through rename_, so a test can change renaming
  // after the framework is built. The settings hold 14.5, against which the feed's minimum system
  // versions are judged.
  FeedUpdateFramework framework_{{bundle_, http_, loop_, loop_, global_, alerts_, defaults_,
                                  [this](const fs::path& bundle) { relaunched_.push_back(bundle); },
                                  [this](const fs::path& from, const fs::path& to, unsigned flags) {
                                    return rename_(from, to, flags);
                                  }},
                                 {"14.5"}};
  // The workspace and updater are built after the framework they use, so they are destroyed before
  // it.
  SimulatedWorkspace workspace_{loop_};
  Updater updater_{framework_, bundle_, workspace_};
};

TEST_F(FeedUpdateFrameworkTest, AScheduledFindWaitsForAMomentWhenNeitherOfficeNorVelmoraIsInFront) {
  std::vector<std::optional<std::string>> menu;
  updater_.onChange = [&] { menu.push_back(updater_.waitingVersion); };
  publishNewer();
  updater_.start();
  loop_.advance(59s);
  EXPECT_TRUE(server_.received().empty()) << "the first check waits a minute after the start";

  loop_.advance(1s);
  ASSERT_TRUE(runUntil([&] { return updater_.hasWaitingInstall(); }));
  EXPECT_EQ(updater_.waitingVersion, "1.2") << "a gentle reminder in the status menu";
  EXPECT_TRUE(alerts_.shown.empty()) << "no window in front of the user's work";
  EXPECT_EQ(installedContents(), installedBefore_) << "Excel is in front";
  EXPECT_TRUE(relaunched_.empty());

  // Bringing the second application to the front lets the waiting install run within the pending
  // work, with no further waiting.
  bring(safariPid);
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
  EXPECT_TRUE(fs::is_regular_file(installed() / "Contents/MacOS/velmora"));
  // The swapped-in program must keep its owner execute bit, or the relaunch could not run it.
  EXPECT_TRUE((fs::status(installed() / "Contents/MacOS/velmora").permissions() &
               fs::perms::owner_exec) != fs::perms::none);
  EXPECT_TRUE(updater_.isRelaunching);
  EXPECT_EQ(relaunched_, std::vector<fs::path>{installed()});
  EXPECT_EQ(updater_.waitingVersion, std::nullopt) << "the update's end clears the menu's item";
  EXPECT_EQ(menu.back(), std::nullopt);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{}) << "nothing is left beside the bundle";
}

TEST_F(FeedUpdateFrameworkTest, RunningTheInstallBlockAgainDoesNothing) {
  publishNewer();
  findOnSchedule();
  bring(safariPid);
  ASSERT_EQ(relaunched_.size(), 1u);
  const std::string installedOnce = installedContents();

  // Another change of front application must neither swap again nor ask for a second relaunch.
  bring(excelPid);
  bring(safariPid);
  EXPECT_EQ(relaunched_.size(), 1u);
  EXPECT_EQ(installedContents(), installedOnce);
  EXPECT_TRUE(alerts_.shown.empty());
}

// At the quit, the waiting update is installed before the call returns, and no relaunch is asked
// for.
TEST_F(FeedUpdateFrameworkTest, AReadyUpdateIsInstalledWhenTheApplicationEndsWithoutARelaunch) {
  publishNewer();
  findOnSchedule();
  framework_.applicationWillTerminate();
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
  EXPECT_TRUE(relaunched_.empty());
  EXPECT_FALSE(updater_.isRelaunching);
}

TEST_F(FeedUpdateFrameworkTest, TheUsersCheckSaysWhenThereIsNothingNewer) {
  // The three items are older than build 100, equal to it, or need system 15.0 above 14.5, so none
  // of them qualifies.
  Published older = offering(bundleArchive("090", "0.9"));
  older.version = "090";
  older.displayVersion = "0.9";
  Published sameVersion = offering(bundleArchive("100", "1.0"));
  sameVersion.version = "100";
  Published forALaterSystem = offering(bundleArchive("130", "1.3"));
  forALaterSystem.version = "130";
  forALaterSystem.minimumSystemVersion = "15.0";
  publish({older, sameVersion, forALaterSystem});

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return !alerts_.shown.empty(); }));
  EXPECT_EQ(alerts_.shown[0].messageText, "You're up to date");
  EXPECT_EQ(alerts_.shown[0].informativeText, "Velmora 1.0 is the newest version available.");
  EXPECT_EQ(installedContents(), installedBefore_);
}

TEST_F(FeedUpdateFrameworkTest, TheUsersCheckSaysWhatIsWrongWithTheFeed) {
  struct Case {
    const char* name;
    std::string feed;
    std::string message;
    std::string reason;  // a part of the informative text
  };
  const std::string address = server_.address("/update-120.zip");
  const auto feedOf = [](testing::FeedEntry entry) { return testing::updateFeed({entry}); };
  // A flaw in an item that would not be chosen anyway, because it is older or for a later system,
  // still leaves the user up to date. A flaw in a candidate is reported.
  std::vector<Case> cases{
      {"not a feed", "<html><body>Moved</body></html>", "Velmora could not be updated",
       "could not be read"},
      {"not XML", "{\"version\": 120}", "Velmora could not be updated", "could not be read"},
      {"newer without a signature", feedOf({"120", "1.2", "13.0", address, 4096, ""}),
       "Velmora could not be updated", "without a signature"},
      {"newer without a length", feedOf({"120", "1.2", "13.0", address, 0, "c2ln"}),
       "Velmora could not be updated", "without a valid length"},
      {"newer over plain http",
       feedOf({"120", "1.2", "13.0", "http://127.0.0.1/update-120.zip", 4096, "c2ln"}),
       "Velmora could not be updated", "not offered over https"},
      {"without a version", feedOf({"", "1.2", "13.0", address, 4096, "c2ln"}),
       "Velmora could not be updated", "without a version"},
      {"only an older one without a signature", feedOf({"090", "0.9", "13.0", address, 4096, ""}),
       "You're up to date", "is the newest version"},
      {"newer without a signature for a later system",
       feedOf({"130", "1.3", "15.0", address, 4096, ""}), "You're up to date",
       "is the newest version"},
      {"newer for a system whose version cannot be read",
       feedOf({"120", "1.2", "13.x", address, 4096, "c2ln"}), "Velmora could not be updated",
       "The list of updates names an update whose minimum system version cannot be read (13.x). "
       "Nothing was installed."},
      {"older for a system whose version cannot be read",
       feedOf({"090", "0.9", "13.x", address, 4096, "c2ln"}), "You're up to date",
       "is the newest version"},
  };
  // A version that cannot be read cannot be judged older than the installed one: it may be the
  // update.
  for (const char* version :
       {"1..2", "1.2.", "-1", "+9900", "99 00", "18446744073709551616", "99999999999999999999",
        "\u0661\u0662\u0660", "\uff11\uff12\uff10", "0.1.0-junk"}) {
    // Each unreadable version becomes its own case, and its text is both the case's name and part
    // of the expected message.
    cases.push_back({version, feedOf({version, "1.2", "13.0", address, 4096, "c2ln"}),
                     "Velmora could not be updated",
                     "The list of updates names an update whose version is not a build version (" +
                         std::string(version) + "). Nothing was installed."});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the feed is served in this test, never an archive, so no case can install anything.
    serve("/feed.xml", c.feed);
    const std::size_t before = alerts_.shown.size();
    updater_.checkForUpdates();
    // Counts from before the check, because earlier alerts stay in the list. OK then closes the
    // window, so the next check starts with none open.
    ASSERT_TRUE(runUntil([&] { return alerts_.shown.size() == before + 1; }));
    EXPECT_EQ(alerts_.shown.back().messageText, c.message);
    EXPECT_NE(alerts_.shown.back().informativeText.find(c.reason), std::string::npos)
        << alerts_.shown.back().informativeText;
    EXPECT_TRUE(alerts_.press("OK"));
  }
  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

// What keeps an update from being installed that is known before its download, and what the
// user is told ("{folder}" stands for the folder that holds the bundle).
struct BeforeTheDownload {
  const char* name;
  std::function<void(FeedUpdateFrameworkTest&)> arrange;
  // Whether the test thread acts as another user against read-only folders once the feed request
  // is under way.
  bool folderNotWritable;
  bool scheduled;  // else the user's check
  std::string told;
  friend void PrintTo(const BeforeTheDownload& refusal, std::ostream* out) { *out << refusal.name; }
};

class RefusedBeforeTheDownload : public FeedUpdateFrameworkTest,
                                 public ::testing::WithParamInterface<BeforeTheDownload> {};

const std::string noBuildVersion =
    "The installed Velmora has no build version (CFBundleVersion), so no update can be judged "
    "newer. Nothing was downloaded.";

// An absent and an empty build version get the same message, in the user's check and in the
// scheduled one.
const BeforeTheDownload beforeTheDownload[] = {
    {"InstalledWithoutABuildVersion",
     [](auto& test) { test.installWithBuildVersion(std::nullopt); }, false, false, noBuildVersion},
    {"InstalledWithAnEmptyBuildVersion", [](auto& test) { test.installWithBuildVersion(""); },
     false, false, noBuildVersion},
    {"FoundOnScheduleWithoutABuildVersion",
     [](auto& test) { test.installWithBuildVersion(std::nullopt); }, false, true, noBuildVersion},
    {"FolderThatTheUserMayNotWrite", [](auto&) {}, true, false,
     "Velmora cannot write to the folder that holds it ({folder}), so it cannot put an update in "
     "place. Ask the owner of that folder to update it, or move Velmora to a folder you can "
     "write. Nothing was downloaded."},
};

TEST_P(RefusedBeforeTheDownload, IsToldWithItsCauseAndOnlyTheListIsFetched) {
  publishNewer();
  GetParam().arrange(*this);
  if (GetParam().scheduled) {
    updater_.start();
    loop_.advance(1min);
  } else {
    updater_.checkForUpdates();
  }
  {
    // The request for the list is under way: from here on this thread meets the folder as a user.
    std::optional<testing::FolderNotWritable> readOnly;
    std::optional<testing::AsAnotherUser> user;
    if (GetParam().folderNotWritable) {
      // Both the temporary folder and Applications are made read-only for the time of the block.
      // The optionals end with the block, before any check.
      readOnly.emplace(std::vector<fs::path>{folder_.path(), applications()});
      user.emplace();
    }
    ASSERT_TRUE(runUntil([&] { return !alerts_.shown.empty(); }));
  }
  std::string told = GetParam().told;
  if (const auto at = told.find("{folder}"); at != std::string::npos) {
    // 8 is the length of "{folder}", which is replaced by the Applications path.
    told.replace(at, 8, applications().string());
  }
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].messageText, "Velmora could not be updated");
  EXPECT_EQ(alerts_.shown[0].informativeText, told);
  std::vector<std::string> fetched;
  for (const auto& request : server_.received()) {
    fetched.push_back(request.path);
  }
  // Only the feed was fetched: each refusal comes before any archive is downloaded.
  EXPECT_EQ(fetched, std::vector<std::string>{"/feed.xml"});
  EXPECT_EQ(updater_.waitingVersion, std::nullopt);
  EXPECT_FALSE(updater_.hasWaitingInstall());
  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(Updates, RefusedBeforeTheDownload, ::testing::ValuesIn(beforeTheDownload),
                         [](const auto& test) { return std::string(test.param.name); });

// A build version of "x" cannot be compared, and it is expected to rank below any update, so the
// offer and install go ahead.
TEST_F(FeedUpdateFrameworkTest, AnInstalledVersionThatIsNotABuildVersionIsBelowAnyUpdate) {
  installWithBuildVersion("x");
  publishNewer();
  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  ASSERT_TRUE(alerts_.press("Install"));
  ASSERT_TRUE(runUntil([&] { return !relaunched_.empty(); }));
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
}

TEST_F(FeedUpdateFrameworkTest, TheUsersCheckOffersTheUpdateInTheFrameworksWindow) {
  std::vector<std::optional<std::string>> menu;
  updater_.onChange = [&] { menu.push_back(updater_.waitingVersion); };
  publishNewer();
  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  EXPECT_EQ(alerts_.shown[0].messageText, "A new version of Velmora is available");
  EXPECT_EQ(alerts_.shown[0].buttons,
            (std::vector<std::string>{"Install", "Later", "Skip This Version"}));
  EXPECT_EQ(updater_.waitingVersion, std::nullopt) << "the user's check leaves the menu as it is";

  ASSERT_TRUE(alerts_.press("Install"));
  ASSERT_TRUE(runUntil([&] { return !relaunched_.empty(); }));
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
  EXPECT_TRUE(updater_.isRelaunching);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

TEST_F(FeedUpdateFrameworkTest, ASkippedVersionIsNotOfferedByTheSchedule) {
  publishNewer();
  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  // The skipped-version key stores the build version, 120, not the display version.
  ASSERT_TRUE(alerts_.press("Skip This Version"));
  EXPECT_EQ(defaults_.string(FeedUpdateFramework::skippedVersionKey), "120");

  // A minute later a second feed request comes. The loop then turns for 300 ms on a condition that
  // never holds, to give any download time to start.
  loop_.advance(1min);
  ASSERT_TRUE(server_.waitForRequests(2));
  loop_.runUntil([] { return false; }, 300ms);
  EXPECT_EQ(updater_.waitingVersion, std::nullopt);
  EXPECT_FALSE(updater_.hasWaitingInstall());
  EXPECT_EQ(server_.received().size(), 2u) << "the skipped archive is not fetched";
}

TEST_F(FeedUpdateFrameworkTest, AUsersCheckWhileAnUpdateWaitsOffersToInstallItNow) {
  publishNewer();
  findOnSchedule();
  ASSERT_EQ(updater_.waitingVersion, "1.2");

  // With an install already waiting, the ready window opens within the call itself, so no loop
  // turn is needed before the count is checked.
  updater_.checkForUpdates();
  ASSERT_EQ(alerts_.openCount(), 1u);
  EXPECT_EQ(alerts_.shown[0].messageText, "A new version of Velmora is ready to install");
  EXPECT_EQ(updater_.waitingVersion, std::nullopt) << "the user attended to the reminder";
  ASSERT_TRUE(alerts_.press("Install and Relaunch"));
  EXPECT_EQ(relaunched_, std::vector<fs::path>{installed()});
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
}

TEST_F(FeedUpdateFrameworkTest, APlaceholderKeyChecksOnlyAtTheUsersAskAndInstallsNothing) {
  // With PLACEHOLDER as the key there are no scheduled checks even after 25 hours. The user's
  // check still fetches and offers, then refuses at Install.
  setInfo(std::string(updatePublicKeyEntry), "PLACEHOLDER");
  publishNewer();
  updater_.start();
  loop_.advance(25h);
  loop_.runUntil([] { return false; }, 200ms);
  EXPECT_TRUE(server_.received().empty()) << "no automatic check";

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  ASSERT_TRUE(alerts_.press("Install"));
  ASSERT_TRUE(runUntil([&] { return alerts_.shown.size() == 2; }));
  EXPECT_EQ(alerts_.shown[1].messageText, "Velmora could not be updated");
  EXPECT_NE(alerts_.shown[1].informativeText.find("built without a key"), std::string::npos);
  EXPECT_EQ(installedContents(), installedBefore_);
}

TEST_F(FeedUpdateFrameworkTest, AFeedThatCannotBeReachedIsQuietOnScheduleAndToldToTheUser) {
  // Nothing is published, so the feed request fails. The scheduled check stays silent, while the
  // user's check reports the failure.
  updater_.start();
  loop_.advance(1min);
  ASSERT_TRUE(server_.waitForRequests(1));
  loop_.runUntil([] { return false; }, 300ms);
  EXPECT_TRUE(alerts_.shown.empty());

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return !alerts_.shown.empty(); }));
  EXPECT_EQ(alerts_.shown[0].messageText, "Velmora could not be updated");
}

// An update that must be refused, and a word of the reason the user is told.
struct Refusal {
  const char* name;
  std::function<void(FeedUpdateFrameworkTest&, Published&)> make;
  std::string reason;
  friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

class FeedUpdateRefusals : public FeedUpdateFrameworkTest,
                           public ::testing::WithParamInterface<Refusal> {
 public:
  // Appends extra entries to a complete build 120 bundle, so only the extras can be wrong.
  static std::string archiveWith(std::vector<ArchiveEntry> extra) {
    auto entries = testing::bundleEntries(identifier, "120", "1.2");
    entries.insert(entries.end(), extra.begin(), extra.end());
    return testing::makeArchive(entries);
  }
  void dropKey() { bundle_.info.erase(std::string(updatePublicKeyEntry)); }

  // The newer bundle's archive with a change made to its entries.
  static std::string changedBundle(const std::function<void(std::vector<ArchiveEntry>&)>& change) {
    auto entries = testing::bundleEntries(identifier, "120", "1.2");
    change(entries);
    return testing::makeArchive(entries);
  }
  // Finds the program by the end of its path; the changes below use the result directly.
  static std::vector<ArchiveEntry>::iterator programIn(std::vector<ArchiveEntry>& entries) {
    return std::find_if(entries.begin(), entries.end(), [](const ArchiveEntry& entry) {
      return entry.path.ends_with("/Contents/MacOS/velmora");
    });
  }
  // The newer bundle whose Info.plist names another program.
  static std::string namingProgram(const std::string& name) {
    return changedBundle([&](std::vector<ArchiveEntry>& entries) {
      for (ArchiveEntry& entry : entries) {
        if (entry.path.ends_with("/Info.plist")) {
          const std::string named = "<string>velmora</string>";
          // Replaces the first <string>velmora</string> in Info.plist, which these cases take as
          // the program name.
          entry.contents.replace(entry.contents.find(named), named.size(),
                                 "<string>" + name + "</string>");
        }
      }
    });
  }
};

using Kind = ArchiveEntry::Kind;

const Refusal refusals[] = {
    {"BadSignature",
     [](auto&, Published& item) {
       testing::SigningKey another;
       item.signature = another.sign(item.archive);
     },
     "not signed"},
    {"SignatureOfOtherBytes",
     [](auto& test, Published& item) { item.signature = test.key_.sign(item.archive + "x"); },
     "not signed"},
    {"LongerThanAnnounced", [](auto&, Published& item) { item.length = item.archive.size() - 1; },
     "downloaded in full"},
    {"ShorterThanAnnounced", [](auto&, Published& item) { item.length = item.archive.size() + 1; },
     "size differs"},
    {"NoKey", [](auto& test, Published&) { static_cast<FeedUpdateRefusals&>(test).dropKey(); },
     "holds no key"},
    {"MalformedKey",
     [](auto& test, Published&) { test.setInfo(std::string(updatePublicKeyEntry), "AAAA"); },
     "damaged"},
    {"Downgrade",
     [](auto& test, Published& item) {
       // An empty signature makes publish sign the swapped-in archive, so only the downgrade is
       // wrong.
       item.archive = test.bundleArchive("090", "0.9");
       item.signature.clear();
     },
     "not newer"},
    {"SameVersionInside",
     [](auto& test, Published& item) { item.archive = test.bundleArchive("100", "1.0"); },
     "not newer"},
    {"AnotherApplication",
     [](auto&, Published& item) {
       item.archive = testing::makeArchive(testing::bundleEntries("com.other.App", "120", "1.2"));
     },
     "does not hold Velmora"},
    {"DotDot",
     [](auto&, Published& item) {
       // Entries give path, contents, kind, link target and mode. Each of these climbs out of the
       // unpack folder by a different route.
       item.archive =
           FeedUpdateRefusals::archiveWith({{"../escaped.txt", "out", Kind::file, "", 0644}});
     },
     "outside"},
    {"DotDotInside",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::archiveWith(
           {{"Velmora.app/../../escaped.txt", "out", Kind::file, "", 0644}});
     },
     "outside"},
    {"AbsolutePath",
     [](auto&, Published& item) {
       item.archive =
           FeedUpdateRefusals::archiveWith({{"/tmp/escaped.txt", "out", Kind::file, "", 0644}});
     },
     "outside"},
    {"LinkOutside",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::archiveWith(
           {{"Velmora.app/Contents/etc", "", Kind::symlink, "../../..", 0777}});
     },
     "link"},
    {"AbsoluteLink",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::archiveWith(
           {{"Velmora.app/Contents/passwd", "", Kind::symlink, "/etc/passwd", 0777}});
     },
     "link"},
    {"Device",
     [](auto&, Published& item) {
       item.archive = testing::makeArchive(
           [] {
             auto entries = testing::bundleEntries(identifier, "120", "1.2");
             entries.push_back({"Velmora.app/Contents/null", "", Kind::device, "", 0666});
             return entries;
           }(),
           true);
     },
     "neither a file"},
    {"NotAnArchive", [](auto&, Published& item) { item.archive = std::string(3000, 'z'); },
     "archive"},
    {"DiskCannotExchangeFolders",
     [](auto& test, Published&) {
       // Exchange fails while plain renames work, and the update must be refused rather than moved
       // in by plain renames.
       test.rename_ = [](const fs::path& from, const fs::path& to, unsigned flags) {
         return flags == RENAME_EXCHANGE ? EINVAL : systemRename(from, to, flags);
       };
     },
     "cannot swap two folders"},
    {"OtherVersionThanAnnounced",
     [](auto& test, Published& item) { item.archive = test.bundleArchive("130", "1.3"); },
     "not the version"},
    {"BundleVersionNotABuildVersion",
     [](auto& test, Published& item) { item.archive = test.bundleArchive("x", "1.2"); },
     "not the version"},
    {"NoProgram",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::changedBundle(
           [](auto& entries) { entries.erase(FeedUpdateRefusals::programIn(entries)); });
     },
     "program"},
    {"ProgramNotExecutable",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::changedBundle(
           [](auto& entries) { FeedUpdateRefusals::programIn(entries)->mode = 0644; });
     },
     "program"},
    {"ProgramIsAFolder",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::changedBundle([](auto& entries) {
         *FeedUpdateRefusals::programIn(entries) = {"Velmora.app/Contents/MacOS/velmora/", "",
                                                    Kind::folder, "", 0755};
       });
     },
     "program"},
    {"ProgramIsALink",
     [](auto&, Published& item) {
       item.archive = FeedUpdateRefusals::changedBundle([](auto& entries) {
         *FeedUpdateRefusals::programIn(entries) = {"Velmora.app/Contents/MacOS/velmora", "",
                                                    Kind::symlink, "../Resources/readme.txt", 0777};
       });
     },
     "program"},
    {"ProgramNamedOutsideItsFolder",
     [](auto&, Published& item) {
       // A name that climbs out of MacOS with .. is refused even though it leads back to the same
       // file.
       item.archive = FeedUpdateRefusals::namingProgram("../MacOS/velmora");
     },
     "program"},
    {"NoProgramNamed",
     [](auto&, Published& item) { item.archive = FeedUpdateRefusals::namingProgram(""); },
     "program"},
};

TEST_P(FeedUpdateRefusals, LeaveTheInstalledBundleUntouchedAndSayWhy) {
  // Every case starts from a good build 120 item and breaks just one thing about it.
  Published item = offering(bundleArchive("120", "1.2"));
  GetParam().make(*this, item);
  publish({item});

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  ASSERT_TRUE(alerts_.press("Install"));
  ASSERT_TRUE(runUntil([&] { return alerts_.shown.size() == 2; }));
  EXPECT_EQ(alerts_.shown[1].messageText, "Velmora could not be updated");
  EXPECT_NE(alerts_.shown[1].informativeText.find(GetParam().reason), std::string::npos)
      << alerts_.shown[1].informativeText;

  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
  // Entries that climb out must not have landed in the temporary folder.
  EXPECT_FALSE(fs::exists(folder_.path() / "escaped.txt"));
  EXPECT_TRUE(relaunched_.empty());
  EXPECT_FALSE(updater_.isRelaunching);
}

INSTANTIATE_TEST_SUITE_P(Updates, FeedUpdateRefusals, ::testing::ValuesIn(refusals),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FeedUpdateFrameworkTest, AScheduledFindThatIsRefusedIsToldAndLeavesTheMenu) {
  Published item = offering(bundleArchive("120", "1.2"));
  testing::SigningKey another;
  item.signature = another.sign(item.archive);
  publish({item});
  updater_.start();
  loop_.advance(1min);
  ASSERT_TRUE(runUntil([&] { return !alerts_.shown.empty(); }));
  EXPECT_EQ(alerts_.shown[0].messageText, "Velmora could not be updated");
  EXPECT_EQ(updater_.waitingVersion, std::nullopt);
  EXPECT_FALSE(updater_.hasWaitingInstall());
  EXPECT_EQ(installedContents(), installedBefore_);
}

TEST_F(FeedUpdateFrameworkTest, ASwapThatFailsAtTheInstallLeavesTheOldBundleAndSaysWhy) {
  publishNewer();
  findOnSchedule();
  // Every rename, exchange included, fails with EXDEV, so the swap fails after the update was
  // already readied.
  rename_ = [](const fs::path&, const fs::path&, unsigned) { return EXDEV; };
  bring(safariPid);
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].messageText, "Velmora could not be updated");
  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
  EXPECT_TRUE(relaunched_.empty());
}

// The archive is checked and unpacked on the global queue while the main loop goes on answering;
// the outcome comes back on the main loop.
TEST_F(FeedUpdateFrameworkTest, UnpacksOffTheMainLoop) {
  // Holding keeps the unpack in the list, which shows that the main loop still runs work while the
  // unpack waits.
  global_.holding = true;
  publishNewer();
  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  ASSERT_TRUE(alerts_.press("Install"));
  // Exactly one job reaches the queue: the check and unpack of the downloaded archive.
  ASSERT_TRUE(runUntil([&] { return global_.heldCount() == 1; }))
      << "the downloaded archive goes to the global queue";
  bool answered = false;
  loop_.post([&] { answered = true; });
  loop_.runPending();
  EXPECT_TRUE(answered);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{}) << "nothing is unpacked yet";
  EXPECT_TRUE(relaunched_.empty());

  // The held jobs run on another thread, as the pool would run them. Their outcome still has to
  // come back through the loop.
  std::thread worker([work = global_.takeHeld()] {
    for (const auto& job : work) {
      job();
    }
  });
  worker.join();
  EXPECT_EQ(installedContents(), installedBefore_) << "the install waits for the main loop";
  ASSERT_TRUE(runUntil([&] { return !relaunched_.empty(); }));
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

// A build version is dot-separated decimal numbers; an update whose version is anything else is
// never offered or installed.
class NotABuildVersion : public FeedUpdateFrameworkTest,
                         public ::testing::WithParamInterface<std::string> {};

TEST_P(NotABuildVersion, IsNeverOfferedOrInstalled) {
  // The archive and the feed both carry the bad version, so only its form can cause the refusal.
  Published item = offering(bundleArchive(GetParam(), "9.9"));
  item.version = GetParam();
  item.displayVersion = "9.9";
  publish({item});

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return !alerts_.shown.empty(); }));
  EXPECT_NE(alerts_.shown[0].messageText, "A new version of Velmora is available");
  // Install is pressed in case some window offered it; whether the press found a button is
  // ignored.
  alerts_.press("Install");
  loop_.runUntil([] { return false; }, 300ms);
  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_TRUE(relaunched_.empty());
}

// The cases hold a letter, signs, empty parts, hex, and numbers past 2^64 - 1, since
// 18446744073709551616 is 2^64.
INSTANTIATE_TEST_SUITE_P(Updates, NotABuildVersion,
                         ::testing::Values("x", "200.x", "-200", "+200", "200..1", "200.", "0x200",
                                           "18446744073709551616", "200.99999999999999999999"),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

// The feed's build version is outside text too: a refusal that names it shows it cut short.
TEST_F(FeedUpdateFrameworkTest, ARefusalShowsTheAnnouncedBuildVersionSafely) {
  Published item = offering(bundleArchive("130", "1.3"));
  // 120 followed by 500 ".0" parts makes 1003 characters. The message keeps the first 40 and adds
  // an ellipsis.
  item.version = "120" + testing::repeated(".0", 500);
  publish({item});

  updater_.checkForUpdates();
  ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
  ASSERT_TRUE(alerts_.press("Install"));
  ASSERT_TRUE(runUntil([&] { return alerts_.shown.size() == 2; }));
  EXPECT_EQ(alerts_.shown[1].informativeText,
            "The update holds build 130, which is not the version the list of updates announced (" +
                item.version.substr(0, 40) + "…). It was not installed.");
}

// A refusal of the versions the unpacked bundle holds names them as the user can tell them apart.
TEST_F(FeedUpdateFrameworkTest, ARefusalOfTheBundlesVersionsNamesThemAsTheyRead) {
  struct Case {
    const char* name;
    std::string announced;  // the feed's build version
    std::string archive;
    std::string told;
  };
  // Builds the archive with the display version entry cut out of Info.plist.
  const auto withoutDisplayVersion = [](const std::string& version) {
    auto entries = testing::bundleEntries(identifier, version, "gone");
    for (ArchiveEntry& entry : entries) {
      if (entry.path.ends_with("/Info.plist")) {
        const std::string display = "<key>CFBundleShortVersionString</key><string>gone</string>";
        entry.contents.erase(entry.contents.find(display), display.size());
      }
    }
    return testing::makeArchive(entries);
  };
  // With no readable display version, the refusal names the build, 090.
  const std::string olderThanThis =
      "The update holds version 090, which is not newer than this one. It was not installed.";
  const std::string differsInWhiteSpace =
      "The update holds build 9900, which is not the version the list of updates announced "
      "(9900): the two differ in white space at their ends. It was not installed.";
  // longBuild has 63 characters, so builds that differ only in their last part read alike once cut
  // to 40, and the message then says they differ in characters not shown.
  const std::string longBuild = "120" + testing::repeated(".0", 30);
  const std::vector<Case> cases{
      {"older", "120", bundleArchive("090", "0.9"),
       "The update holds version 0.9, which is not newer than this one. It was not installed."},
      {"another build", "120", bundleArchive("130", "1.3"),
       "The update holds build 130, which is not the version the list of updates announced "
       "(120). It was not installed."},
      {"another build with a character that is not seen", "9900", bundleArchive("99\u200B00", "99"),
       "The update holds build 99\uFFFD00, which is not the version the list of updates announced "
       "(9900). It was not installed."},
      {"older without a display version", "120", withoutDisplayVersion("090"), olderThanThis},
      {"older with an empty display version", "120", bundleArchive("090", ""), olderThanThis},
      {"older with a display version that shows nothing", "120",
       bundleArchive("090", "\u3164\u2800"), olderThanThis},
      {"the announced build with spaces around it", "9900", bundleArchive("  9900  ", "99"),
       differsInWhiteSpace},
      {"the announced build on its own line", "9900", bundleArchive("\n9900\n", "99"),
       differsInWhiteSpace},
      {"the announced build with a letter that draws nothing", "9900",
       bundleArchive("9900\u3164", "99"),
       "The update holds build 9900, which is not the version the list of updates announced "
       "(9900): the two differ in characters that are not shown. It was not installed."},
      {"another long build that reads the same cut short", longBuild + ".1",
       bundleArchive(longBuild + ".2", "1.2"),
       "The update holds build " + longBuild.substr(0, 40) +
           "\u2026, which is not the version the list of updates announced (" +
           longBuild.substr(0, 40) +
           "\u2026): the two differ in characters that are not shown. It was not installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case publishes its own item under the build the feed announces.
    Published item = offering(c.archive);
    item.version = c.announced;
    publish({item});
    const std::size_t before = alerts_.shown.size();
    updater_.checkForUpdates();
    ASSERT_TRUE(runUntil([&] { return alerts_.openCount() == 1; }));
    ASSERT_TRUE(alerts_.press("Install"));
    ASSERT_TRUE(runUntil([&] { return alerts_.shown.size() == before + 2; }));
    EXPECT_EQ(alerts_.shown.back().messageText, "Velmora could not be updated");
    EXPECT_EQ(alerts_.shown.back().informativeText, c.told);
    // OK closes the refusal, so the next case's offer is the only window open.
    EXPECT_TRUE(alerts_.press("OK"));
  }
  EXPECT_EQ(installedContents(), installedBefore_);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{});
}

// What a user or another copy put in the bundle's place while an update waited for its install.
struct PutInPlace {
  const char* name;
  std::string identifier;
  std::string version;
  bool atTheQuit;  // else at an activation
  friend void PrintTo(const PutInPlace& put, std::ostream* out) { *out << put.name; }
};

class UpdateAfterABundleWasPutInPlace : public FeedUpdateFrameworkTest,
                                        public ::testing::WithParamInterface<PutInPlace> {};

TEST_P(UpdateAfterABundleWasPutInPlace, IsDroppedUnlessItIsNewerThanWhatStandsThere) {
  publishNewer();
  findOnSchedule();
  // While the update waits, the bundle on disk is replaced by one of another version or
  // application.
  fs::remove_all(installed());
  const auto standing = testing::bundleEntries(GetParam().identifier, GetParam().version, "9.9");
  testing::writeEntries(standing, applications());

  if (GetParam().atTheQuit) {
    framework_.applicationWillTerminate();
  } else {
    bring(safariPid);
  }
  // Each bundle put in place here is at or above build 120 or belongs to another application, so
  // it stays and the readied update is dropped.
  EXPECT_EQ(installedContents(), contentsOf(standing));
  EXPECT_TRUE(relaunched_.empty());
  EXPECT_FALSE(updater_.isRelaunching);
  EXPECT_EQ(besideTheBundle(), std::vector<fs::path>{}) << "the readied update is dropped";
  // Later changes of front application must not try the dropped update again.
  bring(excelPid);
  bring(safariPid);
  EXPECT_EQ(installedContents(), contentsOf(standing)) << "and not tried again";
}

INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateAfterABundleWasPutInPlace,
    ::testing::Values(PutInPlace{"NewerAtTheQuit", identifier, "130", true},
                      PutInPlace{"NewerAtAnActivation", identifier, "130", false},
                      PutInPlace{"SameVersionAtTheQuit", identifier, "120", true},
                      PutInPlace{"AnotherApplicationAtTheQuit", "com.other.App", "100", true}),
    [](const auto& test) { return std::string(test.param.name); });

// Update folders beside the bundle, as copies that were stopped in the middle of an unpack left
// them, or as a running copy still uses them.
struct Leftover {
  const char* name;
  std::string folder;
  // Whether a running copy holds an exclusive lock on the folder.
  bool heldByARunningCopy;
  bool removed;
  friend void PrintTo(const Leftover& leftover, std::ostream* out) { *out << leftover.name; }
};

class UpdateFolderLeftovers : public FeedUpdateFrameworkTest,
                              public ::testing::WithParamInterface<Leftover> {
 public:
  // A half-unpacked bundle in a folder beside the installed one; while `held`, a running copy
  // holds it.
  void leave(const Leftover& leftover) {
    const fs::path folder = applications() / leftover.folder;
    fs::create_directory(folder);
    auto entries = testing::bundleEntries(identifier, "120", "1.2");
    // Only the first 4 entries of a build 120 bundle are written, as an unpack stopped part way
    // might leave them.
    entries.resize(4);
    testing::writeEntries(entries, folder);
    if (leftover.heldByARunningCopy) {
      // An exclusive non-blocking flock on the folder's descriptor marks it as in use. The
      // descriptor stays open until the fixture ends.
      held_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_EQ(::flock(held_, LOCK_EX | LOCK_NB), 0);
    }
  }
  ~UpdateFolderLeftovers() override {
    if (held_ != -1) {
      ::close(held_);
    }
  }
  bool stands(const Leftover& leftover) const {
    return fs::exists(applications() / leftover.folder);
  }
  int held_ = -1;
};

TEST_P(UpdateFolderLeftovers, AreRemovedAtLaunchUnlessACopyUsesThem) {
  leave(GetParam());
  {
    // The framework is only built and then destroyed at the end of the block, with no relaunch
    // hook, and the leftover's fate is checked after that.
    InlineExecutor inlineGlobal;
    FeedUpdateFramework launched{
        {bundle_, http_, loop_, loop_, inlineGlobal, alerts_, defaults_, nullptr}, {"14.5"}};
  }
  EXPECT_EQ(!stands(GetParam()), GetParam().removed);
  EXPECT_EQ(installedContents(), installedBefore_);
}

TEST_P(UpdateFolderLeftovers, AreRemovedBeforeTheNextUnpack) {
  leave(GetParam());
  publishNewer();
  findOnSchedule();
  // The leftover's fate must be settled before the install and stay the same after it.
  EXPECT_EQ(!stands(GetParam()), GetParam().removed);
  bring(safariPid);
  EXPECT_EQ(installedContents(), contentsOf(testing::bundleEntries(identifier, "120", "1.2")));
  EXPECT_EQ(!stands(GetParam()), GetParam().removed);
  // A leftover that is kept is the only thing beside the bundle after the install.
  EXPECT_EQ(besideTheBundle().size(), GetParam().removed ? 0u : 1u);
}

// Only the hidden folder named after this bundle with the update suffix and no lock is removed.
// Another bundle's folder, or one without the leading dot, stays.
INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateFolderLeftovers,
    ::testing::Values(Leftover{"Stopped", ".Velmora.app.update-3f9a0c1d2e4b", false, true},
                      Leftover{"InUse", ".Velmora.app.update-77aa00bb11cc", true, false},
                      Leftover{"OfAnotherBundle", ".Other.app.update-3f9a0c1d2e4b", false, false},
                      Leftover{"NotAnUpdateFolder", "Velmora.app.update-3f9a0c1d2e4b", false,
                               false}),
    [](const auto& test) { return std::string(test.param.name); });

// Velmora's status menu with the feed's framework calling back its updater, as the program joins
// them, to see the feed's version texts where the user does: in the framework's offer, in the
// status menu while a scheduled find waits, and in the window that offers the update it readied.
class FeedVersionShownTest : public ::testing::Test {
 public:
  // The framework is made only after the bundle has its path, versions, feed and key, and the
  // harness launches after that. The menu callback is wrapped so each change also records the
  // update item's title.
  FeedVersionShownTest() {
    desk_.bundle.path = (folder_.path() / "Velmora.app").string();  // a folder it may write beside
    desk_.bundle.info["CFBundleVersion"] = PropertyValue{std::string("100")};
    desk_.bundle.info["CFBundleShortVersionString"] = PropertyValue{std::string("0.1.0")};
    desk_.bundle.info[std::string(updateFeedAddressEntry)] =
        PropertyValue{server_.address("/feed.xml")};
    desk_.bundle.info[std::string(updatePublicKeyEntry)] = PropertyValue{key_.publicKey()};
    files_.serve("/update-120.zip", archive_);
    framework_.emplace(FeedUpdateServices{desk_.bundle, http_, desk_.mainLoop, desk_.mainLoop,
                                          desk_.globalQueue, desk_.alerts, desk_.defaults, nullptr},
                       FeedUpdateSettings{"14.5"});
    desk_.launch();
    // The harness's own callback rebuilds the menu first, so the title recorded is the rebuilt
    // one.
    const auto rebuildMenu = desk_.updater.onChange;
    desk_.updater.onChange = [this, rebuildMenu] {
      rebuildMenu();
      updatesItems_.push_back(updatesItem());
    };
  }

  // Where a display version is shown.
  struct Shown {
    std::string offer;        // the informative text of the offer that a user's check shows
    std::string updatesItem;  // the status menu's update item once a scheduled check found it
    std::string ready;        // the informative text of the window that offers the readied update
  };

  // Where an update of that display version is shown: the user's check offers it; later a
  // scheduled check finds it, the menu reminds of it and it is readied while Excel stays in front;
  // the user's check then offers to install it.
  Shown shownFor(const std::string& displayVersion) {
    // The feed is served anew for each display version, always for build 120 and the same signed
    // archive.
    files_.serve("/feed.xml", testing::updateFeed({{"120", displayVersion, "13.0",
                                                    server_.address("/update-120.zip"),
                                                    archive_.size(), key_.sign(archive_)}}));
    const auto controller =
        framework_->makeStandardUpdaterController(true, desk_.updater, desk_.updater);
    Shown shown;
    controller->checkForUpdates();
    // The offer is answered Later, which leaves the update to the schedule.
    shown.offer = answered(&FeedVersionShownTest::isOffer);
    desk_.settle();
    updatesItems_.clear();
    // One minute of simulated time lets the scheduled check run. The first title recorded after
    // that is the menu's update item, or empty if none came within 10 seconds.
    desk_.passTime(1min);
    desk_.mainLoop.runUntil([&] { return !updatesItems_.empty(); }, 10s);
    shown.updatesItem = updatesItems_.empty() ? std::string() : updatesItems_.front();
    controller->checkForUpdates();  // shown once the update is ready, if it is not yet
    shown.ready = answered(&FeedVersionShownTest::isReady);
    return shown;
  }

  // The informative text of the window shown, answered "Later", once it is the one sought.
  std::string answered(bool (*sought)(const std::optional<AlertContent>&)) {
    // Waits for the sought window. If it never comes, an empty text fails the caller's comparison.
    if (!desk_.mainLoop.runUntil([&] { return sought(desk_.alerts.current()); }, 10s)) {
      return {};
    }
    std::string text = desk_.alerts.current()->informativeText;
    desk_.alerts.answer("Later");
    return text;
  }

  static bool isOffer(const std::optional<AlertContent>& alert) {
    return alert && alert->messageText == "A new version of Velmora is available";
  }
  static bool isReady(const std::optional<AlertContent>& alert) {
    return alert && alert->messageText == "A new version of Velmora is ready to install";
  }

  std::string updatesItem() {
    // The update item is the menu item whose action is checkForUpdates.
    for (const MenuItem& item : desk_.statusItem().menu()->items) {
      if (item.action == "checkForUpdates") {
        return item.title;
      }
    }
    return {};
  }

  testing::TemporaryFolder folder_;
  testing::SigningKey key_;
  // The archive's own display version differs from every feed value, so any text shown can only
  // have come from the feed.
  std::string archive_ =
      testing::makeArchive(testing::bundleEntries(identifier, "120", "shown from the feed"));
  testing::AppHarness desk_;
  testing::LocalHttpsServer server_;
  testing::ServedFiles files_{server_};
  CurlHttp http_{desk_.mainLoop, testing::testCertificates().authority};
  std::optional<FeedUpdateFramework> framework_;  // made once the bundle has its folder and feed
  std::vector<std::string> updatesItems_;         // the update item's title at each change
};

TEST_F(FeedVersionShownTest, ADisplayVersionIsShownOnOneLineWithoutWhatHidesAndCutShort) {
  struct Case {
    const char* name;
    std::string displayVersion;  // as the feed's XML holds it
    std::string shown;
  };
  using testing::repeated;
  // Control and direction characters become U+FFFD, invisible fillers and selectors are dropped,
  // and white space at the ends is trimmed. Marks on one character are capped at 4, and text
  // beyond 40 characters ends in an ellipsis. In the hostile case each repeat shows as U+FFFD and
  // a marked 9, two characters, so 20 repeats fill the 40. Nothing visible falls back to build
  // 120.
  const std::vector<Case> cases{
      {"plain", "1.2", "1.2"},
      {"none", "", "120"},
      {"long", std::string(1000, '9'), std::string(40, '9') + "\u2026"},
      {"right-to-left override", "1.2\u202E0.1", "1.2\uFFFD0.1"},
      {"isolates", "1.2\u2067\u2066\u2068x\u2069", "1.2\uFFFD\uFFFD\uFFFDx\uFFFD"},
      {"line feed", "1.2\n0.1", "1.2\uFFFD0.1"},
      {"next line", "1.2\u00850.1", "1.2\uFFFD0.1"},
      {"line separator", "1.2\u20280.1", "1.2\uFFFD0.1"},
      {"invisible letters", "\u31641.\u28002\u115F", "1.2"},
      {"variation selectors and the grapheme joiner", "1\uFE0F.\u034F2\U000E0100", "1.2"},
      {"nothing seen", "\u3164\u2800\u115F", "120"},
      {"combining marks piled on a digit", "1" + repeated("\u0301", 500),
       "1" + repeated("\u0301", 4)},
      {"long and hostile", repeated("\u202E\u31649\u0301\u0301\u0301\u0301\u0301\uFE0F", 200),
       repeated("\uFFFD9\u0301\u0301\u0301\u0301", 20) + "\u2026"},
      {"on its own line", "\n      2.0\n    ", "2.0"},
      {"tabs at the ends", "\t2.0 (Build 5)\t", "2.0 (Build 5)"},
      {"CR LF at the ends", "&#13;&#10;2.0&#13;&#10;", "2.0"},
      {"next lines at the ends", "\u00852.0\u0085", "2.0"},
      {"an emoji ZWJ sequence", "2.0 \U0001F469\u200D\U0001F4BB", "2.0 \U0001F469\u200D\U0001F4BB"},
      {"a flag of a ZWJ sequence", "\U0001F3F3\uFE0F\u200D\U0001F308 2.0",
       "\U0001F3F3\uFE0F\u200D\U0001F308 2.0"},
      {"an emoji presentation", "2.0 \u2764\uFE0F", "2.0 \u2764\uFE0F"},
  };
  // Each case runs the whole offer, schedule and ready sequence again with one display version.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown shown = shownFor(c.displayVersion);
    EXPECT_EQ(shown.offer, "Velmora " + c.shown +
                               " is available; you have 0.1.0. Would you like to install it now?");
    EXPECT_EQ(shown.updatesItem, "Install Version " + c.shown + "\u2026");
    EXPECT_EQ(shown.ready,
              "Velmora " + c.shown +
                  " has been downloaded and checked. Velmora relaunches to install it.");
  }
}

}  // namespace
}  // namespace velmora::desktop
