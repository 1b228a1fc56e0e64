#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SqlProbe.h"
#include "backoffice/storage/GroupCommit.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/StorageError.h"
#include "support/TempFolder.h"

namespace dd::backoffice {
namespace {

// A log whose every sync waits for the test to let it finish, and fails when told to.
class HeldLogSync final : public LogSync {
  public:
    void sync() override {
        std::unique_lock lock(mutex_);
        ++started_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return finished_ < released_; });
        ++finished_;
        if (failNext_) {
            failNext_ = false;
            throw StorageError("cannot sync the log: input/output error");
        }
    }
    void waitStarted(int count) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(
            changed_.wait_for(lock, std::chrono::seconds(30), [&] { return started_ >= count; }));
    }
    void release(bool fail = false) {
        std::lock_guard lock(mutex_);
        ++released_;
        failNext_ = fail;
        changed_.notify_all();
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    int finished_ = 0;
    int released_ = 0;
    bool failNext_ = false;
};

// A SQLite connection whose commits are made durable by a HeldLogSync, and that counts what
// the writer does with it.
class SyncBehindConnection final : public SqlConnection {
  public:
    struct Counts {
        std::atomic<int> commits{0};
        // Each batch's commit work is finished once the batch is handed to be answered.
        std::atomic<int> finished{0};
        std::atomic<int> syncedWithin{0};
    };

    SyncBehindConnection(const std::string& path, std::shared_ptr<HeldLogSync> log, Counts& counts)
        : inner_(path, SqliteConnection::Mode::CreateIfMissing),
          log_(std::move(log)),
          counts_(counts) {}

    void exec(const char* sql) override { inner_.exec(sql); }
    SqlStatement prepare(std::string_view sql) override { return inner_.prepare(sql); }
    void begin(TransactionKind kind) override { inner_.begin(kind); }
    void end(bool commit) override {
        inner_.end(commit);
        if (commit) ++counts_.commits;
    }
    void finishCommits() override { ++counts_.finished; }
    std::shared_ptr<LogSync> syncCommitsBehind() override { return log_; }
    void syncCommitsWithin() override { ++counts_.syncedWithin; }

  private:
    SqliteConnection inner_;
    std::shared_ptr<HeldLogSync> log_;
    Counts& counts_;
};

void waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done());
}

class GroupCommitSyncTest : public ::testing::Test {
  protected:
    GroupCommitSyncTest() {
        auto first = std::make_unique<SyncBehindConnection>(path, log, counts);
        first->exec("CREATE TABLE writes (id INTEGER PRIMARY KEY)");
        pool = std::make_unique<SqlConnectionPool>(std::move(first), [this] {
            return std::make_unique<SyncBehindConnection>(path, log, counts);
        });
        commits = std::make_unique<GroupCommit>(*pool);
    }

    // Writes `id` through the batch writer: true once told it is stored, false when told not.
    bool write(int id) {
        try {
            commits->run("R1", [id](SqlConnection& connection) {
                auto insert = connection.prepare("INSERT INTO writes (id) VALUES (?1)");
                insert.bind(1, std::int64_t{id});
                insert.run();
            });
            return true;
        } catch (const StorageError&) {
            return false;
        }
    }
    std::int64_t stored() { return test::sqlNumber(path, "SELECT COUNT(*) FROM writes"); }
    // Every write so far committed and its batch handed to the answerer.
    void waitCommitted(std::int64_t writes) {
        waitUntil([&] { return stored() == writes && counts.finished == counts.commits; });
    }

    dd::test::TempFolder dir;
    const std::string path = dir.file("sync.db");
    std::shared_ptr<HeldLogSync> log = std::make_shared<HeldLogSync>();
    SyncBehindConnection::Counts counts;
    std::unique_ptr<SqlConnectionPool> pool;
    std::unique_ptr<GroupCommit> commits;
};

// No caller returns before a sync that began after its commit has finished; the batches
// committed while one sync runs share the next; each batch is reported before its callers go.
TEST_F(GroupCommitSyncTest, CallersReturnOnlyAfterASyncBehindTheirCommit) {
    std::array<std::atomic<bool>, 4> returned{};
    std::atomic<int> reported{0};
    std::atomic<bool> reportedBeforeCallers{true};
    commits->onCommit([&](std::chrono::microseconds, std::size_t writes) {
        int gone = 0;
        for (const auto& each : returned) gone += each ? 1 : 0;
        if (gone > reported) reportedBeforeCallers = false;
        reported += static_cast<int>(writes);
    });
    std::vector<std::thread> callers;
    const auto call = [&](int id) {
        callers.emplace_back([&, id] {
            EXPECT_TRUE(write(id));
            returned[static_cast<std::size_t>(id)] = true;
        });
    };
    call(0);
    log->waitStarted(1);
    EXPECT_FALSE(returned[0]) << "answered before its sync finished";
    EXPECT_EQ(reported, 0);
    for (int id = 1; id < 4; ++id) call(id);
    waitCommitted(4);
    log->release();
    waitUntil([&] { return returned[0].load(); });
    log->waitStarted(2);
    for (int id = 1; id < 4; ++id) EXPECT_FALSE(returned[static_cast<std::size_t>(id)]) << id;
    log->release();
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(log->started(), 2) << "the batches committed during the first sync share one";
    EXPECT_EQ(reported, 4);
    EXPECT_TRUE(reportedBeforeCallers);
}

// A failed sync fails the batches it covered and those committed behind it before the writer
// went back to syncing each commit by itself; from then on writes are stored without a sync
// behind them. What failed is in the log and visible, yet its callers were told it failed.
TEST_F(GroupCommitSyncTest, AFailedSyncFailsItsBatchesAndLaterCommitsSyncThemselves) {
    std::vector<std::thread> callers;
    std::array<std::atomic<int>, 2> told{-1, -1};
    callers.emplace_back([&] { told[0] = write(0) ? 1 : 0; });
    log->waitStarted(1);
    callers.emplace_back([&] { told[1] = write(1) ? 1 : 0; });
    waitCommitted(2);
    log->release(/*fail=*/true);
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(told[0], 0) << "told stored although its sync failed";
    EXPECT_EQ(told[1], 0) << "told stored behind a log that lost its sync";
    EXPECT_EQ(stored(), 2);
    for (int id = 2; id < 5; ++id) EXPECT_TRUE(write(id)) << id;
    EXPECT_EQ(log->started(), 1);
    EXPECT_EQ(counts.syncedWithin, 1);
    EXPECT_EQ(stored(), 5);
}

std::int64_t synchronousOf(SqlConnection& connection) {
    auto pragma = connection.prepare("PRAGMA synchronous");
    EXPECT_TRUE(pragma.step());
    return pragma.int64(0);
}

// On SQLite only the batch writer's connection leaves its log's sync to the answerer
// (synchronous=NORMAL, 1); the pool's others, and the writer's once given back, sync their
// commits themselves (FULL, 2).
TEST(GroupCommitSqliteSyncTest, OnlyTheWritersConnectionSyncsBehindItsCommits) {
    dd::test::TempFolder dir;
    const std::string path = dir.file("modes.db");
    auto first = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::CreateIfMissing);
    first->exec("CREATE TABLE writes (id INTEGER PRIMARY KEY)");
    SqlConnectionPool pool(std::move(first), [&] {
        return std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::MustExist);
    });
    {
        GroupCommit commits(pool);
        std::int64_t writers = 0;
        commits.run("R1", [&](SqlConnection& connection) {
            writers = synchronousOf(connection);
            connection.prepare("INSERT INTO writes (id) VALUES (1)").run();
        });
        EXPECT_EQ(writers, 1);
        EXPECT_EQ(synchronousOf(*pool.acquire()), 2);
    }
    EXPECT_EQ(test::sqlNumber(path, "SELECT COUNT(*) FROM writes"), 1);
    const auto a = pool.acquire();
    const auto b = pool.acquire();
    EXPECT_EQ(synchronousOf(*a), 2);
    EXPECT_EQ(synchronousOf(*b), 2);
}

}  // namespace
}  // namespace dd::backoffice
