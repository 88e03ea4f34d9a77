#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A hash of texts for unordered containers that look texts up by view without making a string.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const;
};

// The text values of one ".strings" file by key, kept flat so that reading file after file into
// the same table allocates nothing once it has grown to the largest file: the keys and values are
// views into the table's own buffers (or into texts the reader vouches for), valid until the table
// is cleared. The file's bytes are put in the table's room, where a reader may rewrite them in
// place; it may use `text()` for the bytes converted and `keep` for texts made on the side.
class FlatStringTable {
 public:
  struct Entry {
    std::string_view key;
    std::string_view value;
  };

  FlatStringTable() = default;
  FlatStringTable(const FlatStringTable&) = delete;
  FlatStringTable& operator=(const FlatStringTable&) = delete;

  // Forgets every entry and text; keeps the room.
  void clear();

  // Gives `key` the value; the last value given to a key wins. Both views must stay valid until
  // the table is cleared.
  void set(std::string_view key, std::string_view value);

  // Takes out every entry for which `drop` holds, at once; the others keep their order.
  template <typename Predicate>
  void eraseIf(Predicate drop) {
    std::erase_if(entries_, drop);
    reindex();
  }

  // The value under `key`; absent when there is none.
  std::optional<std::string_view> find(std::string_view key) const;

  // Every key once, with its last value, in the order the keys first came.
  std::span<const Entry> entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The file's bytes, which a reader may rewrite in place.
  std::string_view bytes() const { return {bytes_.data(), byteCount_}; }
  char* byteData() { return bytes_.data(); }
  void setBytes(std::string_view bytes);
  // Room for at least `size` bytes, keeping those already there, to be filled and then counted
  // with setByteCount. The room only ever grows, so refilling it costs nothing more.
  char* roomForBytes(std::size_t size);
  void setByteCount(std::size_t count) { byteCount_ = count; }

  // A second buffer, for the bytes converted or texts pieced together: the reader's to use.
  std::string& text() { return text_; }

  // A copy of the text that stays where it is until the table is cleared.
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::uint32_t empty_ = 0xFFFFFFFF;

  std::size_t slotOf(std::string_view key, std::size_t hash) const;
  void grow();
  // Fills the index afresh from the entries.
  void reindex();

  std::string bytes_;
  std::size_t byteCount_ = 0;
  std::string text_;
  std::vector<Entry> entries_;
  // Open addressing: an index into entries_ (or empty_) with the high bits of its key's hash, so
  // that a probe that finds another key rarely looks at the key.
  struct Slot {
    std::uint32_t index;
    std::uint32_t tag;
  };
  std::vector<Slot> slots_;
  // Kept texts: blocks that are reused from the first once the table is cleared.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> blockSizes_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // how much of it is used
};

}  // namespace velmora
