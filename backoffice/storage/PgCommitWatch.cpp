#include "backoffice/storage/PgCommitWatch.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace dd::backoffice {
namespace {

// The channel the schema's triggers announce on; the payload names the schema.
constexpr const char* kListen = "LISTEN drawdesk_polled";
// A server that went away without closing the connection is found by asking this often; the
// question is where its log has got to, which moves with every commit, so that a write whose
// announcement never came (its back office died between its commit and the announcement right
// behind it) is seen by then too. A move of the log changes everything, since this process's
// own commits move it as well: asked after a second without announcements, and at least this
// often while this process's own keep coming.
constexpr int kCheckMilliseconds = 1000;
constexpr auto kAskAtLeastEvery = std::chrono::seconds(5);
constexpr const char* kLogPosition = "SELECT pg_current_wal_insert_lsn()";
// A lost server is asked for again this often.
constexpr auto kRetry = std::chrono::milliseconds(250);

bool succeeded(PGresult* result) {
    const auto status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The server's log position; nullopt when it cannot be asked.
std::optional<std::string> logPosition(PGconn* conn) {
    PGresult* result = PQexec(conn, kLogPosition);
    std::optional<std::string> position;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
        position = PQgetvalue(result, 0, 0);
    }
    PQclear(result);
    return position;
}

// A connection listening on the channel, and the schema whose announcements count; nullptr
// when the server cannot be reached.
PGconn* connectListening(const std::string& uri, std::string& schema) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) == CONNECTION_OK && succeeded(PQexec(conn, kListen))) {
        PGresult* result = PQexec(conn, "SELECT current_schema()");
        const bool named = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1;
        if (named) schema = PQgetvalue(result, 0, 0);
        PQclear(result);
        if (named) return conn;
    }
    PQfinish(conn);
    return nullptr;
}

}  // namespace

PgCommitWatch::PgCommitWatch(std::string uri, std::shared_ptr<ChangeClock> clock,
                             std::shared_ptr<const PgOwnSessions> own)
    : uri_(std::move(uri)), clock_(std::move(clock)), own_(std::move(own)) {
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
    listener_ = std::thread([this] { listen(); });
}

PgCommitWatch::~PgCommitWatch() {
    const char stop = 0;
    (void)::write(wake_[1], &stop, 1);
    listener_.join();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void PgCommitWatch::listen() {
    PGconn* conn = nullptr;
    std::string schema;
    std::string loggedTo;
    auto asked = std::chrono::steady_clock::now();
    for (;;) {
        if (conn == nullptr) {
            conn = connectListening(uri_, schema);
            if (conn != nullptr) {
                // Whatever was kept before may have been changed while nobody listened.
                clock_->changedEverything();
                listening_.store(true);
            }
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {conn ? PQsocket(conn) : -1, POLLIN, 0}};
        const int timeout = conn ? kCheckMilliseconds : static_cast<int>(kRetry.count());
        const int ready = ::poll(fds, 2, timeout);
        if (fds[0].revents != 0) break;
        if (conn == nullptr) continue;
        bool alive = true;
        if (ready > 0) alive = PQconsumeInput(conn) == 1;
        const auto now = std::chrono::steady_clock::now();
        if (alive && (ready == 0 || now - asked >= kAskAtLeastEvery)) {
            asked = now;
            if (const auto position = logPosition(conn)) {
                if (*position != loggedTo) clock_->changedEverything();
                loggedTo = *position;
            } else {
                alive = false;
            }
        }
        if (!alive || PQstatus(conn) != CONNECTION_OK) {
            listening_.store(false);
            PQfinish(conn);
            conn = nullptr;
            continue;
        }
        while (PGnotify* notice = PQnotifies(conn)) {
            if (schema == notice->extra && !own_->contains(notice->be_pid)) {
                clock_->changedEverything();
            }
            PQfreemem(notice);
        }
    }
    listening_.store(false);
    PQfinish(conn);
}

}  // namespace dd::backoffice
