/*
 * Maps each of the three Office applications to its bundle identifier, display name and ribbon
 * table. It also recognises an application from a bundle identifier by exact comparison, in
 * allOfficeApps order. officeIsFrontmost combines the workspace's front application with that
 * recognition.
 */
#include "engine/OfficeApp.h"

#include "tables/PowerPointRibbon.h"
#include "tables/WordRibbon.h"

namespace velmora {

std::string_view bundleIdentifier(OfficeApp app) {
  switch (app) {
    case OfficeApp::excel:
      return "com.microsoft.Excel";
    case OfficeApp::word:
      return "com.microsoft.Word";
    case OfficeApp::powerPoint:
      return "com.microsoft.Powerpoint";
  }
  return {};
}

std::optional<OfficeApp> recognizing(const std::optional<std::string>& identifier) {
  if (!identifier) {
    return std::nullopt;
  }
  for (OfficeApp app : allOfficeApps) {
    if (*identifier == bundleIdentifier(app)) {
      return app;
    }
  }
  return std::nullopt;
}

const std::vector<Tab>& ribbonTabs(OfficeApp app) {
  switch (app) {
    case OfficeApp::word:
      return wordTabs();
    case OfficeApp::powerPoint:
      return powerPointTabs();
    case OfficeApp::excel:
      break;
  }
  // Excel leaves the switch and gets the shared tabs() table.
  return tabs();
}

std::set<std::string> names(const std::vector<Tab>& tabs) {
  std::set<std::string> found;
  // The lambda receives itself as self so it can recurse into menus of any depth. Each entry's
  // name goes in before its menu's names, and the set collapses duplicates.
  const auto rows = [&](const auto& self, const std::vector<Shortcut>& entries) -> void {
    for (const Shortcut& entry : entries) {
      found.insert(entry.name);
      if (entry.menu) {
        self(self, *entry.menu);
      }
    }
  };
  for (const Tab& tab : tabs) {
    found.insert(tab.name);
    rows(rows, tab.shortcuts);
    rows(rows, tab.groups);
  }
  return found;
}

std::string_view appName(OfficeApp app) {
  switch (app) {
    case OfficeApp::excel:
      return "Excel";
    case OfficeApp::word:
      return "Word";
    case OfficeApp::powerPoint:
      return "PowerPoint";
  }
  return {};
}

bool officeIsFrontmost(const Workspace& workspace) {
  const auto front = workspace.frontmostApplication();
  // An absent front application and an unrecognised identifier both give false.
  return front && recognizing(front->bundleIdentifier).has_value();
}

}  // namespace velmora
