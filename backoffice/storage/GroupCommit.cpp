#include "backoffice/storage/GroupCommit.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>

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
        writer.answerer = std::thread([this, &writer] { answerLoop(writer); });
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
        {
            std::lock_guard lock(writer->answersMutex);
            writer->answersStopping = true;
        }
        writer->answersReady.notify_one();
        writer->answerer.join();
    }
}

void GroupCommit::run(std::string_view retailer, const Work& work) {
    Pending pending;
    pending.retailer = retailer;
    pending.work = &work;
    enqueue(pending);
}

void GroupCommit::run(std::string_view retailer, const SqlWrite& write) {
    Pending pending;
    pending.retailer = retailer;
    pending.write = &write;
    enqueue(pending);
}

void GroupCommit::enqueue(Pending& pending) {
    Writer& writer = *writers_[std::hash<std::string_view>{}(pending.retailer) % writers_.size()];
    std::future<void> answered = pending.answered.get_future();
    {
        std::lock_guard lock(writer.mutex);
        writer.waiting.push_back(&pending);
    }
    writer.wake.notify_one();
    answered.wait();
    if (pending.failure) std::rethrow_exception(pending.failure);
}

void GroupCommit::onCommit(CommitListener listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void GroupCommit::writeLoop(Writer& writer) {
    // Named, so that a profile or a thread listing shows where the commits' time goes.
    pthread_setname_np(pthread_self(), "group-commit");
    std::unique_lock lock(writer.mutex);
    for (;;) {
        writer.wake.wait(lock, [&] { return writer.stopping || !writer.waiting.empty(); });
        if (writer.waiting.empty()) break;
        std::vector<Pending*> batch;
        while (!writer.waiting.empty() && batch.size() < kMaxBatch) {
            batch.push_back(writer.waiting.front());
            writer.waiting.pop_front();
        }
        lock.unlock();
        Written written{{}, std::chrono::steady_clock::now(), nullptr};
        const bool committed = writeBatch(writer, batch);
        written.batch = std::move(batch);
        if (committed) written.log = writer.log;
        finish(writer, std::move(written));
        // While the answerer lets the callers go, and the next batch gathers.
        if (writer.connection) (**writer.connection).finishCommits();
        lock.lock();
    }
    lock.unlock();
    releaseConnection(writer);
}

GroupCommit::CommitListener GroupCommit::commitListener() {
    std::lock_guard lock(listenerMutex_);
    return listener_;
}

void GroupCommit::finish(Writer& writer, Written written) {
    {
        std::lock_guard lock(writer.answersMutex);
        writer.answers.push_back(std::move(written));
    }
    writer.answersReady.notify_one();
}

void GroupCommit::answerLoop(Writer& writer) {
    pthread_setname_np(pthread_self(), "commit-answers");
    std::unique_lock lock(writer.answersMutex);
    for (;;) {
        writer.answersReady.wait(lock,
                                 [&] { return writer.answersStopping || !writer.answers.empty(); });
        if (writer.answers.empty()) return;
        // Every batch committed so far: one sync of the log covers them all.
        std::deque<Written> written;
        written.swap(writer.answers);
        lock.unlock();
        makeDurable(writer, written);
        const CommitListener listener = commitListener();
        for (Written& each : written) {
            // Reported before the callers are let go, so none returns before its report.
            if (listener) {
                listener(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - each.started),
                         each.batch.size());
            }
            for (Pending* pending : each.batch) {
                // Moved out first: once answered, the caller may leave with its Pending.
                std::promise<void> answered = std::move(pending->answered);
                answered.set_value();
            }
        }
        lock.lock();
    }
}

void GroupCommit::makeDurable(Writer& writer, std::deque<Written>& written) {
    // A log whose sync failed may have lost frames of its commits, and the frames after them
    // are read back (after a crash) only behind those: no later sync of it makes a commit
    // durable, and the batches committed before the writer went back to syncing each commit
    // by itself fail as well. Otherwise one sync covers every batch committed before it.
    std::shared_ptr<LogSync> synced;
    for (Written& each : written) {
        if (!each.log) continue;
        if (!writer.logFailure && each.log != synced) {
            try {
                each.log->sync();
                synced = each.log;
            } catch (...) {
                writer.logFailure = std::current_exception();
                writer.logSyncFailed = true;
            }
        }
        if (!writer.logFailure) continue;
        // Written, and visible to readers, yet not known to be durable: its callers are told
        // it failed, as for a commit that failed, rather than that it is stored.
        for (Pending* pending : each.batch) {
            if (!pending->failure) pending->failure = writer.logFailure;
        }
    }
}

SqlConnection& GroupCommit::connectionOf(Writer& writer) {
    // After a failed sync of its log, each commit is synced by itself: one that fails is then
    // rolled back and leaves nothing behind.
    if (writer.log && writer.logSyncFailed) {
        writer.log.reset();
        (**writer.connection).syncCommitsWithin();
    }
    // A connection that lost its server is given back (and dropped) for a new one.
    if (writer.connection && !(**writer.connection).alive()) releaseConnection(writer);
    if (!writer.connection) {
        writer.connection.reset(new SqlConnectionPool::Lease(pool_.acquire()));
        (**writer.connection).holdCommitWork();
        if (!writer.logSyncFailed) writer.log = (**writer.connection).syncCommitsBehind();
    }
    return **writer.connection;
}

void GroupCommit::releaseConnection(Writer& writer) {
    if (writer.connection && writer.log) (**writer.connection).syncCommitsWithin();
    writer.log.reset();
    writer.connection.reset();
}

bool GroupCommit::writeBatch(Writer& writer, const std::vector<Pending*>& batch) {
    std::vector<Pending*> members = batch;
    // A write that fails (it throws; refusals are its answers, not failures) is taken out and
    // the batch written again without it; a second failure is the database's, not one
    // write's, and fails the batch. This costs nothing while every write succeeds, where a
    // savepoint per write would cost two statements each.
    for (bool retried = false;;) {
        const SqlConnection::FlightOutcome outcome = attempt(writer, members);
        if (!outcome.error) return true;
        if (outcome.failed == members.size() || retried) {
            for (Pending* pending : members) pending->failure = outcome.error;
            return false;
        }
        members[outcome.failed]->failure = outcome.error;
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(outcome.failed));
        if (members.empty()) return false;
        retried = true;
    }
}

SqlConnection::FlightOutcome GroupCommit::attempt(Writer& writer,
                                                  const std::vector<Pending*>& members) {
    std::size_t failed = members.size();
    try {
        std::vector<std::string_view> retailers;
        for (const Pending* pending : members) retailers.push_back(pending->retailer);
        SqlConnection& connection = connectionOf(writer);
        std::vector<const SqlWrite*> writes;
        for (const Pending* pending : members) {
            if (pending->write != nullptr) writes.push_back(pending->write);
        }
        if (writes.size() == members.size()) {
            if (auto flown = connection.writeInOneFlight(retailers, writes)) {
                return *flown;
            }
        }
        SqlTransaction transaction(connection, retailers);
        for (std::size_t i = 0; i < members.size(); ++i) {
            failed = i;
            if (const Work* work = members[i]->work) {
                (*work)(connection);
                continue;
            }
            const SqlWrite& write = *members[i]->write;
            auto statement = connection.prepare(write.sql);
            write.bind(statement);
            write.answer(statement.step() ? &statement : nullptr);
        }
        failed = members.size();
        transaction.commit();
        return {members.size(), nullptr};
    } catch (...) {
        return {failed, std::current_exception()};
    }
}

}  // namespace dd::backoffice
