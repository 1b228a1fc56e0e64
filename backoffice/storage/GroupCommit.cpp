#include "backoffice/storage/GroupCommit.h"

#include <algorithm>

#include "backoffice/storage/SqlTransaction.h"

namespace dd::backoffice {
namespace {

// A batch's size is bounded so that its first caller does not wait behind an endless queue.
constexpr std::size_t kMaxBatch = 512;

}  // namespace

GroupCommit::GroupCommit(SqlConnectionPool& pool) : pool_(pool) {
    const std::size_t count = std::max<std::size_t>(1, pool_.acquire()->parallelWrites());
    for (std::size_t i = 0; i < count; ++i) {
        auto& writer = *writers_.emplace_back(std::make_unique<Writer>());
        writer.thread = std::thread([this, &writer] { writeLoop(writer); });
    }
}

GroupCommit::~GroupCommit() {
    for (auto& writer : writers_) {
        {
            std::lock_guard lock(writer->mutex);
            writer->stopping = true;
        }
        writer->wake.notify_one();
        writer->thread.join();
    }
}

void GroupCommit::run(std::string_view retailer, const Work& work) {
    Writer& writer = *writers_[std::hash<std::string_view>{}(retailer) % writers_.size()];
    Pending pending{retailer, &work, nullptr, false};
    std::unique_lock lock(writer.mutex);
    writer.waiting.push_back(&pending);
    writer.wake.notify_one();
    writer.finished.wait(lock, [&] { return pending.done; });
    if (pending.failure) std::rethrow_exception(pending.failure);
}

void GroupCommit::writeLoop(Writer& writer) {
    std::unique_lock lock(writer.mutex);
    for (;;) {
        writer.wake.wait(lock, [&] { return writer.stopping || !writer.waiting.empty(); });
        if (writer.waiting.empty()) return;
        std::deque<Pending*> batch;
        while (!writer.waiting.empty() && batch.size() < kMaxBatch) {
            batch.push_back(writer.waiting.front());
            writer.waiting.pop_front();
        }
        lock.unlock();
        writeBatch(batch);
        lock.lock();
        for (Pending* pending : batch) pending->done = true;
        writer.finished.notify_all();
    }
}

void GroupCommit::writeBatch(std::deque<Pending*>& batch) {
    try {
        std::vector<std::string_view> retailers;
        for (const Pending* pending : batch) retailers.push_back(pending->retailer);
        auto connection = pool_.acquire();
        SqlTransaction transaction(*connection, retailers);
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
