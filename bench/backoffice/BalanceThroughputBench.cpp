#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

#include "TestHttpClient.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/core/SystemClock.h"
#include "backoffice/storage/SqliteStorage.h"

namespace dd::backoffice {
namespace {

// Discards the access log: the benchmark measures serving, not writing lines.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// One back office for the whole run, with one signed-in retailer per client thread.
class BenchServer {
  public:
    static constexpr int kRetailers = 16;

    BenchServer()
        : dir_(std::filesystem::temp_directory_path() /
               std::filesystem::path("bench-backoffice").concat(std::to_string(::getpid()))),
          nullLog_(&nullBuffer_) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        storage_ = std::make_unique<SqliteStorage>((dir_ / "bench.db").string(), clock_);
        const PasswordHasher hasher(PasswordHasher::minimum());
        storage_->addAgent("AG");
        for (int i = 0; i < kRetailers; ++i) {
            storage_->addRetailer({retailer(i), "AG", hasher.hash("pw"), 1000 + i});
        }
        BackOfficeSettings settings;
        settings.hashCost = PasswordHasher::minimum();
        backOffice_ = std::make_unique<BackOffice>(*storage_, clock_, settings, nullLog_);
        backOffice_->start();
        test::TestHttpClient client(backOffice_->port());
        for (int i = 0; i < kRetailers; ++i) {
            client.get(test::TestHttpClient::signInTarget("card16", retailer(i), "pw"));
        }
    }

    ~BenchServer() {
        backOffice_->stop();
        backOffice_.reset();
        storage_.reset();
        std::filesystem::remove_all(dir_);
    }

    static std::string retailer(int i) {
        std::string id = std::to_string(1000 + i);
        id.insert(id.begin(), 'R');
        return id;
    }
    unsigned short port() const { return backOffice_->port(); }

  private:
    std::filesystem::path dir_;
    SystemClock clock_;
    NullBuffer nullBuffer_;
    std::ostream nullLog_;
    std::unique_ptr<SqliteStorage> storage_;
    std::unique_ptr<BackOffice> backOffice_;
};

BenchServer& server() {
    static BenchServer instance;
    return instance;
}

// Each client thread holds one keep-alive connection and asks for its retailer's balance.
void BM_BalanceKeepAlive(benchmark::State& state) {
    const unsigned short port = server().port();
    const std::string target = test::TestHttpClient::balanceTarget(
        state.thread_index() % 2 == 0 ? "card16" : "football",
        BenchServer::retailer(state.thread_index() % BenchServer::kRetailers));
    test::TestHttpClient client(port);
    for (auto _ : state) {
        const auto response = client.get(target);
        if (response.status != 200 || response.body.find("BALANCE_POINTS") == std::string::npos) {
            state.SkipWithError("unexpected balance reply");
            break;
        }
        benchmark::DoNotOptimize(response.body.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BalanceKeepAlive)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
}  // namespace dd::backoffice

BENCHMARK_MAIN();
