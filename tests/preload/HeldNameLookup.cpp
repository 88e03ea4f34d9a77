// Preloaded into a program under test: a name server that knows no name under ".invalid". It says
// so at once for the first such look-up of the process, so that the program gets going, and holds
// every later one, as a name server that never answers would, for far longer than any test lasts.
// Other names go to the system's resolver.
#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

namespace {

bool isInvalid(const char* node) {
  return node != nullptr && std::string_view(node).ends_with(".invalid");
}

std::atomic<bool> answeredOnce{false};

}  // namespace

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  if (isInvalid(node)) {
    if (!answeredOnce.exchange(true)) {
      return EAI_NONAME;
    }
    std::this_thread::sleep_for(std::chrono::minutes(10));
    return EAI_AGAIN;
  }
  using Resolver = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto system = reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return system(node, service, hints, result);
}
