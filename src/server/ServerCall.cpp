/*
 * Reacts to a transport error as the policy asks, from doing nothing to logging it and returning
 * to screen 0.
 */
#include "server/ServerCall.h"

namespace dd {

void applyFailurePolicy(ServerContext& context, FailurePolicy policy, const std::string& error) {
    switch (policy) {
        case FailurePolicy::ConnectionFallback:
            // Stored before the screen change, so the message is already there when the login
            // screen opens.
            context.state.login.networkError = "Slow Connection Detected";
            Log::write("Error" + error);
            context.runtime.openScreen(0);
            return;
        case FailurePolicy::SilentFallback:
            Log::write("Error" + error);
            context.runtime.openScreen(0);
            return;
        case FailurePolicy::LogOnly:
            Log::write("Error" + error);
            return;
        case FailurePolicy::Unchecked:
            return;
    }
}

}  // namespace dd
