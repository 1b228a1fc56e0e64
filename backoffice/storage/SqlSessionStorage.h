#pragma once

#include "backoffice/cache/ReadCache.h"
#include "backoffice/storage/SessionStorage.h"
#include "backoffice/storage/SqlConnectionPool.h"

namespace dd::backoffice {

// Sessions and failed sign-in counts in the SQL database, on the connections of the
// storage that owns the file (and has migrated it). Sessions are read from memory between
// commits when given a watch on them.
class SqlSessionStorage final : public SessionStorage {
  public:
    SqlSessionStorage(SqlConnectionPool& pool, const ChangeClock& changes, CommitWatch* commits);

    void openSession(const Session& session) override;
    std::optional<Session> findSession(std::string_view retailer) override;
    void touchSession(std::string_view retailer, std::string_view tokenHash, TimePoint at) override;
    void endSession(std::string_view retailer) override;

    bool countSignInAttempt(std::string_view retailer, std::string_view address, TimePoint at,
                            TimePoint forgetBefore,
                            const std::function<bool(const FailureCounts&)>& refuse) override;
    void takeBackSignInAttempt(std::string_view retailer, std::string_view address) override;
    void clearSignInFailures(std::string_view retailer, std::string_view address) override;

  private:
    // Runs `write` as a transaction of its own that changes only the retailer's session.
    template <class Write>
    void writeSession(std::string_view retailer, const Write& write);

    SqlConnectionPool& pool_;
    ReadCache<Session> sessions_;
};

}  // namespace dd::backoffice
