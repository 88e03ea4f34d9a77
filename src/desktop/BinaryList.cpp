/*
 * Parses a binary property list held in memory. readTrailer reads and checks the 32-byte trailer,
 * and it must succeed before object can resolve an index through the offset table to a marker, a
 * length and references. isKeyWithoutNul reads a key through object.
 */
#include "desktop/BinaryList.h"

namespace velmora::desktop {

namespace {

constexpr std::size_t trailerSize = 32;

}  // namespace

bool BinaryList::readTrailer() {
  // The file needs at least the 8-byte header plus the trailer.
  if (bytes_.size() < 8 + trailerSize) {
    return false;
  }
  const std::size_t trailer = bytes_.size() - trailerSize;
  // From the trailer's start, bytes 6 and 7 give the offset and reference widths, then three
  // big-endian 8-byte numbers give the object count, the top index and the table offset.
  offsetSize_ = byteAt(trailer + 6);
  referenceSize_ = byteAt(trailer + 7);
  objectCount_ = number(trailer + 8, 8);
  top_ = number(trailer + 16, 8);
  tableOffset_ = number(trailer + 24, 8);
  if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8 ||
      objectCount_ == 0 || top_ >= objectCount_ || tableOffset_ < 8 || tableOffset_ > trailer) {
    return false;
  }
  // The table between its offset and the trailer must hold one entry per object; for example, 100
  // bytes with 2-byte offsets hold 50.
  return (trailer - tableOffset_) / offsetSize_ >= objectCount_;
}

std::optional<BinaryList::Object> BinaryList::object(std::uint64_t index) const {
  const std::uint64_t offset = number(tableOffset_ + index * offsetSize_, offsetSize_);
  if (offset < 8 || offset >= tableOffset_) {
    return std::nullopt;
  }
  Object found;
  const std::uint8_t marker = byteAt(offset);
  // The high four bits give the kind and the low four give the length; for kinds 4, 5, 6, A, C and
  // D, 0x0F means an integer object follows with the real length, for example 0x5F 0x11 0x01 0x2C:
  // width 2, length 300, contents four bytes on.
  found.kind = marker >> 4;
  found.length = marker & 0x0F;
  found.contents = offset + 1;
  if (found.length == 0x0F && (found.kind == 0x4 || found.kind == 0x5 || found.kind == 0x6 ||
                               found.kind == 0xA || found.kind == 0xC || found.kind == 0xD)) {
    if (found.contents >= tableOffset_ || byteAt(found.contents) >> 4 != 0x1) {
      return std::nullopt;
    }
    const std::size_t width = std::size_t{1} << (byteAt(found.contents) & 0x0F);
    if (width > 8 || found.contents + 1 + width > tableOffset_) {
      return std::nullopt;
    }
    found.length = number(found.contents + 1, width);
    found.contents += 1 + width;
  }
  if (found.kind == 0xA || found.kind == 0xC || found.kind == 0xD) {
    const std::uint64_t lists = found.kind == 0xD ? 2 : 1;
    // The length is checked against the references that fit before the table, a dictionary needing
    // room for two lists, before any reference is read.
    const std::uint64_t room = (tableOffset_ - found.contents) / referenceSize_;
    if (found.length > room / lists) {
      return std::nullopt;
    }
    auto& first = found.kind == 0xD ? found.keys : found.values;
    for (std::uint64_t i = 0; i < found.length; ++i) {
      first.push_back(number(found.contents + i * referenceSize_, referenceSize_));
    }
    if (found.kind == 0xD) {
      const std::size_t valuesStart = found.contents + found.length * referenceSize_;
      for (std::uint64_t i = 0; i < found.length; ++i) {
        found.values.push_back(number(valuesStart + i * referenceSize_, referenceSize_));
      }
    }
  }
  return found;
}

bool BinaryList::isKeyWithoutNul(std::uint64_t index) const {
  auto key = object(index);
  if (!key || (key->kind != 0x5 && key->kind != 0x6)) {
    return false;
  }
  // UTF-16 text counts two bytes per unit, and its NUL is two zero bytes.
  const std::uint64_t unit = key->kind == 0x6 ? 2 : 1;
  if (key->length > (tableOffset_ - key->contents) / unit) {
    return false;
  }
  for (std::uint64_t i = 0; i < key->length; ++i) {
    const std::size_t at = key->contents + i * unit;
    if (byteAt(at) == 0 && (unit == 1 || byteAt(at + 1) == 0)) {
      return false;
    }
  }
  return true;
}

// Reads big-endian, so bytes 01 2C with width 2 give 300, and width 0 gives 0.
std::uint64_t BinaryList::number(std::size_t at, std::size_t width) const {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = value << 8 | byteAt(at + i);
  }
  return value;
}

}  // namespace velmora::desktop
