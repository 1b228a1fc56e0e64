#pragma once

#include <functional>
#include <memory>

#include "backoffice/cache/CommitWatch.h"
#include "backoffice/cache/ReadCache.h"
#include "backoffice/core/Clock.h"
#include "backoffice/storage/SqlAccountStorage.h"
#include "backoffice/storage/SqlConnectionPool.h"
#include "backoffice/storage/SqlDrawStorage.h"
#include "backoffice/storage/SqlSchema.h"
#include "backoffice/storage/SqlSessionStorage.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The storage over an SQL database, whichever one the connections reach: migrated when opened,
// safe to use from many threads through a pool of connections. Record times come from the
// clock it is given. Given a watch on the database's commits, what every poll reads (retailer,
// session, balance, draw state, recent results) is answered from memory until a commit, by
// whichever process, changes it: the storage's own writes tell `changes` what they change (the
// connections it is given report to it), the watch tells it of others'.
class SqlStorage : public Storage {
  public:
    enum class Records { CreateIfMissing, MustExist };
    using WatchOpener = std::function<std::unique_ptr<CommitWatch>()>;

    // Throws StorageError when the schema cannot be brought up to date, or has never been
    // created and `records` says it must exist. `notices` hears of an upgrade of the schema.
    SqlStorage(std::unique_ptr<SqlConnection> first, SqlConnectionPool::Opener open,
               const SqlSchema& schema, Records records, const Clock& clock,
               const SchemaNotices& notices = {}, const WatchOpener& watch = {},
               std::shared_ptr<ChangeClock> changes = nullptr);

    AddOutcome addAgent(const std::string& id) override;
    bool agentExists(std::string_view id) override;
    AddOutcome addRetailer(const NewRetailer& retailer) override;
    std::optional<Retailer> findRetailer(std::string_view id) override;
    std::int64_t retailerCount() override;
    bool setPasswordHash(std::string_view id, const std::string& passwordHash) override;
    bool setActive(std::string_view id, bool active) override;

    std::optional<std::int64_t> balance(std::string_view id) override;
    MoveOutcome apply(std::span<const Entry> entries) override;

    void recordSignIn(const SignIn& signIn) override;
    std::optional<SignIn> lastSignIn(std::string_view retailer, std::string_view address) override;

    DrawStorage& draws() override { return draws_; }
    AccountStorage& accounts() override { return accounts_; }
    SessionStorage& sessions() override { return sessions_; }
    StorageFaults& faults() override { return pool_.faults(); }

  private:
    std::int64_t nowSeconds() const;

    const Clock& clock_;
    const std::shared_ptr<ChangeClock> changes_;
    std::unique_ptr<CommitWatch> commits_;
    ReadCache<Retailer> retailers_;
    ReadCache<std::int64_t> balances_;
    SqlConnectionPool pool_;
    SqlDrawStorage draws_;
    SqlAccountStorage accounts_;
    SqlSessionStorage sessions_;
};

}  // namespace dd::backoffice
