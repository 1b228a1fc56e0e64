#pragma once

#include "backoffice/storage/SqliteConnection.h"

namespace dd::backoffice {

// A write transaction taken at once (BEGIN IMMEDIATE), so that a balance read inside it cannot
// change before the ledger entry lands, or a read transaction that sees one snapshot across its
// statements without holding up writers; rolled back unless committed. What runs inside is the
// caller's.
class SqliteTransaction {
  public:
    enum class Kind { Write, Read };

    explicit SqliteTransaction(SqliteConnection& connection, Kind kind = Kind::Write);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

  private:
    SqliteConnection& connection_;
    bool open_ = true;
};

}  // namespace dd::backoffice
