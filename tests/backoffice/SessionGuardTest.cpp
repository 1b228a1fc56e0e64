/*
 * Checks whom a SessionGuard lets in. The fixture stores one agent and two retailers, builds
 * guards over that storage, and moves time by hand through the manual clock. A test usually signs
 * a retailer in with open(), puts the returned token into a Cookie header, and asks admits()
 * whether a request carrying it passes. Each test then varies one condition, such as the token,
 * address, device, age or the retailer's standing, so that a refusal can be traced to that
 * condition.
 */
#include "backoffice/roles/SessionGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ManualClock.h"
#include "SharedText.h"
#include "TestDatabase.h"
#include "backoffice/roles/SessionCookie.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

class SessionGuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storage.addAgent("A1");
        storage.addRetailer({"1001", "A1", "h", 10});
        storage.addRetailer({"1002", "A1", "h", 10});
    }

    // The policy's three values are, in order, the longest age of a session, the longest idle
    // time, and whether the session's address may stand in for a cookie. Guards made here share
    // the fixture's storage, clock and log.
    SessionGuard guard(SessionGuard::Policy policy = {}) {
        return SessionGuard(storage, clock, policy, log);
    }

    // The Cookie header of a client holding the given retailer's token.
    static std::string cookie(std::string_view retailer, std::string_view token) {
        return SessionCookie::name(retailer) + "=" + std::string(token);
    }

    // Builds a request with an empty query, so a device can reach the guard only through `form`.
    // An admitted retailer must also be the one asked for, otherwise the test fails even though
    // the result is true.
    bool admits(SessionGuard& guard, std::string_view retailer, std::string_view address,
                std::string_view cookies, std::string_view form = "") {
        const auto query = QueryParams::parse("", QueryParams::Plus::Literal);
        const auto fields = QueryParams::parse(form, QueryParams::Plus::Space);
        const RoleRequest request{
            Role::get(Role::Id::Card16), "x", *query, *fields, address, cookies};
        const auto admitted = guard.admit(retailer, request);
        if (admitted) {
            EXPECT_EQ(admitted->id, retailer);
        }
        return admitted.has_value();
    }

    dd::test::TempFolder dir;
    test::ManualClock clock;
    test::TestDatabase database{dir};
    // Declaration order matters from here on: the storage is opened from the database and clock
    // above it, and the log writes through the stream and sink. Destruction runs in reverse, so
    // the log goes before its stream and the storage closes before its folder goes.
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
    test::SharedText sink;
    std::ostream stream{&sink};
    AccessLog log{stream};
};

TEST_F(SessionGuardTest, AdmitsTheLiveSessionsCookieFromAnyAddressAndNothingElse) {
    auto sessions = guard();
    const std::string token = sessions.open("1001", "dev-1", "10.0.0.1");
    const std::string other = sessions.open("1002", "dev-2", "10.0.0.1");
    EXPECT_EQ(token.size(), 64u) << "256 bits as hexadecimal";
    EXPECT_NE(token, other);

    struct Case {
        const char* retailer;
        const char* address;
        std::string cookies;
        bool admitted;
    };
    // The first three rows show that neither the address nor neighbouring cookies matter. The rest
    // fail for one reason each: no cookie, another retailer's token or cookie, a token one
    // character short, an empty token, an id with a leading space that must not be trimmed, and an
    // id that is not stored.
    const Case cases[] = {
        {"1001", "10.0.0.1", cookie("1001", token), true},
        {"1001", "10.0.0.9", cookie("1001", token), true},
        {"1001", "10.0.0.1", "theme=dark; " + cookie("1001", token) + "; x=1", true},
        {"1001", "10.0.0.1", "", false},
        {"1001", "10.0.0.1", cookie("1001", other), false},
        {"1001", "10.0.0.1", cookie("1002", other), false},
        {"1001", "10.0.0.1", cookie("1001", token.substr(1)), false},
        {"1001", "10.0.0.1", cookie("1001", ""), false},
        {" 1001", "10.0.0.1", cookie("1001", token), false},
        {"1003", "10.0.0.1", cookie("1003", token), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.retailer) + " from " + c.address + " with " + c.cookies);
        EXPECT_EQ(admits(sessions, c.retailer, c.address, c.cookies), c.admitted);
    }
    // Written by the log's own thread, with the request lines: waited for, bounded.
    const std::string refusal = "notice: session refused: retailer '1001' from 10.0.0.1: ";
    const std::string logged = sink.once(refusal);
    EXPECT_NE(logged.find(refusal), std::string::npos) << logged;
    // Without the flush, a line still waiting to be written could hold the token, and its absence
    // from the sink would prove nothing.
    log.flush();
    EXPECT_EQ(sink.text().find(token), std::string::npos) << "cookies are never logged";
}

TEST_F(SessionGuardTest, ANewSignInEndsTheSessionBefore) {
    auto sessions = guard();
    const std::string first = sessions.open("1001", "dev-1", "10.0.0.1");
    const std::string second = sessions.open("1001", "dev-2", "10.0.0.2");
    // The first token comes from its own address, so the newer sign-in is what ends it.
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", first)));
    EXPECT_TRUE(admits(sessions, "1001", "10.0.0.2", cookie("1001", second)));
}

TEST_F(SessionGuardTest, ACallNamingADeviceMustNameTheSessionsDevice) {
    auto sessions = guard();
    const std::string token = sessions.open("1001", "IMEI-1", "10.0.0.1");
    // The form's IMEIno is compared with the device given to open(). Calls that name no device, as
    // in the other tests, are not held to this.
    EXPECT_TRUE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token), "IMEIno=IMEI-1"));
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token), "IMEIno=IMEI-2"));
}

TEST_F(SessionGuardTest, SessionsEndWhenIdleTooLongOrOlderThanTheWindow) {
    auto sessions = guard({hours(24), minutes(120), false});
    std::string token = sessions.open("1001", "dev-1", "10.0.0.1");
    // Each pause stays a minute inside the idle limit, and each admitted call starts the idle time
    // again. Twelve rounds make 1428 minutes, just short of the 1440 in 24 hours.
    for (int i = 0; i < 12; ++i) {
        clock.advance(minutes(119));
        EXPECT_TRUE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token))) << i;
    }
    // Now 1524 minutes have passed since the sign-in but only 96 since the last call, so only the
    // session's age can refuse it.
    clock.advance(minutes(96));
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token)))
        << "in use all along, but signed in over 24 hours ago";

    token = sessions.open("1001", "dev-1", "10.0.0.1");
    // Exactly 120 minutes idle is still admitted. That call renews the session, so the next pause
    // is measured from it and goes over by one second.
    clock.advance(minutes(120));
    EXPECT_TRUE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token)));
    clock.advance(minutes(120) + std::chrono::seconds(1));
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token)));
}

TEST_F(SessionGuardTest, AddressBindingLetsCookielessCallsInFromTheSessionsAddressOnly) {
    auto sessions = guard({hours(24), minutes(120), true});
    const std::string token = sessions.open("1001", "dev-1", "10.0.0.1");
    EXPECT_TRUE(admits(sessions, "1001", "10.0.0.1", ""));
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.2", ""));
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", "forged")))
        << "a wrong cookie is refused even from the address";
    // Retailer 1002 has no session, and 1001's session at the same address does not help it.
    EXPECT_FALSE(admits(sessions, "1002", "10.0.0.1", ""));
}

TEST_F(SessionGuardTest, InactiveRetailersAreNeverAdmitted) {
    auto sessions = guard();
    const std::string token = sessions.open("1001", "dev-1", "10.0.0.1");
    storage.setActive("1001", false);
    EXPECT_FALSE(admits(sessions, "1001", "10.0.0.1", cookie("1001", token)));
    // A zero window skips the session check, yet the inactive retailer must still be refused.
    auto unchecked = guard({hours(0), minutes(120), false});
    EXPECT_FALSE(admits(unchecked, "1001", "10.0.0.1", cookie("1001", token)));
}

TEST_F(SessionGuardTest, ZeroWindowDropsOnlyTheSessionCondition) {
    auto unchecked = guard({hours(0), minutes(120), false});
    // 1002 never signed in and sends no cookie, but is stored and active. 9999 is not stored, so
    // it stays out.
    EXPECT_TRUE(admits(unchecked, "1002", "10.0.0.7", ""));
    EXPECT_FALSE(admits(unchecked, "9999", "10.0.0.7", ""));
}

}  // namespace
}  // namespace dd::backoffice
