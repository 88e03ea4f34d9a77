// The binary form: the program's reader, which takes files of Office's shape itself and leaves the
// rest to libplist, gives what libplist alone gives, for every input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "desktop/FlatPlistStrings.h"
#include "desktop/PropertyListStrings.h"
#include "desktop/TextStrings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  velmora::FlatStringTable table;
  table.setBytes(bytes);
  const bool taken = velmora::desktop::readFlatBinaryStrings(table);
  const auto general = velmora::desktop::readBinaryStrings(bytes);
  if (taken && (!general || velmora::toStringTable(table) != *general)) {
    __builtin_trap();
  }
  if (bytes.starts_with("bplist00") && velmora::desktop::readStringTable(bytes) != general) {
    __builtin_trap();
  }
  return 0;
}
