#pragma once

#include <curl/curl.h>

#include <condition_variable>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/Executor.h"
#include "platform/Http.h"

namespace velmora::desktop {

// HTTPS with libcurl. Each request runs on a thread of its own; its answer is handed to the main
// run loop. Only https is spoken, redirects included (a redirected POST is sent again as a POST
// with its body, whatever the redirect's status); certificates and host names are always
// verified against the system's certificate authorities (tests may name a file of their own
// authorities instead). Destroying the client stops the requests still running. A request that
// ends while its host's name is still being looked up does not wait for the look-up: libcurl's
// resolver thread is left to finish on its own, or to go with the process.
// One GET request whose answer's body is wanted.
struct HttpGet {
  std::string address;                 // an https address
  std::size_t maximumBytes = 1 << 20;  // a longer body fails the request
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
};

struct HttpAnswer {
  int status = 0;
  std::string body;
  bool operator==(const HttpAnswer&) const = default;
};

class CurlHttp final : public Http {
 public:
  explicit CurlHttp(Executor& mainLoop,
                    std::optional<std::filesystem::path> certificateAuthorities = std::nullopt);
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  void post(HttpPost request, std::function<void(HttpStatus)> done) override;
  // Fetches the address; `done` runs on the main run loop with the answer, or with nothing when
  // no whole answer came (no connection, time-out, an untrusted certificate, a body too long).
  void get(HttpGet request, std::function<void(std::optional<HttpAnswer>)> done);
  // Waits, at most `limit`, until no request is running; true when none is. The answers of the
  // requests that ended are then waiting on the main run loop. For a program whose time is
  // simulated, where the network's answers count as coming at once.
  bool waitUntilIdle(std::chrono::nanoseconds limit);
  // Stops the requests under way and every later one: each ends without an answer, on the main
  // run loop. Returns once none runs, without waiting for a name look-up under way.
  void stop();

 private:
  HttpStatus send(const HttpPost& request);
  std::optional<HttpAnswer> fetch(const HttpGet& request);
  // Runs the configured transfer to its end, or until the client is destroyed.
  CURLcode perform(CURL* handle);
  // Runs `work` on a thread of its own, counted until it ends.
  void runAway(std::function<void()> work);
  // Joins the threads whose work is done; with the lock held.
  void joinFinished();

  struct Worker {
    std::thread thread;
    bool finished = false;
  };

  Executor& mainLoop_;
  std::optional<std::filesystem::path> certificateAuthorities_;
  std::mutex mutex_;
  std::condition_variable finished_;
  int running_ = 0;
  std::list<Worker> workers_;
  // The transfers under way, each woken when the client stops them.
  std::set<CURLM*> transfers_;
  bool stopping_ = false;
};

}  // namespace velmora::desktop
