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
// is cleared. A reader puts the file's bytes in `bytes()`, may rewrite them in place, and may use
// `text()` for the bytes converted and `keep` for texts made on the side.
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

  // The value under `key`; absent when there is none.
  std::optional<std::string_view> find(std::string_view key) const;

  // Every key once, with its last value, in the order the keys first came.
  std::span<const Entry> entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The file's bytes, and a second buffer for them converted; both are the reader's to fill.
  std::string& bytes() { return bytes_; }
  std::string& text() { return text_; }

  // A copy of the text that stays where it is until the table is cleared.
  std::string_view keep(std::string_view text);

 private:
  static constexpr std::uint32_t empty_ = 0xFFFFFFFF;

  std::size_t slotOf(std::string_view key, std::size_t hash) const;
  void grow();

  std::string bytes_;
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
