#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::desktop {

// The binary form of a property list: a header, the objects, a table of their offsets and a
// trailer that says where the table is and how wide its entries and the objects' references are.
// Reads the bytes it is given and nothing outside them, whatever they hold.
class BinaryList {
 public:
  explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

  // False when the trailer does not lie in the file or names a table that does not.
  bool readTrailer();

  std::uint64_t top() const { return top_; }
  std::uint64_t objectCount() const { return objectCount_; }
  // Where the table of offsets starts: every object lies before it.
  std::uint64_t tableOffset() const { return tableOffset_; }

  // The object's marker and, for arrays and dictionaries, its references (a dictionary's keys
  // first, then its values); nothing when the object does not lie inside the file.
  struct Object {
    std::uint8_t kind = 0;
    std::uint64_t length = 0;
    std::size_t contents = 0;  // where the object's contents start
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> values;
  };
  std::optional<Object> object(std::uint64_t index) const;

  // Whether a key object is a text without a NUL character.
  bool isKeyWithoutNul(std::uint64_t index) const;

 private:
  std::uint8_t byteAt(std::size_t at) const { return static_cast<std::uint8_t>(bytes_[at]); }
  std::uint64_t number(std::size_t at, std::size_t width) const;

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t top_ = 0;
  std::uint64_t tableOffset_ = 0;
};

}  // namespace velmora::desktop
