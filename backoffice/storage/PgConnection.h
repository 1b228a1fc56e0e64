#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backoffice/storage/SqlConnection.h"

struct pg_conn;
struct pg_result;

namespace dd::backoffice {

class PgConnection;

// A statement prepared on a PostgreSQL connection, on its first use, with the types of the
// values bound then (64-bit integers and text).
class PgCursor final : public SqlCursor {
  public:
    PgCursor(PgConnection& connection, std::string name, std::string sql);
    ~PgCursor() override;

    void bind(int index, std::string_view text) override;
    void bind(int index, std::int64_t value) override;
    void bindNull(int index) override;
    bool step() override;
    std::int64_t int64(int column) const override;
    std::string text(int column) const override;
    bool isNull(int column) const override;
    void reset() override;

  private:
    struct Value {
        std::optional<std::string> text;
        unsigned type = 0;
    };
    Value& slot(int index);

    PgConnection& connection_;
    std::string name_;
    std::string sql_;
    bool prepared_ = false;
    std::vector<Value> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
};

// One PostgreSQL connection (libpq) with a cache of its prepared statements. The storage's
// ?N parameters become $N. A write transaction also takes a lock that every back office on
// the database shares, so that writers go one at a time as they do on the embedded database:
// what a write reads cannot change before what it writes lands.
class PgConnection final : public SqlConnection {
  public:
    // Throws StorageError naming the database (never its password) and the reason.
    explicit PgConnection(const std::string& uri);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    void exec(const char* sql) override;
    SqlStatement prepare(std::string_view sql) override;
    void begin(TransactionKind kind) override;
    bool usable() const override;
    // An idle connection has nothing to read: anything there is the server's goodbye.
    bool alive() override;

    // Throws StorageError unless the result is a success; takes the result either way.
    pg_result* check(pg_result* result, const char* what);
    pg_conn* handle() const { return conn_; }

    // The URI with any password blanked, for messages.
    static std::string redacted(const std::string& uri);
    static bool isUri(std::string_view db);

  private:
    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<PgCursor>> statements_;
};

}  // namespace dd::backoffice
