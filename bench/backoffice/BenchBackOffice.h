#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "TestHttpClient.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/PasswordHasher.h"
#include "backoffice/storage/OpenStorage.h"

namespace dd::backoffice {

// One back office for a benchmark run: a file database with durable commits (as served), or
// the database DRAWDESK_BENCH_DB names, an agent "AG" with retailers whose password is "pw",
// all signed in on the Card-16 role so their calls pass the session check, and an access log
// that is thrown away (the benchmarks measure serving, not writing lines). The clock is the
// caller's.
class BenchBackOffice {
  public:
    BenchBackOffice(const std::string& name, Clock& clock, int retailers,
                    const std::function<std::string(int)>& retailerId, std::int64_t balance,
                    BackOfficeSettings settings)
        : dir_(std::filesystem::temp_directory_path() /
               std::filesystem::path("bench-" + name + "-").concat(std::to_string(::getpid()))),
          discard_(&buffer_) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // DRAWDESK_BENCH_DB names another database (a PostgreSQL URI whose schema is empty).
        const char* db = std::getenv("DRAWDESK_BENCH_DB");
        storage_ = openStorage(
            db != nullptr && *db != '\0' ? std::string(db) : (dir_ / "bench.db").string(), clock);
        const PasswordHasher hasher(PasswordHasher::minimum());
        storage_->addAgent("AG");
        for (int i = 0; i < retailers; ++i) {
            storage_->addRetailer({retailerId(i), "AG", hasher.hash("pw"), balance});
        }
        settings.hashCost = PasswordHasher::minimum();
        // The measuring clients are not the one that signs in, and carry no cookie.
        settings.sessions.addressBinding = true;
        backOffice_ = std::make_unique<BackOffice>(*storage_, clock, settings, discard_);
        backOffice_->start();
        test::TestHttpClient client(backOffice_->port());
        for (int i = 0; i < retailers; ++i) {
            client.get(test::TestHttpClient::signInTarget("card16", retailerId(i), "pw", "bench"));
        }
    }
    BenchBackOffice(const BenchBackOffice&) = delete;
    BenchBackOffice& operator=(const BenchBackOffice&) = delete;
    ~BenchBackOffice() {
        backOffice_->stop();
        backOffice_.reset();
        storage_.reset();
        std::filesystem::remove_all(dir_);
    }

    unsigned short port() const { return backOffice_->port(); }

  private:
    class DiscardBuffer : public std::streambuf {
      protected:
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    };

    std::filesystem::path dir_;
    DiscardBuffer buffer_;
    std::ostream discard_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<BackOffice> backOffice_;
};

}  // namespace dd::backoffice
