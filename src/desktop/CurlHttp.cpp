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

struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// How long a transfer sleeps at most between looks at its sockets and its time-out; the client
// wakes it sooner when it stops it.
constexpr int longestPollMilliseconds = 1000;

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
                    // A transfer that ends (time-out, stop) while its name is still being looked
                    // up leaves the look-up's thread behind instead of waiting for it.
                    curl_easy_setopt(handle, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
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
  stop();
}

void CurlHttp::stop() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  for (CURLM* transfer : transfers_) {
    curl_multi_wakeup(transfer);
  }
  finished_.wait(lock, [this] { return running_ == 0; });
  // The threads' own ends too (their libraries free what each thread kept), before the client
  // goes and perhaps the process with it.
  joinFinished();
}

bool CurlHttp::waitUntilIdle(std::chrono::nanoseconds limit) {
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
  std::lock_guard lock(mutex_);
  joinFinished();
  ++running_;
  // The thread waits for the lock until its worker is in place.
  Worker& worker = workers_.emplace_back();
  worker.thread = std::thread([this, &worker, work = std::move(work)] {
    work();
    std::lock_guard finishing(mutex_);
    worker.finished = true;
    --running_;
    finished_.notify_all();  // under the lock: stop() cannot take the worker before we let go
  });
}

// A finished thread has only its own end left, which joining waits for.
void CurlHttp::joinFinished() {
  for (auto worker = workers_.begin(); worker != workers_.end();) {
    if (worker->finished) {
      worker->thread.join();
      worker = workers_.erase(worker);
    } else {
      ++worker;
    }
  }
}

CURLcode CurlHttp::perform(CURL* handle) {
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
    return CURLE_FAILED_INIT;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      curl_multi_remove_handle(multi.get(), handle);
      return CURLE_ABORTED_BY_CALLBACK;
    }
    transfers_.insert(multi.get());
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (curl_multi_perform(multi.get(), &running) == CURLM_OK) {
    if (running == 0) {
      int left = 0;
      const CURLMsg* done = curl_multi_info_read(multi.get(), &left);
      result = done != nullptr && done->msg == CURLMSG_DONE ? done->data.result : CURLE_RECV_ERROR;
      break;
    }
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        break;
      }
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, longestPollMilliseconds, nullptr) != CURLM_OK) {
      break;
    }
  }
  {
    std::lock_guard lock(mutex_);
    transfers_.erase(multi.get());
  }
  curl_multi_remove_handle(multi.get(), handle);
  return result;
}

HttpStatus CurlHttp::send(const HttpPost& request) {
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
  if (!configured || perform(handle) != CURLE_OK) {
    return std::nullopt;
  }
  return statusOf(handle);
}

std::optional<HttpAnswer> CurlHttp::fetch(const HttpGet& request) {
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
  if (!configured || perform(handle) != CURLE_OK) {
    return std::nullopt;
  }
  const auto status = statusOf(handle);
  if (!status) {
    return std::nullopt;
  }
  return HttpAnswer{*status, std::move(received.body)};
}

}  // namespace velmora::desktop
