#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

// A program run as a process of its own, with its standard input and output on pipes (its error
// output goes with the standard output). The built velmora program unless another is named; its
// usage reports and feedback go to a port where nothing listens unless "--service" is given.
class RunningProgram {
 public:
  explicit RunningProgram(std::vector<std::string> arguments,
                          std::string program = VELMORA_PROGRAM);
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  void write(const std::string& lines);
  void closeInput();
  // Reads the output until it holds the text or the time is up; true when it does.
  bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Waits for the process to end and gives its exit status (-1 when it ended otherwise).
  int wait();
  void signal(int number);
  pid_t pid() const { return pid_; }

  std::string output;

 private:
  bool readSome(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> status_;
};

}  // namespace velmora::testing
