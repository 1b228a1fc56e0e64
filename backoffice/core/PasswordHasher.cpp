#include "backoffice/core/PasswordHasher.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace dd::backoffice {
namespace {

// Hashes running at once, whatever the number of threads asking: each holds its cost's memory
// (64 MiB at the interactive cost) while it runs, so a burst of sign-ins on many workers
// cannot exhaust the machine's memory.
constexpr std::ptrdiff_t kConcurrentHashes = 4;

// Waits for a place among the hashes running and frees it at the end.
class HashingPlace {
  public:
    HashingPlace() { places().acquire(); }
    ~HashingPlace() { places().release(); }
    HashingPlace(const HashingPlace&) = delete;
    HashingPlace& operator=(const HashingPlace&) = delete;

  private:
    static std::counting_semaphore<kConcurrentHashes>& places() {
        static std::counting_semaphore<kConcurrentHashes> shared(kConcurrentHashes);
        return shared;
    }
};

void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

}  // namespace

PasswordHasher::Cost PasswordHasher::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHasher::Cost PasswordHasher::minimum() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Cost cost) : cost_(cost) {
    ensureSodium();
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    const HashingPlace place;
    if (crypto_pwhash_str(out, password.data(), password.size(), cost_.opsLimit, cost_.memLimit) !=
        0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return std::string(out);
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) {
    ensureSodium();
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string terminated(storedHash);
    const HashingPlace place;
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

}  // namespace dd::backoffice
