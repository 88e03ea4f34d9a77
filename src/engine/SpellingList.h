#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::ExcelNames {

void appendPlain(std::string& out, std::string_view text);

// The spellings of one text, in room that is reused from text to text: views into the text
// itself where it needs no cleaning, else into the list's own buffer.
class SpellingList {
 public:
  void clear() {
    buffer_.clear();
    spans_.clear();
  }
  std::size_t size() const { return spans_.size(); }
  std::string_view operator[](std::size_t i) const {
    const Span& span = spans_[i];
    return {span.outside != nullptr ? span.outside : buffer_.data() + span.offset, span.length};
  }
  void addOutside(std::string_view spelling) {
    spans_.push_back({spelling.data(), 0, spelling.size()});
  }
  // Adds the plain form of the text, which must not lie in this list's buffer.
  void addPlain(std::string_view text) {
    const std::size_t offset = buffer_.size();
    appendPlain(buffer_, text);
    spans_.push_back({nullptr, offset, buffer_.size() - offset});
  }
  void addCopy(std::string_view spelling) {
    spans_.push_back({nullptr, buffer_.size(), spelling.size()});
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
  std::string buffer_;
  std::string scratch_;
  std::string second_;
  std::vector<Span> spans_;
};

// spellings(text, appName), each in composed form, written into `out`: the same texts, without a
// string made for each. It runs on every text of every string file of a bundle.
void composedSpellings(std::string_view text, std::string_view appName, SpellingList& out);

}  // namespace velmora::ExcelNames
