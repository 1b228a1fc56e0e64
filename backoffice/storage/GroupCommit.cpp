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
        writer.answerer = std::thread([&writer] { answerLoop(writer); });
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
        if (writer.waiting.empty()) return;
        std::vector<Pending*> batch;
        while (!writer.waiting.empty() && batch.size() < kMaxBatch) {
            batch.push_back(writer.waiting.front());
            writer.waiting.pop_front();
        }
        lock.unlock();
        const auto started = std::chrono::steady_clock::now();
        writeBatch(writer, batch);
        // Reported before the callers are let go, so none returns before its report.
        if (const CommitListener listener = commitListener()) {
            listener(std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started),
                     batch.size());
        }
        finish(writer, std::move(batch));
        // While the answerer lets the callers go, and the next batch gathers.
        if (writer.connection) (**writer.connection).finishCommits();
        lock.lock();
    }
}

GroupCommit::CommitListener GroupCommit::commitListener() {
    std::lock_guard lock(listenerMutex_);
    return listener_;
}

void GroupCommit::finish(Writer& writer, std::vector<Pending*> batch) {
    {
        std::lock_guard lock(writer.answersMutex);
        writer.answers.push_back(std::move(batch));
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
        const std::vector<Pending*> batch = std::move(writer.answers.front());
        writer.answers.pop_front();
        lock.unlock();
        for (Pending* pending : batch) {
            // Moved out first: once answered, the caller may leave with its Pending.
            std::promise<void> answered = std::move(pending->answered);
            answered.set_value();
        }
        lock.lock();
    }
}

SqlConnection& GroupCommit::connectionOf(Writer& writer) {
    // A connection that lost its server is given back (and dropped) for a new one.
    if (writer.connection && !(**writer.connection).alive()) writer.connection.reset();
    if (!writer.connection) {
        writer.connection.reset(new SqlConnectionPool::Lease(pool_.acquire()));
        (**writer.connection).holdCommitWork();
    }
    return **writer.connection;
}

void GroupCommit::writeBatch(Writer& writer, const std::vector<Pending*>& batch) {
    std::vector<Pending*> members = batch;
    // A write that fails (it throws; refusals are its answers, not failures) is taken out and
    // the batch written again without it; a second failure is the database's, not one
    // write's, and fails the batch. This costs nothing while every write succeeds, where a
    // savepoint per write would cost two statements each.
    for (bool retried = false;;) {
        const SqlConnection::FlightOutcome outcome = attempt(writer, members);
        if (!outcome.error) return;
        if (outcome.failed == members.size() || retried) {
            for (Pending* pending : members) pending->failure = outcome.error;
            return;
        }
        members[outcome.failed]->failure = outcome.error;
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(outcome.failed));
        if (members.empty()) return;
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
