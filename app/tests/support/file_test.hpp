#pragma once
// The tests that save, export and autosave: the test script open on a clock
// of the test's own, and a fresh folder to write into.

#include <gtest/gtest.h>

#include <string>

#include "fixture.hpp"

namespace qirt::testing {

class FileTest : public ::testing::Test {
 protected:
  explicit FileTest(const std::string& folder_name) : folder(folder_name) {}

  ManualClock clock;
  TempFolder folder;
  App app = app_with_script(clock);
};

}  // namespace qirt::testing
