#pragma once

#include <cstdint>
#include <random>

#include "platform/RandomSource.h"

namespace dd {

// A Mersenne Twister, seeded from the system's random device or from a given seed (the same
// seed gives the same numbers). Not for anything that must be unpredictable.
class DefaultRandomSource final : public RandomSource {
  public:
    DefaultRandomSource();
    explicit DefaultRandomSource(std::uint32_t seed);

    int range(int minInclusive, int maxExclusive) override;
    float unit() override;

  private:
    std::mt19937 engine_;
};

}  // namespace dd
