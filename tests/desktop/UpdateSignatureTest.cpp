/*
 * Tests the strict base64 decoder and the Ed25519 check that decides whether archive bytes were
 * signed by the installed public key, with a separate verdict for each reason a check fails.
 */
#include "desktop/UpdateSignature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UpdateSigning.h"

namespace velmora::desktop {
namespace {

// Views the string's bytes without copying; the span is valid only while the string lives, which
// holds here because each case owns its bytes.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(UpdateSignatureTest, DecodesOnlyWellFormedBase64) {
  EXPECT_EQ(decodeBase64("TWFu"), (std::vector<std::uint8_t>{'M', 'a', 'n'}));
  EXPECT_EQ(decodeBase64("TWE="), (std::vector<std::uint8_t>{'M', 'a'}));
  EXPECT_EQ(decodeBase64("TQ=="), (std::vector<std::uint8_t>{'M'}));
  // Rejected: empty input, a length not a multiple of four, padding followed by data, three
  // padding characters, a character outside the alphabet, a trailing newline, and leading padding.
  for (const char* bad : {"", "TWF", "TW=u", "T===", "TWF!", "TWFu\n", "=TWF"}) {
    EXPECT_EQ(decodeBase64(bad), std::nullopt) << bad;
  }
}

TEST(UpdateSignatureTest, AcceptsOnlyASignatureOfTheseBytesByTheInstalledKey) {
  testing::SigningKey key;
  testing::SigningKey another;
  const std::string archive = "the archive's bytes";
  const std::string good = key.sign(archive);
  struct Case {
    const char* name;
    std::optional<std::string> publicKey;
    std::string signature;
    std::string bytes;
    SignatureVerdict verdict;
  };
  // An Ed25519 public key is 32 bytes, or 44 base64 characters; keeping 40 and adding "AA=="
  // decodes to 30 + 1 = 31 bytes, which is valid base64 but the wrong length. A 64-byte signature
  // is 88 characters, so keeping 84 gives a short one. A missing key and an empty key both count
  // as noKey.
  const std::vector<Case> cases{
      {"good", key.publicKey(), good, archive, SignatureVerdict::good},
      {"no key", std::nullopt, good, archive, SignatureVerdict::noKey},
      {"empty key", std::string(), good, archive, SignatureVerdict::noKey},
      {"placeholder", "PLACEHOLDER_KEY", good, archive, SignatureVerdict::placeholderKey},
      {"key of 31 bytes", key.publicKey().substr(0, 40) + "AA==", good, archive,
       SignatureVerdict::malformedKey},
      {"key not base64", "!" + key.publicKey().substr(1), good, archive,
       SignatureVerdict::malformedKey},
      {"signature cut short", key.publicKey(), good.substr(0, 84), archive,
       SignatureVerdict::badSignature},
      {"no signature", key.publicKey(), "", archive, SignatureVerdict::badSignature},
      {"other bytes", key.publicKey(), good, archive + ".", SignatureVerdict::badSignature},
      {"another key's signature", key.publicKey(), another.sign(archive), archive,
       SignatureVerdict::badSignature},
  };
  for (const Case& c : cases) {
    // Each case's name is printed on failure, since all the cases share one loop.
    EXPECT_EQ(verifyEd25519(c.publicKey, c.signature, bytesOf(c.bytes)), c.verdict) << c.name;
  }
}

}  // namespace
}  // namespace velmora::desktop
