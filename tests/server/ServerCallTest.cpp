/*
 * Runs a server call as a task of the open screen and checks what reaches the result, the log, the
 * login state and the choice of screen. The call suspends until a test answers or fails the
 * request on the fake HTTP client, and the following tick lets it finish. How a transport error is
 * handled depends on the failure policy passed in.
 */
#include "server/ServerCall.h"

#include <gtest/gtest.h>

#include "server/GameRecords.h"
#include "server/GetRequest.h"
#include "support/FakeHttpClient.h"

namespace dd {
namespace {

class ServerCallTest : public ::testing::Test {
  protected:
    ServerCallTest() : runtime(http) {
        // Two screens are enough to tell a fallback to the login screen, index 0, from staying on
        // index 2.
        for (int index : {0, 2}) {
            runtime.registerScreen(index, "S" + std::to_string(index), [index](Runtime& r) {
                return std::make_unique<Screen>(r, "S" + std::to_string(index), index);
            });
        }
        runtime.openScreen(2);
        runtime.applyPendingScreen();
        logId = Log::subscribe([this](std::string_view m, LogType) { logged.emplace_back(m); });
    }
    // The subscription captures this fixture, so it has to end before the members it writes to are
    // destroyed.
    ~ServerCallTest() override { Log::unsubscribe(logId); }

    // The parameters are taken by value so that they live in the coroutine's frame while it is
    // suspended.
    Task<> call(ServerRequest request, FailurePolicy policy, std::string wrapKey) {
        result =
            co_await callServer<balanceclassArray>(context, std::move(request), policy, wrapKey);
        // A failed call leaves the result empty, and so does one still waiting; this flag tells
        // the two apart.
        ended = true;
    }
    void run(FailurePolicy policy, bool secret = false, std::string wrapKey = "api_result") {
        ServerRequest request{
            GetRequest("http://h/", "GetSP_GET_POINT_BALANCE/?username=").value("7").build(),
            secret};
        runtime.currentScreen()->tasks().spawn(call(std::move(request), policy, wrapKey));
    }

    // The runtime is constructed from the client and the context from the runtime and the state,
    // so the order of these members matters.
    test::FakeHttpClient http;
    Runtime runtime;
    AppState state;
    ServerContext context{runtime, state};
    std::optional<balanceclassArray> result;
    bool ended = false;
    std::vector<std::string> logged;
    Log::SubscriptionId logId;
};

TEST_F(ServerCallTest, TransportErrorFollowsEachPolicy) {
    struct Case {
        FailurePolicy policy;
        bool toLogin;
        std::string networkError;
        bool errorLogged;
    };
    const Case cases[] = {
        {FailurePolicy::ConnectionFallback, true, "Slow Connection Detected", true},
        {FailurePolicy::SilentFallback, true, "kept", true},
        {FailurePolicy::LogOnly, false, "kept", true},
        {FailurePolicy::Unchecked, false, "kept", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        // The previous case may have ended on the login screen, so each round starts again from
        // screen 2.
        runtime.openScreen(2);
        runtime.tick(0.01);
        state.login.networkError = "kept";
        logged.clear();
        ended = false;
        run(c.policy);
        http.fail("Couldn't connect to server");
        runtime.tick(0.01);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(result);
        EXPECT_EQ(runtime.currentScreen()->buildIndex(), c.toLogin ? 0 : 2);
        // Both fallback policies go to the login screen, but ConnectionFallback alone replaces the
        // text kept there.
        EXPECT_EQ(state.login.networkError, c.networkError);
        const bool errorLogged = std::find(logged.begin(), logged.end(),
                                           "ErrorCouldn't connect to server") != logged.end();
        EXPECT_EQ(errorLogged, c.errorLogged);
    }
}

TEST_F(ServerCallTest, ReplyIsLoggedWrappedAndMapped) {
    run(FailurePolicy::ConnectionFallback);
    http.replyBody(R"([{"BALANCE_POINTS":12.5}])");
    runtime.tick(0.01);
    ASSERT_TRUE(result);
    EXPECT_FLOAT_EQ(result->api_result.at(0).BALANCE_POINTS, 12.5f);
    // The body is logged as it came, before it is wrapped under api_result for the mapping.
    EXPECT_EQ(logged, (std::vector<std::string>{"http://h/GetSP_GET_POINT_BALANCE/?username=7",
                                                R"([{"BALANCE_POINTS":12.5}])"}));
}

TEST_F(ServerCallTest, UnmappableReplyEndsTheCallWithoutEffect) {
    run(FailurePolicy::ConnectionFallback, false, "");
    http.replyBody("<html>oops</html>");
    runtime.tick(0.01);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(result);
    // Even under ConnectionFallback the screen stays, because the transport itself succeeded.
    EXPECT_EQ(runtime.currentScreen()->buildIndex(), 2);
}

TEST_F(ServerCallTest, RequestCarryingASecretIsNeverLogged) {
    run(FailurePolicy::LogOnly, true);
    http.replyBody(R"([])");
    runtime.tick(0.01);
    ASSERT_TRUE(result);
    // The word username is part of the URL built in run(), so finding it in a line would mean the
    // URL was logged.
    for (const auto& line : logged) EXPECT_EQ(line.find("username"), std::string::npos) << line;
}

}  // namespace
}  // namespace dd
