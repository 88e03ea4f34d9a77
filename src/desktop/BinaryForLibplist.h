#pragma once

#include <string>
#include <string_view>

namespace velmora::desktop {

// The binary form as libplist reads it the way the platform does. libplist keeps only the low
// eight bytes of an integer written in sixteen, read as unsigned, so that a negative one comes back
// positive; and it leaves out of a UTF-16 text each surrogate without its partner, which the
// platform reads as U+FFFD. Both are put in a form that libplist reads as the platform does, in a
// copy of the file: a sixteen-byte integer that std::int64_t holds (its high eight bytes the sign
// of its low eight) in eight bytes, which libplist reads as signed, and each lone surrogate as
// U+FFFD. Every object stays where it was and no longer than it was; what libplist reads of any
// other bytes, and of integers beyond both std::int64_t and std::uint64_t (their low eight bytes),
// is as before.
class BinaryForLibplist {
 public:
  // For bytes that PlistCheck takes: the bytes as they are when nothing in them needs mending or
  // they are no binary list, else `mended`, which then holds the mended copy (and is empty
  // otherwise). A copy may name its objects otherwise than the bytes did where objects overlap:
  // check it again before libplist reads it.
  static std::string_view mended(std::string_view bytes, std::string& mended);
};

}  // namespace velmora::desktop
