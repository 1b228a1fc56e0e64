// From the Bet OK press to "Ticket Saved" on the Card-16 screen: the ticket-number call, the
// save call with its durable commit and the ticket document, against the real back office on
// loopback, durable commits on. The screen is opened afresh (untimed) before each ticket.
// Beside it, the same work done bare, its anchor: two keep-alive round trips on loopback to a
// server that only answers, one durable SQLite commit, and the same ticket document's file.
#include <benchmark/benchmark.h>

#include "chipboard/ChipboardScreens.h"
#include "chipboard/mainLogicATwo.h"
#include "documents/TicketCode.h"
#include "documents/TicketLayout.h"
#include "platform/Log.h"
#include "platform/PdfWriter.h"
#include "support/LoopbackSale.h"

namespace dd {
namespace {

// Seconds of betting left that a sale needs: the board closes 10 s before the draw ends.
constexpr double kOpenFor = 12;

void BM_BetOkToTicketSaved(benchmark::State& bench) {
    Log::setEchoToStderr(true);
    bench::LoopbackTerminal terminal(registerChipboardScreens);
    if (!terminal.ready()) {
        bench.SkipWithError("the back office did not start, or its client could not be watched");
        return;
    }
    const auto game = [&] {
        return &static_cast<mainLogicATwo&>(*terminal.runtime.currentScreen());
    };
    for (auto _ : bench) {
        bench.PauseTiming();
        terminal.state.mainMoney = 1000000;
        // Bet OK while betting is open, long after the screen's own calls were answered.
        terminal.open("Card16", [&] { return !game()->firstFrame && game()->timer > kOpenFor; });
        // The retailer holds a ticket on this draw after the first round, which blocks the
        // board on screen: lay the chip and press Bet OK through the handlers instead.
        game()->board().cancelbetClear();
        game()->board().selectChipValue(10);
        game()->board().layChip(0);
        bench.ResumeTiming();
        if (!terminal.sell(
                bench, [&] { game()->showList(); },
                [&] { return terminal.text("lastTransaction") == "Ticket Saved"; },
                [&] { return terminal.text("lastTransaction") == "Ticket Not Saved"; })) {
            return;
        }
    }
}
BENCHMARK(BM_BetOkToTicketSaved)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BareWorkOfASale(benchmark::State& bench) {
    TicketSource ticket;
    ticket.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
    ticket.betMoneyTarget = 10;
    ticket.nextDrawText = "03:05 PM";
    ticket.all.push_back({"JS", 10});
    const DateTime now{2026, 12, 23, 15, 4, 7, 0};
    const TicketLayout& layout = TicketLayout::card16();
    bench::BareSale sale([&](const std::filesystem::path& folder, const std::string& number) {
        ticket.ticketNumprint = number;
        PdfWriter writer(layout.page);
        for (auto& block : layout.document(ticket, "7001", now).blocks) {
            writer.add(std::move(block));
        }
        TicketCode::place(writer, number, layout.codeIndent);
        return writer.save(folder / *layout.fileName(ticket));
    });
    for (auto _ : bench) {
        if (!sale.sell(bench)) break;
    }
}
BENCHMARK(BM_BareWorkOfASale)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
