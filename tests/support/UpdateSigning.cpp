/*
 * Test helpers for updates: an Ed25519 signing key through OpenSSL, zip and tar.gz archives
 * written into memory with libarchive, entry lists for a bundle or a real folder, the writing of
 * entries onto disk, sorted text listings of folders for comparing results, and an RSS update
 * feed. Entries flow from bundleEntries or folderEntries into makeArchive or writeEntries, and
 * folderContents and folderDigest read a folder back as text. Keys and signatures travel as
 * base64.
 */
#include "support/UpdateSigning.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

EVP_PKEY* keyOf(void* key) {
  return static_cast<EVP_PKEY*>(key);
}

std::string base64(const unsigned char* bytes, std::size_t size) {
  // EVP_EncodeBlock writes 4 characters for each started group of 3 bytes and then a NUL: 32 bytes
  // need 4 * 11 + 1 = 45. The NUL is cut off by resizing to the count it returns, 44.
  std::string text(4 * ((size + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Values go into the XML unescaped, so they must hold no markup characters.
std::string infoPlist(const std::string& identifier, const std::string& version,
                      const std::string& displayVersion) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict>\n"
         "<key>CFBundleIdentifier</key><string>" +
         identifier + "</string>\n<key>CFBundleVersion</key><string>" + version +
         "</string>\n<key>CFBundleShortVersionString</key><string>" + displayVersion +
         "</string>\n<key>CFBundleExecutable</key><string>velmora</string>\n</dict></plist>\n";
}

}  // namespace

SigningKey::SigningKey() {
  EVP_PKEY* key = nullptr;
  // Ed25519 key generation through the EVP interface; a failure at any of the three steps throws.
  EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
  if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 ||
      EVP_PKEY_keygen(context, &key) != 1) {
    throw std::runtime_error("no Ed25519 key");
  }
  EVP_PKEY_CTX_free(context);
  key_ = key;
}

SigningKey::~SigningKey() {
  EVP_PKEY_free(keyOf(key_));
}

std::string SigningKey::publicKey() const {
  // An Ed25519 public key is 32 raw bytes, so the buffer fits it exactly and size comes back as
  // the length written.
  unsigned char bytes[32];
  std::size_t size = sizeof bytes;
  EVP_PKEY_get_raw_public_key(keyOf(key_), bytes, &size);
  return base64(bytes, size);
}

std::string SigningKey::sign(const std::string& bytes) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char signature[64];
  std::size_t size = sizeof signature;
  // Ed25519 signs the message whole, so no digest is named and DigestSign is called once instead
  // of update and final; the 64-byte signature becomes 88 base64 characters.
  EVP_DigestSignInit(context, nullptr, nullptr, nullptr, keyOf(key_));
  EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  EVP_MD_CTX_free(context);
  return base64(signature, size);
}

namespace {

// The calling thread in a UTF-8 locale while it lives: libarchive writes names in the thread's.
class Utf8Writing {
 public:
  // newlocale with an empty base builds a fresh locale, and uselocale changes only the calling
  // thread, keeping the old locale to restore.
  Utf8Writing() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (utf8_ == locale_t{}) {
      throw std::runtime_error("no C.UTF-8 locale");
    }
    previous_ = uselocale(utf8_);
  }
  ~Utf8Writing() {
    // The old locale is restored before the UTF-8 one is freed, so the thread never keeps a freed
    // locale as its current one.
    uselocale(previous_);
    freelocale(utf8_);
  }
  Utf8Writing(const Utf8Writing&) = delete;
  Utf8Writing& operator=(const Utf8Writing&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_;
};

}  // namespace

std::string makeArchive(const std::vector<ArchiveEntry>& entries, bool tarGz, bool stored) {
  // tarGz always means pax; GNU tar is reached only through the other overload.
  return makeArchive(entries, tarGz ? ArchiveFormat::paxTarGz : ArchiveFormat::zip, stored);
}

std::string makeArchive(const std::vector<ArchiveEntry>& entries, ArchiveFormat format,
                        bool stored) {
  // Kept alive for the whole write so every entry's name is converted under UTF-8.
  const Utf8Writing utf8;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                 archive_write_free);
  // Both tar formats go through gzip; stored affects only zip.
  if (format != ArchiveFormat::zip) {
    if (format == ArchiveFormat::paxTarGz) {
      archive_write_set_format_pax_restricted(writer.get());
    } else {
      archive_write_set_format_gnutar(writer.get());
    }
    archive_write_add_filter_gzip(writer.get());
  } else {
    archive_write_set_format_zip(writer.get());
    if (stored) {
      archive_write_set_options(writer.get(), "zip:compression=store");
    }
  }
  // archive_write_open_memory cannot grow its buffer, so it is sized up front: 1 MiB plus each
  // entry's contents, path and 1024 bytes. Two entries with 100 bytes of contents and 20-byte
  // paths give 1048576 + 2 * (100 + 20 + 1024) = 1050864 bytes.
  std::size_t bytes = std::size_t{1} << 20;
  for (const ArchiveEntry& entry : entries) {
    bytes += entry.contents.size() + entry.path.size() + 1024;
  }
  std::vector<char> buffer(bytes);
  std::size_t used = 0;
  // used is advanced by libarchive as bytes are written and ends as the archive's length.
  archive_write_open_memory(writer.get(), buffer.data(), buffer.size(), &used);
  for (const ArchiveEntry& entry : entries) {
    archive_entry* header = archive_entry_new();
    archive_entry_set_pathname(header, entry.path.c_str());
    archive_entry_set_perm(header, static_cast<mode_t>(entry.mode));
    switch (entry.kind) {
      case ArchiveEntry::Kind::file:
        archive_entry_set_filetype(header, AE_IFREG);
        // The size counts the hole, and only the first contents.size() bytes from offset 0 are
        // marked as data: 10 bytes of contents and a hole of 4096 give a 4106-byte file whose last
        // 4096 bytes are a hole.
        archive_entry_set_size(header, static_cast<la_int64_t>(entry.contents.size() + entry.hole));
        if (entry.hole > 0) {
          archive_entry_sparse_add_entry(header, 0, static_cast<la_int64_t>(entry.contents.size()));
        }
        break;
      case ArchiveEntry::Kind::folder:
        archive_entry_set_filetype(header, AE_IFDIR);
        break;
      case ArchiveEntry::Kind::symlink:
        archive_entry_set_filetype(header, AE_IFLNK);
        archive_entry_set_symlink(header, entry.target.c_str());
        break;
      case ArchiveEntry::Kind::hardlink:
        // A hard link is a regular-file header naming its target, and no data follows it.
        archive_entry_set_filetype(header, AE_IFREG);
        archive_entry_set_hardlink(header, entry.target.c_str());
        break;
      case ArchiveEntry::Kind::device:
        archive_entry_set_filetype(header, AE_IFCHR);
        archive_entry_set_rdevmajor(header, 1);
        archive_entry_set_rdevminor(header, 3);
        break;
    }
    if (archive_write_header(writer.get(), header) != ARCHIVE_OK) {
      throw std::runtime_error(archive_error_string(writer.get()));
    }
    // Only a file's contents are written; the bytes of its hole never are.
    if (entry.kind == ArchiveEntry::Kind::file && !entry.contents.empty()) {
      archive_write_data(writer.get(), entry.contents.data(), entry.contents.size());
    }
    archive_entry_free(header);
  }
  // Closing flushes the gzip filter or the zip directory into the buffer, so used is final only
  // after it.
  archive_write_close(writer.get());
  return std::string(buffer.data(), used);
}

std::vector<ArchiveEntry> bundleEntries(const std::string& identifier, const std::string& version,
                                        const std::string& displayVersion,
                                        const std::string& folder) {
  using Kind = ArchiveEntry::Kind;
  // Each folder comes before what it holds, and the script is 0755 so it can run: versions "42"
  // and "1.2" give a script that prints "Velmora 1.2" and a readme of "resources of 42".
  return {
      {folder + "/", "", Kind::folder, "", 0755},
      {folder + "/Contents/", "", Kind::folder, "", 0755},
      {folder + "/Contents/Info.plist", infoPlist(identifier, version, displayVersion), Kind::file,
       "", 0644},
      {folder + "/Contents/MacOS/", "", Kind::folder, "", 0755},
      {folder + "/Contents/MacOS/velmora", "#!/bin/sh\necho \"Velmora " + displayVersion + "\"\n",
       Kind::file, "", 0755},
      {folder + "/Contents/Resources/", "", Kind::folder, "", 0755},
      {folder + "/Contents/Resources/readme.txt", "resources of " + version, Kind::file, "", 0644},
  };
}

// Entries are written in order; a file also creates its parent folders, and hard links and devices
// are skipped.
void writeEntries(const std::vector<ArchiveEntry>& entries, const fs::path& parent) {
  for (const ArchiveEntry& entry : entries) {
    const fs::path path = parent / entry.path;
    switch (entry.kind) {
      case ArchiveEntry::Kind::folder:
        fs::create_directories(path);
        break;
      case ArchiveEntry::Kind::file: {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << entry.contents;
        // The mode is set after the bytes are written, so a read-only mode cannot block the write.
        fs::permissions(path, static_cast<fs::perms>(entry.mode));
        break;
      }
      case ArchiveEntry::Kind::symlink:
        // create_symlink throws when the path already exists.
        fs::create_symlink(entry.target, path);
        break;
      default:
        break;
    }
  }
}

namespace {

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string sha256Of(const fs::path& file) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  // The loop runs once per full 1 MiB chunk and once more for a final short chunk, where read
  // fails but gcount is above zero; an empty file hashes no bytes.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(context.get(), digest, &size);
  std::string hex;
  // Each byte becomes two lowercase hex digits, high half first: 0xa7 gives "a7".
  for (unsigned int i = 0; i < size; ++i) {
    hex += "0123456789abcdef"[digest[i] >> 4];
    hex += "0123456789abcdef"[digest[i] & 15];
  }
  return hex;
}

// Every entry of the folder by relative path, each file given by what `file` makes of it.
std::string describeFolder(const fs::path& folder,
                           const std::function<std::string(const fs::path&)>& file) {
  std::map<std::string, std::string> found;
  // The iterator does not enter linked folders by default, and the map sorts by path, so the text
  // does not depend on traversal order.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Links are tested first because is_regular_file and is_directory follow them to their
    // targets.
    if (entry.is_symlink()) {
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      found[name] = file(entry.path());
    } else if (entry.is_directory()) {
      // A folder's name gets a trailing slash and an empty value, as in "Contents/: ".
      found[name + "/"] = "";
    }
  }
  std::string text;
  for (const auto& [name, bytes] : found) {
    text += name + ": " + bytes + "\n";
  }
  return text;
}

}  // namespace

std::string folderContents(const fs::path& folder) {
  return describeFolder(folder, bytesOf);
}

// The mode prints in decimal: 0755 prints as 493 and 0644 as 420.
std::string folderDigest(const fs::path& folder) {
  return describeFolder(folder, [](const fs::path& file) {
    return sha256Of(file) + " mode " +
           std::to_string(static_cast<int>(fs::status(file).permissions() & fs::perms::mask));
  });
}

std::vector<ArchiveEntry> folderEntries(const fs::path& folder, const std::string& as) {
  // The root entry is always 0755, whatever the real folder's mode.
  std::vector<ArchiveEntry> entries{{as + "/", "", ArchiveEntry::Kind::folder, "", 0755}};
  // Sorting gives a stable order, and a folder comes before its contents because its path is a
  // prefix of theirs.
  std::vector<fs::path> paths(fs::recursive_directory_iterator(folder), {});
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    const std::string name = as + "/" + fs::relative(path, folder).string();
    // symlink_status reads the link itself rather than its target.
    const int mode = static_cast<int>(fs::symlink_status(path).permissions() & fs::perms::mask);
    // Links are tested first because is_directory follows them; they are recorded as 0777 whatever
    // their own mode.
    if (fs::is_symlink(path)) {
      entries.push_back({name, "", ArchiveEntry::Kind::symlink, fs::read_symlink(path), 0777});
    } else if (fs::is_directory(path)) {
      entries.push_back({name + "/", "", ArchiveEntry::Kind::folder, "", mode});
    } else {
      entries.push_back({name, bytesOf(path), ArchiveEntry::Kind::file, "", mode});
    }
  }
  return entries;
}

// Values go in unescaped, and every enclosure is typed application/zip whatever the archive's
// format.
std::string updateFeed(const std::vector<FeedEntry>& items) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
      "xmlns:u=\"https://velmora.example/xml/update-feed\"><channel><title>Velmora</title>\n";
  for (const FeedEntry& item : items) {
    xml += "<item><title>Velmora " + item.displayVersion + "</title><u:version>" + item.version +
           "</u:version><u:displayVersion>" + item.displayVersion +
           "</u:displayVersion><u:minimumSystemVersion>" + item.minimumSystemVersion +
           "</u:minimumSystemVersion><enclosure url=\"" + item.address + "\" length=\"" +
           std::to_string(item.length) + "\" type=\"application/zip\" u:signature=\"" +
           item.signature + "\"/></item>\n";
  }
  return xml + "</channel></rss>\n";
}

}  // namespace velmora::testing
