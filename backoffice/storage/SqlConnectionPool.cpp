/*
 * Lends database connections to threads through a lease that hands its connection back when it is
 * destroyed. The mutex guards the idle list alone, so that checking or opening a connection holds
 * up no other thread. The last one returned is lent first.
 */
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {
namespace {

// Idle connections kept beyond this are closed; more threads than this rarely wait on the
// database.
constexpr std::size_t kMaxIdle = 16;

}  // namespace

SqlConnectionPool::Lease::Lease(SqlConnectionPool& pool, std::unique_ptr<SqlConnection> connection)
    : pool_(pool), connection_(std::move(connection)) {}

SqlConnectionPool::Lease::~Lease() {
    pool_.giveBack(std::move(connection_));
}

SqlConnectionPool::SqlConnectionPool(std::unique_ptr<SqlConnection> first, Opener open)
    : open_(std::move(open)) {
    first->reportCommitsTo(&faults_);
    idle_.push_back(std::move(first));
}

SqlConnectionPool::Lease SqlConnectionPool::acquire() {
    for (;;) {
        std::unique_ptr<SqlConnection> connection;
        {
            std::lock_guard lock(mutex_);
            if (idle_.empty()) break;
            connection = std::move(idle_.back());
            idle_.pop_back();
        }
        // One found dead is closed as it leaves scope, and the next idle one is tried.
        if (connection->alive()) return Lease(*this, std::move(connection));
    }
    auto opened = open_();
    opened->reportCommitsTo(&faults_);
    return Lease(*this, std::move(opened));
}

void SqlConnectionPool::giveBack(std::unique_ptr<SqlConnection> connection) {
    // A lost connection is closed here, so that the idle list only gets usable ones.
    if (!connection || !connection->usable()) return;
    std::lock_guard lock(mutex_);
    if (idle_.size() < kMaxIdle) idle_.push_back(std::move(connection));
}

}  // namespace dd::backoffice
