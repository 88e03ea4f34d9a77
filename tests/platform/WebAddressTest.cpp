/*
 * Table-driven checks of two address helpers: isHttpsAddress must accept only absolute https
 * addresses with a usable host, and appendingPathComponent must add one path component ahead of
 * any query.
 */
#include "platform/WebAddress.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct AddressCase {
  const char* text;
  // PrintTo makes gtest show the address text, not the struct's bytes, when a case fails.
  friend void PrintTo(const AddressCase& shown, std::ostream* out) { *out << shown.text; }
  bool isHttps;
};

class HttpsAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HttpsAddress, IsAnAbsoluteHttpsAddressWithAHost) {
  EXPECT_EQ(isHttpsAddress(GetParam().text), GetParam().isHttps) << GetParam().text;
}

// Accepted cases include an upper-case scheme, IPv4 and bracketed IPv6 hosts, percent escapes and
// the top port 65535. Rejected ones include user info, spaces, a broken escape, bytes outside
// ASCII, port 99999 and a wildcard host.
INSTANTIATE_TEST_SUITE_P(
    Texts, HttpsAddress,
    ::testing::Values(
        AddressCase{"https://velmora.example", true},
        AddressCase{"https://velmora.example/api/", true},
        AddressCase{"HTTPS://velmora.example:8443/api?x=1#top", true},
        AddressCase{"https://127.0.0.1:5000/", true}, AddressCase{"https://[::1]:5000/", true},
        AddressCase{"https://velmora.example/a%20b", true},
        AddressCase{"http://velmora.example", false}, AddressCase{"velmora.example", false},
        AddressCase{"", false}, AddressCase{"https://", false}, AddressCase{"https:///path", false},
        AddressCase{"https://velmora.example:port/", false},
        AddressCase{"https://user@velmora.example/", false},
        AddressCase{"https://velmora example/", false},
        AddressCase{"https://velmora.example/a b", false},
        AddressCase{"https://velmora.example/a%2", false},
        AddressCase{"https://velmora.example/\xc3\xa9", false},
        AddressCase{"https://velmora.example:99999/", false},
        AddressCase{"https://velmora.*.example/", false}, AddressCase{"https://[:]/", false},
        AddressCase{"https://velmora.example:65535/", true}));

// The component is joined with exactly one slash, whether or not the path already ends in one, and
// a query stays after the new component.
TEST(AppendingPathComponent, AddsOneComponentAtTheEndOfThePath) {
  EXPECT_EQ(appendingPathComponent("https://host/api", "usage"), "https://host/api/usage");
  EXPECT_EQ(appendingPathComponent("https://host/api/", "usage"), "https://host/api/usage");
  EXPECT_EQ(appendingPathComponent("https://host", "usage"), "https://host/usage");
  EXPECT_EQ(appendingPathComponent("https://host/api?k=v", "usage"), "https://host/api/usage?k=v");
}

}  // namespace
}  // namespace velmora
