#pragma once

#include <bit>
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

// An integer above the largest std::int64_t, up to 2^64 - 1: property lists hold these as unsigned.
struct PropertyUnsigned {
  std::uint64_t value = 0;
  bool operator==(const PropertyUnsigned&) const = default;
};

// A date that PropertyDate cannot hold to the bit (before 1678, after 2261, or finer than its
// nanoseconds): the seconds since 2001-01-01 UTC as a property list holds them, so that it is
// written back as it was read. Equal when the bits are.
struct PropertyRawDate {
  double secondsSince2001 = 0;
  bool operator==(const PropertyRawDate& other) const {
    return std::bit_cast<std::uint64_t>(secondsSince2001) ==
           std::bit_cast<std::uint64_t>(other.secondsSince2001);
  }
};

// A UID: the number by which a keyed archive names one of its objects (files hold them four bytes
// wide at most).
struct PropertyUid {
  std::uint64_t value = 0;
  bool operator==(const PropertyUid&) const = default;
};

// One value of a property list: what the user defaults can hold. The program itself never makes
// the last three kinds; they come from files and are kept to be written back unchanged.
struct PropertyValue {
  std::variant<bool, std::int64_t, double, std::string, PropertyDate, PropertyData, PropertyArray,
               PropertyDictionary, PropertyUnsigned, PropertyRawDate, PropertyUid>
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
