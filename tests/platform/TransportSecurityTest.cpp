/*
 * Checks when a password may travel to a URL and how the policy is read from settings.
 * passwordRefusal answers with text: an empty string means the password may be sent, and anything
 * else is the message that explains the refusal. The first two tests call it on objects built by
 * hand, while the last goes through fromSettings and looks only at the resulting fields.
 */
#include "platform/TransportSecurity.h"

#include <gtest/gtest.h>

#include "platform/Settings.h"

namespace dd {
namespace {

TEST(TransportSecurity, APasswordTravelsInTheClearOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool sent;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8470/card16/Home/", true},
        {"http://127.9.8.7/Home/", true},
        {"http://localhost:1/Home/", true},
        {"http://[::1]:8470/Home/", true},
        {"https://backoffice.example/card16/Home/", true},
        {"https://10.0.0.5/Home/", true},
        {"http://backoffice.example/card16/Home/", false},
        {"http://10.0.0.5:8470/Home/", false},
        {"http://0.0.0.0:8470/Home/", false},
        {"http://127.0.0.1.example.com/Home/", false},
        {"http://[::2]/Home/", false},
        {"HTTP://SHOP.EXAMPLE/Home/", false},
        {"not a url", false},
    };
    const TransportSecurity strict;
    for (const Case& c : cases) {
        EXPECT_EQ(strict.passwordRefusal(c.url).empty(), c.sent) << c.url;
    }
    TransportSecurity allowing;
    allowing.plainPasswordsAllowed = true;
    EXPECT_EQ(allowing.passwordRefusal("http://backoffice.example/Home/"), "");
}

TEST(TransportSecurity, TheRefusalNamesTheHostButNotTheQueryThatHoldsThePassword) {
    const std::string refusal = TransportSecurity{}.passwordRefusal(
        "http://shop.example:8470/card16/Home/LoginClient/?username=1001&password=hunter2");
    EXPECT_NE(refusal.find("shop.example"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("backoffice.allowPlainHttpPasswords"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("hunter2"), std::string::npos) << refusal;
}

TEST(TransportSecurity, SettingsNameTheAuthoritiesAndOnlyOnAllowsPlainPasswords) {
    EXPECT_EQ(TransportSecurity::fromSettings(Settings{}).caFile, "");
    EXPECT_FALSE(TransportSecurity::fromSettings(Settings{}).plainPasswordsAllowed);
    // "yes" must leave the permission off, so a value that merely sounds like consent does not
    // open plain HTTP. The authority file has to come through in all three rounds, whatever the
    // other setting says.
    for (const auto& [value, allowed] :
         {std::pair{"on", true}, std::pair{"off", false}, std::pair{"yes", false}}) {
        Settings settings;
        settings.set("backoffice.caFile", "/etc/drawdesk/ca.pem");
        settings.set("backoffice.allowPlainHttpPasswords", value);
        const auto security = TransportSecurity::fromSettings(settings);
        EXPECT_EQ(security.caFile, "/etc/drawdesk/ca.pem");
        EXPECT_EQ(security.plainPasswordsAllowed, allowed) << value;
    }
}

}  // namespace
}  // namespace dd
