// The main of every GoogleTest unit: the environment's locale first, then the cases.
#include <gtest/gtest.h>

#include "test_locale.h"

int main(int argc, char** argv) {
  testlocale::take_environment_locale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Named after the unit (ORVEX_UNIT, given by orvex_gtest), so that the suite tells them apart.
TEST(ORVEX_UNIT, WritesNumbersAsTheLocaleOfItsEnvironmentDoes) {
  EXPECT_EQ(testlocale::numeric_locale_fault(), "");
}
