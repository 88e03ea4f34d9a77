#include "platform/Precondition.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

void preconditionFailed(std::string_view what, std::source_location where) {
  std::fprintf(stderr, "Velmora: precondition broken: %.*s (%s:%u)\n", static_cast<int>(what.size()),
               what.data(), where.file_name(), static_cast<unsigned>(where.line()));
  std::fflush(stderr);
  std::abort();
}

}  // namespace velmora
