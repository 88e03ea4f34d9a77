#pragma once

#include <filesystem>
#include <memory>

#include "desktop/HeadlessStatusBar.h"
#include "desktop/ImageCanvas.h"
#include "desktop/PangoFonts.h"

namespace velmora::desktop {

// The right end of a menu bar holding the status item (its image and title), and below it the
// item's menu while it is open, drawn as a user would see them in the light appearance, at the
// scale in device pixels per point.
std::unique_ptr<ImageCanvas> snapshotMenuBar(const HeadlessStatusItem& item,
                                             const PangoFonts& fonts, double scale);

// The same picture written as a PNG file; false when the file cannot be written.
bool saveMenuBarSnapshot(const HeadlessStatusItem& item, const PangoFonts& fonts, double scale,
                         const std::filesystem::path& file);

}  // namespace velmora::desktop
