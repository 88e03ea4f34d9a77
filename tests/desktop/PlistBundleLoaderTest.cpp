#include "desktop/PlistBundleLoader.h"

#include "desktop/PlistBundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/BinaryPlist.h"
#include "support/NulKeyPlist.h"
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

// An Info.plist whose dictionary key holds a NUL character, or whose arrays nest far too deep,
// would stop the program inside libplist; such a file reads as no dictionary at all.
TEST(PlistBundleLoader, AnInfoPlistThatLibplistCannotTakeReadsAsNothing) {
  const std::string nulKey = testing::nulKeyPlist();
  EXPECT_EQ(desktop::readPropertyListDictionary(nulKey), std::nullopt);

  std::string deep = "<plist><dict><key>a</key>";
  for (int i = 0; i < 100000; ++i) {
    deep += "<array>";
  }
  EXPECT_EQ(desktop::readPropertyListDictionary(deep), std::nullopt);
}

// A binary Info.plist that names one object from many places, whose tree would be far larger than
// the file or hold more values or more bytes of text and data than a small list may, reads as no
// dictionary, and one that shares within the bound reads whole.
TEST(PlistBundleLoader, AnInfoPlistWhoseTreeWouldBeHugeReadsAsNothing) {
  for (const std::string& huge :
       {testing::arraysSharedOver(14, 5), testing::arraysSharedOver(14, 12),
        testing::textNamedOver(20'000, 4'000), testing::arrayNamedOver(500, 499),
        testing::dataNamedOver(5, 1 << 20)}) {
    EXPECT_FALSE(desktop::readPropertyListDictionary(huge).has_value()) << huge.size() << " bytes";
  }
  const auto shared = desktop::readPropertyListDictionary(testing::textNamedOver(1'000, 100));
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(std::get<PropertyArray>(shared->at("k").value).size(), 1'000u);
}

}  // namespace
}  // namespace velmora
