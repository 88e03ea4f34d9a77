/*
 * Makes the German Excel desktop's bundle in a new temporary folder and hands back an owner that
 * removes that whole folder when destroyed. Any other desktop gets nothing.
 */
#include "app/DesktopLanguage.h"

#include <stdlib.h>

#include <iostream>
#include <system_error>

#include "desktop/sim/ExampleBundle.h"

namespace velmora::app {

std::unique_ptr<DesktopLanguage> DesktopLanguage::write(const Options& options) {
  if (options.desktop != "excel-german") {
    return nullptr;
  }
  std::error_code error;
  std::string folder =
      (std::filesystem::temp_directory_path(error) / "velmora-run-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the string's own buffer is passed and
  // afterwards names the folder made.
  if (error || mkdtemp(folder.data()) == nullptr) {
    std::cerr << "velmora: cannot make a folder for Excel's bundle\n";
    return nullptr;
  }
  std::filesystem::path bundle;
  try {
    bundle = desktop::writeExampleBundle(OfficeApp::excel, folder);
  } catch (const std::exception& failure) {
    std::cerr << "velmora: cannot write Excel's bundle: " << failure.what() << "\n";
    // The folder already exists at this point, so it is removed when the bundle fails.
    std::filesystem::remove_all(folder, error);
    return nullptr;
  }
  return std::unique_ptr<DesktopLanguage>(
      new DesktopLanguage(folder, std::move(bundle), {"de-DE", "en-GB"}));
}

DesktopLanguage::~DesktopLanguage() {
  std::error_code ignored;
  std::filesystem::remove_all(runFolder_, ignored);
}

}  // namespace velmora::app
