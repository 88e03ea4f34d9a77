#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TemporaryFolder.h"

namespace velmora::testing {

// An Office bundle written file by file in a temporary folder: string files with their British
// twins, and the "tbbtn" table of the first two tab titles.
class HandMadeBundle {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  HandMadeBundle() { std::filesystem::create_directories(bundle_); }
  const std::filesystem::path& bundle() const { return bundle_; }

  // A string file in `language` and its twin in "en_GB.lproj", both below `folder`.
  void add(const std::filesystem::path& folder, const std::string& name,
           const std::string& language, const Pairs& local, const Pairs& british) {
    write(bundle_ / folder / (language + ".lproj") / name, local);
    write(bundle_ / folder / "en_GB.lproj" / name, british);
  }
  void tabTitles(const std::string& language, const std::string& home, const std::string& insert) {
    write(bundle_ / "Contents/Frameworks/mso40ui.framework/Resources" / (language + ".lproj") /
              "tbbtn.strings",
          {{"3150426898", home}, {"1032880995", insert}});
  }

 private:
  static void write(const std::filesystem::path& file, const Pairs& pairs) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    for (const auto& [key, value] : pairs) {
      out << "\"" << key << "\" = \"" << value << "\";\n";
    }
  }

  TemporaryFolder folder_;
  std::filesystem::path bundle_ = folder_.path() / "Office.app";
};

}  // namespace velmora::testing
