#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/Executor.h"
#include "platform/UserDefaults.h"

namespace velmora::desktop {

// User defaults kept in a binary property-list file, one per program domain:
// <folder>/<domain>.plist, shared by every process of the domain.
//
// Changes are written under a lock on the domain (<domain>.plist.lock): the file is read again,
// the changes applied to what is there and the whole written through a new file that is flushed
// to disk and renamed over the old one, so a kill or a full disk mid-write leaves the previous
// file whole, and two processes never lose each other's changes. Reads see other processes'
// writes: each read, and each write, looks whether the file has been replaced since the store
// last read or wrote it, and reads it again only then.
//
// Given an executor (the main loop), the store writes the changes made together in one write:
// the first change not yet on disk posts a write to it, and the changes made before that write
// runs go with it, so that the changes of one turn of the loop make one write. Reads see changes at
// once, written or not. What is still pending is written when the store goes or writePending()
// is called, as the program ends; a kill loses only the changes of the turn it cut short. The
// store goes on the executor's thread, or once that runs no more work. Without an executor each
// change is written at once.
//
// Given the settings the program writes itself, each at the largest value it writes, the store
// keeps room for them: it reads a file only when the file would still read back with each of them
// at its largest in place of what it holds, so that the program can always write them and reads
// the file it wrote at its next launch.
//
// A file that exists but cannot be read (no permission, an I/O error, a folder in its place) is
// never written over: the run goes on with what is in memory, changes included. A file that is not
// a property-list dictionary, or holds more than the store reads (PlistCodec::read: too many
// values or too much text and data), or leaves too little room for the program's own settings, is
// set aside under the first free name of <domain>.plist.unreadable, <domain>.plist.unreadable-2,
// ... (a copy set aside before is never replaced). Found at launch, the store goes on without it;
// put in place while the program runs, what the store holds is written back in its place at once.
// A write that would make a file the store would not read is not made, and the file keeps what it
// holds. Changes that cannot be written stay in memory and go with the next write. Each of these is
// said on standard error, once per run, with the file's path and where the first file set aside
// went. New files are written as <domain>.plist.writing-<process id>-<random>; the leftovers of
// writers that were killed are removed under the lock.
//
// Values read back are those a relaunch reads (PlistCodec::normalized). A value nested deeper than
// a file may hold is not kept.
class PlistDefaults final : public UserDefaults {
 public:
  PlistDefaults(std::filesystem::path folder, std::string domain,
                PropertyDictionary ownSettingsAtLargest = {});
  PlistDefaults(std::filesystem::path folder, std::string domain, Executor& writes,
                PropertyDictionary ownSettingsAtLargest = {});
  // Writes what is pending.
  ~PlistDefaults() override;
  PlistDefaults(const PlistDefaults&) = delete;
  PlistDefaults& operator=(const PlistDefaults&) = delete;

  // Writes the changes not yet on disk now.
  void writePending();

  // The user's configuration folder for the program: $XDG_CONFIG_HOME/velmora when that is an
  // absolute path, else $HOME/.config/velmora.
  static std::filesystem::path standardFolder();

  std::optional<PropertyValue> object(std::string_view key) const override;
  void set(std::string_view key, PropertyValue value) override;
  void remove(std::string_view key) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  // An open file, closed when it goes.
  class Descriptor {
   public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() {
      if (descriptor_ >= 0) {
        ::close(descriptor_);
      }
    }
    Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
      std::swap(descriptor_, other.descriptor_);
      return *this;
    }
    int get() const { return descriptor_; }
    // Closes now; false when closing reports an error (for a file written, the write failed).
    bool close() {
      const int descriptor = std::exchange(descriptor_, -1);
      return descriptor < 0 || ::close(descriptor) == 0;
    }

   private:
    int descriptor_;
  };

  // Which file was read last: a new file replaces it on every write.
  struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const Version&) const = default;
    static Version of(const struct stat& status);
  };
  // The file as the store last read or wrote it, kept open so that its inode goes to no other
  // file while the store compares the file in place with it.
  struct StoredFile {
    Version version;
    Descriptor open;
  };
  enum class Outcome { absent, read, unreadable, damaged, pastTheBounds, tooLittleRoom };
  struct Reading {
    Outcome outcome = Outcome::absent;
    PropertyDictionary values;
    std::optional<Version> version;  // of the file read, readable or not
    Descriptor open;                 // of the file read, when it was
    std::string whyUnreadable;
  };
  // What is said at most once per run (a file set aside: once found at launch, and once each kind
  // put in place while the program runs).
  enum class Problem {
    cannotRead,
    cannotWrite,
    tooLarge,
    noRoomToWrite,
    cannotSetAside,
    damaged,
    pastTheBounds,
    tooLittleRoom,
  };

  void refresh() const;
  bool isAsStored() const;
  Reading readFile() const;
  bool leavesRoom(PropertyDictionary& values) const;
  // Set aside rather than read: damaged, past the bounds or leaving too little room.
  static bool isRefused(Outcome outcome);
  void keep(Reading& reading) const;
  void forget() const;
  bool setAsideRefused(const Reading& refused) const;
  std::optional<std::filesystem::path> setAside(std::string& whyNot) const;
  void writeBack() const;
  bool changesOthers() const;
  void change(std::string_view key, std::optional<PropertyValue> value);
  void writeChanges();
  bool readForWriting();
  std::optional<std::string> replaceFile(const std::string& bytes,
                                         std::optional<StoredFile>& written) const;
  void removeLeftovers(bool locked) const;
  void sayCannotRead(const std::string& why) const;
  void sayCannotWrite(const std::string& why, Problem problem) const;
  void sayOnce(Problem problem, const std::string& message, bool whileRunning = false) const;
  void say(const std::string& message) const;

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::string writingPrefix_;
  PropertyDictionary ownSettingsAtLargest_;
  bool launched_ = false;  // the file found at launch has been read
  mutable std::mutex mutex_;
  mutable PropertyDictionary stored_;             // the file as last read or written
  mutable std::optional<StoredFile> storedFile_;  // absent while there was no file
  mutable std::optional<Version> damagedKept_;    // not set aside: not read again until it changes
  std::map<std::string, std::optional<PropertyValue>> pending_;  // changes not yet on disk
  mutable std::set<std::pair<Problem, bool>> said_;  // with whether the program was running
  Executor* writes_ = nullptr;
  bool writePosted_ = false;
  // The posted writes hold it weakly: a write that runs after the store has gone does nothing.
  std::shared_ptr<PlistDefaults*> self_ = std::make_shared<PlistDefaults*>(this);
};

}  // namespace velmora::desktop
