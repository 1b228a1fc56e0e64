#include "app/HttpWakeup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/CurlHttpClient.h"
#include "platform/Runtime.h"
#include "platform/support/TestHttpServer.h"

namespace dd {
namespace {

using namespace std::chrono_literals;
using test::TestHttpServer;

struct Fetched {
    std::optional<HttpResponse> response;
    std::thread::id thread;
};

Task<> fetchInto(Runtime& runtime, std::string url, Fetched& out, bool carriesSecret = false) {
    HttpRequest request;
    request.url = std::move(url);
    request.carriesSecret = carriesSecret;
    out.response = co_await runtime.http(std::move(request));
    out.thread = std::this_thread::get_id();
}

// Runs the Qt event loop, and no frame, until `done` or a generous bound.
void runEventsUntil(const std::function<bool()>& done, int boundMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

// With the watch, a reply resumes its task from the event loop alone, on the loop's thread,
// and the page is told; without it the task waits for a frame, as the headless driver's and
// the tests' terminals do.
TEST(HttpWakeup, ARepliesTaskResumesBetweenFramesOnlyWhenWatched) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply reply{200, "pong"};
        reply.delay = 30ms;
        return reply;
    });
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        CurlHttpClient http;
        Runtime runtime(http);
        int deliveries = 0;
        std::optional<HttpWakeup> wakeup;
        if (watched) {
            wakeup.emplace(runtime, [&] { ++deliveries; });
            ASSERT_TRUE(wakeup->attach());
        }
        Fetched fetched;
        runtime.processTasks().spawn(fetchInto(runtime, server.url("/ping"), fetched));
        runEventsUntil([&] { return fetched.response.has_value(); }, watched ? 10000 : 500);

        ASSERT_EQ(fetched.response.has_value(), watched);
        if (!watched) {
            runtime.tick(1.0 / 60);
            for (int frame = 0; frame < 600 && !fetched.response; ++frame) {
                std::this_thread::sleep_for(5ms);
                runtime.tick(1.0 / 60);
            }
            ASSERT_TRUE(fetched.response.has_value()) << "a frame still delivers it";
        }
        EXPECT_TRUE(fetched.response->ok) << fetched.response->error;
        EXPECT_EQ(fetched.response->body, "pong");
        EXPECT_EQ(fetched.thread, std::this_thread::get_id());
        if (watched) {
            EXPECT_GT(deliveries, 0);
            EXPECT_EQ(http.inFlight(), 0u);
        }
    }
}

// A request refused before it reaches the network (a password for another host over plain
// http) has no socket or time-out to wake the loop: it is handed over between frames all the same.
TEST(HttpWakeup, ARequestThatFailsAtOnceResumesItsTaskBetweenFrames) {
    CurlHttpClient http;
    Runtime runtime(http);
    int deliveries = 0;
    HttpWakeup wakeup(runtime, [&] { ++deliveries; });
    ASSERT_TRUE(wakeup.attach());
    Fetched fetched;
    runtime.processTasks().spawn(fetchInto(runtime, "http://192.0.2.1/login", fetched, true));
    runEventsUntil([&] { return fetched.response.has_value(); }, 5000);
    ASSERT_TRUE(fetched.response.has_value());
    EXPECT_FALSE(fetched.response->ok);
    EXPECT_EQ(deliveries, 1);
}

// A client busy with a polled transfer refuses the watch; the next offer, once it is idle,
// is taken.
TEST(HttpWakeup, TakesTheClientOverOnceItHasNoTransferInFlight) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "ok"}; });
    CurlHttpClient http;
    Runtime runtime(http);
    HttpWakeup wakeup(runtime, {});
    Fetched first;
    runtime.processTasks().spawn(fetchInto(runtime, server.url("/a"), first));
    EXPECT_FALSE(wakeup.attach());
    for (int frame = 0; frame < 2000 && !first.response; ++frame) {
        std::this_thread::sleep_for(1ms);
        runtime.tick(1.0 / 60);
    }
    ASSERT_TRUE(first.response.has_value());
    EXPECT_TRUE(wakeup.attach());

    Fetched second;
    runtime.processTasks().spawn(fetchInto(runtime, server.url("/b"), second));
    runEventsUntil([&] { return second.response.has_value(); }, 10000);
    ASSERT_TRUE(second.response.has_value());
    EXPECT_EQ(second.response->body, "ok");
}

}  // namespace
}  // namespace dd
