#include "support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/TemporaryFolder.h"

namespace velmora::testing {
namespace {

// Output is thrown away; any nonzero exit status throws with the command in the message.
void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

// The authority is made first because signing the server certificate needs authority.pem and
// authority.key; both use unencrypted P-256 keys and last two days.
TestCertificates makeCertificates(const std::filesystem::path& folder) {
  TestCertificates made{folder / "authority.pem", folder / "server.pem", folder / "server.key"};
  const std::string in = "cd '" + folder.string() + "' && openssl ";
  const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  run(in + "req -x509" + key +
      " -keyout authority.key -out authority.pem -days 2 -subj '/CN=Velmora Test Authority'"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
  run(in + "req" + key + " -keyout server.key -out server.csr -subj '/CN=127.0.0.1'");
  std::ofstream(folder / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
  run(in +
      "x509 -req -in server.csr -CA authority.pem -CAkey authority.key -CAcreateserial"
      " -days 2 -extfile server.ext -out server.pem");
  return made;
}

}  // namespace

ServedFiles::ServedFiles(LocalHttpsServer& server) {
  // Installing this replaces whatever handler the server had; paths never served answer 404.
  server.answerWith([this](const httplib::Request& request, httplib::Response& response) {
    // The lock is needed because serve runs on the test's thread while this runs on a server
    // thread.
    std::lock_guard lock(mutex_);
    const auto found = files_.find(request.path);
    if (found == files_.end()) {
      response.status = 404;
      return;
    }
    response.set_content(found->second, "application/octet-stream");
  });
}

void ServedFiles::serve(const std::string& path, std::string bytes) {
  std::lock_guard lock(mutex_);
  files_[path] = std::move(bytes);
}

const TestCertificates& testCertificates() {
  // The folder is declared first, so it exists before the certificates are made and is destroyed
  // after them; both are made on the first call only.
  static TemporaryFolder folder;
  static const TestCertificates certificates = makeCertificates(folder.path());
  return certificates;
}

// Until answerWith replaces it, the handler answers 204 with no body.
LocalHttpsServer::LocalHttpsServer()
    : server_(std::make_unique<httplib::SSLServer>(testCertificates().serverCertificate.c_str(),
                                                   testCertificates().serverKey.c_str())),
      handler_(
          [](const httplib::Request&, httplib::Response& response) { response.status = 204; }) {
  if (!server_->is_valid()) {
    throw std::runtime_error("the test server cannot use its certificate");
  }
  auto record = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  server_->Post(".*", record);
  server_->Get(".*", record);
  // The port is bound before the listening thread starts, so address() works as soon as the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LocalHttpsServer::~LocalHttpsServer() {
  while (!server_->is_running()) {  // a stop before the server runs would be lost
    std::this_thread::yield();
  }
  // stop makes listen_after_bind return, which lets the join finish.
  server_->stop();
  thread_.join();
}

std::string LocalHttpsServer::address(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpsServer::answerWith(Handler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void LocalHttpsServer::redirectToMoved(const std::string& path, int status) {
  answerWith([path, status](const httplib::Request& request, httplib::Response& response) {
    if (request.path == path) {
      response.set_redirect("/moved", status);
    } else {
      response.status = 204;
    }
  });
}

// Recording and counting happen under the lock, but a copy of the handler runs outside it, so a
// slow handler such as one waiting on a Gate does not hold up other requests; with two requests
// inside handlers at once, atOnce_ reaches 2 and so does mostAtOnce_.
void LocalHttpsServer::handle(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    received_.push_back({request.method, request.path, request.body});
    mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
    handler = handler_;
  }
  // Wakes waitForRequests to check the new count.
  arrived_.notify_all();
  handler(request, response);
  std::lock_guard lock(mutex_);
  --atOnce_;
}

std::vector<LocalHttpsServer::Received> LocalHttpsServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

// Counts every request received since construction; false when fewer than `count` have arrived by
// the limit.
bool LocalHttpsServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return received_.size() >= count; });
}

int LocalHttpsServer::mostAtOnce() const {
  std::lock_guard lock(mutex_);
  return mostAtOnce_;
}

// Once opened the gate stays open, so later waits return at once.
void Gate::wait() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this] { return open_; });
}

void Gate::open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

namespace {

// A TCP socket listening on 127.0.0.1 with a port of its own; gives its port.
int listeningSocket(int& port) {
  // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
  // back.
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(socket, 8) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return socket;
}

}  // namespace

// Each accepted connection is closed at once, so a client connects but never gets a response.
ClosingListener::ClosingListener() : socket_(listeningSocket(port_)) {
  thread_ = std::thread([this] {
    while (true) {
      int connection = ::accept(socket_, nullptr, nullptr);
      if (connection < 0) {
        return;  // the listener was shut down
      }
      ::close(connection);
    }
  });
}

// Shutting down makes the blocked accept fail, ending the thread before the join; the socket is
// closed only after that.
ClosingListener::~ClosingListener() {
  ::shutdown(socket_, SHUT_RDWR);
  thread_.join();
  ::close(socket_);
}

// The port was free when bound and is released straight away, so nothing in this process listens
// on it afterwards.
int unusedPort() {
  int port = 0;
  ::close(listeningSocket(port));
  return port;
}

}  // namespace velmora::testing
