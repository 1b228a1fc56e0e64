#pragma once

#include <string>

#include "backoffice/core/Clock.h"
#include "backoffice/storage/SqliteAccountStorage.h"
#include "backoffice/storage/SqliteConnection.h"
#include "backoffice/storage/SqliteConnectionPool.h"
#include "backoffice/storage/SqliteDrawStorage.h"
#include "backoffice/storage/Storage.h"

namespace dd::backoffice {

// The embedded storage: one SQLite file, migrated when opened, safe to use from many threads
// through a pool of connections. Record times come from the clock it is given.
class SqliteStorage final : public Storage {
  public:
    // Throws StorageError when the file cannot be opened or its schema is newer than known.
    SqliteStorage(const std::string& path, const Clock& clock,
                  SqliteConnection::Mode mode = SqliteConnection::Mode::CreateIfMissing);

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

  private:
    std::int64_t nowSeconds() const;

    const Clock& clock_;
    SqliteConnectionPool pool_;
    SqliteDrawStorage draws_;
    SqliteAccountStorage accounts_;
};

}  // namespace dd::backoffice
