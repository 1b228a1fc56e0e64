/*
 * Measures how many balance requests per second one in-process back office serves over HTTP to 1,
 * 4 and 8 client threads. The server is built on first use, signing in its retailers, and then
 * shared by the runs that follow, so setup stays outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

#include "BenchBackOffice.h"
#include "TestHttpClient.h"
#include "backoffice/core/SystemClock.h"
#include "backoffice/storage/SqliteStorage.h"

namespace dd::backoffice {
namespace {

// One back office for the whole run, with one signed-in retailer per client thread.
class BenchServer {
  public:
    static constexpr int kRetailers = 16;

    BenchServer() : backOffice_("backoffice", clock_, kRetailers, retailer, 1000, {}) {}

    static std::string retailer(int i) {
        std::string id = std::to_string(1000 + i);
        id.insert(id.begin(), 'R');
        return id;
    }
    unsigned short port() const { return backOffice_.port(); }

  private:
    // Declared before `backOffice_`, which is constructed with a reference to it and must be
    // destroyed first.
    SystemClock clock_;
    BenchBackOffice backOffice_;
};

BenchServer& server() {
    // Threads arriving together wait here while one of them builds the server.
    static BenchServer instance;
    return instance;
}

// Each client thread holds one keep-alive connection and asks for its retailer's balance.
void BM_BalanceKeepAlive(benchmark::State& state) {
    const unsigned short port = server().port();
    // Even threads ask under card16, odd ones under football; thread 3 asks football for R1003.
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
// Rates use wall time, since a client thread spends much of each request waiting for the reply.
BENCHMARK(BM_BalanceKeepAlive)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

}  // namespace
}  // namespace dd::backoffice

BENCHMARK_MAIN();
