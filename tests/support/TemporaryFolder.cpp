/*
 * Makes a uniquely named temporary folder and deletes it, contents and all, when destroyed.
 */
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace velmora::testing {

TemporaryFolder::TemporaryFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in name's own buffer.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = name;
}

TemporaryFolder::~TemporaryFolder() {
  // Removal errors go into this code and are dropped, so the destructor does not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmora::testing
