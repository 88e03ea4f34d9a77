#include "desktop/PlistDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "desktop/PlistCheck.h"
#include "desktop/PlistCodec.h"

namespace velmora::desktop {
namespace fs = std::filesystem;

namespace {

// Holds the domain's lock for as long as it lives; every writer of the domain takes it.
class DomainLock {
 public:
  explicit DomainLock(const fs::path& file) {
    descriptor_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
      return;
    }
    int result = 0;
    while ((result = ::flock(descriptor_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
  }
  ~DomainLock() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);  // closing releases the lock
    }
  }
  DomainLock(const DomainLock&) = delete;
  DomainLock& operator=(const DomainLock&) = delete;

  bool held() const { return held_; }

 private:
  int descriptor_ = -1;
  bool held_ = false;
};

bool readAll(int descriptor, std::string& into) {
  char buffer[64 * 1024];
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (count == 0) {
      return true;
    }
    into.append(buffer, static_cast<std::size_t>(count));
  }
}

bool writeAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
}

bool processIsGone(std::string_view processId) {
  char* end = nullptr;
  const std::string digits(processId);
  const long number = std::strtol(digits.c_str(), &end, 10);
  if (digits.empty() || *end != '\0' || number <= 0) {
    return true;  // not a name of ours after all: nothing is writing it
  }
  return ::kill(static_cast<pid_t>(number), 0) != 0 && errno == ESRCH;
}

// The bounds of PlistCheck::smallList, as said.
constexpr std::string_view valuesSaid = "50,000 values";
constexpr std::string_view textAndDataSaid = "4 MiB of text and data";
static_assert(PlistCheck::maximumValues == 50'000 && PlistCheck::maximumTextAndData == 4 << 20,
              "the bounds as said");

std::string boundsSaid(std::string_view joined) {
  return std::string(valuesSaid) + " " + std::string(joined) + " " + std::string(textAndDataSaid);
}

}  // namespace

PlistDefaults::Version PlistDefaults::Version::of(const struct stat& status) {
  constexpr std::int64_t nanoseconds = 1'000'000'000;
  return {status.st_dev, status.st_ino, status.st_size,
          status.st_mtim.tv_sec * nanoseconds + status.st_mtim.tv_nsec,
          status.st_ctim.tv_sec * nanoseconds + status.st_ctim.tv_nsec};
}

PlistDefaults::PlistDefaults(fs::path folder, std::string domain,
                             PropertyDictionary ownSettingsAtLargest)
    : folder_(std::move(folder)),
      file_(folder_ / (domain + ".plist")),
      writingPrefix_(domain + ".plist.writing-"),
      ownSettingsAtLargest_(std::move(ownSettingsAtLargest)) {
  std::lock_guard lock(mutex_);
  refresh();
  launched_ = true;
}

PlistDefaults::PlistDefaults(fs::path folder, std::string domain, Executor& writes,
                             PropertyDictionary ownSettingsAtLargest)
    : PlistDefaults(std::move(folder), std::move(domain), std::move(ownSettingsAtLargest)) {
  writes_ = &writes;
}

PlistDefaults::~PlistDefaults() {
  writePending();
}

void PlistDefaults::writePending() {
  std::lock_guard lock(mutex_);
  writePosted_ = false;
  if (!pending_.empty()) {
    writeChanges();
  }
}

fs::path PlistDefaults::standardFolder() {
  if (const char* configuration = std::getenv("XDG_CONFIG_HOME");
      configuration && fs::path(configuration).is_absolute()) {
    return fs::path(configuration) / "velmora";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : ".") / ".config" / "velmora";
}

PlistDefaults::Reading PlistDefaults::readFile() const {
  Reading reading;
  // Not blocking, so that a pipe put in the file's place cannot stop the program.
  Descriptor descriptor(::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (descriptor.get() < 0) {
    reading.outcome = errno == ENOENT ? Outcome::absent : Outcome::unreadable;
    reading.whyUnreadable = std::strerror(errno);
    return reading;
  }
  reading.outcome = Outcome::unreadable;
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0) {
    reading.whyUnreadable = std::strerror(errno);
    return reading;
  }
  if (!S_ISREG(status.st_mode)) {
    reading.whyUnreadable =
        S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "it is not a file";
    return reading;
  }
  std::string contents;
  if (!readAll(descriptor.get(), contents)) {
    reading.whyUnreadable = std::strerror(errno);
    return reading;
  }
  reading.version = Version::of(status);
  auto root = PlistCodec::read(contents);
  auto* dictionary = root ? std::get_if<PropertyDictionary>(&root->value) : nullptr;
  if (!dictionary) {
    reading.outcome =
        PlistCodec::isPastTheBounds(contents) ? Outcome::pastTheBounds : Outcome::damaged;
    return reading;
  }
  if (!leavesRoom(*dictionary)) {
    reading.outcome = Outcome::tooLittleRoom;
    return reading;
  }
  reading.outcome = Outcome::read;
  reading.values = std::move(*dictionary);
  reading.open = std::move(descriptor);
  return reading;
}

// Whether the values would still read back with each of the program's own settings at its largest
// in place of what they hold: those in place are put back after.
bool PlistDefaults::leavesRoom(PropertyDictionary& values) const {
  if (ownSettingsAtLargest_.empty()) {
    return true;
  }
  std::vector<std::pair<PropertyDictionary::iterator, std::optional<PropertyValue>>> held;
  for (const auto& [key, largest] : ownSettingsAtLargest_) {
    auto [at, added] = values.try_emplace(key, largest);
    held.emplace_back(at, added ? std::nullopt : std::optional(std::exchange(at->second, largest)));
  }
  const bool fits = PlistCodec::readsBack(PlistCodec::binary(values));
  for (auto& [at, before] : held) {
    if (before) {
      at->second = std::move(*before);
    } else {
      values.erase(at);
    }
  }
  return fits;
}

// Brings the file's values in when another process (or a write of ours) has replaced the file.
void PlistDefaults::refresh() const {
  struct stat status {};
  if (::stat(file_.c_str(), &status) != 0) {
    if (errno == ENOENT) {
      if (storedFile_) {
        forget();  // removed since we read it
      }
    } else {
      sayCannotRead(std::strerror(errno));
    }
    return;
  }
  if (const Version current = Version::of(status);
      (storedFile_ && storedFile_->version == current) || damagedKept_ == current) {
    return;
  }
  Reading reading = readFile();
  switch (reading.outcome) {
    case Outcome::read:
      keep(reading);
      break;
    case Outcome::absent:
      forget();
      break;
    case Outcome::unreadable:
      sayCannotRead(reading.whyUnreadable);
      break;
    case Outcome::damaged:
    case Outcome::pastTheBounds:
    case Outcome::tooLittleRoom: {
      DomainLock lock(fs::path(file_.string() + ".lock"));
      Reading again = readFile();
      if (isRefused(again.outcome)) {
        setAsideRefused(again);  // still refused now that no writer can be replacing it
      }
      break;
    }
  }
}

bool PlistDefaults::isRefused(Outcome outcome) {
  return outcome == Outcome::damaged || outcome == Outcome::pastTheBounds ||
         outcome == Outcome::tooLittleRoom;
}

void PlistDefaults::keep(Reading& reading) const {
  stored_ = std::move(reading.values);
  storedFile_ = StoredFile{*reading.version, std::move(reading.open)};
}

// The file the store read is gone: so are its values.
void PlistDefaults::forget() const {
  stored_.clear();
  storedFile_.reset();
}

// Whether the file is still the one the store last read or wrote.
bool PlistDefaults::isAsStored() const {
  struct stat status {};
  return storedFile_ && ::stat(file_.c_str(), &status) == 0 &&
         storedFile_->version == Version::of(status);
}

// Under the lock. Found at launch, the store goes on without the file; put in place while the
// program runs, what the store holds goes back in its place at once. A refused file that cannot be
// moved stays as it is, never written over, and is not read again until it changes; false then.
bool PlistDefaults::setAsideRefused(const Reading& refused) const {
  const auto [problem, what] = [&]() -> std::pair<Problem, std::string> {
    switch (refused.outcome) {
      case Outcome::pastTheBounds:
        return {Problem::pastTheBounds, "holds more than " + boundsSaid("or")};
      case Outcome::tooLittleRoom:
        return {
            Problem::tooLittleRoom,
            "leaves too little room for the program's own settings within " + boundsSaid("and")};
      default:
        return {Problem::damaged, "is damaged"};
    }
  }();
  const std::string file = "the settings file " + file_.string() + " " + what;
  std::string whyNot;
  if (auto aside = setAside(whyNot)) {
    storedFile_.reset();
    damagedKept_.reset();
    sayOnce(problem,
            file + "; it was set aside as " + aside->string() +
                (launched_ ? ", and the settings the program held were written back in its place"
                           : ", and the program goes on without the settings it held"),
            launched_);
    if (launched_) {
      writeBack();
    }
    return true;
  }
  damagedKept_ = refused.version;
  sayOnce(Problem::cannotSetAside,
          file + " and cannot be set aside (" + whyNot +
              "); it is left as it is, and changes are kept only until the program quits");
  return false;
}

// Under the lock, in place of a file set aside: what the store holds, which it read or wrote.
void PlistDefaults::writeBack() const {
  if (auto whyNot = replaceFile(PlistCodec::binary(stored_), storedFile_)) {
    sayCannotWrite(*whyNot, Problem::cannotWrite);
  }
}

// Moves the file to the first free name of <file>.unreadable, <file>.unreadable-2, ...
std::optional<fs::path> PlistDefaults::setAside(std::string& whyNot) const {
  constexpr int mostCopies = 1000;
  for (int number = 1; number <= mostCopies; ++number) {
    const fs::path aside =
        file_.string() + ".unreadable" + (number == 1 ? "" : "-" + std::to_string(number));
    if (::renameat2(AT_FDCWD, file_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      return aside;
    }
    if (errno == EINVAL) {
      // A file system that cannot refuse to replace: under the domain's lock, look first.
      struct stat status {};
      if (::lstat(aside.c_str(), &status) == 0) {
        continue;
      }
      if (::rename(file_.c_str(), aside.c_str()) == 0) {
        return aside;
      }
    }
    if (errno != EEXIST) {
      whyNot = std::strerror(errno);
      return std::nullopt;
    }
  }
  whyNot = std::to_string(mostCopies) + " copies were set aside already";
  return std::nullopt;
}

void PlistDefaults::sayCannotRead(const std::string& why) const {
  sayOnce(Problem::cannotRead,
          "cannot read the settings file " + file_.string() + " (" + why +
              "); it is left as it is, and changes are kept only until the program quits");
}

void PlistDefaults::sayOnce(Problem problem, const std::string& message, bool whileRunning) const {
  if (said_.emplace(problem, whileRunning).second) {
    say(message);
  }
}

void PlistDefaults::say(const std::string& message) const {
  std::fprintf(stderr, "velmora: %s\n", message.c_str());
}

std::optional<PropertyValue> PlistDefaults::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  refresh();
  const std::string name = PlistCodec::mendedText(key);
  if (auto change = pending_.find(name); change != pending_.end()) {
    return change->second;
  }
  if (auto found = stored_.find(name); found != stored_.end()) {
    return found->second;
  }
  return std::nullopt;
}

void PlistDefaults::set(std::string_view key, PropertyValue value) {
  if (!PlistCodec::readableDepth(value)) {
    std::fprintf(stderr, "velmora: the setting %.*s is nested too deeply to be kept\n",
                 static_cast<int>(key.size()), key.data());
    return;
  }
  change(key, PlistCodec::normalized(std::move(value)));
}

void PlistDefaults::remove(std::string_view key) {
  change(key, std::nullopt);
}

void PlistDefaults::change(std::string_view key, std::optional<PropertyValue> value) {
  {
    std::lock_guard lock(mutex_);
    pending_.insert_or_assign(PlistCodec::mendedText(key), std::move(value));
    if (!writes_) {
      writeChanges();
      return;
    }
    if (std::exchange(writePosted_, true)) {
      return;
    }
  }
  // Posted without the lock: an executor may run the work at once.
  writes_->post([store = std::weak_ptr<PlistDefaults*>(self_)] {
    if (auto alive = store.lock()) {
      (*alive)->writePending();
    }
  });
}

// Under the domain's lock: reads the file again when another has replaced it, applies the changes
// not yet on disk to it and writes the whole. The changes stay pending when the file cannot be
// read or written, or would hold more than the store reads, so the next write carries them.
void PlistDefaults::writeChanges() {
  std::error_code folderError;
  fs::create_directories(folder_, folderError);
  DomainLock lock(fs::path(file_.string() + ".lock"));
  removeLeftovers(lock.held());
  if (!isAsStored() && !readForWriting()) {
    return;
  }

  PropertyDictionary next = stored_;
  for (const auto& [key, value] : pending_) {
    if (value) {
      next.insert_or_assign(key, *value);
    } else {
      next.erase(key);
    }
  }
  const std::string bytes = PlistCodec::binary(next);
  if (!PlistCodec::readsBack(bytes)) {
    sayCannotWrite("it would hold more than " + boundsSaid("or"), Problem::tooLarge);
    return;
  }
  // The file read left room for the program's own settings; only other changes can take it.
  if (changesOthers() && !leavesRoom(next)) {
    sayCannotWrite(
        "it would leave too little room for the program's own settings within " + boundsSaid("and"),
        Problem::noRoomToWrite);
    return;
  }
  if (auto whyNot = replaceFile(bytes, storedFile_)) {
    sayCannotWrite(folderError ? folderError.message() : *whyNot, Problem::cannotWrite);
    return;
  }
  stored_ = std::move(next);
  pending_.clear();
}

// Whether a change not yet on disk sets a value that is not one of the program's own settings.
bool PlistDefaults::changesOthers() const {
  return std::any_of(pending_.begin(), pending_.end(), [this](const auto& change) {
    return change.second && !ownSettingsAtLargest_.contains(change.first);
  });
}

// Under the domain's lock: the file as it is now, before changes are applied to it; false when it
// must not be written over.
bool PlistDefaults::readForWriting() {
  Reading reading = readFile();
  switch (reading.outcome) {
    case Outcome::read:
      keep(reading);
      break;
    case Outcome::absent:
      if (storedFile_) {
        forget();
      }
      break;
    case Outcome::unreadable:
      sayCannotRead(reading.whyUnreadable);
      return false;
    case Outcome::damaged:
    case Outcome::pastTheBounds:
    case Outcome::tooLittleRoom:
      return setAsideRefused(reading);
  }
  return true;
}

void PlistDefaults::sayCannotWrite(const std::string& why, Problem problem) const {
  sayOnce(problem, "cannot write the settings file " + file_.string() + " (" + why +
                       "); changes are kept until the program quits, and each later change tries "
                       "to write them again");
}

// Writes the bytes to a new file and renames it over the settings file, which it then is (written);
// the reason when it could not.
std::optional<std::string> PlistDefaults::replaceFile(const std::string& bytes,
                                                      std::optional<StoredFile>& written) const {
  std::string temporary = (folder_ / (writingPrefix_ + std::to_string(::getpid()) + "-XXXXXX"));
  Descriptor descriptor(::mkostemp(temporary.data(), O_CLOEXEC));
  if (descriptor.get() < 0) {
    return std::strerror(errno);
  }
  int error = 0;
  if (!writeAll(descriptor.get(), bytes.data(), bytes.size()) || ::fsync(descriptor.get()) != 0) {
    error = errno;
  }
  Descriptor kept(::fcntl(descriptor.get(), F_DUPFD_CLOEXEC, 0));
  if (!descriptor.close() && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporary.c_str(), file_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return std::strerror(error);
  }
  syncFolder(folder_);
  struct stat status {};
  if (kept.get() >= 0 && ::fstat(kept.get(), &status) == 0) {
    written = StoredFile{Version::of(status), std::move(kept)};
  } else {
    written.reset();  // read again next time
  }
  return std::nullopt;
}

// New files of writers that were killed before renaming them. Under the lock no other writer can
// be at work, so every one is a leftover; without it, only those whose process is gone.
void PlistDefaults::removeLeftovers(bool locked) const {
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.starts_with(writingPrefix_)) {
      continue;
    }
    const std::string_view rest = std::string_view(name).substr(writingPrefix_.size());
    if (locked || processIsGone(rest.substr(0, rest.find('-')))) {
      std::error_code ignored;
      fs::remove(entry->path(), ignored);
    }
  }
}

}  // namespace velmora::desktop
