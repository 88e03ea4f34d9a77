#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether the text is an absolute https address with a host: "https://" (the scheme in any case),
// a host, an optional port, then a path, query and fragment made only of the characters that an
// address may hold (ASCII, no spaces, "%" followed by two hexadecimal digits); and libcurl's own
// parser, which sends to it, takes it (a port up to 65535, a host name it can resolve).
bool isHttpsAddress(std::string_view text);

// The address with one more path component at the end of its path, before any query or fragment:
// "https://host/api" and "https://host/api/" both give "https://host/api/usage".
std::string appendingPathComponent(std::string_view address, std::string_view component);

// The host name of an address, as libcurl reads it ("velmora.example" for
// "https://velmora.example/help"); absent when it has none or cannot be read.
std::optional<std::string> hostName(std::string_view address);

}  // namespace velmora
