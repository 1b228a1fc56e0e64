#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace dd::backoffice {

// One use of a prepared statement that its connection keeps cached: binds values, steps rows,
// and resets the statement when the use ends so that no read stays open. Owning the prepared
// statement is the connection's job.
class SqliteStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as in SQL.
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bind(int index, std::int64_t value);
    SqliteStatement& bindNull(int index);

    // True while a row is available; throws StorageError on failure (constraints included).
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();

    std::int64_t int64(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3_stmt* statement_;
};

}  // namespace dd::backoffice
