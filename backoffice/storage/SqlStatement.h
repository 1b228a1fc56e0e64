#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dd::backoffice {

// A statement its connection has prepared and keeps: one database's way of binding values,
// stepping rows and reading columns. Parameters and columns count as in SqlStatement.
class SqlCursor {
  public:
    virtual ~SqlCursor() = default;

    virtual void bind(int index, std::string_view text) = 0;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    virtual std::int64_t int64(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual bool isNull(int column) const = 0;
    // Ends the use: results and bound values go, the prepared statement stays.
    virtual void reset() = 0;
};

// One use of a prepared statement that its connection keeps cached: binds values, steps rows,
// and resets the statement when the use ends so that no read stays open. Owning the prepared
// statement is the connection's job.
class SqlStatement {
  public:
    explicit SqlStatement(SqlCursor& cursor) : cursor_(cursor) {}
    ~SqlStatement() { cursor_.reset(); }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Parameters count from 1, as in SQL.
    SqlStatement& bind(int index, std::string_view text) {
        cursor_.bind(index, text);
        return *this;
    }
    SqlStatement& bind(int index, std::int64_t value) {
        cursor_.bind(index, value);
        return *this;
    }
    SqlStatement& bindNull(int index) {
        cursor_.bindNull(index);
        return *this;
    }

    // True while a row is available; throws StorageError on failure (constraints included).
    bool step() { return cursor_.step(); }
    // Steps to the end, for statements that return no rows.
    void run() {
        while (step()) {
        }
    }

    // Columns count from 0.
    std::int64_t int64(int column) const { return cursor_.int64(column); }
    std::string text(int column) const { return cursor_.text(column); }
    bool isNull(int column) const { return cursor_.isNull(column); }

  private:
    SqlCursor& cursor_;
};

}  // namespace dd::backoffice
