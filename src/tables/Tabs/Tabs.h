#pragma once

#include <vector>

#include "tables/Shortcuts.h"

namespace velmora {

// The entry lists of Excel's ribbon tabs, one per tab, each built once on first use.
const std::vector<Shortcut>& homeShortcuts();
const std::vector<Shortcut>& insertShortcuts();
const std::vector<Shortcut>& pageLayoutShortcuts();
const std::vector<Shortcut>& formulasShortcuts();
const std::vector<Shortcut>& dataShortcuts();
const std::vector<Shortcut>& reviewShortcuts();
const std::vector<Shortcut>& viewShortcuts();
const std::vector<Shortcut>& drawShortcuts();
const std::vector<Shortcut>& automateShortcuts();
const std::vector<Shortcut>& developerShortcuts();
const std::vector<Shortcut>& tableShortcuts();
const std::vector<Shortcut>& chartDesignShortcuts();
const std::vector<Shortcut>& chartFormatShortcuts();
const std::vector<Shortcut>& pivotTableAnalyseShortcuts();
const std::vector<Shortcut>& pivotTableDesignShortcuts();
const std::vector<Shortcut>& shapeFormatShortcuts();
const std::vector<Shortcut>& pictureFormatShortcuts();
const std::vector<Shortcut>& smartArtDesignShortcuts();
const std::vector<Shortcut>& smartArtFormatShortcuts();
const std::vector<Shortcut>& headerFooterShortcuts();
const std::vector<Shortcut>& sparklineShortcuts();
const std::vector<Shortcut>& timelineShortcuts();
const std::vector<Shortcut>& slicerShortcuts();
const std::vector<Shortcut>& equationShortcuts();

// Lists that several contextual tabs share, appended whole into each tab that has them: the shape
// styles into the chart, shape and SmartArt Format tabs; arrange and size into the shape styles,
// Picture Format and Timeline; arrange also into Slicer.
const std::vector<Shortcut>& shapeStyleShortcuts();
const std::vector<Shortcut>& arrangeShortcuts();
const std::vector<Shortcut>& sizeShortcuts();

}  // namespace velmora
