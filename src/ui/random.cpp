#include "ui/random.h"

#include <chrono>
#include <random>

namespace ui {

namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 g(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return g;
}

}  // namespace

double random_in_range(double low, double high) {
  if (!(high > low)) return low;
  return std::uniform_real_distribution<double>(low, high)(generator());
}

void seed_random_for_tests(std::uint64_t seed) {
  generator().seed(seed);
}

}  // namespace ui
