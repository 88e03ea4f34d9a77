#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace velmora::testing {

// The user that a test run as root acts as when permissions must bind.
inline constexpr uid_t anotherUser = 65534;

// While it lives, the calling thread, and the threads it starts meanwhile, meet the file system as
// another user: root's right to pass over permissions goes with its file-system user, so a test
// run as root sees a folder refused as a user would. A user who is not root stays who they are,
// as permissions bind them already. Other threads keep their rights.
class AsAnotherUser {
 public:
  AsAnotherUser() : before_(::setfsuid(::geteuid() == 0 ? anotherUser : ::geteuid())) {}
  ~AsAnotherUser() { ::setfsuid(static_cast<uid_t>(before_)); }
  AsAnotherUser(const AsAnotherUser&) = delete;
  AsAnotherUser& operator=(const AsAnotherUser&) = delete;

 private:
  int before_;
};

// While it lives, the last of the folders may be entered and read but not written by its user,
// who is that other user when the test runs as root; the folders before it, outermost first, lead
// there and are that user's too.
class FolderNotWritable {
 public:
  explicit FolderNotWritable(const std::vector<std::filesystem::path>& folders)
      : folder_(folders.back()), before_(std::filesystem::status(folder_).permissions()) {
    namespace fs = std::filesystem;
    for (const fs::path& folder : folders) {
      if (::geteuid() == 0) {
        (void)!::chown(folder.c_str(), anotherUser, anotherUser);
      }
    }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  ~FolderNotWritable() { std::filesystem::permissions(folder_, before_); }
  FolderNotWritable(const FolderNotWritable&) = delete;
  FolderNotWritable& operator=(const FolderNotWritable&) = delete;

 private:
  std::filesystem::path folder_;
  std::filesystem::perms before_;
};

}  // namespace velmora::testing
