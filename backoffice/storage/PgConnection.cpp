#include "backoffice/storage/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <functional>
#include <regex>

#include "backoffice/core/Fnv1a.h"
#include "backoffice/storage/PgCommitWatch.h"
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

// Batches of different retailers committing at once. The server gathers commits that wait for
// its log into one sync anyway; more writers only make smaller batches, each with a commit of
// its own to run (measured: 4 writers faster than 2, 8, 16 or 32 with each batch in one flight).
constexpr std::size_t kParallelWrites = 4;

// A retailer's lock key: the same in every back office, whatever its build.
std::int32_t lockKey(std::string_view retailer) {
    return static_cast<std::int32_t>(fnv1a<std::uint32_t>(retailer));
}

constexpr const char* kSchemaShared =
    "SELECT pg_advisory_xact_lock_shared(hashtext(current_schema()))";

// The retailers' lock keys, as an array's text. Every writer takes the locks in one order, all
// at once after the schema's, so that two batches can never each hold a lock the other waits
// for.
std::string lockKeys(std::span<const std::string_view> retailers) {
    std::vector<std::int32_t> keys;
    for (const std::string_view retailer : retailers) keys.push_back(lockKey(retailer));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string list;
    for (const std::int32_t key : keys) {
        if (!list.empty()) list += ',';
        list += std::to_string(key);
    }
    return '{' + list + '}';
}

// Takes the locks of the keys `keys` names (a parameter, or the keys' text in quotes).
std::string retailerLocks(std::string_view keys) {
    return "SELECT pg_advisory_xact_lock(hashtext(current_schema()), k) FROM unnest(CAST(" +
           std::string(keys) + " AS INT[])) k";
}

// The statements that open a write of the retailers' records. The keys are numbers made here,
// never outside text.
std::vector<std::string> retailersOpening(std::span<const std::string_view> retailers) {
    return {"BEGIN", kSchemaShared, retailerLocks('\'' + lockKeys(retailers) + '\'')};
}

// Statements as one text, for a connection outside a pipeline.
std::string joined(const std::vector<std::string>& statements) {
    std::string text;
    for (const std::string& statement : statements) {
        if (!text.empty()) text += "; ";
        text += statement;
    }
    return text;
}

// A write's reader, once its commit is answered: it only reads, and cannot refuse what is
// already stored.
void hand(const SqlWrite& write, const SqlStatement* row) noexcept {
    write.answer(row);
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

std::vector<unsigned> PgCursor::types() const {
    std::vector<Oid> types;
    for (const Value& value : values_) types.push_back(value.type);
    return types;
}

std::vector<const char*> PgCursor::texts() const {
    std::vector<const char*> texts;
    for (const Value& value : values_) texts.push_back(value.text ? value.text->c_str() : nullptr);
    return texts;
}

bool PgCursor::step() {
    if (result_ == nullptr) {
        const int count = static_cast<int>(values_.size());
        if (!prepared_) {
            PQclear(connection_.check(
                PQprepare(connection_.handle(), name_.c_str(), sql_.c_str(), count, types().data()),
                "cannot prepare statement"));
            prepared_ = true;
        }
        result_ = connection_.check(PQexecPrepared(connection_.handle(), name_.c_str(), count,
                                                   texts().data(), nullptr, nullptr, 0),
                                    "database statement failed");
        connection_.ran(result_);
        row_ = 0;
    } else {
        ++row_;
    }
    return row_ < PQntuples(result_);
}

bool PgCursor::send() {
    const int count = static_cast<int>(values_.size());
    const bool preparing = !prepared_;
    const bool sent = (!preparing || PQsendPrepare(connection_.handle(), name_.c_str(),
                                                   sql_.c_str(), count, types().data()) == 1) &&
                      PQsendQueryPrepared(connection_.handle(), name_.c_str(), count,
                                          texts().data(), nullptr, nullptr, 0) == 1;
    if (!sent) {
        throw StorageError("cannot send statement: " +
                           oneLine(PQerrorMessage(connection_.handle())));
    }
    prepared_ = true;
    return preparing;
}

void PgCursor::adopt(pg_result* result) {
    PQclear(result_);
    result_ = result;
    row_ = -1;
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

PgConnection::PgConnection(const std::string& uri, std::shared_ptr<PgOwnSessions> own)
    : conn_(PQconnectdb(uri.c_str())), own_(std::move(own)) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string reason =
            oneLine(conn_ != nullptr ? PQerrorMessage(conn_) : "out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError("cannot open database '" + redacted(uri) + "': " + reason);
    }
    exec(kSessionSettings);
    pid_ = PQbackendPID(conn_);
    if (own_) own_->add(pid_);
}

PgConnection::~PgConnection() {
    statements_.clear();
    if (own_) own_->remove(pid_);
    PQfinish(conn_);
}

void PgConnection::tell(const Changes& changes) {
    if (ChangeClock* clock = changeClock()) clock->changed(changes);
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
    pg_result* result = check(PQexec(conn_, sql), "database statement failed");
    ran(result);
    PQclear(result);
}

SqlStatement PgConnection::prepare(std::string_view sql) {
    return SqlStatement(cursor(sql));
}

PgCursor& PgConnection::cursor(std::string_view sql) {
    if (const auto found = statements_.find(sql); found != statements_.end()) {
        return *found->second;
    }
    auto cursor = std::make_unique<PgCursor>(*this, "s" + std::to_string(statements_.size()),
                                             dollarParameters(sql));
    return *statements_.emplace(std::string(sql), std::move(cursor)).first->second;
}

// In a transaction only once it is open: a connection whose opening failed (a lock that timed
// out) is not taken for one, so that what it commits later on its own still tells the clock.
void PgConnection::begin(TransactionKind kind) {
    writing_ = kind != TransactionKind::Read;
    if (kind == TransactionKind::Read) {
        exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    } else if (kind == TransactionKind::Unlocked) {
        exec("BEGIN");
    } else {
        exec("BEGIN; SELECT pg_advisory_xact_lock(hashtext(current_schema()))");
    }
    inTransaction_ = true;
}

void PgConnection::beginFor(std::span<const std::string_view> retailers) {
    writing_ = true;
    exec(joined(retailersOpening(retailers)).c_str());
    inTransaction_ = true;
}

std::size_t PgConnection::parallelWrites() const {
    return kParallelWrites;
}

void PgConnection::end(bool commit) {
    const Changes changes = takeChanges();
    const bool write = commit && writing_;
    try {
        exec(commit ? "COMMIT" : "ROLLBACK");
    } catch (...) {
        inTransaction_ = false;
        if (write) tell(Changes::everything());
        throw;
    }
    inTransaction_ = false;
    if (write) tell(changes);
}

std::optional<SqlConnection::FlightOutcome> PgConnection::writeInOneFlight(
    std::span<const std::string_view> retailers, std::span<const SqlWrite* const> writes) {
    // A batch writes only its retailers' records; one that failed may have landed all the
    // same, its answer lost.
    takeChanges();
    try {
        const FlightOutcome outcome = fly(retailers, writes);
        tell(outcome.error ? Changes::everything() : Changes::sales(retailers));
        return outcome;
    } catch (...) {
        tell(Changes::everything());
        throw;
    }
}

SqlConnection::FlightOutcome PgConnection::fly(std::span<const std::string_view> retailers,
                                               std::span<const SqlWrite* const> writes) {
    // What each answer in the pipeline answers, in the order sent: a statement (or its
    // preparation) of the transaction's own, of a write, or of the announcement, or a sync.
    enum class Role { Transaction, Write, Sync, Announcement };
    struct Sent {
        Role role = Role::Transaction;
        PgCursor* preparing = nullptr;
        std::size_t write = 0;
    };
    if (PQenterPipelineMode(conn_) != 1 || PQsetnonblocking(conn_, 1) != 0) {
        fail("cannot send statements ahead");
    }
    std::vector<Sent> sent;
    try {
        // Every statement is prepared on its first use, so that the server parses and plans
        // none of them again.
        const auto send = [&](std::string_view sql, Role role, std::size_t write,
                              const std::function<void(SqlStatement&)>& bind) {
            PgCursor& statement = cursor(sql);
            SqlStatement bound(statement);
            if (bind) bind(bound);
            if (statement.send()) sent.push_back({role, &statement, write});
            sent.push_back({role, nullptr, write});
        };
        const auto control = [&](std::string_view sql, Role role) { send(sql, role, 0, {}); };
        const auto sync = [&] {
            if (PQpipelineSync(conn_) != 1) fail("cannot send statements");
            sent.push_back({Role::Sync});
        };
        control("BEGIN", Role::Transaction);
        control(std::string(kSchemaShared) +
                    ", set_config('drawdesk.announce_after_commit', 'on', true)",
                Role::Transaction);
        const std::string keys = lockKeys(retailers);
        send(retailerLocks("?1"), Role::Transaction, 0,
             [&](SqlStatement& locks) { locks.bind(1, keys); });
        for (std::size_t i = 0; i < writes.size(); ++i) {
            send(writes[i]->sql, Role::Write, i, writes[i]->bind);
        }
        control("COMMIT", Role::Transaction);
        sync();
        // Behind its own sync, so that it neither fails the writes nor holds up anyone's: a
        // transaction of its own (the statements up to a sync are one), unsynced.
        control(std::string("SELECT set_config('synchronous_commit', 'off', true), ") +
                    PgCommitWatch::kAnnouncement,
                Role::Announcement);
        sync();
        flushPipeline();
    } catch (...) {
        broken_ = true;
        throw;
    }
    // Read every answer to the end, even past a failure, so that the connection is left ready.
    std::vector<pg_result*> answers(writes.size(), nullptr);
    const auto dropAnswers = [&] {
        for (pg_result*& answer : answers) {
            PQclear(answer);
            answer = nullptr;
        }
    };
    const auto outOfStep = [&](const char* what) {
        dropAnswers();
        fail(what);
    };
    FlightOutcome outcome{writes.size(), nullptr};
    for (const Sent& item : sent) {
        pg_result* result = PQgetResult(conn_);
        if (result == nullptr) outOfStep("database connection lost");
        const auto status = PQresultStatus(result);
        if (item.role == Role::Sync) {
            PQclear(result);
            if (status != PGRES_PIPELINE_SYNC) outOfStep("database pipeline out of step");
            continue;
        }
        // Each statement's answer ends with a null.
        if (pg_result* more = PQgetResult(conn_)) {
            PQclear(more);
            PQclear(result);
            outOfStep("database pipeline out of step");
        }
        const bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!done && status != PGRES_PIPELINE_ABORTED && !outcome.error &&
            item.role != Role::Announcement) {
            outcome.failed = item.role == Role::Write ? item.write : writes.size();
            outcome.error = std::make_exception_ptr(StorageError(
                "database statement failed: " + oneLine(PQresultErrorMessage(result))));
        }
        if (item.preparing != nullptr && !done) item.preparing->unprepared();
        if (item.role == Role::Write && item.preparing == nullptr && done) {
            answers[item.write] = result;
        } else {
            PQclear(result);
        }
    }
    if (PQsetnonblocking(conn_, 0) != 0 || PQexitPipelineMode(conn_) != 1) {
        outOfStep("database pipeline out of step");
    }
    // A failed statement leaves its transaction open and refusing: it is given up here.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) exec("ROLLBACK");
    if (outcome.error) {
        dropAnswers();
        return outcome;
    }
    writeCommitted();
    for (std::size_t i = 0; i < writes.size(); ++i) {
        PgCursor& statement = cursor(writes[i]->sql);
        statement.adopt(answers[i]);
        SqlStatement answer(statement);
        hand(*writes[i], answer.step() ? &answer : nullptr);
    }
    return outcome;
}

void PgConnection::flushPipeline() {
    for (;;) {
        const int left = PQflush(conn_);
        if (left == 0) return;
        if (left < 0) fail("cannot send statements");
        pollfd socket{PQsocket(conn_), POLLIN | POLLOUT, 0};
        if (::poll(&socket, 1, -1) < 0 && errno != EINTR) fail("cannot wait for the database");
        if ((socket.revents & POLLIN) != 0 && PQconsumeInput(conn_) != 1) {
            fail("database connection lost");
        }
    }
}

void PgConnection::fail(const std::string& what) {
    broken_ = true;
    const std::string reason = oneLine(PQerrorMessage(conn_));
    throw StorageError(reason.empty() ? what : what + ": " + reason);
}

void PgConnection::ran(pg_result* result) {
    if (inTransaction_ || changeClock() == nullptr) return;
    const std::string_view command = PQcmdStatus(result);
    for (const std::string_view reads : {"SELECT", "SET", "BEGIN", "ROLLBACK"}) {
        if (command.starts_with(reads)) return;
    }
    tell(Changes::everything());
}

bool PgConnection::usable() const {
    return !broken_ && PQstatus(conn_) == CONNECTION_OK;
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
