// The cost of one ticket document: the Card-16 one's lines, and its PDF file with the embedded
// Liberation Sans and with the built-in Helvetica fallback; the number lottery's PDF file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "documents/LotteryTicketLayout.h"
#include "documents/TicketLayout.h"
#include "platform/PdfWriter.h"
#include "support/TempFolder.h"

namespace dd {
namespace {

// Builds one fixed ticket with sixteen bets, so that the benchmarks that use it lay out the same
// content and their times can be compared.
TicketSource card16Ticket() {
    TicketSource ticket;
    ticket.ticketNumprint = "51234";
    ticket.dateValue5 = {2026, 12, 23, 15, 5, 0, 0};
    ticket.betMoneyTarget = 2983.5f;
    ticket.nextDrawText = "03:05 PM";
    const char* names[] = {"A",  "K",  "Q",  "J",  "AS", "KS", "QS", "JS",
                           "AD", "KD", "QD", "JD", "AC", "KC", "QC", "JC"};
    float amount = 5;
    for (const char* name : names) {
        ticket.all.push_back({name, amount});
        // Triples the stake until the next one would pass 5000, then starts again: 5, 15, 45, 135,
        // 405, 1215, 3645, and 5 once more because 10935 is too large. The amounts thus vary from
        // one to four digits.
        amount = amount * 3 > 5000 ? 5 : amount * 3;
    }
    return ticket;
}

// A fixed time instead of the system clock keeps the input the same from run to run.
const DateTime kNow{2026, 12, 23, 10, 4, 7, 0};

void BM_Card16Lines(benchmark::State& state) {
    const TicketSource ticket = card16Ticket();
    for (auto _ : state) {
        benchmark::DoNotOptimize(TicketLayout::card16().document(ticket, "R1001", kNow));
    }
}
BENCHMARK(BM_Card16Lines);

// Times layout, writer construction and saving together; the ticket and file name are prepared
// once, outside the loop, and each pass saves to the same path.
void writeDocument(benchmark::State& state, const std::filesystem::path& fonts) {
    test::TempFolder folder;
    const TicketSource ticket = card16Ticket();
    const auto file = folder.path() / *TicketLayout::card16().fileName(ticket);
    for (auto _ : state) {
        PdfWriter writer(TicketLayout::card16().page, fonts);
        // The document is laid out anew in each pass because its blocks are moved into the writer
        // and cannot be used again.
        for (auto& block : TicketLayout::card16().document(ticket, "R1001", kNow).blocks) {
            writer.add(std::move(block));
        }
        if (auto error = writer.save(file)) {
            // After SkipWithError the loop must be left explicitly, hence the break.
            state.SkipWithError(error->c_str());
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}

void BM_Card16DocumentEmbeddedFont(benchmark::State& state) {
    writeDocument(state, PdfWriter::kDefaultFontFolder);
}
BENCHMARK(BM_Card16DocumentEmbeddedFont)->Unit(benchmark::kMicrosecond);

void BM_Card16DocumentBuiltInFont(benchmark::State& state) {
    // A folder without fonts makes the writer take its fallback.
    writeDocument(state, "/nonexistent");
}
BENCHMARK(BM_Card16DocumentBuiltInFont)->Unit(benchmark::kMicrosecond);

// One Hockey ticket of 30 bets: its blocks and its file, as GenerateFile writes them.
void BM_LotteryDocument(benchmark::State& state) {
    test::TempFolder folder;
    LotteryTicket ticket;
    ticket.tickNum = "730104";
    ticket.time = "15:30";
    // Thirty distinct four-digit numbers, 1000, 1037 up to 2073, with stakes 1 to 30. These add up
    // to 30 * 31 / 2 = 465, the betMoney below, so change them together.
    for (int n = 0; n < 30; ++n) ticket.betvalue[std::to_string(1000 + n * 37)] = n + 1;
    ticket.betMoney = 465;
    ticket.betDoubleText = "4650";
    ticket.logedId = "R1001";
    const auto& edition = LotteryTicketLayout::hockey();
    const auto file = folder.path() / *edition.fileName(ticket);
    for (auto _ : state) {
        PdfWriter writer(edition.page);
        for (auto& block : edition.document(ticket, kNow).blocks) writer.add(std::move(block));
        if (auto error = writer.save(file)) {
            state.SkipWithError(error->c_str());
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_LotteryDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd

BENCHMARK_MAIN();
