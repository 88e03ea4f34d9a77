/*
 * Reads the text values of a property-list dictionary from bytes in binary, XML or the old text
 * form. readStringsInto picks the form from the first bytes: "bplist00" goes the binary way,
 * anything that looks like XML the XML way, and the rest goes to the text reader. For binary and
 * XML it first tries the flat readers, which build no tree; when they fail, libplist parses the
 * bytes and tableOf walks the resulting dictionary. readStringTable wraps the same choice and
 * returns a StringTable.
 */
#include "desktop/PropertyListStrings.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "desktop/FlatPlistStrings.h"
#include "desktop/MarkedXml.h"
#include "desktop/PlistCheck.h"
#include "desktop/TextStrings.h"

namespace velmora::desktop {
namespace {

// Frees the whole libplist tree when the owning pointer goes, so every return after parsing
// releases it.
struct PlistDeleter {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

constexpr std::string_view binaryMagic = "bplist00";

// True when MarkedXml recognises an XML start, or when the first character after an optional UTF-8
// byte-order mark and any white space is '<'. For example, "\xEF\xBB\xBF  <plist>" counts as XML;
// empty or all-space bytes do not.
bool looksLikeXml(std::string_view bytes) {
  if (MarkedXml::startsXml(bytes)) {
    return true;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    bytes.remove_prefix(3);
  }
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && bytes[first] == '<';
}

// A null or non-dictionary root gives nothing. A value that is not a string is skipped and does
// not count as a failure. A later duplicate key replaces an earlier one.
std::optional<StringTable> tableOf(plist_t root) {
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
    return std::nullopt;
  }
  StringTable table;
  table.reserve(plist_dict_get_size(root));
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(root, &iterator);
  if (iterator == nullptr) {
    return std::nullopt;
  }
  while (true) {
    char* rawKey = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root, iterator, &rawKey, &value);
    // The iterator reports the end by giving no key.
    if (rawKey == nullptr) {
      break;
    }
    // Owning the key here frees it on every pass, including the passes that skip their value.
    const std::unique_ptr<char, FreeDeleter> key(rawKey);
    if (value == nullptr || plist_get_node_type(value) != PLIST_STRING) {
      continue;
    }
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(value, &length);
    if (text == nullptr) {
      continue;
    }
    const std::string_view keyText(key.get());
    const std::string_view valueText(text, length);
    if (!isValidUtf8(keyText) || !isValidUtf8(valueText)) {
      // The iterator is freed on both ways out.
      std::free(iterator);
      return std::nullopt;  // not text: the file is not read at all rather than in part
    }
    table.insert_or_assign(std::string(keyText), std::string(valueText));
  }
  std::free(iterator);
  return table;
}

}  // namespace

// Bytes beyond the 32-bit maximum are refused because libplist takes a 32-bit length. PlistCheck
// runs before any tree is built. If plist_from_bin builds nothing, root stays null and tableOf
// returns nothing.
std::optional<StringTable> readBinaryStrings(std::string_view bytes) {
  if (bytes.substr(0, binaryMagic.size()) != binaryMagic ||
      bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
      !PlistCheck::acceptable(bytes, PlistCheck::stringFile)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  const PlistPointer owned(root);
  return tableOf(root);
}

std::optional<StringTable> readXmlStrings(std::string_view bytes) {
  // Declared here so that whatever forLibplist writes into it lives until the parse below has
  // finished.
  std::string converted;
  const auto text = MarkedXml::forLibplist(bytes, converted);
  if (!text) {
    return std::nullopt;
  }
  bytes = *text;
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
      !PlistCheck::acceptable(bytes, PlistCheck::stringFile)) {
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  const PlistPointer owned(root);
  return tableOf(root);
}

// A binary or XML file that the flat reader rejects gets a second chance through libplist. A file
// that is neither goes only to the text reader, with no fallback.
bool readStringsInto(FlatStringTable& table) {
  const std::string_view bytes = table.bytes();
  std::optional<StringTable> general;
  if (bytes.substr(0, binaryMagic.size()) == binaryMagic) {
    if (readFlatBinaryStrings(table)) {
      return true;
    }
    general = readBinaryStrings(bytes);
  } else if (looksLikeXml(bytes)) {
    if (readFlatXmlStrings(table)) {
      return true;
    }
    general = readXmlStrings(bytes);
  } else {
    return readTextStringsInto(table);
  }
  // The table is emptied before the fallback result goes in, so nothing the flat reader left
  // behind stays in it.
  table.clear();
  if (!general) {
    return false;
  }
  keepAll(table, *general);
  return true;
}

std::optional<StringTable> readStringTable(std::string_view bytes) {
  return stringTableBy(readStringsInto, bytes);
}

}  // namespace velmora::desktop
