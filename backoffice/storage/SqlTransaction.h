#pragma once

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// A transaction on one connection (see SqlConnection::TransactionKind), rolled back unless
// committed. What runs inside is the caller's.
class SqlTransaction {
  public:
    using Kind = SqlConnection::TransactionKind;

    // `changes`: what a write changes of what the read caches keep (SqlConnection::willChange).
    explicit SqlTransaction(SqlConnection& connection, Kind kind = Kind::Write,
                            Changes changes = Changes::everything());
    SqlTransaction(SqlConnection& connection, Changes changes)
        : SqlTransaction(connection, Kind::Write, std::move(changes)) {}
    // A write of these retailers' records only (SqlConnection::beginFor): their sales.
    SqlTransaction(SqlConnection& connection, std::span<const std::string_view> retailers);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void commit();

  private:
    SqlConnection& connection_;
    Kind kind_;
    bool open_ = true;
};

}  // namespace dd::backoffice
