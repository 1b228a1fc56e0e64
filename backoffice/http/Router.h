#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/core/TextKeyedMap.h"
#include "backoffice/http/Reply.h"
#include "backoffice/http/RoleRequest.h"
#include "backoffice/roles/Role.h"
#include "backoffice/storage/StorageFaults.h"

namespace dd::backoffice {

// Finds the endpoint of a request by role prefix and exact endpoint name (a trailing '/' before
// the query is tolerated), decodes its query and form, and calls the endpoint's handler. The
// role modules register their endpoints before the server starts; the table is read-only
// afterwards, so dispatching needs no lock.
class Router {
  public:
    enum class Method { Get, Post, Other };
    // Where a handler runs: on the worker pool (anything that may wait: hashing, durable
    // writes), or at once on the connection's own thread (quick reads that terminals poll),
    // which spares two thread hops per request.
    enum class Pace { Worker, Inline };
    using Handler = std::function<Reply(const RoleRequest&)>;

    // Registering the same role and endpoint twice is a programming error (throws).
    void add(Role::Id role, Method method, std::string_view endpoint, Handler handler,
             Pace pace = Pace::Worker);

    struct Endpoint {
        Method method;
        std::string path;
    };
    // Every registered endpoint's method and path (role prefix and name), in no fixed order.
    std::vector<Endpoint> endpoints() const;

    Reply dispatch(Method method, std::string_view target, std::string_view contentType,
                   std::string_view body, std::string_view clientAddress,
                   std::string_view cookies = {}) const;
    // True when the target names an endpoint registered with Pace::Inline.
    bool runsInline(std::string_view target) const;
    // A call the database fails is answered with the endpoint's own refusal (the form it
    // answers a retailer it does not admit), and the failure reported to `faults`.
    void reportStorageFaultsTo(StorageFaults& faults) { faults_ = &faults; }

  private:
    struct Route {
        const Role* role;
        Method method;
        std::string endpoint;
        Handler handler;
        Pace pace;
    };

    const Route* find(std::string_view target) const;

    // Found by a view of the request's path, without a copy of it.
    TextKeyedMap<Route> routes_;
    StorageFaults* faults_ = nullptr;
};

}  // namespace dd::backoffice
