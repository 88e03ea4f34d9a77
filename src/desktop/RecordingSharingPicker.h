#pragma once

#include <functional>
#include <vector>

#include "platform/SharingPicker.h"

namespace velmora::desktop {

// A sharing picker that keeps what it was asked to share; no service is chosen.
class RecordingSharingPicker final : public SharingPicker {
 public:
  void show(std::vector<SharedItem> items, StatusBarButton& below) override {
    (void)below;
    shown.push_back(items);
    if (onShown) {
      onShown(shown.back());
    }
  }

  std::vector<std::vector<SharedItem>> shown;
  std::function<void(const std::vector<SharedItem>&)> onShown;
};

}  // namespace velmora::desktop
