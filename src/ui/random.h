// The random source of the system: one generator for the run, seeded from the clock.
#pragma once

#include <cstdint>

namespace ui {

// A real number drawn uniformly from [low, high).
double random_in_range(double low, double high);

// Test seam: restarts the generator from a fixed seed.
void seed_random_for_tests(std::uint64_t seed);

}  // namespace ui
