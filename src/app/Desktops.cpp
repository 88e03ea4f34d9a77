/*
 * Turns the --desktop name into a loaded Office window. The empty name and the named examples
 * build a simulated Office whose windows are made on first use, and anything else is read as a
 * fixture file. loadDesktop then rejects a failed load or an application whose bundle identifier
 * is not recognised, saying why on standard error.
 */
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
  // Office's windows are made when Velmora first reads them, as a real Office has them ready.
  auto example = [&clock](OfficeApp app, desktop::ExampleOptions options) {
    // The desk is built by the lambda only when first read. app and options are captured by value,
    // so the lambda does not depend on this call's locals.
    return desktop::ApplicationFixture::fromDeskWhenUsed(
        desktop::exampleOfficeProcess(app),
        [app, options] { return desktop::exampleOfficeDesk(app, options); }, clock);
  };
  // No --desktop gives the Excel example with default ExampleOptions.
  if (desktop.empty()) {
    return example(OfficeApp::excel, {});
  }
  // Checked before the map, which does not hold this name. Its names are localised for "de"
  // instead of being marked American.
  if (desktop == "excel-german") {
    desktop::ExampleOptions options;
    options.localised = desktop::exampleLocalisedNames(OfficeApp::excel, "de");
    return example(OfficeApp::excel, std::move(options));
  }
  if (const auto named = examples.find(desktop); named != examples.end()) {
    desktop::ExampleOptions options;
    options.american = true;
    return example(named->second, std::move(options));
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
