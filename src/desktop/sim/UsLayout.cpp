/*
 * Maps characters to key presses on a US keyboard and key presses back to characters, using one
 * fixed table of key, plain character and shifted character, plus an Escape entry kept outside the
 * table. strokeFor scans from character to key, and characters, through find, scans from key to
 * character; neither keeps any state.
 */
#include "desktop/sim/UsLayout.h"

#include <array>

namespace velmora::desktop {
namespace {

struct LayoutKey {
  KeyCode key;
  char plain;
  char shifted;
};

constexpr std::array<LayoutKey, 51> layout{{
    {0, 'a', 'A'},
    {1, 's', 'S'},
    {2, 'd', 'D'},
    {3, 'f', 'F'},
    {4, 'h', 'H'},
    {5, 'g', 'G'},
    {6, 'z', 'Z'},
    {7, 'x', 'X'},
    {8, 'c', 'C'},
    {9, 'v', 'V'},
    {11, 'b', 'B'},
    {12, 'q', 'Q'},
    {13, 'w', 'W'},
    {14, 'e', 'E'},
    {15, 'r', 'R'},
    {16, 'y', 'Y'},
    {17, 't', 'T'},
    {18, '1', '!'},
    {19, '2', '@'},
    {20, '3', '#'},
    {21, '4', '$'},
    {22, '6', '^'},
    {23, '5', '%'},
    {24, '=', '+'},
    {25, '9', '('},
    {26, '7', '&'},
    {27, '-', '_'},
    {28, '8', '*'},
    {29, '0', ')'},
    {30, ']', '}'},
    {31, 'o', 'O'},
    {32, 'u', 'U'},
    {33, '[', '{'},
    {34, 'i', 'I'},
    {35, 'p', 'P'},
    {37, 'l', 'L'},
    {38, 'j', 'J'},
    {39, '\'', '"'},
    {40, 'k', 'K'},
    {41, ';', ':'},
    {42, '\\', '|'},
    {43, ',', '<'},
    {44, '/', '?'},
    {45, 'n', 'N'},
    {46, 'm', 'M'},
    {47, '.', '>'},
    {50, '`', '~'},
    {keyCode::returnKey, '\r', '\r'},
    {keyCode::tab, '\t', '\t'},
    {keyCode::space, ' ', ' '},
    {keyCode::deleteKey, '\x7f', '\x7f'},
}};

// Escape is checked before the table in both directions, so it behaves like any other entry.
constexpr LayoutKey escapeKey{keyCode::escape, '\x1b', '\x1b'};

// Null for a key in neither the table nor the Escape entry; callers turn that into an empty
// answer.
const LayoutKey* find(KeyCode key) {
  if (key == escapeKey.key) {
    return &escapeKey;
  }
  for (const LayoutKey& entry : layout) {
    if (entry.key == key) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

// The first entry whose plain or shifted character matches wins, and plain is tested first. So 'a'
// gives key 0 without Shift and 'A' gives key 0 with Shift, '!' gives key 18 with Shift, and
// Return, Tab, Space and Delete, whose two characters are equal, never ask for Shift.
std::optional<KeyStroke> UsLayout::strokeFor(char character) {
  if (character == escapeKey.plain) {
    return KeyStroke{escapeKey.key, false};
  }
  for (const LayoutKey& entry : layout) {
    if (entry.plain == character) {
      return KeyStroke{entry.key, false};
    }
    if (entry.shifted == character) {
      return KeyStroke{entry.key, true};
    }
  }
  return std::nullopt;
}

std::string UsLayout::characters(KeyCode key, bool shift) {
  const LayoutKey* entry = find(key);
  if (!entry) {
    return {};
  }
  // Always one character, since every entry holds a character for both states; for example key 24
  // with Shift gives "+".
  return std::string(1, shift ? entry->shifted : entry->plain);
}

}  // namespace velmora::desktop
