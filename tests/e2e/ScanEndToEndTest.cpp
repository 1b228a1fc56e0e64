#include "EndToEndFixture.h"
#include "documents/support/PdfTools.h"

namespace dd {
namespace {

// A sold ticket's printed code read back as a counter scanner would: the page rendered and
// decoded, then typed into the terminal as a burst of keys and Enter while no field has the
// keyboard.
class ScanEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "30", "--always-open"});
    }
    static std::string onCard16(const std::string& steps) {
        return signIn("1001", "pw1001") + "wait-until playerID text 5 1001\nopen Card16\nwait 1\n" +
               steps;
    }
    // One `key` line a character, each a frame apart as the driver runs them, then Enter.
    static std::string scan(const std::string& code) {
        std::string lines;
        for (const char c : code) lines += std::string("key ") + c + "\n";
        return lines + "key Enter\nwait 1\n";
    }
};

TEST_F(ScanEndToEndTest, ScannedTicketCodeGetsItsVerdictAndAStrayCodeTheRefusal) {
    // 20 s before the draw ends, so the ticket's draw is still open when it is scanned.
    ASSERT_EQ(terminal(onCard16("wait-until timetext text 45 00:20\n"
                                "click tenCoins\nclick all/2/button\nclick showList\n"
                                "wait-until lastTransaction text 5 Ticket Saved\n")),
              0)
        << said;
    const auto names = documents("card");
    ASSERT_EQ(names.size(), 1u);
    const std::string ticket = names[0].substr(0, names[0].find('('));
    const std::string scanned = test::scannedCodes(privateFolder() / "card" / names[0]);
    ASSERT_EQ(scanned, ticket + "\n");
    const std::string code = scanned.substr(0, scanned.size() - 1);

    // Restarted on the open draw, the terminal shows the held ticket's 10 points on the board.
    ASSERT_EQ(terminal(onCard16(
                  "expect betText text 10\n"
                  // Typed by a person, a key every half second: no inquiry.
                  "key 4\nwait 0.5\nkey 2\nwait 0.5\nkey 7\nwait 0.5\nkey Enter\nwait 1\n"
                  "expect abinfo/anim shown false\n"
                  "expect abinfo/scanNum text \n" +
                  // Not a ticket of this system: the panel's own refusal, the board untouched.
                  scan("90000000001") +
                  "expect abinfo/scanNum text 90000000001\n"
                  "expect abinfo/anim/winImage picture invalid\n"
                  "expect abinfo/anim/textIm picture invalidtext\n"
                  "expect betText text 10\n"
                  "expect mainMoneyText text 4990\n" +
                  scan(code) + "expect abinfo/scanNum text " + code +
                  "\n"
                  "expect abinfo/anim/winImage picture notDeclared\n"
                  "expect abinfo/anim/textIm picture notDecText\n")),
              0)
        << said;
}

}  // namespace
}  // namespace dd
