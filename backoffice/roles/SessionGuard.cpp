/*
 * Issues session tokens and checks later calls against the stored session. open hands the token to
 * the caller and stores its hash; admit looks up the retailer, then lets refusal compare the
 * call's age, device and cookie with the session record. The session state lives in storage, and a
 * call that passes may move its last-seen time forward.
 */
#include "backoffice/roles/SessionGuard.h"

#include <sodium.h>

#include <array>

#include "backoffice/roles/SessionCookie.h"

namespace dd::backoffice {
namespace {

// The last use is written back at most this often, so that polling costs no write per call.
constexpr auto kTouchEvery = std::chrono::seconds(60);
constexpr std::size_t kTokenBytes = 32;

std::string hex(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a terminating zero, so the buffer has one byte more than the
    // digits and loses it afterwards.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

// Hashes the token's hexadecimal text, not the bytes behind it, so open and refusal must both pass
// the text form.
std::string tokenHash(std::string_view token) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size());
    return hex(digest.data(), digest.size());
}

// sodium_memcmp takes the same time wherever the texts differ, but needs equal lengths, hence the
// size check first.
bool sameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The device id a call names, where it names one (the save-ticket form does).
std::optional<std::string_view> deviceOf(const RoleRequest& request) {
    if (auto device = request.form.find("IMEIno")) return device;
    return request.query.find("IMEIno");
}

}  // namespace

SessionGuard::SessionGuard(Storage& storage, const Clock& clock, Policy policy, AccessLog& log,
                           Metrics* metrics)
    : storage_(storage), clock_(clock), policy_(policy), log_(log), metrics_(metrics) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
}

std::string SessionGuard::open(std::string_view retailer, std::string_view device,
                               std::string_view address) {
    std::array<unsigned char, kTokenBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::string token = hex(bytes.data(), bytes.size());
    const auto now = clock_.now();
    storage_.sessions().openSession({std::string(retailer), tokenHash(token), std::string(device),
                                     std::string(address), now, now});
    return token;
}

std::optional<Storage::Retailer> SessionGuard::admit(std::string_view retailer,
                                                     const RoleRequest& request) {
    if (request.storageFailed) return std::nullopt;
    auto record = storage_.findRetailer(retailer);
    // Unknown and inactive retailers are turned away before the session check, so they are neither
    // counted nor logged as session refusals. They are refused even when the window is zero.
    if (!record || !record->active) return std::nullopt;
    if (policy_.window.count() == 0) return record;
    if (const char* why = refusal(retailer, request)) {
        if (metrics_) metrics_->sessionRefused();
        log_.gatheredNotice("session refused: retailer '" + AccessLog::printable(retailer) +
                            "' from " + AccessLog::printable(request.clientAddress) + ": " + why);
        return std::nullopt;
    }
    return record;
}

// Returns null when the call may pass, otherwise a fixed text giving the reason.
const char* SessionGuard::refusal(std::string_view retailer, const RoleRequest& request) {
    const auto session = storage_.sessions().findSession(retailer);
    if (!session) return "no live session";
    const auto now = clock_.now();
    // Both limits are inclusive: with a window of 24 hours, a call exactly 24 hours after sign-in
    // still passes this check.
    if (now - session->signedIn > policy_.window) return "session older than the sign-in window";
    if (now - session->lastSeen > policy_.idle) return "session idle too long";
    if (const auto device = deviceOf(request); device && *device != session->device) {
        return "device is not the session's";
    }
    const auto cookie = SessionCookie::find(request.cookies, SessionCookie::name(retailer));
    // The address can only stand in for an absent cookie. A cookie that is present but wrong is
    // refused even from the session's own address.
    if (!cookie) {
        const bool byAddress = policy_.addressBinding && request.clientAddress == session->address;
        if (!byAddress) return "no session cookie";
    } else if (!sameHash(tokenHash(*cookie), session->tokenHash)) {
        return "cookie of no live session";
    }
    // This comes after all the checks so that a refused call cannot keep a session alive. A call
    // 59 seconds after the stored time writes nothing, one at 60 seconds does; the idle time is
    // therefore counted from a stamp that may lag the latest call by just under a minute.
    if (now - session->lastSeen >= kTouchEvery) {
        storage_.sessions().touchSession(retailer, session->tokenHash, now);
    }
    return nullptr;
}

}  // namespace dd::backoffice
