#include "backoffice/roles/SessionGuard.h"

#include <gtest/gtest.h>

#include <memory>

#include "ManualClock.h"
#include "TestDatabase.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

class SessionGuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storage.addAgent("A1");
        storage.addRetailer({"1001", "A1", "h", 10});
        storage.addRetailer({"1002", "A1", "h", 10});
    }

    dd::test::TempFolder dir;
    test::ManualClock clock;
    test::TestDatabase database{dir};
    std::unique_ptr<Storage> opened = database.open(clock);
    Storage& storage = *opened;
};

TEST_F(SessionGuardTest, AdmitsOnlyTheSignedInRetailerFromItsAddressWithinTheWindow) {
    SessionGuard guard(storage, clock, hours(24));
    EXPECT_FALSE(guard.admit("1001", "10.0.0.1")) << "no sign-in yet";
    storage.recordSignIn({"1001", "10.0.0.1", "dev", "2048", clock.now()});

    struct Case {
        const char* retailer;
        const char* address;
        bool admitted;
    };
    const Case cases[] = {
        {"1001", "10.0.0.1", true},  {"1001", "10.0.0.2", false},  {"1002", "10.0.0.1", false},
        {"1003", "10.0.0.1", false}, {" 1001", "10.0.0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.retailer) + " from " + c.address);
        const auto admitted = guard.admit(c.retailer, c.address);
        EXPECT_EQ(admitted.has_value(), c.admitted);
        if (admitted) {
            EXPECT_EQ(admitted->id, c.retailer);
        }
    }

    clock.advance(hours(24));
    EXPECT_TRUE(guard.admit("1001", "10.0.0.1"));
    clock.advance(seconds(1));
    EXPECT_FALSE(guard.admit("1001", "10.0.0.1"));
}

TEST_F(SessionGuardTest, InactiveRetailersAreNeverAdmitted) {
    storage.recordSignIn({"1001", "10.0.0.1", "dev", "2048", clock.now()});
    storage.setActive("1001", false);
    EXPECT_FALSE(SessionGuard(storage, clock, hours(24)).admit("1001", "10.0.0.1"));
    EXPECT_FALSE(SessionGuard(storage, clock, hours(0)).admit("1001", "10.0.0.1"));
}

TEST_F(SessionGuardTest, ZeroWindowDropsOnlyTheSignInCondition) {
    SessionGuard guard(storage, clock, hours(0));
    EXPECT_TRUE(guard.admit("1002", "10.0.0.7"));
    EXPECT_FALSE(guard.admit("9999", "10.0.0.7"));
}

}  // namespace
}  // namespace dd::backoffice
