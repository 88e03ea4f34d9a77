#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

// An Ed25519 key pair made for the test.
class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The public key as the Info.plist holds it: base64 of its 32 bytes.
  std::string publicKey() const;
  // The base64 signature of the bytes.
  std::string sign(const std::string& bytes) const;

 private:
  void* key_ = nullptr;  // EVP_PKEY
};

// One entry of an archive made for a test.
struct ArchiveEntry {
  enum class Kind { file, folder, symlink, hardlink, device };
  std::string path;
  std::string contents;  // a file's bytes
  Kind kind = Kind::file;
  std::string target;  // a link's target
  int mode = 0644;
  std::uint64_t hole = 0;  // bytes after a file's contents that a tar archive leaves as a hole
};

// How an archive made for a test is written. Names are written as the UTF-8 makers in a UTF-8
// locale write: a pax header's path, a zip entry's name marked as UTF-8, the bytes of a GNU tar.
enum class ArchiveFormat { zip, paxTarGz, gnuTarGz };

// An archive of the entries, in order; with `stored`, a zip archive's files are not compressed
// (quicker for large files).
std::string makeArchive(const std::vector<ArchiveEntry>& entries, ArchiveFormat format,
                        bool stored = false);
// A zip archive or, with `tarGz`, a pax tar.gz archive of the entries.
std::string makeArchive(const std::vector<ArchiveEntry>& entries, bool tarGz = false,
                        bool stored = false);

// The entries of a bundle "Velmora.app" with an Info.plist of the identifier and versions and an
// executable script that prints the display version.
std::vector<ArchiveEntry> bundleEntries(const std::string& identifier, const std::string& version,
                                        const std::string& displayVersion,
                                        const std::string& folder = "Velmora.app");

// The entries of a real folder, its files, folders and links with their modes, under the name
// `as` (the folder itself first).
std::vector<ArchiveEntry> folderEntries(const std::filesystem::path& folder, const std::string& as);

// One item of an update feed, as its maker publishes it.
struct FeedEntry {
  std::string version;
  std::string displayVersion;
  std::string minimumSystemVersion = "13.0";
  std::string address;  // the archive's
  std::uint64_t length = 0;
  std::string signature;  // base64
};

// An RSS 2.0 update feed of the items.
std::string updateFeed(const std::vector<FeedEntry>& items);

// Writes the entries as a real folder under `parent` (what an installed bundle looks like).
void writeEntries(const std::vector<ArchiveEntry>& entries, const std::filesystem::path& parent);

// Every file of the folder with its bytes, and every link with its target, by relative path.
std::string folderContents(const std::filesystem::path& folder);
// The same with each file's SHA-256 and mode in place of its bytes, for folders of large files.
std::string folderDigest(const std::filesystem::path& folder);

}  // namespace velmora::testing
