#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "desktop/sim/ApplicationFixture.h"
#include "desktop/sim/SimulatedApplication.h"

namespace velmora {

// Failure messages name simulated elements by their labels ("#bold") instead of their bytes.
inline void PrintTo(const Element& element, std::ostream* out) {
  *out << desktop::SimulatedApplication::label(element);
}

}  // namespace velmora

namespace velmora::testing {

// A simulated Office application from the compact text form (desktop/sim/TreeText.h). A malformed
// fixture fails the test with its error and gives null, so write ASSERT_TRUE(app) after it.
inline std::shared_ptr<desktop::SimulatedApplication> simulatedOffice(std::string_view text,
                                                                      Clock& clock) {
  desktop::LoadedApplication loaded = desktop::ApplicationFixture::fromText(text, clock);
  if (!loaded.application) {
    ADD_FAILURE() << "malformed fixture: " << loaded.error;
  }
  return loaded.application;
}

// A shared fixture of tests/fixtures, by its path there ("office/excel-home.json").
inline std::shared_ptr<desktop::SimulatedApplication> simulatedOfficeFile(std::string_view name,
                                                                          Clock& clock) {
  desktop::LoadedApplication loaded = desktop::ApplicationFixture::fromFile(
      std::string(VELMORA_FIXTURES) + "/" + std::string(name), clock);
  if (!loaded.application) {
    ADD_FAILURE() << "malformed fixture: " << loaded.error;
  }
  return loaded.application;
}

}  // namespace velmora::testing
