#include "app/Desktops.h"

#include <iostream>
#include <map>

#include "desktop/sim/ExampleBundle.h"
#include "desktop/sim/ExampleOffice.h"
#include "engine/OfficeApp.h"

namespace velmora::app {
namespace {

// The example windows a user can ask for by name; anything else names a fixture file.
desktop::LoadedApplication loadNamedDesktop(const std::string& desktop, Clock& clock) {
  static const std::map<std::string, OfficeApp> examples{{"excel-american", OfficeApp::excel},
                                                         {"word", OfficeApp::word},
                                                         {"powerpoint", OfficeApp::powerPoint}};
  if (desktop.empty()) {
    return desktop::ApplicationFixture::fromDesk(desktop::exampleOfficeDesk(OfficeApp::excel),
                                                 clock);
  }
  if (desktop == "excel-german") {
    desktop::ExampleOptions options;
    options.localised = desktop::exampleLocalisedNames(OfficeApp::excel, "de");
    return desktop::ApplicationFixture::fromDesk(
        desktop::exampleOfficeDesk(OfficeApp::excel, options), clock);
  }
  if (const auto example = examples.find(desktop); example != examples.end()) {
    desktop::ExampleOptions options;
    options.american = true;
    return desktop::ApplicationFixture::fromDesk(
        desktop::exampleOfficeDesk(example->second, options), clock);
  }
  return desktop::ApplicationFixture::fromFile(desktop, clock);
}

}  // namespace

std::optional<desktop::LoadedApplication> loadDesktop(const Options& options, Clock& clock) {
  desktop::LoadedApplication loaded = loadNamedDesktop(options.desktop, clock);
  if (!loaded.application) {
    std::cerr << "velmora: cannot load the desktop: " << loaded.error << "\n";
    return std::nullopt;
  }
  const RunningApplication process = loaded.application->process();
  if (!recognizing(process.bundleIdentifier)) {
    std::cerr << "velmora: " << process.name << " is not Excel, Word or PowerPoint\n";
    return std::nullopt;
  }
  return loaded;
}

}  // namespace velmora::app
