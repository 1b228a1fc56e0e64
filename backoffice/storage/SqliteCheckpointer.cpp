#include "backoffice/storage/SqliteCheckpointer.h"

#include <pthread.h>

#include <chrono>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// The log grows by a few thousand pages a second under a full load of sales; copied this often
// it stays a few megabytes.
constexpr auto kEvery = std::chrono::milliseconds(100);

}  // namespace

SqliteCheckpointer::SqliteCheckpointer(const std::string& path)
    : connection_(path, SqliteConnection::Mode::MustExist), thread_([this] { run(); }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SqliteCheckpointer::run() {
    pthread_setname_np(pthread_self(), "wal-checkpoint");
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, kEvery, [this] { return stopping_; })) {
        lock.unlock();
        try {
            connection_.exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StorageError&) {
            // A full or read-only disk: the log keeps what it has, and the next turn tries again.
        }
        lock.lock();
    }
}

}  // namespace dd::backoffice
