#include "engine/OfficeApp.h"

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

bool officeIsFrontmost(const Workspace& workspace) {
  const auto front = workspace.frontmostApplication();
  return front && recognizing(front->bundleIdentifier).has_value();
}

}  // namespace velmora
