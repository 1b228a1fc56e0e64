#include "platform/DefaultRandomSource.h"

namespace dd {

DefaultRandomSource::DefaultRandomSource() : engine_(std::random_device{}()) {}

DefaultRandomSource::DefaultRandomSource(std::uint32_t seed) : engine_(seed) {}

int DefaultRandomSource::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine_);
}

float DefaultRandomSource::unit() {
    // 24 random bits fill a float's mantissa exactly, so 1.0 can never come out.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace dd
