#include "platform/Localizations.h"

namespace velmora {

bool Localizations::readStrings(const std::filesystem::path& file, FlatStringTable& table) const {
  table.clear();
  const std::optional<StringTable> read = stringTable(file);
  if (!read) {
    return false;
  }
  for (const auto& [key, value] : *read) {
    table.set(table.keep(key), table.keep(value));
  }
  return true;
}

}  // namespace velmora
