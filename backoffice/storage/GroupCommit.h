#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "backoffice/storage/DrawStorage.h"
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {

// Writers that gather the writes waiting for them into one transaction, committed (and made
// durable) once for the whole batch: many concurrent sales cost one sync instead of one each.
// A write that fails is taken out and the others written without it (one such retry; a
// second failure fails the batch, the database being at fault rather than one write); each
// caller returns only once its batch is durable, or with the reason it is not. Where the
// connection's commits can be made durable after they return (SqlConnection::syncCommitsBehind),
// the writer goes on to the next batch while another thread syncs the log once for every batch
// committed by then: a batch is visible to readers from its commit, up to one sync before its
// callers are answered, and one whose sync failed is answered StorageError. A write names
// the one retailer whose records it touches; a retailer's writes always go to the same writer,
// so writers share no retailer, and where the database lets several writes commit at once
// (SqlConnection::parallelWrites) the writers' batches do.
class GroupCommit {
  public:
    using Work = std::function<void(SqlConnection& connection)>;
    // Told of each batch once it is durable (or failed), before its callers are let go, on a
    // thread of the writer's.
    using CommitListener = DrawStorage::CommitListener;

    explicit GroupCommit(SqlConnectionPool& pool);
    // Finishes the writes already handed in.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs `work`, which writes only `retailer`'s records, inside the next batch; rethrows what
    // it threw, or StorageError when the batch could not be committed (nothing of it is then
    // stored).
    void run(std::string_view retailer, const Work& work);
    // As run(), for a write that is one statement: where the connection takes statements ahead
    // of their answers (SqlConnection::writeInOneFlight), a batch of such writes travels to the
    // database in one flight with its commit.
    void run(std::string_view retailer, const SqlWrite& write);
    void onCommit(CommitListener listener);

  private:
    struct Pending {
        std::string_view retailer;
        // One of the two.
        const Work* work = nullptr;
        const SqlWrite* write = nullptr;
        std::exception_ptr failure;
        // Kept when the batch is answered, so that the caller may leave (taking its Pending
        // with it) while its answer is still being given.
        std::promise<void> answered;
    };

    // A batch written, whose callers are to be let go once it is durable.
    struct Written {
        std::vector<Pending*> batch;
        std::chrono::steady_clock::time_point started;
        // What makes it durable where its commit returned before it was; null where the commit
        // was durable itself, or failed.
        std::shared_ptr<LogSync> log;
    };

    struct Writer {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Pending*> waiting;
        bool stopping = false;
        // Kept from batch to batch, so that its page cache and prepared statements stay warm;
        // on the writer thread only, as is `log`, what syncs its commits behind them.
        std::unique_ptr<SqlConnectionPool::Lease> connection;
        std::shared_ptr<LogSync> log;
        // Set by the answerer when a sync of the log failed: the writer's commits are synced
        // by themselves from then on, so that a failed one is rolled back, not left stored.
        std::atomic<bool> logSyncFailed{false};
        // Why it failed; on the answerer thread only.
        std::exception_ptr logFailure;
        std::thread thread;
        // Batches whose callers are to be let go. Syncing the log and waking the callers (a few
        // microseconds each, in the kernel) is done by another thread while the writer writes
        // the next batch; one sync covers every batch waiting for it.
        std::mutex answersMutex;
        std::condition_variable answersReady;
        std::deque<Written> answers;
        bool answersStopping = false;
        std::thread answerer;
    };

    void enqueue(Pending& pending);
    void writeLoop(Writer& writer);
    void answerLoop(Writer& writer);
    // Syncs the logs the batches' commits are durable by; a batch whose sync failed is failed.
    static void makeDurable(Writer& writer, std::deque<Written>& written);
    // False when nothing of the batch was committed.
    bool writeBatch(Writer& writer, const std::vector<Pending*>& batch);
    SqlConnection::FlightOutcome attempt(Writer& writer, const std::vector<Pending*>& members);
    SqlConnection& connectionOf(Writer& writer);
    // Gives the writer's connection back with its commits synced by themselves again.
    static void releaseConnection(Writer& writer);
    // Hands the batch to the answerer, which lets its callers go once it is durable.
    static void finish(Writer& writer, Written written);
    CommitListener commitListener();

    SqlConnectionPool& pool_;
    std::vector<std::unique_ptr<Writer>> writers_;
    // Set by onCommit(); read by every writer.
    std::mutex listenerMutex_;
    CommitListener listener_;
};

}  // namespace dd::backoffice
