#include "platform/Precondition.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

void preconditionFailed(std::string_view what, SourcePlace where) {
  std::fprintf(stderr, "Velmora: precondition broken: %.*s (%s:%u)\n",
               static_cast<int>(what.size()), what.data(), where.file, where.line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace velmora
