#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "EndToEndFixture.h"
#include "support/CupsSpooler.h"

namespace dd {
namespace {

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A lottery sale printed through a real CUPS scheduler of the test's own (one raw queue that
// throws the paper away), with the terminal pointed at it by its print.server setting.
class PrintingEndToEndTest : public test::EndToEndFixture {
  protected:
    void SetUp() override {
        if (!test::CupsSpooler::installed()) GTEST_SKIP() << "cupsd is not installed (cups)";
        spooler = std::make_unique<test::CupsSpooler>(folder.path() / "cups");
        ASSERT_TRUE(spooler->ready()) << spooler->log();
        ASSERT_EQ(spooler->addQueue("counter"), 0) << spooler->said;
        simulatedTime = true;
        addRetailers({{"1001", "5000"}});
        startBackOffice({"--draw-seconds", "60", "--always-open"});
        terminalSettings = {"--set", "print.server=" + spooler->socket()};
    }
    // Signs in, checks the printer line, sells one Vorla ticket and waits for its print.
    int sell(const std::string& printerBefore, const std::string& printerAfter) {
        return terminal(signIn("1001", "pw1001") +
                        "wait-until playerID text 5 1001\n"
                        "wait-until printerState text 10 " +
                        printerBefore +
                        "\n"
                        "wait-until timetext text 75 00:45\n"
                        "click oneCoins\n"
                        "click allTarget/7/button\n"
                        "click showList\n"
                        "wait-until ticketNumPrint text 5 Ticket Saved\n"
                        "wait-until printerState text 20 " +
                        printerAfter + "\n");
    }
    nlohmann::json storedTickets() {
        EXPECT_EQ(cli({"retailer", "tickets", "--db", db(), "--id", "1001", "--json"}), 0) << said;
        return nlohmann::json::parse(said);
    }

    std::unique_ptr<test::CupsSpooler> spooler;
};

TEST_F(PrintingEndToEndTest, LotteryTicketReachesTheQueue) {
    ASSERT_EQ(spooler->admin({"-d", "counter"}), 0) << spooler->said;
    ASSERT_EQ(sell("Printer ready", "Printer ready"), 0) << said;
    const auto names = documents("vorla");
    ASSERT_EQ(names.size(), 1u) << said;
    const auto spooled = spooler->spooled();
    ASSERT_EQ(spooled.size(), 1u) << spooler->log();
    EXPECT_EQ(bytesOf(spooled[0]), bytesOf(privateFolder() / "vorla" / names[0]));
}

TEST_F(PrintingEndToEndTest, NoDefaultDestinationIsSaidAndTheSaleStands) {
    ASSERT_EQ(sell("No printer",
                   "Not printed: No default destination. Press Reprint to print the ticket again."),
              0)
        << said;
    EXPECT_NE(said.find("Not printed: No default destination"), std::string::npos) << said;
    // The sale and its document are as they would be after a print: stored, named as written.
    EXPECT_EQ(storedTickets().size(), 1u);
    const auto names = documents("vorla");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].find("reprinted"), std::string::npos) << names[0];
    EXPECT_TRUE(spooler->spooled().empty());
}

}  // namespace
}  // namespace dd
