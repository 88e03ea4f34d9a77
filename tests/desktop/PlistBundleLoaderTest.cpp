#include "desktop/PlistBundleLoader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

TEST(PlistBundleLoader, ReadsTheVersionOfABundleFolderAndOpensNoMissingFolder) {
  testing::TemporaryFolder folder;
  const auto bundle = folder.path() / "Microsoft Excel.app";
  std::filesystem::create_directories(bundle / "Contents");
  std::ofstream(bundle / "Contents" / "Info.plist")
      << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
      << "<key>CFBundleShortVersionString</key><string>16.86</string></dict></plist>";
  desktop::PlistBundleLoader loader;
  const auto loaded = loader.load(bundle.string());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->infoText("CFBundleShortVersionString"), "16.86");
  EXPECT_EQ(loader.load((folder.path() / "Missing.app").string()), nullptr);
}

}  // namespace
}  // namespace velmora
