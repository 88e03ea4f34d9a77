/*
 * Starts a program as a child process with fork and execv. Its standard input comes from one pipe,
 * and both of its output streams go into another, which is read into output with poll-bounded
 * reads. waitFor and wait read that pipe; wait also reaps the child, and the destructor kills and
 * reaps a child not yet reaped.
 */
#include "support/RunningProgram.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace velmora::testing {

using namespace std::chrono_literals;

RunningProgram::RunningProgram(std::vector<std::string> arguments, std::string program) {
  // Velmora's reports go to a port of this machine where nothing listens, unless the test names a
  // service: a test never reaches the network.
  if (program == VELMORA_PROGRAM &&
      std::find(arguments.begin(), arguments.end(), "--service") == arguments.end()) {
    // Port 1 on the loopback address is a port where nothing listens.
    arguments.insert(arguments.end(), {"--service", "https://127.0.0.1:1/"});
  }
  int input[2];
  int printed[2];
  if (pipe(input) != 0 || pipe(printed) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // Child side: its standard input and both output streams are moved onto the pipe ends.
    dup2(input[0], 0);
    dup2(printed[1], 1);
    dup2(printed[1], 2);
    close(input[1]);
    close(printed[0]);
    std::vector<char*> argv;
    arguments.insert(arguments.begin(), program);
    for (std::string& argument : arguments) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit is used when execv fails, so the child's copy of the test process runs no destructors
    // or exit handlers.
    _exit(127);
  }
  // The parent closes the child's ends, so a read gives end of file once the child closes its
  // output.
  close(input[0]);
  close(printed[1]);
  input_ = input[1];
  output_ = printed[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(input_);
  close(output_);
}

void RunningProgram::write(const std::string& lines) {
  (void)!::write(input_, lines.data(), lines.size());
}

void RunningProgram::closeInput() {
  close(input_);
  input_ = -1;
}

// Gives false on timeout or end of output. Example: with a 20s limit, it keeps reading chunks
// until the text appears or 20s pass.
bool RunningProgram::waitFor(const std::string& text, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (output.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left <= 0ms || !readSome(left)) {
      return false;
    }
  }
  return true;
}

int RunningProgram::wait() {
  // Output is drained first, because a child blocked writing to a full pipe would never exit.
  while (readSome(20s)) {
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  // A recorded status stops the destructor from killing a process that is already reaped.
  status_ = status;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunningProgram::signal(int number) {
  kill(pid_, number);
}

bool RunningProgram::readSome(std::chrono::milliseconds limit) {
  pollfd poller{output_, POLLIN, 0};
  if (poll(&poller, 1, static_cast<int>(limit.count())) <= 0) {
    return false;
  }
  char buffer[4096];
  const ssize_t got = read(output_, buffer, sizeof buffer);
  if (got <= 0) {
    return false;
  }
  output.append(buffer, static_cast<std::size_t>(got));
  return true;
}

}  // namespace velmora::testing
