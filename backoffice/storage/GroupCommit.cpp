#include "backoffice/storage/GroupCommit.h"

#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {
namespace {

// A batch's size is bounded so that its first caller does not wait behind an endless queue.
constexpr std::size_t kMaxBatch = 512;

}  // namespace

GroupCommit::GroupCommit(SqlConnectionPool& pool) : pool_(pool), writer_([this] { writeLoop(); }) {}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void GroupCommit::run(const Work& work) {
    Pending pending{&work, nullptr, false};
    std::unique_lock lock(mutex_);
    waiting_.push_back(&pending);
    wake_.notify_one();
    finished_.wait(lock, [&] { return pending.done; });
    if (pending.failure) std::rethrow_exception(pending.failure);
}

void GroupCommit::onCommit(CommitListener listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void GroupCommit::writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        std::deque<Pending*> batch;
        while (!waiting_.empty() && batch.size() < kMaxBatch) {
            batch.push_back(waiting_.front());
            waiting_.pop_front();
        }
        const CommitListener listener = listener_;
        lock.unlock();
        const auto started = std::chrono::steady_clock::now();
        writeBatch(batch);
        if (listener) {
            listener(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started),
                     batch.size());
        }
        lock.lock();
        for (Pending* pending : batch) pending->done = true;
        finished_.notify_all();
    }
}

void GroupCommit::writeBatch(std::deque<Pending*>& batch) {
    try {
        auto connection = pool_.acquire();
        SqlTransaction transaction(*connection);
        for (Pending* pending : batch) {
            connection->exec("SAVEPOINT batch_write");
            try {
                (*pending->work)(*connection);
                connection->exec("RELEASE batch_write");
            } catch (...) {
                pending->failure = std::current_exception();
                connection->exec("ROLLBACK TO batch_write");
                connection->exec("RELEASE batch_write");
            }
        }
        transaction.commit();
    } catch (...) {
        const auto failure = std::current_exception();
        for (Pending* pending : batch) pending->failure = failure;
    }
}

}  // namespace dd::backoffice
