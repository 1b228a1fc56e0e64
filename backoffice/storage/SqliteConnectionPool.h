#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// Lends SQLite connections to threads, one thread per connection at a time, opening another
// when all are lent; WAL lets the readers run side by side while writers queue on the busy
// timeout. The schema is the storage's business.
class SqliteConnectionPool {
  public:
    class Lease {
      public:
        Lease(SqliteConnectionPool& pool, std::unique_ptr<SqliteConnection> connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqliteConnection& operator*() const { return *connection_; }
        SqliteConnection* operator->() const { return connection_.get(); }

      private:
        SqliteConnectionPool& pool_;
        std::unique_ptr<SqliteConnection> connection_;
    };

    SqliteConnectionPool(std::string path, SqliteConnection::Mode firstOpenMode);

    Lease acquire();

  private:
    void giveBack(std::unique_ptr<SqliteConnection> connection);

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

}  // namespace dd::backoffice
