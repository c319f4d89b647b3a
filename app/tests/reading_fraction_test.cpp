#include "app/files/reading_fraction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qirt {
namespace {

TEST(ReadingFraction, NonFiniteFractionsAreStoredAsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(prefs::stored_fraction(NAN), 0.0f);
  EXPECT_EQ(prefs::stored_fraction(inf), 0.0f);
  EXPECT_EQ(prefs::stored_fraction(-inf), 0.0f);
  EXPECT_EQ(prefs::stored_fraction(0.25f), 0.25f);
  // A stored NaN never equals itself; its replacement does, so prefs compare equal again.
  EXPECT_EQ(prefs::stored_fraction(NAN), prefs::stored_fraction(NAN));
}

}  // namespace
}  // namespace qirt
