#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

// One POST request. No header field is ours: the client sends only what its protocol needs.
struct HttpPost {
  std::string address;              // an https address
  std::optional<std::string> body;  // absent: the request goes without a body
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
};

// The answer's status code after any redirects; absent when no answer came (no connection,
// time-out, a certificate that is not trusted...). The answer's body is never read.
using HttpStatus = std::optional<int>;

// Sends requests over HTTPS with the peer's certificate and host name always verified.
class Http {
 public:
  virtual ~Http() = default;
  // Returns at once; the request runs away from the calling thread and `done` runs later on the
  // main run loop, never inside this call.
  virtual void post(HttpPost request, std::function<void(HttpStatus)> done) = 0;
};

// Awaits one request from a coroutine of the main run loop, which stays free meanwhile and
// resumes the coroutine there: `HttpStatus status = co_await posting(http, request);`
class HttpPosting {
 public:
  HttpPosting(Http& http, HttpPost request) : http_(http), request_(std::move(request)) {}

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    http_.post(std::move(request_), [this, awaiting](HttpStatus status) {
      status_ = status;
      awaiting.resume();
    });
  }
  HttpStatus await_resume() const noexcept { return status_; }

 private:
  Http& http_;
  HttpPost request_;
  HttpStatus status_;
};

inline HttpPosting posting(Http& http, HttpPost request) {
  return {http, std::move(request)};
}

}  // namespace velmora
