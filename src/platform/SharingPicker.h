#pragma once

#include <string>
#include <vector>

namespace velmora {

class StatusBarButton;

// One thing to share: a text or a web address.
struct SharedItem {
  enum class Kind { text, address };
  Kind kind = Kind::text;
  std::string value;
  bool operator==(const SharedItem&) const = default;
};

// The system's picker of sharing services (Mail, Messages, AirDrop...), shown below a status
// item's button. Main thread only.
class SharingPicker {
 public:
  virtual ~SharingPicker() = default;
  virtual void show(std::vector<SharedItem> items, StatusBarButton& below) = 0;
};

}  // namespace velmora
