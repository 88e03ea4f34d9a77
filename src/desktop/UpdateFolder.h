#pragma once

#include <filesystem>
#include <memory>
#include <system_error>

namespace velmora::desktop {

// A hidden folder beside an installed bundle that an update is unpacked into
// (".Velmora.app.update-<random>"), and where the old bundle lands when the update takes its place.
// The process that made it holds an exclusive flock on the folder for as long as the folder is in
// use; the lock goes with the process however it ends, so a folder that no process holds is one
// that a stopped copy left. The folder is removed with everything in it when this goes.
class UpdateFolder {
 public:
  // Makes and locks a new folder beside the bundle; nothing when it cannot, with the error of the
  // last attempt in `error`.
  static std::unique_ptr<UpdateFolder> makeBeside(const std::filesystem::path& bundle,
                                                  std::error_code& error);
  ~UpdateFolder();
  UpdateFolder(const UpdateFolder&) = delete;
  UpdateFolder& operator=(const UpdateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  UpdateFolder(std::filesystem::path path, int lock);

  std::filesystem::path path_;
  int lock_;
};

// Removes the update folders beside the bundle that no running copy holds: what copies that were
// stopped in the middle of an update left. Folders of other bundles, links and folders in use stay.
void removeStaleUpdateFolders(const std::filesystem::path& bundle);

}  // namespace velmora::desktop
