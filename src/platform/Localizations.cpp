#include "platform/Localizations.h"

namespace velmora {

bool Localizations::readStrings(const std::filesystem::path& file, FlatStringTable& table) const {
  table.clear();
  const std::optional<StringTable> read = stringTable(file);
  if (!read) {
    return false;
  }
  keepAll(table, *read);
  return true;
}

StringTable toStringTable(const FlatStringTable& table) {
  StringTable out;
  out.reserve(table.size());
  for (const auto& [key, value] : table.entries()) {
    out.emplace(key, value);
  }
  return out;
}

void keepAll(FlatStringTable& table, const StringTable& strings) {
  for (const auto& [key, value] : strings) {
    table.set(table.keep(key), table.keep(value));
  }
}

}  // namespace velmora
