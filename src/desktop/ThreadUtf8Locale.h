#pragma once

#include <locale.h>

namespace velmora::desktop {

// While it lives, the calling thread reads and writes characters as UTF-8, whatever the
// process's locale, which it leaves alone for the rest of the program. Libraries that convert
// text to "the current locale", as libarchive does with the names in an archive, then hand out
// UTF-8. Where the system has no UTF-8 locale the thread keeps its own.
class ThreadUtf8Locale {
 public:
  ThreadUtf8Locale() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
    if (utf8_ != locale_t{}) {
      previous_ = ::uselocale(utf8_);
    }
  }
  ~ThreadUtf8Locale() {
    if (utf8_ != locale_t{}) {
      ::uselocale(previous_);
      ::freelocale(utf8_);
    }
  }
  ThreadUtf8Locale(const ThreadUtf8Locale&) = delete;
  ThreadUtf8Locale& operator=(const ThreadUtf8Locale&) = delete;

 private:
  locale_t utf8_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace velmora::desktop
