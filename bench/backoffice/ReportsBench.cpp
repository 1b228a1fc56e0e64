#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/roles/ReportEndpoints.h"
#include "backoffice/storage/SqliteStorage.h"

namespace dd::backoffice {
namespace {

using std::chrono::seconds;

// One retailer with a year of daily activity in a file database: 365 days of 200 tickets (one
// stake entry each, a win on every tenth), one day's entries committed together. Reports are
// asked of it over its last day and over the whole year, once a first report has kept the
// settled days.
class YearOfActivity {
  public:
    static constexpr int kDays = 365;
    static constexpr int kTicketsPerDay = 200;
    // 2026-01-01 00:00 UTC.
    static constexpr std::int64_t kFirstDay = 1767225600;

    YearOfActivity()
        : dir_(std::filesystem::temp_directory_path() /
               ("bench-reports-" + std::to_string(::getpid()))),
          clock_(Clock::TimePoint(seconds(kFirstDay))),
          log_(out_),
          guard_(*storage(), clock_, {}, log_),
          accountGuard_(guard_, log_),
          reports_(*storage_, accountGuard_, TimeZone::fixed(seconds(0))) {
        storage_->addAgent("AG");
        storage_->addRetailer(
            {"R1", "AG", PasswordHasher(PasswordHasher::minimum()).hash("pw"), 1'000'000'000});
        storage_->accounts().setCommissionBasisPoints("R1", 500);
        for (int day = 0; day < kDays; ++day) {
            clock_.advance(seconds(kFirstDay + day * 86400 + 10 * 3600) -
                           clock_.now().time_since_epoch());
            std::vector<Storage::Entry> entries;
            for (int t = 0; t < kTicketsPerDay; ++t) {
                const std::string ticket = std::to_string(day * kTicketsPerDay + t);
                entries.push_back({"R1", -(10 + t % 7), "stake ticket " + ticket});
                if (t % 10 == 0) entries.push_back({"R1", 140, "win ticket " + ticket});
            }
            storage_->apply(entries);
        }
        // The day after the year: every day of it has ended and settled. The first report over
        // the year reads the ledger and keeps each day's totals; the measured ones follow it.
        clock_.advance(seconds(kFirstDay + kDays * 86400 + 10 * 3600) -
                       clock_.now().time_since_epoch());
        reports_.report("R1", days(kDays));
    }
    ~YearOfActivity() {
        storage_.reset();
        std::filesystem::remove_all(dir_);
    }

    ReportEndpoints& reports() { return reports_; }

    static std::vector<std::string> days(int count) {
        std::vector<std::string> list;
        for (int d = kDays - count; d < kDays; ++d) {
            const std::time_t at = kFirstDay + d * 86400;
            std::tm utc{};
            gmtime_r(&at, &utc);
            char text[16];
            std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
            list.emplace_back(text);
        }
        return list;
    }

  private:
    Storage* storage() {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        storage_ = std::make_unique<SqliteStorage>((dir_ / "bench.db").string(), clock_);
        return storage_.get();
    }

    std::filesystem::path dir_;
    test::ManualClock clock_;
    std::ostringstream out_;
    AccessLog log_;
    std::unique_ptr<Storage> storage_;
    SessionGuard guard_;
    AccountGuard accountGuard_;
    ReportEndpoints reports_;
};

YearOfActivity& activity() {
    static YearOfActivity instance;
    return instance;
}

// The cash summary (rows as the reply sends them) of the last `range(0)` days of the year.
void BM_CashSummary(benchmark::State& state) {
    const auto days = YearOfActivity::days(static_cast<int>(state.range(0)));
    auto& reports = activity().reports();
    for (auto _ : state) {
        const std::string body = reports.report("R1", days).cashSummary().dump();
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_CashSummary)->Arg(1)->Arg(365)->Unit(benchmark::kMicrosecond);

void BM_SummarizedLedger(benchmark::State& state) {
    const auto days = YearOfActivity::days(static_cast<int>(state.range(0)));
    auto& reports = activity().reports();
    for (auto _ : state) {
        const std::string body = reports.report("R1", days).summarizedLedger().dump();
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_SummarizedLedger)->Arg(1)->Arg(365)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dd::backoffice

BENCHMARK_MAIN();
