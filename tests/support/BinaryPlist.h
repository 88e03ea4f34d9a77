#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

// Binary property lists built by hand: the objects as they stand in the file, each naming others
// by references (reference()) four bytes wide unless told, the first at the top.
inline std::string bigEndian(std::uint64_t number, int width) {
  std::string bytes;
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    bytes += static_cast<char>(number >> shift & 0xFF);
  }
  return bytes;
}

inline std::string reference(std::uint32_t index, int width = 4) {
  return bigEndian(index, width);
}

inline std::string binaryList(const std::vector<std::string>& objects, int referenceWidth = 4) {
  std::string list = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(list.size());
    list += object;
  }
  const std::size_t table = list.size();
  for (auto offset : offsets) {
    list += bigEndian(offset, 4);
  }
  list += std::string(6, '\0') + '\x04' + static_cast<char>(referenceWidth);
  return list + bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
}

// Each object of a binary list as it stands in the file: from its offset to the next object's or
// to the table of offsets. Reads the trailer and table without checking them: for lists that the
// code under test wrote.
inline std::vector<std::string> objectsIn(const std::string& list) {
  auto number = [&](std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      value = value << 8 | static_cast<std::uint8_t>(list[at + i]);
    }
    return value;
  };
  const std::size_t trailer = list.size() - 32;
  const std::size_t offsetSize = number(trailer + 6, 1);
  const std::uint64_t count = number(trailer + 8, 8);
  const std::size_t table = number(trailer + 24, 8);
  std::vector<std::size_t> starts;
  for (std::uint64_t i = 0; i < count; ++i) {
    starts.push_back(number(table + i * offsetSize, offsetSize));
  }
  std::vector<std::size_t> sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  sorted.push_back(table);
  std::vector<std::string> objects;
  for (const auto start : starts) {
    const auto next = *std::upper_bound(sorted.begin(), sorted.end(), start);
    objects.push_back(list.substr(start, next - start));
  }
  return objects;
}

// The marker of an object of `kind` (0xA array, 0xD dictionary, 0x4 data, 0x5 ASCII, 0x6 UTF-16
// text) with `count` members, references, bytes or characters.
inline std::string marker(std::uint8_t kind, std::uint64_t count) {
  if (count < 15) {
    return std::string(1, static_cast<char>(kind << 4 | count));
  }
  return std::string(1, static_cast<char>(kind << 4 | 0xF)) + '\x13' + bigEndian(count, 8);
}

// A UTF-16 text object of the given units, in any order and pairing they come in.
inline std::string utf16Object(const std::u16string& units) {
  std::string object = marker(0x6, units.size());
  for (const char16_t unit : units) {
    object += bigEndian(unit, 2);
  }
  return object;
}

// {"k": a0}, where each array a_i holds a_(i+1) `fanOut` times and the last is empty: a few hundred
// bytes whose tree has fanOut^depth leaves once every reference is followed.
inline std::string arraysSharedOver(std::uint32_t fanOut, std::uint32_t depth) {
  std::vector<std::string> objects{marker(0xD, 1) + reference(1) + reference(2), "\x51k"};
  for (std::uint32_t level = 0; level < depth; ++level) {
    std::string array = marker(0xA, fanOut);
    for (std::uint32_t i = 0; i < fanOut; ++i) {
      array += reference(3 + level);
    }
    objects.push_back(array);
  }
  objects.push_back("\xA0");
  return binaryList(objects);
}

// {"k": [o, o, ...]}: the one object given named `times` times.
inline std::string objectNamedOver(std::uint32_t times, const std::string& object) {
  std::string array = marker(0xA, times);
  for (std::uint32_t i = 0; i < times; ++i) {
    array += reference(3);
  }
  return binaryList({marker(0xD, 1) + reference(1) + reference(2), "\x51k", array, object});
}

// {"k": [t, t, ...]}: one ASCII text of `length` characters named `times` times.
inline std::string textNamedOver(std::uint32_t times, std::uint32_t length) {
  return objectNamedOver(times, marker(0x5, length) + std::string(length, 'x'));
}

// {"k": [d, d, ...]}: one data object of `length` bytes named `times` times.
inline std::string dataNamedOver(std::uint32_t times, std::uint32_t length) {
  return objectNamedOver(times, marker(0x4, length) + std::string(length, '\x5A'));
}

// {"k": [b, b, ...]} with b = ["x", "x", ...]: one array of `length` texts named `times` times,
// references two bytes wide; 500 times 499 (a tree of 250,002 values) takes about 2 KB.
inline std::string arrayNamedOver(std::uint32_t times, std::uint32_t length) {
  std::string outer = marker(0xA, times);
  for (std::uint32_t i = 0; i < times; ++i) {
    outer += reference(3, 2);
  }
  std::string inner = marker(0xA, length);
  for (std::uint32_t i = 0; i < length; ++i) {
    inner += reference(4, 2);
  }
  return binaryList(
      {marker(0xD, 1) + reference(1, 2) + reference(2, 2), "\x51k", outer, inner, "\x51x"}, 2);
}

// A dictionary of `keys` ASCII keys ("k0", "k1", ...) that all name one UTF-16 text of `length`
// units: the shape of the string files Office writes, with one value shared.
inline std::string utf16TextForEveryKey(std::uint32_t keys, std::uint32_t length) {
  std::string dictionary = marker(0xD, keys);
  for (std::uint32_t i = 0; i < keys; ++i) {
    dictionary += reference(2 + i);
  }
  for (std::uint32_t i = 0; i < keys; ++i) {
    dictionary += reference(1);
  }
  std::string text = marker(0x6, length);
  for (std::uint32_t i = 0; i < length; ++i) {
    text += std::string("\x00\xE9", 2);  // é
  }
  std::vector<std::string> objects{dictionary, text};
  for (std::uint32_t i = 0; i < keys; ++i) {
    const std::string key = "k" + std::to_string(i);
    objects.push_back(marker(0x5, key.size()) + key);
  }
  return binaryList(objects);
}

}  // namespace velmora::testing
