/*
 * Opens libarchive at run time and resolves every call listed by the shared macro, keeping either
 * the filled table or the reason it failed.
 */
#include "desktop/LibArchive.h"

#include <dlfcn.h>

#include <optional>

namespace velmora::desktop {

namespace {

// The library's name since libarchive 3.0.
constexpr const char* kLibArchive = "libarchive.so.13";

struct Loaded {
  std::optional<LibArchive> library;
  std::string why;
};

Loaded loadLibArchive() {
  void* handle = dlopen(kLibArchive, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    // The loader's message is preferred; the library name stands in when there is none.
    return {std::nullopt, error != nullptr ? error : kLibArchive};
  }
  // Kept loaded to the end of the process.
  LibArchive library;
// Each listed call is looked up by its own name; the first one missing ends the load with its name
// as the reason.
#define VELMORA_LIBARCHIVE_FIND(name)                                       \
  library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (library.name == nullptr) {                                            \
    return {std::nullopt, std::string(kLibArchive) + " has no " #name};     \
  }
  VELMORA_LIBARCHIVE_CALLS(VELMORA_LIBARCHIVE_FIND)
#undef VELMORA_LIBARCHIVE_FIND
  return {library, {}};
}

}  // namespace

const LibArchive* LibArchive::load(std::string& why) {
  // The load runs once per process, and a failure is kept too, so later calls get the same reason
  // without retrying.
  static const Loaded loaded = loadLibArchive();
  if (!loaded.library) {
    why = loaded.why;
    return nullptr;
  }
  return &*loaded.library;
}

}  // namespace velmora::desktop
