#include "EndToEndFixture.h"
#include "support/TestCertificates.h"

namespace dd {
namespace {

// The terminal and the back office over HTTPS, with certificate authorities made by the test.
class TlsEndToEndTest : public test::EndToEndFixture {
  protected:
    TlsEndToEndTest() { simulatedTime = true; }

    void startHttpsBackOffice() {
        const auto ours = test::TestCertificates::make(folder.path(), "ours");
        authority = ours.authority.string();
        addRetailers({{"1001", "5000"}}, {"first pass"});
        startBackOffice({"--always-open", "--tls-cert", ours.certificate.string(), "--tls-key",
                         ours.key.string()});
        url.replace(0, std::string_view("http").size(), "https");
    }
    int terminal(const std::string& script, const std::string& backOffice) {
        return EndToEndFixture::terminal(script, std::chrono::seconds(60), backOffice);
    }

    std::string authority;
};

TEST_F(TlsEndToEndTest, TheRetailerSignsInAndReachesTheHomeScreenOverHttps) {
    startHttpsBackOffice();
    terminalSettings = {"--set", "backoffice.caFile=" + authority};
    // The home screen's balance comes from a call that needs the session cookie, which is
    // marked Secure under TLS.
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 2\nexpect-screen Vorla\nexpect playerID text 1001\n"
                           "wait 0.5\nexpect mainMoneyText text 5000\n",
                       url),
              0)
        << said;
    EXPECT_EQ(said.find("SSL"), std::string::npos) << said;
}

TEST_F(TlsEndToEndTest, ACertificateNoTrustedAuthoritySignedIsATransportError) {
    startHttpsBackOffice();
    const auto other = test::TestCertificates::make(folder.path(), "other");
    const std::vector<std::vector<std::string>> trusts = {
        {"--set", "backoffice.caFile=" + other.authority.string()},  // another authority
        {},                                                          // the system's store
    };
    for (const auto& trust : trusts) {
        terminalSettings = trust;
        EXPECT_EQ(terminal(signIn("1001", "first pass") +
                               "wait 2\nexpect-screen Login\nexpect exclam shown false\n",
                           url),
                  0)
            << said;
        EXPECT_NE(said.find("SSL certificate problem"), std::string::npos) << said;
    }
}

TEST_F(TlsEndToEndTest, APasswordGoesOverPlainHttpOnlyToThisMachineUnlessASettingAllows) {
    // 0.0.0.0 is not a loopback address, yet a connection to it stays on this machine: nothing
    // leaves it even where the refusal fails. Nothing listens on port 9.
    const std::string elsewhere = "http://0.0.0.0:9";
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 1\nexpect-screen Login\nexpect networkErrortext text Password "
                           "not sent: the back office address must start with https://\n",
                       elsewhere),
              0)
        << said;
    EXPECT_NE(said.find("password not sent over plain HTTP to 0.0.0.0"), std::string::npos) << said;

    terminalSettings = {"--set", "backoffice.allowPlainHttpPasswords=on"};
    EXPECT_EQ(terminal(signIn("1001", "first pass") +
                           "wait 1\nexpect-screen Login\nexpect networkErrortext text \n",
                       elsewhere),
              0)
        << said;
    EXPECT_EQ(said.find("password not sent"), std::string::npos) << said;
    EXPECT_NE(said.find("Error"), std::string::npos) << "sent, and the connection refused";
}

}  // namespace
}  // namespace dd
