#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "backoffice/storage/DrawStorage.h"
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {

// One writer that gathers the writes waiting for it into one transaction, committed (and made
// durable) once for the whole batch: many concurrent sales cost one sync instead of one each.
// Each write runs in a savepoint of its own, so one that fails leaves the others in; each
// caller returns only once its batch is durable, or with the reason it is not.
class GroupCommit {
  public:
    using Work = std::function<void(SqlConnection& connection)>;
    // Told of each batch once it is durable (or failed), on the writer thread.
    using CommitListener = DrawStorage::CommitListener;

    explicit GroupCommit(SqlConnectionPool& pool);
    // Finishes the writes already handed in.
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // Runs `work` inside the next batch; rethrows what it threw, or StorageError when the
    // batch could not be committed (nothing of it is then stored).
    void run(const Work& work);
    void onCommit(CommitListener listener);

  private:
    struct Pending {
        const Work* work = nullptr;
        std::exception_ptr failure;
        bool done = false;
    };

    void writeLoop();
    void writeBatch(std::deque<Pending*>& batch);

    SqlConnectionPool& pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Pending*> waiting_;
    bool stopping_ = false;
    CommitListener listener_;
    std::thread writer_;
};

}  // namespace dd::backoffice
