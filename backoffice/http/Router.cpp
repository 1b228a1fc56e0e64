/*
 * Maps a request's path to a registered handler and calls it with the decoded parameters.
 * Registration fills a table keyed by role prefix plus endpoint name; dispatch looks the path up
 * there, checks the method, parses the query and any form body, then runs the handler. A storage
 * failure is reported and the handler is asked a second time for its refusal.
 */
#include "backoffice/http/Router.h"

#include <stdexcept>

#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

bool isFormBody(std::string_view contentType) {
    constexpr std::string_view kForm = "application/x-www-form-urlencoded";
    // Also keeps the indexing below within the text.
    if (contentType.size() < kForm.size()) return false;
    for (std::size_t i = 0; i < kForm.size(); ++i) {
        const char c = contentType[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kForm[i]) return false;
    }
    // The type must end here or go on to parameters: "; charset=UTF-8" may follow, but a longer
    // type name does not match.
    return contentType.size() == kForm.size() || contentType[kForm.size()] == ';' ||
           contentType[kForm.size()] == ' ';
}

}  // namespace

void Router::add(Role::Id role, Method method, std::string_view endpoint, Handler handler,
                 Pace pace) {
    const Role& owner = Role::get(role);
    std::string key = std::string(owner.prefix()) + std::string(endpoint);
    // A '?' could never match, since find cuts the path there.
    if (endpoint.empty() || endpoint.find_first_of("/?") != std::string_view::npos) {
        throw std::logic_error("bad endpoint name: " + key);
    }
    const auto [where, added] = routes_.try_emplace(
        key, Route{&owner, method, std::string(endpoint), std::move(handler), pace});
    // try_emplace leaves the first route in place when the key is taken.
    if (!added) throw std::logic_error("endpoint registered twice: " + key);
}

const Router::Route* Router::find(std::string_view target) const {
    std::string_view path = target.substr(0, target.find('?'));
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto found = routes_.find(path);
    return found == routes_.end() ? nullptr : &found->second;
}

bool Router::runsInline(std::string_view target) const {
    const Route* route = find(target);
    // An unknown target counts as not inline.
    return route != nullptr && route->pace == Pace::Inline;
}

std::vector<Router::Endpoint> Router::endpoints() const {
    std::vector<Endpoint> all;
    for (const auto& [path, route] : routes_) all.push_back({route.method, path});
    return all;
}

Reply Router::dispatch(Method method, std::string_view target, std::string_view contentType,
                       std::string_view body, std::string_view clientAddress,
                       std::string_view cookies) const {
    const auto question = target.find('?');
    const std::string_view queryText =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);

    const Route* found = find(target);
    if (found == nullptr) return Reply::error(404, "Not Found");
    const Route& route = *found;
    // The order decides the answer: an unknown path gets 404 whatever its method, and a wrong
    // method gets 405 before any parameter is parsed.
    if (route.method != method) return Reply::error(405, "Method Not Allowed");

    const auto query = QueryParams::parse(queryText, QueryParams::Plus::Literal);
    if (!query) return Reply::error(400, "Bad Request");
    // Stays empty unless a POST declares a form body, so handlers can always read it.
    std::optional<QueryParams> form = QueryParams();
    if (method == Method::Post && isFormBody(contentType)) {
        form = QueryParams::parse(body, QueryParams::Plus::Space);
        if (!form) return Reply::error(400, "Bad Request");
    }
    RoleRequest request{*route.role, route.endpoint, *query, *form, clientAddress, cookies};
    try {
        return route.handler(request);
    } catch (const StorageError& error) {
        if (faults_ != nullptr) faults_->failed(error.what());
    }
    // The second call is outside the try, so a StorageError thrown by it leaves this method. The
    // handler thus runs twice for one request, told apart by this flag.
    request.storageFailed = true;
    return route.handler(request);
}

}  // namespace dd::backoffice
