/*
 * Checks https addresses twice: a character-level scan of scheme, authority, path and fragment
 * done here, and libcurl's URL parser, which later sends to the address. An address passes only
 * when both accept it. Each libcurl handle lives in a unique_ptr with UrlDeleter, and each string
 * libcurl hands back is copied and then freed with curl_free. appendingPathComponent works on the
 * text alone, with neither check.
 */
#include "platform/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

namespace velmora {
namespace {

bool isUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
         c == '~';
}

bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool isHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Every character is allowed by `extra` or is unreserved, a sub-delimiter or a "%XX" escape.
bool holdsOnlyAddressCharacters(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // An escape needs two hex digits after it: in "a%4" the '%' sits at 1 and 1 + 2 = 3 reaches
      // the size, so the text is refused.
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool isHost(std::string_view host) {
  if (host.empty()) {
    return false;
  }
  // Inside the brackets only hex digits, colons and dots count, and at least one character must
  // lie between them, so "[]" fails on its size.
  if (host.front() == '[') {  // an IPv6 literal
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
  }
  return holdsOnlyAddressCharacters(host, "");
}

bool isPort(std::string_view port) {
  // Every character a decimal digit; the empty text passes, since std::all_of gives true on an
  // empty range.
  return std::all_of(port.begin(), port.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isAuthority(std::string_view authority) {
  if (authority.find('@') != std::string_view::npos) {
    return false;  // no user information in the program's own addresses
  }
  // The last colon starts a port only when no ']' follows it: "[::1]:443" splits at the colon
  // after the bracket, while in "[::1]" the last colon lies inside the brackets and the whole is
  // the host.
  auto colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    return isHost(authority.substr(0, colon)) && isPort(authority.substr(colon + 1));
  }
  return isHost(authority);
}

bool startsWithHttpsScheme(std::string_view text) {
  constexpr std::string_view scheme = "https://";
  return text.size() >= scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // A failed get, as for a part the address lacks, gives nothing; the user and password tests
  // below rely on that to mean absent.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) {
    return std::nullopt;
  }
  std::string copy(text);
  curl_free(text);
  return copy;
}

// What libcurl, which sends to the address, makes of it: an https address with a host and no user.
bool curlTakesAsHttps(std::string_view text) {
  // c_str would end the text at the first NUL, so libcurl would read a shorter address than the
  // checks in this file see.
  if (text.find('\0') != std::string_view::npos) {
    return false;
  }
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
    return false;
  }
  auto host = urlPart(url.get(), CURLUPART_HOST);
  return urlPart(url.get(), CURLUPART_SCHEME) == "https" && host && !host->empty() &&
         !urlPart(url.get(), CURLUPART_USER) && !urlPart(url.get(), CURLUPART_PASSWORD);
}

}  // namespace

bool isHttpsAddress(std::string_view text) {
  if (!startsWithHttpsScheme(text) || !curlTakesAsHttps(text)) {
    return false;
  }
  std::string_view rest = text.substr(std::string_view("https://").size());
  auto authorityEnd = rest.find_first_of("/?#");
  if (!isAuthority(rest.substr(0, authorityEnd))) {
    return false;
  }
  if (authorityEnd == std::string_view::npos) {
    return true;
  }
  std::string_view tail = rest.substr(authorityEnd);
  // The fragment is checked apart from path and query because '#' is not among the allowed
  // characters, so a second '#' inside it fails.
  auto fragment = tail.find('#');
  return holdsOnlyAddressCharacters(tail.substr(0, fragment), ":@/?") &&
         (fragment == std::string_view::npos ||
          holdsOnlyAddressCharacters(tail.substr(fragment + 1), ":@/?"));
}

std::string appendingPathComponent(std::string_view address, std::string_view component) {
  auto schemeEnd = address.find("://");
  auto pathStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  auto pathEnd = address.find_first_of("?#", pathStart);
  if (pathEnd == std::string_view::npos) {
    pathEnd = address.size();
  }
  std::string result(address.substr(0, pathEnd));
  // A head already ending in '/' gets none added, so no double slash appears; an empty address
  // gives "/" and then the component.
  if (result.empty() || result.back() != '/') {
    result += '/';
  }
  result += component;
  result += address.substr(pathEnd);
  return result;
}

std::optional<std::string> hostName(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto host = urlPart(url.get(), CURLUPART_HOST);
  if (!host || host->empty()) {
    return std::nullopt;
  }
  return host;
}

}  // namespace velmora
