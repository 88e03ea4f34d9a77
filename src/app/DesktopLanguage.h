#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"

namespace velmora::app {

// A desktop whose Office shows another language ("excel-german"): its application's bundle on disk,
// holding the string files the session reads its names from, and the languages its user prefers.
// The bundle lives in a folder of the run's own, removed with this.
class DesktopLanguage {
 public:
  // Writes the bundle for a desktop in another language; absent for the other desktops, or (said
  // on standard error) when the bundle cannot be written.
  static std::unique_ptr<DesktopLanguage> write(const Options& options);
  ~DesktopLanguage();
  DesktopLanguage(const DesktopLanguage&) = delete;
  DesktopLanguage& operator=(const DesktopLanguage&) = delete;

  const std::filesystem::path& bundleFolder() const { return bundleFolder_; }
  const std::vector<std::string>& preferredLanguages() const { return preferredLanguages_; }

 private:
  DesktopLanguage(std::filesystem::path runFolder, std::filesystem::path bundleFolder,
                  std::vector<std::string> preferredLanguages)
      : runFolder_(std::move(runFolder)),
        bundleFolder_(std::move(bundleFolder)),
        preferredLanguages_(std::move(preferredLanguages)) {}

  std::filesystem::path runFolder_;
  std::filesystem::path bundleFolder_;
  std::vector<std::string> preferredLanguages_;
};

}  // namespace velmora::app
