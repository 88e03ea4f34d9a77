#include "desktop/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace velmora::desktop {
namespace {

constexpr long maximumRedirects = 16;

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// The answer's body is not wanted: take it and drop it.
std::size_t dropBody(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

struct Received {
  std::string body;
  std::size_t maximumBytes = 0;
};

// Keeps the body while it stays within its limit; a longer one ends the transfer.
std::size_t keepBody(char* bytes, std::size_t size, std::size_t count, void* user) {
  auto* received = static_cast<Received*>(user);
  const std::size_t length = size * count;
  if (length > received->maximumBytes - received->body.size()) {
    return 0;
  }
  received->body.append(bytes, length);
  return length;
}

// Speaks https only, redirects included, with the peer's certificate and host name verified.
bool configureSecure(CURL* handle, const std::string& address, std::chrono::milliseconds timeout,
                     const std::optional<std::filesystem::path>& certificateAuthorities) {
  bool configured = curl_easy_setopt(handle, CURLOPT_URL, address.c_str()) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maximumRedirects) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS,
                                     std::max(1L, static_cast<long>(timeout.count()))) == CURLE_OK;
  if (configured && certificateAuthorities) {
    configured =
        curl_easy_setopt(handle, CURLOPT_CAINFO, certificateAuthorities->c_str()) == CURLE_OK;
  }
  return configured;
}

std::optional<int> statusOf(CURL* handle) {
  long code = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code == 0) {
    return std::nullopt;
  }
  return static_cast<int>(code);
}

// At the first request, on its own thread: the launch does not wait for the TLS libraries.
void initialiseCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

}  // namespace

CurlHttp::CurlHttp(Executor& mainLoop, std::optional<std::filesystem::path> certificateAuthorities)
    : mainLoop_(mainLoop), certificateAuthorities_(std::move(certificateAuthorities)) {}

CurlHttp::~CurlHttp() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return running_ == 0; });
}

bool CurlHttp::waitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, limit, [this] { return running_ == 0; });
}

void CurlHttp::post(HttpPost request, std::function<void(HttpStatus)> done) {
  runAway([this, request = std::move(request), done = std::move(done)]() mutable {
    HttpStatus status = send(request);
    mainLoop_.post([done = std::move(done), status] { done(status); });
  });
}

void CurlHttp::get(HttpGet request, std::function<void(std::optional<HttpAnswer>)> done) {
  runAway([this, request = std::move(request), done = std::move(done)]() mutable {
    auto answer = fetch(request);
    mainLoop_.post([done = std::move(done), answer = std::move(answer)]() mutable {
      done(std::move(answer));
    });
  });
}

void CurlHttp::runAway(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  std::thread([this, work = std::move(work)] {
    work();
    std::lock_guard lock(mutex_);
    --running_;
    finished_.notify_all();  // under the lock: the destructor cannot finish before we let go
  }).detach();
}

HttpStatus CurlHttp::send(const HttpPost& request) const {
  initialiseCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    return std::nullopt;
  }
  CURL* handle = easy.get();
  const std::string body = request.body.value_or(std::string());
  const bool configured =
      configureSecure(handle, request.address, request.timeout, certificateAuthorities_) &&
      curl_easy_setopt(handle, CURLOPT_POST, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) ==
          CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
      // A redirected POST stays a POST with its body; by default 301, 302 and 303 turn it into a
      // GET without one, whose answer would count for a message the server never had.
      curl_easy_setopt(handle, CURLOPT_POSTREDIR, CURL_REDIR_POST_ALL) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, dropBody) == CURLE_OK;
  if (!configured || curl_easy_perform(handle) != CURLE_OK) {
    return std::nullopt;
  }
  return statusOf(handle);
}

std::optional<HttpAnswer> CurlHttp::fetch(const HttpGet& request) const {
  initialiseCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    return std::nullopt;
  }
  CURL* handle = easy.get();
  Received received{std::string(), request.maximumBytes};
  const bool configured =
      configureSecure(handle, request.address, request.timeout, certificateAuthorities_) &&
      curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keepBody) == CURLE_OK &&
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received) == CURLE_OK;
  if (!configured || curl_easy_perform(handle) != CURLE_OK) {
    return std::nullopt;
  }
  const auto status = statusOf(handle);
  if (!status) {
    return std::nullopt;
  }
  return HttpAnswer{*status, std::move(received.body)};
}

}  // namespace velmora::desktop
