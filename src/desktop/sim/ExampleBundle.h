#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/OfficeApp.h"

namespace velmora::desktop {

// The languages the example bundles hold besides English: "de", "nl" and "fr" (tab titles only).
// The example window shows one of them with `ExampleOptions::localised`.

// Writes an example Office application bundle into `folder` and gives its path
// ("folder/Microsoft Excel.app"). Like Office's own it holds the framework
// "Contents/Frameworks/mso40ui.framework" with its "tbbtn" tables in en, en_GB, de, fr and nl, and
// string files in ".lproj" folders at several depths, in the binary, XML and text forms (UTF-8,
// UTF-16 of both byte orders), each with its British twin in "en_GB.lproj". The texts carry
// Office's marks: accelerators ("&", "(&F)"), "&&", "%@", alternatives after "|", notes after "||"
// and ellipses.
std::filesystem::path writeExampleBundle(OfficeApp app, const std::filesystem::path& folder);

// What the window of an application in that language shows for each British table name that the
// example bundle translates; empty for English or an unknown language.
std::map<std::string, std::string> exampleLocalisedNames(OfficeApp app, std::string_view language);

}  // namespace velmora::desktop
