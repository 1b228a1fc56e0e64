#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// Copies the write-ahead log of an SQLite file back into the file on a thread of its own, a
// few times a second, so that the writers' commits never do it: a checkpoint writes and syncs
// the file, which costs a commit that happens to run it many times its own time. Passive: it
// never waits for a reader or a writer. Under a steady stream of commits it stays one behind, so
// the commit that finds the log long copies the last few pages itself (SqliteConnection).
class SqliteCheckpointer {
  public:
    explicit SqliteCheckpointer(const std::string& path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

  private:
    void run();

    SqliteConnection connection_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace dd::backoffice
