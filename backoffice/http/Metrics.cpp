/*
 * Gathers counts from many threads and turns them into one page of Prometheus text. Request counts
 * go to one of sixteen shards, each under its own mutex; saves, closed draws and commits share a
 * single mutex, and the other counters kept here are atomics. Rendering first merges the shards
 * into a local table, then writes each metric's header followed by its samples. Nothing here
 * resets a count, so rates are left to whoever reads the page.
 */
#include "backoffice/http/Metrics.h"

#include <sstream>

#include "backoffice/http/ThreadTurn.h"
#include "backoffice/roles/Role.h"
#include "backoffice/storage/SaveOutcomeNames.h"

namespace dd::backoffice {
namespace {

// The role and endpoint a target names, or "unknown" for what no endpoint answered.
std::pair<std::string_view, std::string_view> labelsOf(std::string_view target, unsigned status) {
    // The query and one trailing '/' are cut just as Router::find cuts them, so "/p/x/?a=1" is
    // counted with "/p/x". Change both together.
    std::string_view path = target.substr(0, target.find('?'));
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    for (const Role& role : Role::all()) {
        if (!path.starts_with(role.prefix())) continue;
        const std::string_view endpoint = path.substr(role.prefix().size());
        // Router::dispatch answers 404 when no route matches, so that status drops the name. Its
        // own 405 and 400 come only after a route was found, so they keep it.
        const bool answered =
            status != 404 && !endpoint.empty() && endpoint.find('/') == std::string_view::npos;
        return {role.name(), answered ? endpoint : "unknown"};
    }
    return {"unknown", "unknown"};
}

// Leaves out the braces, so that Histogram::write can add its le label to the same list.
std::string labels(const std::pair<std::string, std::string>& key) {
    return "role=\"" + key.first + "\",endpoint=\"" + key.second + "\"";
}

// Written once per metric, before its samples, even when there are no samples yet.
void header(std::ostream& out, std::string_view name, std::string_view type,
            std::string_view help) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

void Metrics::Histogram::add(std::chrono::microseconds elapsed) {
    const double elapsedSeconds = static_cast<double>(elapsed.count()) / 1e6;
    ++count;
    seconds += elapsedSeconds;
    // Buckets are cumulative: a time raises each bucket whose bound it does not exceed. 3 ms skips
    // 0.0005, 0.001 and 0.0025 and raises the nine from 0.005 up; 3 s raises none and shows only
    // in the count and the sum.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (elapsedSeconds <= kBuckets[i]) ++buckets[i];
    }
}

void Metrics::Histogram::write(std::ostream& out, std::string_view name,
                               const std::string& labels) const {
    // With labels role="r" the lines begin name_bucket{role="r",le="0.005"} and
    // name_sum{role="r"}; with none they begin name_bucket{le="0.005"} and a bare name_sum, so no
    // stray comma or empty braces appear.
    const std::string before = labels.empty() ? "" : labels + ",";
    const std::string own = labels.empty() ? "" : "{" + labels + "}";
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        out << name << "_bucket{" << before << "le=\"" << kBuckets[i] << "\"} " << buckets[i]
            << '\n';
    }
    // The +Inf bucket is the count itself, which takes in the times above the last bound.
    out << name << "_bucket{" << before << "le=\"+Inf\"} " << count << '\n'
        << name << "_sum" << own << ' ' << seconds << '\n'
        << name << "_count" << own << ' ' << count << '\n';
}

void Metrics::Endpoint::add(const Endpoint& other) {
    for (const auto& [status, count] : other.byStatus) byStatus[status] += count;
    // Both sides are cumulative, so adding bucket by bucket keeps the sum cumulative too.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        latency.buckets[i] += other.latency.buckets[i];
    }
    latency.count += other.latency.count;
    latency.seconds += other.latency.seconds;
}

void Metrics::request(std::string_view target, unsigned status, std::chrono::microseconds elapsed) {
    const auto key = labelsOf(target, status);
    // Threads whose turns leave the same remainder, such as 1 and 17, share a shard, so its lock
    // is still needed.
    RequestShard& shard = requests_[threadTurn() % kRequestShards];
    std::lock_guard lock(shard.mutex);
    // The lookup compares views and builds no strings. Owning copies are made only for the first
    // request under a key, since the map must not keep views into the caller's target.
    auto found = shard.endpoints.find(key);
    if (found == shard.endpoints.end()) {
        found = shard.endpoints.emplace(Labels(key.first, key.second), Endpoint{}).first;
    }
    ++found->second.byStatus[status];
    found->second.latency.add(elapsed);
}

void Metrics::ticketSaved(std::string_view game, DrawStorage::SaveOutcome outcome) {
    std::lock_guard lock(mutex_);
    // A new pair of game and outcome starts at zero.
    ++saves_[{std::string(game), outcome}];
}

void Metrics::drawClosed(std::string_view game, std::int64_t ticketsSettled) {
    std::lock_guard lock(mutex_);
    auto found = draws_.find(game);
    if (found == draws_.end()) found = draws_.emplace(std::string(game), Draws{}).first;
    ++found->second.closed;
    // Expects zero or more: the total is unsigned, so a negative count would wrap.
    found->second.ticketsSettled += static_cast<std::uint64_t>(ticketsSettled);
}

// One call stands for one batch. Batches of 5 and 7 writes give a commit count of 2 and 12
// committed writes.
void Metrics::committed(std::chrono::microseconds took, std::size_t writes) {
    std::lock_guard lock(mutex_);
    commits_.add(took);
    committedWrites_ += writes;
}

std::string Metrics::render(const ConnectionGate& connections) const {
    Endpoints endpoints;
    // Each shard is locked only while it is merged and released before the next, so no two of
    // these mutexes are held together. The page is therefore not one instant: a request counted in
    // a shard already merged appears on the next page.
    for (RequestShard& shard : requests_) {
        std::lock_guard lock(shard.mutex);
        for (const auto& [key, endpoint] : shard.endpoints) endpoints[key].add(endpoint);
    }
    std::ostringstream out;
    // Held until the page is done, as the saves, draws and commit figures are read below. The
    // merged request table is local and needs no lock.
    std::lock_guard lock(mutex_);
    header(out, "drawdesk_requests_total", "counter",
           "Requests answered, by role, endpoint and status.");
    for (const auto& [key, endpoint] : endpoints) {
        for (const auto& [status, count] : endpoint.byStatus) {
            out << "drawdesk_requests_total{" << labels(key) << ",status=\"" << status << "\"} "
                << count << '\n';
        }
    }
    header(out, "drawdesk_request_seconds", "histogram",
           "Time from a request read to its reply written.");
    for (const auto& [key, endpoint] : endpoints) {
        endpoint.latency.write(out, "drawdesk_request_seconds", labels(key));
    }
    header(out, "drawdesk_saves_total", "counter",
           "Ticket saves by game and outcome: saved, repeated (a retry of a saved ticket), or "
           "why it was refused.");
    for (const auto& [key, count] : saves_) {
        out << "drawdesk_saves_total{game=\"" << key.first << "\",outcome=\""
            << saveOutcomeLabel(key.second) << "\"} " << count << '\n';
    }
    header(out, "drawdesk_draws_closed_total", "counter",
           "Draws closed, each with its result drawn and its tickets settled at once.");
    for (const auto& [game, draws] : draws_) {
        out << "drawdesk_draws_closed_total{game=\"" << game << "\"} " << draws.closed << '\n';
    }
    header(out, "drawdesk_tickets_settled_total", "counter",
           "Tickets settled by the closes of their draws.");
    // A second pass over the draws, because the format keeps a metric's samples together under its
    // header.
    for (const auto& [game, draws] : draws_) {
        out << "drawdesk_tickets_settled_total{game=\"" << game << "\"} " << draws.ticketsSettled
            << '\n';
    }
    header(out, "drawdesk_commit_seconds", "histogram",
           "Time to write and durably commit one batch of ticket writes.");
    commits_.write(out, "drawdesk_commit_seconds", "");
    header(out, "drawdesk_committed_writes_total", "counter",
           "Ticket writes (saves, takes, claims, deletions) in committed batches.");
    out << "drawdesk_committed_writes_total " << committedWrites_ << '\n';
    header(out, "drawdesk_sign_in_failures_total", "counter",
           "Sign-ins refused for a wrong id or password.");
    // The recording methods of the atomic counters do not take the mutex, so these values may move
    // while the page is written.
    out << "drawdesk_sign_in_failures_total " << signInFailures_.load() << '\n';
    header(out, "drawdesk_sessions_refused_total", "counter",
           "Retailer calls refused by the session guard.");
    out << "drawdesk_sessions_refused_total " << sessionsRefused_.load() << '\n';
    header(out, "drawdesk_open_connections", "gauge", "Connections open now.");
    out << "drawdesk_open_connections " << connections.open() << '\n';
    header(out, "drawdesk_refused_connections_total", "counter",
           "Connections closed at once, over the cap.");
    out << "drawdesk_refused_connections_total " << connections.refused() << '\n';
    header(out, "drawdesk_accept_failures_total", "counter",
           "Failed accepts (no descriptor, say).");
    out << "drawdesk_accept_failures_total " << connections.acceptFailures() << '\n';
    header(out, "drawdesk_tls_handshake_failures_total", "counter",
           "Connections that failed the TLS handshake.");
    out << "drawdesk_tls_handshake_failures_total " << tlsFailures_.load() << '\n';
    return out.str();
}

}  // namespace dd::backoffice
