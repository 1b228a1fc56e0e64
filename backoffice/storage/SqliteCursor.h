/*
 * Puts an SQLite statement handle behind the SqlCursor interface, neither preparing nor finalizing
 * it.
 */
#pragma once

#include "backoffice/storage/SqlStatement.h"

struct sqlite3_stmt;

namespace dd::backoffice {

// A statement prepared on an SQLite connection, which owns it.
class SqliteCursor final : public SqlCursor {
  public:
    explicit SqliteCursor(sqlite3_stmt* statement) : statement_(statement) {}

    // Parameters count from 1, columns from 0.
    void bind(int index, std::string_view text) override;
    void bind(int index, std::int64_t value) override;
    void bindNull(int index) override;
    bool step() override;
    std::int64_t int64(int column) const override;
    std::string text(int column) const override;
    bool isNull(int column) const override;
    void reset() override;

    sqlite3_stmt* statement() const { return statement_; }

  private:
    // Finalized by SqliteConnection's destructor before it closes the database, so no cursor may
    // be used after its connection is gone.
    sqlite3_stmt* statement_;
};

}  // namespace dd::backoffice
