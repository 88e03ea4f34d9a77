#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/HeadlessWindowSystem.h"
#include "desktop/ImageCanvas.h"
#include "platform/Screens.h"

namespace velmora::desktop {

// A stand-in for an element of another application's window: its frame in Accessibility
// coordinates (origin at the first screen's top left, y downwards) and the name written in it.
struct OutlinedBox {
  Rect frame;
  std::string name;
};

// One simulated screen as a user would see it: the desktop's background, the boxes outlined with
// their names (in order, later ones over earlier ones), then the windows on it, back to front.
// Empty when the screen does not exist.
std::unique_ptr<ImageCanvas> snapshotScreen(const HeadlessWindowSystem& windows,
                                            const Screens& screens, std::size_t screenIndex,
                                            const std::vector<OutlinedBox>& boxes);

// The same snapshot written as a PNG file; false when there is no such screen or the file cannot
// be written.
bool saveScreenSnapshot(const HeadlessWindowSystem& windows, const Screens& screens,
                        std::size_t screenIndex, const std::vector<OutlinedBox>& boxes,
                        const std::filesystem::path& file);

}  // namespace velmora::desktop
