#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/Executor.h"
#include "platform/Http.h"

namespace velmora::desktop {

// HTTPS with libcurl. Each request runs on a thread of its own; its answer is handed to the main
// run loop. Only https is spoken, redirects included; certificates and host names are always
// verified against the system's certificate authorities (tests may name a file of their own
// authorities instead). Destroying the client waits for the requests still running.
class CurlHttp final : public Http {
 public:
  explicit CurlHttp(Executor& mainLoop,
                    std::optional<std::filesystem::path> certificateAuthorities = std::nullopt);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void post(HttpPost request, std::function<void(HttpStatus)> done) override;

 private:
  HttpStatus send(const HttpPost& request) const;

  Executor& mainLoop_;
  std::optional<std::filesystem::path> certificateAuthorities_;
  std::mutex mutex_;
  std::condition_variable finished_;
  int running_ = 0;
};

}  // namespace velmora::desktop
