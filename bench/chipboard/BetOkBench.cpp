// From the Bet OK press to "Ticket Saved" on the Card-16 screen: the ticket-number call, the
// save call with its durable commit and the ticket document, against the real back office on
// loopback, durable commits on. The screen is opened afresh (untimed) before each ticket.
// Beside it, the same work done bare, its anchor: two keep-alive round trips on loopback to a
// server that only answers, one durable SQLite commit, and the same ticket document's file.
// Each benchmark runs both sales in turn and times its own; its counters compare the two.
#include <benchmark/benchmark.h>

#include "chipboard/ChipboardScreens.h"
#include "chipboard/mainLogicATwo.h"
#include "documents/TicketCode.h"
#include "documents/TicketLayout.h"
#include "platform/PdfWriter.h"
#include "support/LoopbackSale.h"

namespace dd {
namespace {

// Seconds of betting left that a sale needs: the board closes 10 s before the draw ends.
constexpr double kOpenFor = 12;

// The two sales the benchmarks here compare: Bet OK on the Card-16 screen, and the bare work
// of the same ticket.
class Card16Sales {
  public:
    Card16Sales()
        : bareSale_([this](const std::filesystem::path& folder, const std::string& number) {
              return writeBareDocument(folder, number);
          }) {
        ticket_.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
        ticket_.betMoneyTarget = 10;
        ticket_.nextDrawText = "03:05 PM";
        ticket_.all.push_back({"JS", 10});
        betOk = terminal_.betOk([this] { return prepareBetOk(); }, [this] { game()->showList(); },
                                "lastTransaction", "Ticket Saved", "Ticket Not Saved");
        bare.sell = [this](benchmark::State& bench) { return bareSale_.sell(bench); };
    }
    bool ready() const { return terminal_.ready(); }

    bench::Sale betOk;
    bench::Sale bare;

  private:
    mainLogicATwo* game() {
        return &static_cast<mainLogicATwo&>(*terminal_.runtime.currentScreen());
    }
    bool prepareBetOk() {
        terminal_.state.mainMoney = 1000000;
        // Bet OK while betting is open, long after the screen's own calls were answered.
        if (!terminal_.open("Card16",
                            [&] { return !game()->firstFrame && game()->timer > kOpenFor; })) {
            return false;
        }
        // The retailer holds a ticket on this draw after the first round, which blocks the
        // board on screen: lay the chip and press Bet OK through the handlers instead.
        game()->board().cancelbetClear();
        game()->board().selectChipValue(10);
        game()->board().layChip(0);
        return true;
    }
    std::optional<std::string> writeBareDocument(const std::filesystem::path& folder,
                                                 const std::string& number) {
        ticket_.ticketNumprint = number;
        const DateTime now{2026, 12, 23, 15, 4, 7, 0};
        const TicketLayout& layout = TicketLayout::card16();
        PdfWriter writer(layout.page);
        for (auto& block : layout.document(ticket_, "7001", now).blocks) {
            writer.add(std::move(block));
        }
        TicketCode::place(writer, number, layout.codeIndent);
        return writer.save(folder / *layout.fileName(ticket_));
    }

    bench::LoopbackTerminal terminal_{registerChipboardScreens};
    TicketSource ticket_;
    bench::BareSale bareSale_;
};

void BM_BetOkToTicketSaved(benchmark::State& bench) {
    bench::measureSale<Card16Sales>(bench, true);
}
BENCHMARK(BM_BetOkToTicketSaved)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BareWorkOfASale(benchmark::State& bench) {
    bench::measureSale<Card16Sales>(bench, false);
}
BENCHMARK(BM_BareWorkOfASale)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
