#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace velmora::testing {

// A certificate authority made for this test run, and a server certificate it signed for
// 127.0.0.1 (not for any host name). Made once per process with the openssl command.
struct TestCertificates {
  std::filesystem::path authority;  // the authority's certificate, to trust
  std::filesystem::path serverCertificate;
  std::filesystem::path serverKey;
};
const TestCertificates& testCertificates();

// An HTTPS server on 127.0.0.1 with a port of its own, for the length of a test. It records
// every request it receives and answers each with the handler (204 until told otherwise).
class LocalHttpsServer {
 public:
  struct Received {
    std::string method;
    std::string path;
    std::string body;
  };
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LocalHttpsServer();
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  // "https://127.0.0.1:<port>" followed by the path.
  std::string address(const std::string& path = "") const;
  int port() const { return port_; }

  void answerWith(Handler handler);
  // Sends what is posted to `path` on to "/moved" with the redirect status, which answers 204.
  void redirectToMoved(const std::string& path, int status);
  std::vector<Received> received() const;
  // Waits (in real time, at most `limit`) until `count` requests have arrived.
  bool waitForRequests(std::size_t count,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  // Requests that were being answered at the same time, at most.
  int mostAtOnce() const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  std::unique_ptr<httplib::SSLServer> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  Handler handler_;
  std::vector<Received> received_;
  int atOnce_ = 0;
  int mostAtOnce_ = 0;
};

// Files that a server hands out by path, answering 404 for any other path. Made after the server
// and before its first request.
class ServedFiles {
 public:
  explicit ServedFiles(LocalHttpsServer& server);
  void serve(const std::string& path, std::string bytes);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> files_;
};

// A one-time gate: answers wait at it until the test opens it.
class Gate {
 public:
  void wait();
  void open();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// A port on 127.0.0.1 that takes connections and closes each at once, answering nothing.
class ClosingListener {
 public:
  ClosingListener();
  ~ClosingListener();
  ClosingListener(const ClosingListener&) = delete;
  ClosingListener& operator=(const ClosingListener&) = delete;
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: connections are refused.
int unusedPort();

}  // namespace velmora::testing
