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
  return tabs();
}

bool officeIsFrontmost(const Workspace& workspace) {
  const auto front = workspace.frontmostApplication();
  return front && recognizing(front->bundleIdentifier).has_value();
}

}  // namespace velmora
