#include "engine/ElementReads.h"

#include "engine/Accessibility.h"

namespace velmora {
namespace {

const std::optional<std::string>& textOnce(std::optional<std::optional<std::string>>& slot,
                                           const Element& element, std::string_view name) {
  if (!slot) {
    slot = attribute<std::string>(element, name);
  }
  return *slot;
}

}  // namespace

const std::optional<std::string>& ElementReads::role() {
  return textOnce(role_, element_, ax::role);
}

const std::optional<std::string>& ElementReads::subrole() {
  return textOnce(subrole_, element_, ax::subrole);
}

const std::optional<std::string>& ElementReads::title() {
  return textOnce(title_, element_, ax::title);
}

const std::optional<std::string>& ElementReads::description() {
  return textOnce(description_, element_, ax::description);
}

const std::optional<std::string>& ElementReads::textValue() {
  return textOnce(value_, element_, ax::value);
}

const Rect& ElementReads::frame() {
  if (!frame_) {
    frame_ = velmora::frame(element_);
  }
  return *frame_;
}

bool ElementReads::isEnabled() {
  if (!enabled_) {
    enabled_ = velmora::isEnabled(element_);
  }
  return *enabled_;
}

std::vector<Element> ElementReads::children() {
  return velmora::children(element_);
}

std::string ElementReads::name() {
  if (const auto& shown = title(); shown && !shown->empty()) {
    return *shown;
  }
  return description().value_or(std::string{});
}

}  // namespace velmora
