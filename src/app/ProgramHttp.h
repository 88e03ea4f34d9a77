#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "desktop/CurlHttp.h"
#include "platform/Executor.h"
#include "platform/Http.h"

namespace velmora::app {

// The program's HTTPS client, libcurl, counting the requests whose answers have not been handled
// yet: a run in simulated time waits for them, as the network keeps real time.
class ProgramHttp final : public Http {
 public:
  ProgramHttp(Executor& mainLoop, std::optional<std::filesystem::path> certificateAuthorities)
      : curl_(mainLoop, std::move(certificateAuthorities)) {}

  void post(HttpPost request, std::function<void(HttpStatus)> done) override {
    ++waiting_;
    curl_.post(std::move(request), [this, done = std::move(done)](HttpStatus status) {
      --waiting_;
      done(status);
    });
  }
  int waiting() const { return waiting_; }

 private:
  desktop::CurlHttp curl_;
  std::atomic<int> waiting_{0};
};

}  // namespace velmora::app
