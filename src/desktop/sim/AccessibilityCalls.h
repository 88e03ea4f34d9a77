#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velmora::desktop {

// How many Accessibility round trips an application received, by kind: attribute reads and
// attribute sets by attribute name, actions by action name, and reads of several attributes at
// once with how often each attribute was among them. This is the engine's main cost figure.
struct AccessibilityCalls {
  std::map<std::string, std::size_t, std::less<>> readsByAttribute;
  std::size_t multipleReads = 0;
  std::map<std::string, std::size_t, std::less<>> readTogetherByAttribute;
  std::map<std::string, std::size_t, std::less<>> setsByAttribute;
  std::map<std::string, std::size_t, std::less<>> actionsByName;
  // How many distinct elements received a call: no step can make fewer round trips than it
  // considers elements.
  std::size_t elements = 0;

  std::size_t total() const { return reads() + multipleReads + sets() + actions(); }
  std::size_t reads() const;
  std::size_t sets() const;
  std::size_t actions() const;
  std::size_t reads(std::string_view attribute) const;
  std::size_t sets(std::string_view attribute) const;
  std::size_t actions(std::string_view action) const;

  // "14 calls on 9 elements: reads 10 (AXChildren 2, AXRole 8); multiple reads 2 (AXFrame 2,
  // AXRole 2); sets 1 (AXFocused 1); actions 1 (AXPress 1)"
  std::string summary() const;

  bool operator==(const AccessibilityCalls&) const = default;
};

// One (element, attribute) pair read more than once within a watch.
struct RepeatedRead {
  std::string element;  // the element's label, as in the application's events
  std::string attribute;
  std::size_t times = 0;
  bool operator==(const RepeatedRead&) const = default;
};

}  // namespace velmora::desktop
