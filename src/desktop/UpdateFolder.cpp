#include "desktop/UpdateFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace velmora::desktop {
namespace {

namespace fs = std::filesystem;

std::string namePrefix(const fs::path& bundle) {
  return "." + bundle.filename().string() + ".update-";
}

std::string randomSuffix() {
  std::random_device entropy;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  std::string suffix;
  for (int i = 0; i < 12; ++i) {
    suffix += "0123456789abcdef"[digit(entropy)];
  }
  return suffix;
}

// The folder at the path, opened and locked by this process alone, when no other holds it and it
// still stands at the path once locked (another copy may have removed it meanwhile); else -1.
int lockFolder(const fs::path& folder) {
  const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (lock == -1) {
    return -1;
  }
  struct stat held {};
  struct stat there {};
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::fstat(lock, &held) != 0 ||
      ::lstat(folder.c_str(), &there) != 0 || held.st_dev != there.st_dev ||
      held.st_ino != there.st_ino) {
    ::close(lock);
    return -1;
  }
  return lock;
}

}  // namespace

std::unique_ptr<UpdateFolder> UpdateFolder::makeBeside(const fs::path& bundle,
                                                       std::error_code& error) {
  // Names taken, or folders taken away before their lock, all eight times.
  error = std::make_error_code(std::errc::file_exists);
  for (int attempt = 0; attempt < 8; ++attempt) {
    fs::path folder = bundle.parent_path() / (namePrefix(bundle) + randomSuffix());
    if (::mkdir(folder.c_str(), 0700) != 0) {
      if (errno == EEXIST) {
        continue;
      }
      error = std::error_code(errno, std::system_category());
      return nullptr;
    }
    // Between the folder's making and its lock another copy may take it for a stale one.
    if (const int lock = lockFolder(folder); lock != -1) {
      error.clear();
      return std::unique_ptr<UpdateFolder>(new UpdateFolder(std::move(folder), lock));
    }
  }
  return nullptr;
}

UpdateFolder::UpdateFolder(fs::path path, int lock) : path_(std::move(path)), lock_(lock) {}

UpdateFolder::~UpdateFolder() {
  std::error_code error;
  fs::remove_all(path_, error);
  ::close(lock_);
}

void removeStaleUpdateFolders(const fs::path& bundle) {
  const std::string prefix = namePrefix(bundle);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(bundle.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || !name.starts_with(prefix)) {
      continue;
    }
    if (const int lock = lockFolder(entry.path()); lock != -1) {
      fs::remove_all(entry.path(), error);
      ::close(lock);
    }
  }
}

}  // namespace velmora::desktop
