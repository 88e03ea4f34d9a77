#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::desktop {

// The bytes of standard base64 text (with its "=" padding, no line breaks); nothing when the
// text is not that.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// Why an archive's signature was or was not accepted.
enum class SignatureVerdict {
  good,
  noKey,           // the installed bundle holds no public key
  placeholderKey,  // its key only holds the place of a real one
  malformedKey,    // not the base64 text of 32 bytes
  badSignature,    // not the base64 text of 64 bytes, or not made by the key over these bytes
};

// Checks an Ed25519 signature (base64) over the bytes with the public key (base64) of the
// installed bundle.
SignatureVerdict verifyEd25519(const std::optional<std::string>& publicKey,
                               std::string_view signature, std::span<const std::uint8_t> bytes);

// What the user is told of a verdict other than good.
std::string describe(SignatureVerdict verdict);

}  // namespace velmora::desktop
