/*
 * Computes SHA-256 digests and HMAC-SHA-256 tags with libsodium.
 */
#include "platform/Sha256.h"

#include <sodium.h>

namespace dd {
namespace {

const unsigned char* bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

Sha256::Digest Sha256::digest(std::string_view data) {
    static_assert(crypto_hash_sha256_BYTES == sizeof(Digest));
    Digest out{};
    crypto_hash_sha256(out.data(), bytes(data), data.size());
    return out;
}

Sha256::Digest Sha256::hmac(std::string_view key, std::string_view message) {
    static_assert(crypto_auth_hmacsha256_BYTES == sizeof(Digest));
    // The multi-part calls accept a key of any length, while the one-shot crypto_auth_hmacsha256
    // expects a fixed-size key.
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, bytes(key), key.size());
    crypto_auth_hmacsha256_update(&state, bytes(message), message.size());
    Digest out{};
    crypto_auth_hmacsha256_final(&state, out.data());
    // The state is derived from the key; a plain memset just before it goes out of scope could be
    // optimised away.
    sodium_memzero(&state, sizeof state);
    return out;
}

}  // namespace dd
