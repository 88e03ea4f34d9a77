// Draws the feedback form as a user sees it: freshly opened with a message typed, after a send
// that failed (the example's service cannot be reached), and the same in the dark appearance.
// Usage: FeedbackFormPictures OUTPUT-FOLDER

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "desktop/sim/SimulatedWorkspace.h"
#include "reporting/FeedbackWindow.h"
#include "tools/PictureDesk.h"

namespace {

using namespace velmora;

// A bundle that has only its short version.
class VersionBundle final : public Bundle {
 public:
  explicit VersionBundle(std::string version) : version_(std::move(version)) {}
  std::string bundlePath() const override { return "/Applications/Example.app"; }
  std::optional<std::string> bundleIdentifier() const override { return std::nullopt; }
  // Only the short version key gets an answer; every other key, like the bundle identifier, comes
  // back empty, so the form can read a version and nothing else.
  std::optional<PropertyValue> infoValue(std::string_view key) const override {
    if (key != "CFBundleShortVersionString") {
      return std::nullopt;
    }
    return PropertyValue{version_};
  }

 private:
  std::string version_;
};

// Gives the two folders installed in the workspace below the version shown for them, so each
// installed app reports a version.
class ExampleBundles final : public BundleLoader {
 public:
  std::unique_ptr<Bundle> load(const std::string& folder) const override {
    const auto found = versions_.find(folder);
    // A folder not in the map gives null instead of a bundle.
    return found == versions_.end() ? nullptr : std::make_unique<VersionBundle>(found->second);
  }

 private:
  std::map<std::string, std::string> versions_{
      {"/Applications/Microsoft Excel.app", "16.86"},
      {"/Applications/Microsoft Word.app", "16.86"},
  };
};

// No network: every message is not delivered.
class Unreachable final : public Http {
 public:
  // The callback runs inside post with an empty status, so a send's outcome is settled before
  // sendMessage returns and the next picture is taken.
  void post(HttpPost, std::function<void(HttpStatus)> done) override { done(std::nullopt); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: FeedbackFormPictures OUTPUT-FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  tools::PictureDesk desk;
  desktop::SimulatedWorkspace workspace(desk.mainThread);
  workspace.install("com.microsoft.Excel", "/Applications/Microsoft Excel.app");
  workspace.install("com.microsoft.Word", "/Applications/Microsoft Word.app");
  ExampleBundles bundles;
  VersionBundle velmora("0.1.0");
  Unreachable http;
  FeedbackWindow form({desk.windows,
                       {velmora, {14, 5, 0}, workspace, bundles, http, "https://velmora.example/"},
                       "support@velmora.example",
                       [](const std::string&) { return true; }});

  form.show(false);
  // The reference form of dynamic_cast throws std::bad_cast if the form's window is not headless;
  // the headless type is needed for typing and saving.
  auto& window = dynamic_cast<desktop::HeadlessWindow&>(form.window());
  window.type("The letters do not show over the ribbon in Word when I tap Option.");
  bool saved = desk.windows.saveWindowPng(window, folder / "feedback-form.png", 2);
  form.sendMessage();
  // The call comes before the && so every picture is still attempted after an earlier one fails;
  // saved stays false once any save fails.
  saved = desk.windows.saveWindowPng(window, folder / "feedback-form-failed.png", 2) && saved;
  // The appearance changes after the failed send, so the dark picture shows the failed form with
  // its typed message.
  desk.display.setAppearance(Appearance::dark);
  saved = desk.windows.saveWindowPng(window, folder / "feedback-form-dark.png", 2) && saved;
  if (!saved) {
    std::fprintf(stderr, "could not write the pictures into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
