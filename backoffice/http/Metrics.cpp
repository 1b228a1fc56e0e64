#include "backoffice/http/Metrics.h"

#include <sstream>

#include "backoffice/roles/Role.h"

namespace dd::backoffice {
namespace {

// The role and endpoint a target names, or "unknown" for what no endpoint answered.
std::pair<std::string, std::string> labelsOf(std::string_view target, unsigned status) {
    std::string_view path = target.substr(0, target.find('?'));
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    for (const Role& role : Role::all()) {
        if (!path.starts_with(role.prefix())) continue;
        const std::string_view endpoint = path.substr(role.prefix().size());
        const bool answered =
            status != 404 && !endpoint.empty() && endpoint.find('/') == std::string_view::npos;
        return {std::string(role.name()), answered ? std::string(endpoint) : "unknown"};
    }
    return {"unknown", "unknown"};
}

std::string labels(const std::pair<std::string, std::string>& key) {
    return "role=\"" + key.first + "\",endpoint=\"" + key.second + "\"";
}

}  // namespace

void Metrics::request(std::string_view target, unsigned status, std::chrono::microseconds elapsed) {
    auto key = labelsOf(target, status);
    const double seconds = static_cast<double>(elapsed.count()) / 1e6;
    std::lock_guard lock(mutex_);
    Endpoint& endpoint = endpoints_[std::move(key)];
    ++endpoint.byStatus[status];
    ++endpoint.count;
    endpoint.seconds += seconds;
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++endpoint.buckets[i];
    }
}

std::string Metrics::render(const ConnectionGate& connections) const {
    std::ostringstream out;
    out << "# HELP drawdesk_requests_total Requests answered, by role, endpoint and status.\n"
           "# TYPE drawdesk_requests_total counter\n";
    std::lock_guard lock(mutex_);
    for (const auto& [key, endpoint] : endpoints_) {
        for (const auto& [status, count] : endpoint.byStatus) {
            out << "drawdesk_requests_total{" << labels(key) << ",status=\"" << status << "\"} "
                << count << '\n';
        }
    }
    out << "# HELP drawdesk_request_seconds Time from a request read to its reply written.\n"
           "# TYPE drawdesk_request_seconds histogram\n";
    for (const auto& [key, endpoint] : endpoints_) {
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            out << "drawdesk_request_seconds_bucket{" << labels(key) << ",le=\"" << kBuckets[i]
                << "\"} " << endpoint.buckets[i] << '\n';
        }
        out << "drawdesk_request_seconds_bucket{" << labels(key) << ",le=\"+Inf\"} "
            << endpoint.count << '\n'
            << "drawdesk_request_seconds_sum{" << labels(key) << "} " << endpoint.seconds << '\n'
            << "drawdesk_request_seconds_count{" << labels(key) << "} " << endpoint.count << '\n';
    }
    out << "# HELP drawdesk_sign_in_failures_total Sign-ins refused for a wrong id or password.\n"
           "# TYPE drawdesk_sign_in_failures_total counter\n"
           "drawdesk_sign_in_failures_total "
        << signInFailures_.load() << '\n'
        << "# HELP drawdesk_sessions_refused_total Retailer calls refused by the session guard.\n"
           "# TYPE drawdesk_sessions_refused_total counter\n"
           "drawdesk_sessions_refused_total "
        << sessionsRefused_.load() << '\n'
        << "# HELP drawdesk_open_connections Connections open now.\n"
           "# TYPE drawdesk_open_connections gauge\n"
           "drawdesk_open_connections "
        << connections.open() << '\n'
        << "# HELP drawdesk_refused_connections_total Connections closed at once, over the cap.\n"
           "# TYPE drawdesk_refused_connections_total counter\n"
           "drawdesk_refused_connections_total "
        << connections.refused() << '\n'
        << "# HELP drawdesk_accept_failures_total Failed accepts (no descriptor, say).\n"
           "# TYPE drawdesk_accept_failures_total counter\n"
           "drawdesk_accept_failures_total "
        << connections.acceptFailures() << '\n';
    return out.str();
}

}  // namespace dd::backoffice
