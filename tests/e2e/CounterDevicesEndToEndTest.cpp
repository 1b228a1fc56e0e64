#include "EndToEndFixture.h"
#include "documents/support/PdfTools.h"

namespace dd {
namespace {

// The devices at the counter besides the retailer's screen. The barcode scanner: a sold ticket's
// printed code read back as a scanner would (the page rendered and decoded), then typed into the
// terminal as a burst of keys and Enter while no field has the keyboard. The customer display:
// its tree as the headless driver prints it.
class CounterDevicesEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        simulatedTime = true;
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "30", "--always-open"});
    }
    static std::string onCard16(const std::string& steps) {
        return signIn("1001", "pw1001") + "wait-until playerID text 5 1001\nopen Card16\nwait 1\n" +
               steps;
    }
    // The ticket number of the one Card-16 document the runs sold; empty (the test then
    // fails) when there is not exactly one.
    std::string soldTicket() {
        const auto names = documents("card");
        if (names.size() != 1) {
            ADD_FAILURE() << names.size() << " Card-16 documents";
            return {};
        }
        sold = privateFolder() / "card" / names[0];
        return names[0].substr(0, names[0].find('('));
    }
    std::filesystem::path sold;

    // One `key` line a character, each a frame apart as the driver runs them, then Enter.
    static std::string scan(const std::string& code) {
        std::string lines;
        for (const char c : code) lines += std::string("key ") + c + "\n";
        return lines + "key Enter\nwait 1\n";
    }
};

// The customer display follows the sale from the same state the retailer's screen shows.
TEST_F(CounterDevicesEndToEndTest, CustomerDisplayShowsTheBetAndTheSoldTicketNumber) {
    terminalSettings = {"--customer-display", "1"};
    ASSERT_EQ(terminal(onCard16("dump-customer\n"
                                "wait-until timetext text 45 00:20\n"
                                "click tenCoins\nclick all/2/button\nclick all/5/button\n"
                                "dump-customer\n"
                                "click showList\n"
                                "wait-until lastTransaction text 5 Ticket Saved\n"
                                "wait 0.1\n"
                                "dump-customer\n")),
              0)
        << said;
    const std::string ticket = soldTicket();
    ASSERT_FALSE(ticket.empty());
    // Three trees: on opening, with the bet laid, after the sale.
    std::vector<std::string> trees;
    for (auto at = said.find("customer display\n"); at != std::string::npos;
         at = said.find("customer display\n", at + 1)) {
        trees.push_back(said.substr(at, said.find("\n  label presentation", at) - at));
    }
    ASSERT_EQ(trees.size(), 3u) << said;
    for (const auto& tree : trees) {
        EXPECT_NE(tree.find("label view text=\"chipboard\""), std::string::npos) << tree;
        EXPECT_NE(tree.find("label game text=\"Card-16\""), std::string::npos) << tree;
        EXPECT_NE(tree.find("label drawClock text=\"00:"), std::string::npos) << tree;
    }
    EXPECT_NE(trees[0].find("group sale hidden"), std::string::npos) << trees[0];
    EXPECT_NE(trees[1].find("label stake text=\"20\""), std::string::npos) << trees[1];
    EXPECT_NE(trees[1].find("label amount text=\"10\""), std::string::npos) << trees[1];
    EXPECT_NE(trees[1].find("group sale hidden"), std::string::npos) << trees[1];
    EXPECT_EQ(trees[2].find("group sale hidden"), std::string::npos) << trees[2];
    EXPECT_NE(trees[2].find("label ticketNumber text=\"" + ticket + "\""), std::string::npos)
        << trees[2];
}

TEST_F(CounterDevicesEndToEndTest, DumpCustomerWithoutACustomerDisplayFails) {
    EXPECT_EQ(terminal("dump-customer\n"), 1) << said;
    EXPECT_NE(said.find("no customer display"), std::string::npos) << said;
}

TEST_F(CounterDevicesEndToEndTest, ScannedTicketCodeGetsItsVerdictAndAStrayCodeTheRefusal) {
    // 20 s before the draw ends, so the ticket's draw is still open when it is scanned.
    ASSERT_EQ(terminal(onCard16("wait-until timetext text 45 00:20\n"
                                "click tenCoins\nclick all/2/button\nclick showList\n"
                                "wait-until lastTransaction text 5 Ticket Saved\n")),
              0)
        << said;
    const std::string ticket = soldTicket();
    ASSERT_FALSE(ticket.empty());
    const std::string scanned = test::scannedCodes(sold);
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
