/*
 * Stores a ".strings" file's entries in an open-addressed hash index over an insertion-ordered
 * entry vector, and copies side texts into reusable fixed blocks. `set` and `find` hash with
 * `hashOf`, then probe linearly in `slotOf`. `set` keeps the index at most half full, so every
 * probe reaches an empty slot. `grow` and `eraseIf` rebuild the index from the entries through
 * `reindex`. `clear` keeps the slots, byte room and blocks, so a refill can reuse them.
 */
#include "platform/FlatStringTable.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

// Each kept-text block holds at least this many bytes; a longer text gets a block of its own size.
constexpr std::size_t blockSize = 1 << 16;

// memcpy avoids unaligned reads; the byte order of the word follows the machine's.
std::uint64_t load8(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t load4(const char* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
  hash = (hash ^ word) * multiplier;
  return hash ^ (hash >> 29);
}

// Keys are short: eight bytes at a time, the last eight (or fewer) read at once, overlapping.
[[gnu::always_inline]] inline std::size_t hashOf(std::string_view key) {
  const char* at = key.data();
  const std::size_t size = key.size();
  // The length is mixed in at the start and the end, so keys that differ only in trailing bytes
  // still hash apart.
  std::uint64_t hash = mix(0x243F6A8885A308D3ULL, size);
  if (size > 16) {
    // Two lanes, so that the multiplications of one do not wait for the other's.
    std::uint64_t other = 0x13198A2E03707344ULL;
    std::size_t done = 0;
    // A 20-byte key runs this loop once over bytes 0 to 15, then the tail reads bytes 4 to 19.
    for (; done + 16 < size; done += 16) {
      hash = mix(hash, load8(at + done));
      other = mix(other, load8(at + done + 8));
    }
    hash = mix(hash, load8(at + size - 16));
    other = mix(other, load8(at + size - 8));
    hash = mix(hash, other);
  } else if (size >= 8) {
    hash = mix(hash, load8(at));
    hash = mix(hash, load8(at + size - 8));
  } else if (size >= 4) {
    hash = mix(hash, load4(at) << 32 | load4(at + size - 4));
  } else if (size > 0) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint64_t>(static_cast<std::uint8_t>(at[i]));
    };
    // For 1 to 3 bytes, the first, middle and last bytes are packed: with size 2 these are bytes
    // 0, 1 and 1.
    hash = mix(hash, byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
  }
  return static_cast<std::size_t>(mix(hash, size));
}

}  // namespace

std::size_t TextHash::operator()(std::string_view text) const {
  return hashOf(text);
}

void FlatStringTable::clear() {
  entries_.clear();
  // The slot count is kept, so a refill of similar size does not regrow the index.
  std::fill(slots_.begin(), slots_.end(), Slot{empty_, 0});
  block_ = 0;
  used_ = 0;
}

std::size_t FlatStringTable::slotOf(std::string_view key, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  // This loop ends because `set` keeps at least half of the slots empty.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& found = slots_[slot];
    if (found.index == empty_ || (found.tag == tag && entries_[found.index].key == key)) {
      return slot;
    }
  }
}

void FlatStringTable::grow() {
  // Doubling from 64 keeps the slot count a power of two, so `hash & mask` picks a slot.
  slots_.resize(std::max<std::size_t>(64, slots_.size() * 2));
  reindex();
}

void FlatStringTable::reindex() {
  std::fill(slots_.begin(), slots_.end(), Slot{empty_, 0});
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const std::size_t hash = hashOf(entries_[index].key);
    std::size_t slot = hash & mask;
    // Entry keys are unique, so this rebuild needs no key comparisons, only a free slot.
    while (slots_[slot].index != empty_) {
      slot = (slot + 1) & mask;
    }
    slots_[slot] = {static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(hash >> 32)};
  }
}

void FlatStringTable::set(std::string_view key, std::string_view value) {
  // The index grows before the lookup, because growing would move the slot reference taken below.
  // With 32 entries in 64 slots, a 33rd grows the index to 128.
  if ((entries_.size() + 1) * 2 > slots_.size()) {
    grow();
  }
  const std::size_t hash = hashOf(key);
  Slot& slot = slots_[slotOf(key, hash)];
  if (slot.index != empty_) {
    entries_[slot.index].value = value;
    return;
  }
  slot = {static_cast<std::uint32_t>(entries_.size()), static_cast<std::uint32_t>(hash >> 32)};
  entries_.push_back({key, value});
}

std::optional<std::string_view> FlatStringTable::find(std::string_view key) const {
  // Before the first `set` there are no slots, and the mask would wrap.
  if (slots_.empty()) {
    return std::nullopt;
  }
  const std::uint32_t index = slots_[slotOf(key, hashOf(key))].index;
  if (index == empty_) {
    return std::nullopt;
  }
  return entries_[index].value;
}

void FlatStringTable::setBytes(std::string_view bytes) {
  // An empty view's data may be null, so memcpy is skipped for it.
  if (!bytes.empty()) {
    std::memcpy(roomForBytes(bytes.size()), bytes.data(), bytes.size());
  }
  byteCount_ = bytes.size();
}

char* FlatStringTable::roomForBytes(std::size_t size) {
  if (bytes_.size() < size) {
    bytes_.resize(size);
  }
  return bytes_.data();
}

std::string_view FlatStringTable::keep(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  // Blocks too small for the text are passed over and their rest goes unused; after `clear` this
  // scan starts again from the first block.
  while (block_ < blocks_.size() && used_ + text.size() > blockSizes_[block_]) {
    ++block_;
    used_ = 0;
  }
  if (block_ == blocks_.size()) {
    const std::size_t size = std::max(blockSize, text.size());
    blocks_.push_back(std::make_unique<char[]>(size));
    blockSizes_.push_back(size);
    used_ = 0;
  }
  char* at = blocks_[block_].get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

}  // namespace velmora
