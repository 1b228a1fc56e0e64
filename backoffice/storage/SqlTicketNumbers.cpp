#include "backoffice/storage/SqlTicketNumbers.h"

#include <sodium.h>

#include <cstring>

#include "backoffice/core/Fnv1a.h"
#include "backoffice/core/SecureRandom.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

constexpr std::uint64_t kChecks = 10'000;
// The drawn part runs from 10000000 to 99999999, so that the number never starts with 0.
constexpr std::uint32_t kFirstDrawn = 10'000'000;
constexpr std::uint32_t kDrawnCount = 90'000'000;
constexpr std::size_t kDigits = 12;

// The same retailer and game give the same shift on every server; the key hides the check.
// Each name is closed by a 0xff byte, which no UTF-8 text holds, so that two different pairs
// never hash as the same run of bytes.
std::uint64_t shift(std::string_view game, std::string_view retailer) {
    constexpr std::string_view kEnd = "\xff";
    std::uint64_t hash = fnv1a<std::uint64_t>(game);
    hash = fnv1a(kEnd, hash);
    hash = fnv1a(retailer, hash);
    hash = fnv1a(kEnd, hash);
    return hash % kChecks;
}

}  // namespace

void SqlTicketNumbers::readKey(SqlConnection& connection) {
    if (sodium_init() < 0) throw StorageError("libsodium failed to initialise");
    auto query = connection.prepare("SELECT secret FROM ticket_number_key WHERE id = 1");
    if (!query.step()) throw StorageError("the database holds no ticket number key");
    key_ = query.text(0);
}

std::uint64_t SqlTicketNumbers::check(std::uint64_t drawn, std::string_view game,
                                      std::string_view retailer) const {
    const std::string message = std::to_string(drawn);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key_.data()),
                                key_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    std::uint64_t value = 0;
    std::memcpy(&value, mac, sizeof value);
    return (value % kChecks + shift(game, retailer)) % kChecks;
}

std::string SqlTicketNumbers::draw(std::string_view game, std::string_view retailer) const {
    const std::uint64_t drawn = kFirstDrawn + SecureRandom::uniform(kDrawnCount);
    return std::to_string(drawn * kChecks + check(drawn, game, retailer));
}

bool SqlTicketNumbers::issuedFor(std::string_view number, std::string_view game,
                                 std::string_view retailer) const {
    if (number.size() != kDigits || number.front() == '0') return false;
    std::uint64_t value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return check(value / kChecks, game, retailer) == value % kChecks;
}

}  // namespace dd::backoffice
