// From the lottery's Bet OK press to "Ticket Saved" (Vorla and Hockey editions): the
// ticket-number call, the save call with its durable commit and the ticket document, against
// the real back office on loopback. The screen is opened afresh (untimed) before each ticket.
// Beside it, the same work done bare: two keep-alive round trips on loopback to a server that
// only answers, one durable SQLite commit, and the same ticket document's file.
#include <benchmark/benchmark.h>

#include "documents/LotteryTicketLayout.h"
#include "documents/TicketCode.h"
#include "lottery/LotteryScreens.h"
#include "lottery/LotteryTable.h"
#include "lottery/apiMain.h"
#include "lottery/thousandmainLogic.h"
#include "platform/Log.h"
#include "platform/PdfWriter.h"
#include "support/FakeHttpClient.h"
#include "support/LoopbackSale.h"

namespace dd {
namespace {

// The bet of every ticket here: 5 on one number.
constexpr int kCell = 7;
constexpr int kQuantity = 5;

void BM_LotteryBetOkToTicketSaved(benchmark::State& bench, const char* screen) {
    Log::setEchoToStderr(true);
    bench::LoopbackTerminal terminal(registerLotteryScreens);
    if (!terminal.ready()) {
        bench.SkipWithError("the back office did not start, or its client could not be watched");
        return;
    }
    const auto game = [&] { return &static_cast<apiMain&>(*terminal.runtime.currentScreen()); };
    for (auto _ : bench) {
        bench.PauseTiming();
        // Bet OK while betting is open, long after the screen's own calls were answered.
        terminal.open(screen, [&] {
            return !game()->firstFrame && game()->timer > apiMain::kBetCloseBelow + 2;
        });
        // After the first round the retailer holds a ticket on this draw, which blocks the
        // board and shows the sent bet: lay the bet afresh through the board's handlers.
        thousandmainLogic& board = game()->TmainLogic();
        board.clearFunc();
        board.setBlocked(false);
        board.multipleSelect(kCell, kQuantity);
        bench.ResumeTiming();
        if (!terminal.sell(
                bench, [&] { game()->showList(); },
                [&] { return terminal.text("ticketNumPrint") == apiMain::kTicketSaved; },
                [&] { return terminal.text("ticketNumPrint") == apiMain::kTicketNotSaved; })) {
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_LotteryBetOkToTicketSaved, Vorla, "Vorla")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_LotteryBetOkToTicketSaved, Hockey, "Hockey")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_LotteryBareWorkOfASale(benchmark::State& bench, bool hockey) {
    // The ticket the screen sends: the same bet laid on the edition's board.
    test::FakeHttpClient http;
    Runtime runtime(http);
    Node root(NodeKind::Group, "root");
    thousandmainLogic board(root, runtime, hockey ? hockeyTable() : vorlaTable());
    board.multipleSelect(kCell, kQuantity);
    const LotteryTicketLayout& edition =
        hockey ? LotteryTicketLayout::hockey() : LotteryTicketLayout::vorla();
    LotteryTicket ticket;
    ticket.time = "15:05";
    ticket.betvalue = board.betvalue();
    ticket.betMoney = board.betMoney();
    ticket.betDoubleText = board.betDoubleText().text();
    ticket.logedId = "7001";
    const DateTime now{2026, 12, 23, 15, 4, 7, 0};
    bench::BareSale sale([&](const std::filesystem::path& folder, const std::string& number) {
        ticket.tickNum = number;
        PdfWriter writer(edition.page);
        for (auto& block : edition.document(ticket, now).blocks) writer.add(std::move(block));
        TicketCode::place(writer, number, edition.codeIndent);
        return writer.save(folder / *edition.fileName(ticket));
    });
    for (auto _ : bench) {
        if (!sale.sell(bench)) break;
    }
}
BENCHMARK_CAPTURE(BM_LotteryBareWorkOfASale, Vorla, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_LotteryBareWorkOfASale, Hockey, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace
}  // namespace dd
