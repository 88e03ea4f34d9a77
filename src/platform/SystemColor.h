#pragma once

namespace velmora {

// The colours the system gives by purpose; each looks right in the appearance it is drawn in.
enum class SystemColor {
  label,
  secondaryLabel,
  tertiaryLabel,
  systemRed,
  controlAccent,
  textBackground,
  windowBackground,
};

}  // namespace velmora
