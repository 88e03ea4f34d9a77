#pragma once

namespace velmora {

// The colours the system gives by purpose; each looks right in the appearance it is drawn in.
enum class SystemColor {
  label,
  secondaryLabel,
  tertiaryLabel,
  quaternaryLabel,
  systemRed,
  controlAccent,
  textBackground,
  windowBackground,
  // The background of controls such as lists and previews.
  controlBackground,
  // Thin lines between parts of a window.
  separator,
  // Text that opens an address.
  link,
};

}  // namespace velmora
