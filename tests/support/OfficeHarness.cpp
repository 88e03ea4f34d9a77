/*
 * Builds simulated Office applications from JSON fixtures on the harness clock and puts each on
 * the simulated desktop; example runs load on a generated fixture.
 */
#include "support/OfficeHarness.h"

#include <nlohmann/json.hpp>

namespace velmora::testing {

std::shared_ptr<desktop::SimulatedApplication> OfficeHarness::load(const nlohmann::json& fixture) {
  auto loaded = desktop::ApplicationFixture::fromJson(fixture, harness_.clock);
  // A malformed fixture records a non-fatal googletest failure and gives null, so the test carries
  // on and must check the result.
  if (!loaded.application) {
    ADD_FAILURE() << "malformed fixture: " << loaded.error;
    return nullptr;
  }
  accessibility_.add(loaded.application);
  return loaded.application;
}

std::shared_ptr<desktop::SimulatedApplication> OfficeHarness::example(
    OfficeApp app, const desktop::ExampleOptions& options) {
  return load(desktop::exampleOfficeFixture(app, options));
}

}  // namespace velmora::testing
