#include "shell/LaunchProblem.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

struct Case {
  std::string path;
  bool anotherCopy;
  std::optional<LaunchProblem> problem;
};

TEST(LaunchProblemTest, FirstRuleThatHoldsDecides) {
  const Case cases[] = {
      {"/Applications/Velmora.app", false, std::nullopt},
      {"/Users/ann/Applications/Velmora.app", false, std::nullopt},
      {"/Applications/Velmora.app", true, LaunchProblem::anotherCopy},
      // Another copy wins over the place it runs from.
      {"/Volumes/Velmora/Velmora.app", true, LaunchProblem::anotherCopy},
      {"/private/var/folders/x/AppTranslocation/1/d/Velmora.app", true, LaunchProblem::anotherCopy},
      {"/Volumes/Velmora/Velmora.app", false, LaunchProblem::diskImage},
      {"/Volumes/", false, LaunchProblem::diskImage},
      // A disk image that also looks translocated is a disk image.
      {"/Volumes/Velmora/AppTranslocation/Velmora.app", false, LaunchProblem::diskImage},
      {"/private/var/folders/x/AppTranslocation/1/d/Velmora.app", false,
       LaunchProblem::translocated},
      {"/AppTranslocation/", false, LaunchProblem::translocated},
      // Exactly "/Volumes", or "/Volumes" followed by another letter, is no disk image.
      {"/Volumes", false, std::nullopt},
      {"/VolumesX/Velmora.app", false, std::nullopt},
      {"/Volumes2/Velmora.app", false, std::nullopt},
      // Case counts, and the folder must be whole.
      {"/volumes/Velmora/Velmora.app", false, std::nullopt},
      {"/private/var/apptranslocation/Velmora.app", false, std::nullopt},
      {"/private/var/AppTranslocation", false, std::nullopt},
      {"/private/var/XAppTranslocation/Velmora.app", false, std::nullopt},
      {"/Applications/Volumes/Velmora.app", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(launchProblem(c.path, c.anotherCopy), c.problem)
        << c.path << (c.anotherCopy ? " with another copy" : "");
  }
}

TEST(LaunchProblemTest, EachProblemReportsItsRefusal) {
  EXPECT_EQ(refusal(LaunchProblem::anotherCopy), UsageRefusal::anotherCopy);
  EXPECT_EQ(refusal(LaunchProblem::diskImage), UsageRefusal::diskImage);
  EXPECT_EQ(refusal(LaunchProblem::translocated), UsageRefusal::translocated);
}

}  // namespace
}  // namespace velmora
