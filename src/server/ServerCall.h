#pragma once

#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Task.h"
#include "server/LoginState.h"
#include "server/ReplyMapping.h"

namespace dd {

// What a call does when its transport fails (no connection, time-out, an HTTP error status).
enum class FailurePolicy {
    ConnectionFallback,  // "Slow Connection Detected" on the login screen
    SilentFallback,      // back to the login screen, message unchanged
    LogOnly,             // logged; the screen stays as it is
    Unchecked,           // not looked at; an unusable body just ends the call
};

// A request as a call sends it. A request that carries a password never has its URL logged.
struct ServerRequest {
    HttpRequest http;
    bool carriesSecret = false;
};

// What a server call needs of the process: the frame loop (to wait and to fall back to the
// login screen) and the shared state the fallbacks write.
struct ServerContext {
    Runtime& runtime;
    AppState& state;
    // The device's clock, to compare with the server's time in draw-state replies; none in
    // callers that do not need it.
    const Clock* clock = nullptr;
};

// Applies a failure policy to a transport error.
void applyFailurePolicy(ServerContext& context, FailurePolicy policy, const std::string& error);

// Sends the request and waits for the reply, then on the UI thread: tests the transport first
// (applying the policy), logs the body, wraps a bare list under `wrapKey` (empty: no wrapping)
// and maps the text onto Record. Empty when the call ends without a record to act on.
template <typename Record>
Task<std::optional<Record>> callServer(ServerContext& context, ServerRequest request,
                                       FailurePolicy policy, std::string wrapKey = {}) {
    if (!request.carriesSecret) Log::write(request.http.url);
    request.http.carriesSecret = request.carriesSecret;
    const HttpResponse response = co_await context.runtime.http(std::move(request.http));
    if (!response.ok && policy != FailurePolicy::Unchecked) {
        applyFailurePolicy(context, policy, response.error);
        co_return std::nullopt;
    }
    Log::write(response.body);
    if (wrapKey.empty()) co_return mapReply<Record>(response.body);
    co_return mapReply<Record>(wrapBareList(wrapKey, response.body));
}

}  // namespace dd
