/*
 * Checks a downloaded archive's Ed25519 signature through OpenSSL and words the verdict for the
 * user. decodeBase64 turns both the key and the signature into bytes, and verifyEd25519 checks
 * them in a fixed order: no key, placeholder text, key length, signature length, then the
 * signature itself.
 */
#include "desktop/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace velmora::desktop {
namespace {

// Raw Ed25519 sizes: a public key is 32 bytes and a signature 64.
constexpr std::size_t publicKeyBytes = 32;
constexpr std::size_t signatureBytes = 64;

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
  // Only whole groups of four characters are accepted, so unpadded text such as "AAE" is refused.
  if (text.empty() || text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  const int decoded =
      EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  // EVP_DecodeBlock writes three bytes per group with padding counted, and returns -1 for a
  // character outside the alphabet.
  if (decoded < 0 || static_cast<std::size_t>(decoded) != bytes.size()) {
    return std::nullopt;
  }
  // The decoder counts padding as zero bytes; "=" may stand only at the end.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  // An "=" before the trailing padding is refused: in "A=E=" the first sits at 1, below 4 − 1 = 3.
  // "AAE=" decodes to 3 bytes and loses 1 to padding, giving 2.
  if (text.find('=') < text.size() - padding) {
    return std::nullopt;
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

SignatureVerdict verifyEd25519(const std::optional<std::string>& publicKey,
                               std::string_view signature, std::span<const std::uint8_t> bytes) {
  if (!publicKey || publicKey->empty()) {
    return SignatureVerdict::noKey;
  }
  if (publicKey->find("PLACEHOLDER") != std::string::npos) {
    return SignatureVerdict::placeholderKey;
  }
  const auto keyBytes = decodeBase64(*publicKey);
  if (!keyBytes || keyBytes->size() != publicKeyBytes) {
    return SignatureVerdict::malformedKey;
  }
  const auto signed_ = decodeBase64(signature);
  if (!signed_ || signed_->size() != signatureBytes) {
    return SignatureVerdict::badSignature;
  }
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, keyBytes->data(), keyBytes->size()));
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
  if (!key || !context) {
    return SignatureVerdict::malformedKey;
  }
  // Ed25519 takes no separate digest, so the digest is null and the check is a single
  // EVP_DigestVerify call over all the bytes.
  const bool verified =
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(context.get(), signed_->data(), signed_->size(), bytes.data(),
                       bytes.size()) == 1;
  return verified ? SignatureVerdict::good : SignatureVerdict::badSignature;
}

std::string describe(SignatureVerdict verdict) {
  switch (verdict) {
    case SignatureVerdict::good:
      return "The update is signed by the maker of Velmora.";
    case SignatureVerdict::noKey:
      return "This copy of Velmora holds no key to check updates with, so none can be installed.";
    case SignatureVerdict::placeholderKey:
      return "This copy of Velmora was built without a key to check updates with, so none can be "
             "installed.";
    case SignatureVerdict::malformedKey:
      return "The key this copy of Velmora checks updates with is damaged, so none can be "
             "installed.";
    case SignatureVerdict::badSignature:
      return "The update is not signed by the maker of Velmora. It was not installed.";
  }
  // Reached only for a value outside the listed verdicts.
  return {};
}

}  // namespace velmora::desktop
