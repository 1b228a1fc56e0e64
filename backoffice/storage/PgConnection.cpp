#include "backoffice/storage/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Type ids from the server's catalogue (pg_type), fixed since PostgreSQL's first releases.
constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;

// The embedded database's busy timeout, kept here for locks: a write waits this long for the
// writer ahead of it, then is refused.
constexpr const char* kSessionSettings =
    "SET lock_timeout = '5s'; SET synchronous_commit = on; SET client_min_messages = warning";

// Batches of different retailers committing at once; beyond this the server's log sync, not
// the lock, is the limit.
constexpr std::size_t kParallelWrites = 8;

// A retailer's lock key (FNV-1a): the same in every back office, whatever its build.
std::int32_t lockKey(std::string_view retailer) {
    std::uint32_t hash = 2166136261u;
    for (const char c : retailer) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

// Rewrites ?N parameters as $N outside quoted text.
std::string dollarParameters(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    bool quoted = false;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'') quoted = !quoted;
        const bool parameter = !quoted && c == '?' && i + 1 < sql.size() &&
                               std::isdigit(static_cast<unsigned char>(sql[i + 1]));
        out.push_back(parameter ? '$' : c);
    }
    return out;
}

// libpq's messages span lines (a reason, then hints on tab-indented lines); a log line is one.
std::string oneLine(std::string text) {
    std::string line;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            line.push_back(c);
        } else if (!line.empty() && line.back() != ' ') {
            line.push_back(' ');
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

PgCursor::PgCursor(PgConnection& connection, std::string name, std::string sql)
    : connection_(connection), name_(std::move(name)), sql_(std::move(sql)) {}

PgCursor::~PgCursor() {
    PQclear(result_);
}

PgCursor::Value& PgCursor::slot(int index) {
    if (static_cast<std::size_t>(index) > values_.size()) values_.resize(index);
    return values_[static_cast<std::size_t>(index - 1)];
}

void PgCursor::bind(int index, std::string_view text) {
    slot(index) = {std::string(text), kText};
}

void PgCursor::bind(int index, std::int64_t value) {
    slot(index) = {std::to_string(value), kInt8};
}

void PgCursor::bindNull(int index) {
    slot(index) = {std::nullopt, 0};
}

bool PgCursor::step() {
    if (result_ == nullptr) {
        const int count = static_cast<int>(values_.size());
        if (!prepared_) {
            std::vector<Oid> types;
            for (const Value& value : values_) types.push_back(value.type);
            PQclear(connection_.check(
                PQprepare(connection_.handle(), name_.c_str(), sql_.c_str(), count, types.data()),
                "cannot prepare statement"));
            prepared_ = true;
        }
        std::vector<const char*> texts;
        for (const Value& value : values_) {
            texts.push_back(value.text ? value.text->c_str() : nullptr);
        }
        result_ = connection_.check(PQexecPrepared(connection_.handle(), name_.c_str(), count,
                                                   texts.data(), nullptr, nullptr, 0),
                                    "database statement failed");
        connection_.ran(result_);
        row_ = 0;
    } else {
        ++row_;
    }
    return row_ < PQntuples(result_);
}

std::int64_t PgCursor::int64(int column) const {
    const char* text = PQgetvalue(result_, row_, column);
    std::int64_t value = 0;
    std::from_chars(text, text + PQgetlength(result_, row_, column), value);
    return value;
}

std::string PgCursor::text(int column) const {
    return std::string(PQgetvalue(result_, row_, column),
                       static_cast<std::size_t>(PQgetlength(result_, row_, column)));
}

bool PgCursor::isNull(int column) const {
    return PQgetisnull(result_, row_, column) != 0;
}

void PgCursor::reset() {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    values_.clear();
}

PgConnection::PgConnection(const std::string& uri,
                           std::shared_ptr<std::atomic<std::uint64_t>> commits)
    : conn_(PQconnectdb(uri.c_str())), commits_(std::move(commits)) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string reason =
            oneLine(conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError("cannot open database '" + redacted(uri) + "': " + reason);
    }
    exec(kSessionSettings);
}

PgConnection::~PgConnection() {
    statements_.clear();
    PQfinish(conn_);
}

pg_result* PgConnection::check(pg_result* result, const char* what) {
    const auto status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const std::string reason =
        oneLine(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    PQclear(result);
    throw StorageError(std::string(what) + ": " + reason);
}

void PgConnection::exec(const char* sql) {
    PQclear(check(PQexec(conn_, sql), "database statement failed"));
}

SqlStatement PgConnection::prepare(std::string_view sql) {
    const std::string key(sql);
    if (const auto found = statements_.find(key); found != statements_.end()) {
        return SqlStatement(*found->second);
    }
    auto cursor = std::make_unique<PgCursor>(*this, "s" + std::to_string(statements_.size()),
                                             dollarParameters(sql));
    return SqlStatement(*statements_.emplace(key, std::move(cursor)).first->second);
}

void PgConnection::begin(TransactionKind kind) {
    inTransaction_ = true;
    writing_ = kind != TransactionKind::Read;
    if (kind == TransactionKind::Read) {
        exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        return;
    }
    // An unsynced commit is flushed by the next synced one, which waits for the log up to
    // itself.
    exec(kind == TransactionKind::Unsynced
             ? "BEGIN; SET LOCAL synchronous_commit = off; "
               "SELECT pg_advisory_xact_lock_shared(hashtext(current_schema()))"
             : "BEGIN; SELECT pg_advisory_xact_lock(hashtext(current_schema()))");
}

void PgConnection::beginFor(std::span<const std::string_view> retailers) {
    inTransaction_ = true;
    writing_ = true;
    // Every writer takes the retailers' locks in one order, all at once after the schema's, so
    // that two batches can never each hold a lock the other waits for.
    std::vector<std::int32_t> keys;
    for (const std::string_view retailer : retailers) keys.push_back(lockKey(retailer));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string list;
    for (const std::int32_t key : keys) {
        if (!list.empty()) list += ',';
        list += std::to_string(key);
    }
    // The keys are numbers made here, never outside text.
    exec(("BEGIN; SELECT pg_advisory_xact_lock_shared(hashtext(current_schema())); "
          "SELECT pg_advisory_xact_lock(hashtext(current_schema()), k) FROM unnest('{" +
          list + "}'::int[]) k")
             .c_str());
}

std::size_t PgConnection::parallelWrites() const {
    return kParallelWrites;
}

void PgConnection::end(bool commit) {
    inTransaction_ = false;
    exec(commit ? "COMMIT" : "ROLLBACK");
    if (commit && writing_ && commits_) commits_->fetch_add(1);
}

void PgConnection::ran(pg_result* result) {
    if (inTransaction_ || !commits_) return;
    if (std::string_view(PQcmdStatus(result)).starts_with("SELECT")) return;
    commits_->fetch_add(1);
}

bool PgConnection::usable() const {
    return PQstatus(conn_) == CONNECTION_OK;
}

bool PgConnection::alive() {
    if (!usable()) return false;
    pollfd socket{PQsocket(conn_), POLLIN | POLLRDHUP, 0};
    return ::poll(&socket, 1, 0) == 0;
}

std::string PgConnection::redacted(const std::string& uri) {
    static const std::regex inUserInfo(R"(^(postgres(?:ql)?://[^:/@?]*):[^@/?]*@)");
    static const std::regex inQuery(R"(([?&]password=)[^&]*)");
    return std::regex_replace(std::regex_replace(uri, inUserInfo, "$1:***@"), inQuery, "$1***");
}

bool PgConnection::isUri(std::string_view db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

}  // namespace dd::backoffice
