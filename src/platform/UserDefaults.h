#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

struct PropertyValue;
using PropertyArray = std::vector<PropertyValue>;
using PropertyDictionary = std::map<std::string, PropertyValue>;
using PropertyDate = std::chrono::system_clock::time_point;
using PropertyData = std::vector<std::uint8_t>;

// One value of a property list: what the user defaults can hold.
struct PropertyValue {
  std::variant<bool, std::int64_t, double, std::string, PropertyDate, PropertyData, PropertyArray,
               PropertyDictionary>
      value;

  bool operator==(const PropertyValue&) const = default;
};

// The program's user defaults: values under text keys, kept across runs. Nothing above the store
// caches them; every read goes to it. Typed reads give nothing when the value is of another type.
class UserDefaults {
 public:
  virtual ~UserDefaults() = default;
  virtual std::optional<PropertyValue> object(std::string_view key) const = 0;
  virtual void set(std::string_view key, PropertyValue value) = 0;
  virtual void remove(std::string_view key) = 0;

  std::optional<bool> boolean(std::string_view key) const { return typed<bool>(key); }
  std::optional<std::int64_t> integer(std::string_view key) const {
    return typed<std::int64_t>(key);
  }
  std::optional<double> real(std::string_view key) const { return typed<double>(key); }
  std::optional<std::string> string(std::string_view key) const { return typed<std::string>(key); }
  std::optional<PropertyDate> date(std::string_view key) const { return typed<PropertyDate>(key); }
  std::optional<PropertyData> data(std::string_view key) const { return typed<PropertyData>(key); }
  std::optional<PropertyArray> array(std::string_view key) const {
    return typed<PropertyArray>(key);
  }
  std::optional<PropertyDictionary> dictionary(std::string_view key) const {
    return typed<PropertyDictionary>(key);
  }

 private:
  template <typename T>
  std::optional<T> typed(std::string_view key) const {
    auto found = object(key);
    if (!found) {
      return std::nullopt;
    }
    if (auto* value = std::get_if<T>(&found->value)) {
      return std::move(*value);
    }
    return std::nullopt;
  }
};

}  // namespace velmora
