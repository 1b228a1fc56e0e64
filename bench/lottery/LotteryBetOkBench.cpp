// From the lottery's Bet OK press to "Ticket Saved" (Vorla and Hockey editions): the
// ticket-number call, the save call with its durable commit and the ticket document, against
// the real back office on loopback. The screen is opened afresh (untimed) before each ticket.
// Beside it, the same work done bare: two keep-alive round trips on loopback to a server that
// only answers, one durable SQLite commit, and the same ticket document's file. Each benchmark
// runs both sales in turn and times its own; its counters compare the two.
#include <benchmark/benchmark.h>

#include "documents/LotteryTicketLayout.h"
#include "documents/TicketCode.h"
#include "lottery/LotteryScreens.h"
#include "lottery/LotteryTable.h"
#include "lottery/apiMain.h"
#include "lottery/thousandmainLogic.h"
#include "platform/PdfWriter.h"
#include "support/FakeHttpClient.h"
#include "support/LoopbackSale.h"

namespace dd {
namespace {

// The bet of every ticket here: 5 on one number.
constexpr int kCell = 7;
constexpr int kQuantity = 5;

// The two sales the benchmarks here compare, on one edition: Bet OK on its screen, and the
// bare work of the same ticket.
class LotterySales {
  public:
    LotterySales(const char* screen, bool hockey)
        : screen_(screen),
          board_(root_, boardRuntime_, hockey ? hockeyTable() : vorlaTable()),
          edition_(hockey ? LotteryTicketLayout::hockey() : LotteryTicketLayout::vorla()),
          bareSale_([this](const std::filesystem::path& folder, const std::string& number) {
              return writeBareDocument(folder, number);
          }) {
        // The ticket the screen sends: the same bet laid on the edition's board.
        board_.multipleSelect(kCell, kQuantity);
        ticket_.time = "15:05";
        ticket_.betvalue = board_.betvalue();
        ticket_.betMoney = board_.betMoney();
        ticket_.betDoubleText = board_.betDoubleText().text();
        ticket_.logedId = "7001";
        betOk = terminal_.betOk([this] { return prepareBetOk(); }, [this] { game()->showList(); },
                                "ticketNumPrint", apiMain::kTicketSaved, apiMain::kTicketNotSaved);
        bare.sell = [this](benchmark::State& bench) { return bareSale_.sell(bench); };
    }
    bool ready() const { return terminal_.ready(); }

    bench::Sale betOk;
    bench::Sale bare;

  private:
    apiMain* game() { return &static_cast<apiMain&>(*terminal_.runtime.currentScreen()); }
    // Bet OK while betting is open, long after the screen's own calls were answered.
    bool prepareBetOk() {
        if (!terminal_.open(screen_, [&] {
                return !game()->firstFrame && game()->timer > apiMain::kBetCloseBelow + 2;
            })) {
            return false;
        }
        // After the first round the retailer holds a ticket on this draw, which blocks the
        // board and shows the sent bet: lay the bet afresh through the board's handlers.
        thousandmainLogic& board = game()->TmainLogic();
        board.clearFunc();
        board.setBlocked(false);
        board.multipleSelect(kCell, kQuantity);
        return true;
    }
    std::optional<std::string> writeBareDocument(const std::filesystem::path& folder,
                                                 const std::string& number) {
        ticket_.tickNum = number;
        PdfWriter writer(edition_.page);
        const DateTime now{2026, 12, 23, 15, 4, 7, 0};
        for (auto& block : edition_.document(ticket_, now).blocks) writer.add(std::move(block));
        TicketCode::place(writer, number, edition_.codeIndent);
        return writer.save(folder / *edition_.fileName(ticket_));
    }

    const char* screen_;
    bench::LoopbackTerminal terminal_{registerLotteryScreens};
    test::FakeHttpClient boardHttp_;
    Runtime boardRuntime_{boardHttp_};
    Node root_{NodeKind::Group, "root"};
    thousandmainLogic board_;
    const LotteryTicketLayout& edition_;
    LotteryTicket ticket_;
    bench::BareSale bareSale_;
};

void BM_LotteryBetOkToTicketSaved(benchmark::State& bench, const char* screen, bool hockey) {
    bench::measureSale<LotterySales>(bench, true, screen, hockey);
}
BENCHMARK_CAPTURE(BM_LotteryBetOkToTicketSaved, Vorla, "Vorla", false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_LotteryBetOkToTicketSaved, Hockey, "Hockey", true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_LotteryBareWorkOfASale(benchmark::State& bench, const char* screen, bool hockey) {
    bench::measureSale<LotterySales>(bench, false, screen, hockey);
}
BENCHMARK_CAPTURE(BM_LotteryBareWorkOfASale, Vorla, "Vorla", false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_LotteryBareWorkOfASale, Hockey, "Hockey", true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

}  // namespace
}  // namespace dd
