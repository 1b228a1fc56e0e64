#pragma once

namespace dd {

// Uniform random numbers for the terminal's own choices (never for draws, which the back office
// makes). Tests substitute a seeded or scripted source.
class RandomSource {
  public:
    virtual ~RandomSource() = default;

    // minInclusive when the range is empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
    // In [0, 1).
    virtual float unit() = 0;
};

}  // namespace dd
