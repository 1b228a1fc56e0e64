/*
 * Draws unbiased random numbers through libsodium, initialising it on first use.
 */
#include "backoffice/core/SecureRandom.h"

#include <sodium.h>

#include <stdexcept>

namespace dd::backoffice {
namespace {

void ensureReady() {
    // Initialised once, even with concurrent first calls; a failure is remembered, so later calls
    // throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium failed to initialise");
}

}  // namespace

std::uint32_t SecureRandom::uniform(std::uint32_t upperBound) {
    ensureReady();
    return randombytes_uniform(upperBound);
}

}  // namespace dd::backoffice
