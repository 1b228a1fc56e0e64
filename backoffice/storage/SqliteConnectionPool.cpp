#include "backoffice/storage/SqliteConnectionPool.h"

namespace dd::backoffice {
namespace {

// Idle connections kept beyond this are closed; more threads than this rarely wait on SQLite.
constexpr std::size_t kMaxIdle = 16;

}  // namespace

SqliteConnectionPool::Lease::Lease(SqliteConnectionPool& pool,
                                   std::unique_ptr<SqliteConnection> connection)
    : pool_(pool), connection_(std::move(connection)) {}

SqliteConnectionPool::Lease::~Lease() {
    pool_.giveBack(std::move(connection_));
}

SqliteConnectionPool::SqliteConnectionPool(std::string path, SqliteConnection::Mode firstOpenMode)
    : path_(std::move(path)) {
    idle_.push_back(std::make_unique<SqliteConnection>(path_, firstOpenMode));
}

SqliteConnectionPool::Lease SqliteConnectionPool::acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    // The file exists by now: the first connection created it.
    return Lease(*this,
                 std::make_unique<SqliteConnection>(path_, SqliteConnection::Mode::MustExist));
}

void SqliteConnectionPool::giveBack(std::unique_ptr<SqliteConnection> connection) {
    if (!connection) return;
    std::lock_guard lock(mutex_);
    if (idle_.size() < kMaxIdle) idle_.push_back(std::move(connection));
}

}  // namespace dd::backoffice
