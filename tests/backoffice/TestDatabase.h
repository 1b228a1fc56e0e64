#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backoffice/core/Clock.h"
#include "backoffice/storage/SqlSchema.h"
#include "backoffice/storage/Storage.h"
#include "support/TempFolder.h"

namespace dd::backoffice::test {

// The database a back-office test runs on: a fresh SQLite file in the test's scratch folder,
// or, when DRAWDESK_TEST_PG names a PostgreSQL database (the throwaway cluster the test
// command starts), a fresh schema of its own there, dropped at the end. The same suites thus
// run on both storages.
class TestDatabase {
  public:
    explicit TestDatabase(const dd::test::TempFolder& dir);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // What --db takes for it.
    const std::string& db() const { return db_; }
    bool postgres() const { return !schema_.empty(); }
    std::unique_ptr<Storage> open(const Clock& clock, const SchemaNotices& notices = {}) const;
    // One number read behind the storage's back; -1 when the query fails.
    std::int64_t number(const std::string& sql) const;
    // Runs SQL behind the storage's back, as an operator could; false when it is refused.
    bool execute(const std::string& sql) const;
    // Records a number of the test's choosing as issued to the retailer for the game, as the
    // back office recorded every number before numbers carried their own check: a save judges
    // such a number by its row. False when the number is recorded already. The values are
    // written into the SQL: test values only.
    // Brings a fresh database to the given schema version only, as a build of that version
    // would have left it; opening the storage then runs the later steps.
    void migrateThrough(std::int64_t version) const;
    bool recordTicketNumber(const std::string& game, const std::string& retailer,
                            const std::string& number) const;

  private:
    std::string server_;
    std::string schema_;
    std::string db_;
};

}  // namespace dd::backoffice::test
