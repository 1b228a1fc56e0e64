#pragma once

#include "backoffice/storage/SqlConnection.h"

namespace dd::backoffice {

// A transaction on one connection (see SqlConnection::TransactionKind), rolled back unless
// committed. What runs inside is the caller's.
class SqlTransaction {
  public:
    using Kind = SqlConnection::TransactionKind;

    explicit SqlTransaction(SqlConnection& connection, Kind kind = Kind::Write);
    // A write of these retailers' records only (SqlConnection::beginFor).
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
