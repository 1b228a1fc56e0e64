#pragma once

#include <atomic>
#include <cstdint>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/core/TextKeyedMap.h"
#include "backoffice/storage/PgOwnSessions.h"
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

    // In a pipeline: sends the statement with the values bound, after its preparation on its
    // first use (true then: the preparation's answer comes first).
    bool send();
    // The preparation send() sent was refused or skipped: it is sent again on the next use.
    void unprepared() { prepared_ = false; }
    // Takes `result`, the answer to a send(), to be stepped through as step() would.
    void adopt(pg_result* result);

  private:
    struct Value {
        std::optional<std::string> text;
        unsigned type = 0;
    };
    Value& slot(int index);
    std::vector<unsigned> types() const;
    std::vector<const char*> texts() const;

    PgConnection& connection_;
    std::string name_;
    std::string sql_;
    bool prepared_ = false;
    std::vector<Value> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
};

// One PostgreSQL connection (libpq) with a cache of its prepared statements. The storage's
// ?N parameters become $N. Writes take advisory locks that every back office on the database
// shares, so that what a write reads cannot change before what it writes lands: a write of
// some retailers' records (beginFor) takes the schema's lock shared and each retailer's lock
// alone, so such writes of different retailers commit in parallel; any other write takes the
// schema's lock alone and so goes one at a time, as on the embedded database. A ticket number
// takes the schema's lock shared: its own uniqueness is the table's key.
class PgConnection final : public SqlConnection {
  public:
    // Throws StorageError naming the database (never its password) and the reason. Known in
    // `own` while open, when given (its commits tell the change clock themselves).
    explicit PgConnection(const std::string& uri, std::shared_ptr<PgOwnSessions> own = nullptr);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    void exec(const char* sql) override;
    SqlStatement prepare(std::string_view sql) override;
    void begin(TransactionKind kind) override;
    void beginFor(std::span<const std::string_view> retailers) override;
    std::size_t parallelWrites() const override;
    // A write's commit tells the change clock what it declared; one that fails, everything,
    // since it may have landed before its answer was lost.
    void end(bool commit) override;
    // One flight: the transaction's opening, the writes and the commit in one pipeline.
    std::optional<FlightOutcome> writeInOneFlight(std::span<const std::string_view> retailers,
                                                  std::span<const SqlWrite* const> writes) override;
    bool usable() const override;
    // An idle connection has nothing to read: anything there is the server's goodbye.
    bool alive() override;

    // Throws StorageError unless the result is a success; takes the result either way.
    pg_result* check(pg_result* result, const char* what);
    pg_conn* handle() const { return conn_; }
    // A statement ran; outside a transaction a write commits with it, changing everything as
    // far as the read caches know.
    void ran(pg_result* result);

    // The URI with any password blanked, for messages.
    static std::string redacted(const std::string& uri);
    static bool isUri(std::string_view db);

  private:
    PgCursor& cursor(std::string_view sql);
    FlightOutcome fly(std::span<const std::string_view> retailers,
                      std::span<const SqlWrite* const> writes);
    void tell(const Changes& changes);
    // Sends what is queued in the pipeline, taking in answers meanwhile, so that neither side
    // waits on a full socket.
    void flushPipeline();
    // The connection is left in a state no statement can follow (a flight cut short).
    [[noreturn]] void fail(const std::string& what);

    pg_conn* conn_ = nullptr;
    bool broken_ = false;
    std::shared_ptr<PgOwnSessions> own_;
    int pid_ = 0;
    bool inTransaction_ = false;
    bool writing_ = false;
    TextKeyedMap<std::unique_ptr<PgCursor>> statements_;
};

}  // namespace dd::backoffice
