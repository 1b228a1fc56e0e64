#include "backoffice/core/SecureRandom.h"

#include <sodium.h>

#include <stdexcept>

namespace dd::backoffice {
namespace {

void ensureReady() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium failed to initialise");
}

}  // namespace

std::uint32_t SecureRandom::uniform(std::uint32_t upperBound) {
    ensureReady();
    return randombytes_uniform(upperBound);
}

std::string SecureRandom::digits(std::size_t count) {
    ensureReady();
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t digit = i == 0 ? 1 + randombytes_uniform(9) : randombytes_uniform(10);
        text.push_back(static_cast<char>('0' + digit));
    }
    return text;
}

}  // namespace dd::backoffice
