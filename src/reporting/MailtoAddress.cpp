#include "reporting/MailtoAddress.h"

#include <array>

namespace velmora {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, unsigned char c) {
  static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  out.push_back('%');
  out.push_back(hex[c >> 4]);
  out.push_back(hex[c & 0xF]);
}

// Every byte but the unreserved characters (and those allowed), encoded; each line break (CR LF,
// LF or CR) as CR LF, which mail takes as the end of a line.
std::string encoded(std::string_view text, std::string_view allowed = "") {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      out += "%0D%0A";
    } else if (isUnreserved(c) || allowed.find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      appendEncoded(out, c);
    }
  }
  return out;
}

}  // namespace

std::string mailtoAddress(std::string_view recipient, std::string_view subject,
                          std::string_view body) {
  return "mailto:" + encoded(recipient, "@!$'*+,;:") + "?subject=" + encoded(subject) +
         "&body=" + encoded(body);
}

}  // namespace velmora
