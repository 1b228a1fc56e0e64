#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// Lends connections to threads, one thread per connection at a time, opening another when all
// are lent and dropping one that lost its server. The schema is the storage's business.
class SqlConnectionPool {
  public:
    using Opener = std::function<std::unique_ptr<SqlConnection>()>;

    class Lease {
      public:
        Lease(SqlConnectionPool& pool, std::unique_ptr<SqlConnection> connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        SqlConnection& operator*() const { return *connection_; }
        SqlConnection* operator->() const { return connection_.get(); }

      private:
        SqlConnectionPool& pool_;
        std::unique_ptr<SqlConnection> connection_;
    };

    // `first` is lent first; `open` makes the others.
    SqlConnectionPool(std::unique_ptr<SqlConnection> first, Opener open);

    Lease acquire();
    // Told of every write a lent connection commits.
    StorageFaults& faults() { return faults_; }

  private:
    void giveBack(std::unique_ptr<SqlConnection> connection);

    Opener open_;
    StorageFaults faults_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace dd::backoffice
