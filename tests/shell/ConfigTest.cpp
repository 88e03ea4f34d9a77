/*
 * Checks that the build's site and service addresses are https, that the site has no trailing
 * slash, and that the support address holds an '@'. The checked forms return a valid address
 * unchanged and otherwise end the program with a message naming the site or service address.
 */
#include "shell/Config.h"

#include <gtest/gtest.h>

#include "platform/WebAddress.h"

namespace velmora {
namespace {

TEST(Config, HoldsTheBuildsAddresses) {
  EXPECT_TRUE(isHttpsAddress(Config::site()));
  EXPECT_FALSE(Config::site().ends_with('/'));
  EXPECT_TRUE(isHttpsAddress(Config::service()));
  EXPECT_NE(Config::supportAddress().find('@'), std::string::npos);
}

TEST(ConfigDeathTest, StopsTheProgramOnAnAddressThatIsNotHttps) {
  EXPECT_EQ(Config::checkedService("https://velmora.example/api/"), "https://velmora.example/api/");
  EXPECT_EQ(Config::checkedSite("https://velmora.example"), "https://velmora.example");
  EXPECT_DEATH(Config::checkedService("http://velmora.example/api/"), "service address");
  EXPECT_DEATH(Config::checkedService("velmora"), "service address");
  EXPECT_DEATH(Config::checkedSite("https://velmora.example/"), "site address");
  EXPECT_DEATH(Config::checkedSite("https://velmora .example"), "site address");
}

}  // namespace
}  // namespace velmora
