#pragma once

#include <cstddef>
#include <string>

#include "platform/Runtime.h"
#include "shell/ScreenTable.h"
#include "support/FakeHttpClient.h"

namespace dd::test {

// The ways a sale's pending save call can end, for the game tests that check what the screen
// shows, and which ticket documents it writes, after each.
enum class SaleReply { Refused, Failed, ScreenLeft, Accepted };

struct SaleReplyCase {
    const char* name;
    SaleReply reply;
    // The ticket-state text after the reply; empty: none is checked (the screen is gone).
    const char* shown;
    std::size_t documents;
};

inline constexpr SaleReplyCase kSaleReplyCases[] = {
    {"refused", SaleReply::Refused, "Ticket Not Saved", 0},
    {"transport failure", SaleReply::Failed, "", 0},
    {"screen left before the reply", SaleReply::ScreenLeft, "", 0},
    {"accepted", SaleReply::Accepted, "Ticket Saved", 1},
};

// Ends the pending save as `reply` says; refused and accepted are the game server's bodies.
inline void endSale(SaleReply reply, FakeHttpClient& http, Runtime& runtime,
                    const std::string& refused, const std::string& accepted) {
    switch (reply) {
        case SaleReply::Refused:
            http.replyBody(refused);
            break;
        case SaleReply::Failed:
            http.fail("timed out");
            break;
        case SaleReply::ScreenLeft:
            runtime.openScreen(screens::kLogin);
            break;
        case SaleReply::Accepted:
            http.replyBody(accepted);
            break;
    }
}

}  // namespace dd::test
