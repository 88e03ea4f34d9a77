#pragma once

#include <map>
#include <mutex>

#include "platform/UserDefaults.h"

namespace velmora::desktop {

// User defaults that live in memory only: for tests and for a desktop that must leave no file.
class MemoryDefaults final : public UserDefaults {
 public:
  std::optional<PropertyValue> object(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    if (auto found = values_.find(std::string(key)); found != values_.end()) {
      return found->second;
    }
    return std::nullopt;
  }
  void set(std::string_view key, PropertyValue value) override {
    std::lock_guard lock(mutex_);
    values_[std::string(key)] = std::move(value);
  }
  void remove(std::string_view key) override {
    std::lock_guard lock(mutex_);
    values_.erase(std::string(key));
  }
  // Everything held, by key.
  PropertyDictionary values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PropertyValue> values_;
};

}  // namespace velmora::desktop
