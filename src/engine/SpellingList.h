#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::ExcelNames {

void appendPlain(std::string& out, std::string_view text);

// The spellings of one text, in room that is reused from text to text: views into the text
// itself where it needs no cleaning, else into the list's own buffer.
class SpellingList {
 public:
  void clear() {
    buffer_.clear();
    count_ = 0;
  }
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t i) const {
    const Span& span = spans_[i];
    return {span.outside != nullptr ? span.outside : buffer_.data() + span.offset, span.length};
  }
  void addOutside(std::string_view spelling) { add({spelling.data(), 0, spelling.size()}); }
  // Adds the plain form of the text, which must not lie in this list's buffer.
  void addPlain(std::string_view text) {
    const std::size_t offset = buffer_.size();
    appendPlain(buffer_, text);
    add({nullptr, offset, buffer_.size() - offset});
  }
  void addCopy(std::string_view spelling) {
    add({nullptr, buffer_.size(), spelling.size()});
    buffer_.append(spelling);
  }
  std::string& scratch() { return scratch_; }
  std::string& second() { return second_; }

 private:
  struct Span {
    const char* outside;
    std::size_t offset;
    std::size_t length;
  };
  void add(Span span) { spans_[count_++] = span; }

  std::string buffer_;
  std::string scratch_;
  std::string second_;
  // A text has at most two variants, each with at most two spellings.
  std::array<Span, 4> spans_{};
  std::size_t count_ = 0;
};

// spellings(text, appName), each in composed form, written into `out`: the same texts, without a
// string made for each. It runs on every text of every string file of a bundle.
void composedSpellings(std::string_view text, std::string_view appName, SpellingList& out);

}  // namespace velmora::ExcelNames
