/*
 * Runs the curl-based HTTP client against small servers started inside the tests and checks both
 * what the client reports and what the server received. A request goes in through start(), which
 * returns an id, and its response comes out of a later poll() under that id. Most tests use the
 * helpers below, which poll until enough transfers have finished; the last ones attach a socket
 * watcher, so that an event loop advances the transfers and poll() only collects results.
 * Switching between the two modes is possible only while nothing is in flight.
 */
#include "platform/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "support/SocketPollLoop.h"
#include "support/TestHttpServer.h"

namespace dd {
namespace {

using test::SocketPollLoop;
using test::TestHttpServer;
using namespace std::chrono_literals;

// Polls like the frame loop does until `count` transfers have finished or a generous bound
// passes; the bound only keeps a broken client from hanging the suite.
std::map<HttpRequestId, HttpResponse> pollFor(HttpClient& client, std::size_t count) {
    std::map<HttpRequestId, HttpResponse> done;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (done.size() < count && std::chrono::steady_clock::now() < giveUp) {
        for (auto& [id, response] : client.poll()) done.emplace(id, std::move(response));
        std::this_thread::sleep_for(1ms);
    }
    return done;
}

// Meant for a client with nothing else in flight: it waits for one finished transfer, and if that
// were another request's, the caller would get a default response instead of its own.
HttpResponse fetch(HttpClient& client, HttpRequest request) {
    const auto id = client.start(std::move(request));
    auto done = pollFor(client, 1);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and is not
    // allowed in a function that returns one.
    EXPECT_EQ(done.size(), 1u);
    return done.count(id) ? done[id] : HttpResponse{};
}

// A timeout of 0 leaves the choice to the client's default.
HttpRequest get(std::string url, double timeout = 0) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeoutSeconds = timeout;
    return request;
}

// A port that was free a moment ago and now has no listener.
unsigned short closedPort() {
    boost::asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor closes when the function returns, so a
    // connection to that port is then refused.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

TEST(CurlHttpClient, GetReturnsBodyAndStatusWithoutAddedHeaders) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "{\"a\":1}"}; });
    CurlHttpClient client;

    const auto response = fetch(client, get(server.url("/Home/LoginClient/?username=7")));

    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"a\":1}");
    EXPECT_EQ(client.inFlight(), 0u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/Home/LoginClient/?username=7");
    EXPECT_EQ(requests[0].header("accept-encoding"), "");
    EXPECT_EQ(requests[0].header("expect"), "");
}

TEST(CurlHttpClient, CookiesTheServerSetsAreSentBackByLaterRequestsOnly) {
    TestHttpServer server([](const TestHttpServer::Request& request) {
        TestHttpServer::Reply reply{200, "[]"};
        if (request.target.starts_with("/Home/LoginClient")) {
            reply.setCookie = "ddsession-31=abc123; Path=/; HttpOnly; SameSite=Strict";
        }
        return reply;
    });
    CurlHttpClient client;
    EXPECT_TRUE(fetch(client, get(server.url("/Home/Balance"))).ok);
    EXPECT_TRUE(fetch(client, get(server.url("/Home/LoginClient/?username=1"))).ok);
    // The cookie was set with Path=/, so a path outside /Home must carry it as well.
    EXPECT_TRUE(fetch(client, get(server.url("/other/Home/Balance"))).ok);
    HttpRequest post;
    post.method = HttpRequest::Method::Post;
    post.url = server.url("/Home/Save");
    post.form = {{"a", "1"}};
    EXPECT_TRUE(fetch(client, post).ok);

    // Taken before the later fetches, so indexes 0 to 3 match the four requests above in order.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].header("cookie"), "");
    // The login request itself goes out without a cookie, since only its reply sets one.
    EXPECT_EQ(requests[1].header("cookie"), "");
    EXPECT_EQ(requests[2].header("cookie"), "ddsession-31=abc123") << "every path of the host";
    EXPECT_EQ(requests[3].header("cookie"), "ddsession-31=abc123");

    CurlHttpClient fresh;
    EXPECT_TRUE(fetch(fresh, get(server.url("/Home/Balance"))).ok);
    EXPECT_EQ(server.requests().back().header("cookie"), "") << "kept in memory, not on disk";

    client.forgetCookies();
    EXPECT_TRUE(fetch(client, get(server.url("/Home/Balance"))).ok);
    EXPECT_EQ(server.requests().back().header("cookie"), "") << "forgotten";
}

TEST(CurlHttpClient, APasswordIsNotSentOverPlainHttpToAnotherHost) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "[]"}; });
    CurlHttpClient client;
    HttpRequest secret = get(server.url("/Home/LoginClient/?username=1&password=pw"));
    secret.carriesSecret = true;
    EXPECT_TRUE(fetch(client, secret).ok) << "to this machine";

    // The host is written as a non-loopback address, and the flag set above still applies to this
    // copy of the request.
    secret.url = "http://0.0.0.0:9/Home/LoginClient/?username=1&password=pw";
    const auto refused = fetch(client, secret);
    EXPECT_FALSE(refused.ok);
    // A failed connection would also leave ok false, so the error text is what shows that the
    // client itself refused to send.
    EXPECT_NE(refused.error.find("password not sent"), std::string::npos) << refused.error;
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CurlHttpClient, PostSendsFormFieldsInOrderPercentEncoded) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "saved"}; });
    CurlHttpClient client;
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = server.url("/Home/SaveTicket_advance10");
    // The fields cover a colon and space, the separators & and =, a literal plus, a two-byte UTF-8
    // letter, an empty value and a space inside a name.
    request.form = {{"drawtime", "2:05 PM"},  {"number", "a&b=c"}, {"retailerid", "r 1+2"},
                    {"name", "\xC3\xBC~._-"}, {"empty", ""},       {"a b", "x"}};
    // A body above curl's threshold would get "Expect: 100-continue" unless the client drops it.
    request.form.emplace_back("big", std::string(70000, 'x'));

    const auto response = fetch(client, request);

    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "saved");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].header("expect"), "");
    // Spaces become %20 rather than +, and a real plus becomes %2B, so the two cannot be confused.
    // The letter's bytes C3 BC are escaped one by one, ~._- pass unchanged, and the empty field
    // keeps its name and equals sign.
    EXPECT_EQ(requests[0].body,
              "drawtime=2%3A05%20PM&number=a%26b%3Dc&retailerid=r%201%2B2"
              "&name=%C3%BC~._-&empty=&a%20b=x&big=" +
                  std::string(70000, 'x'));
}

TEST(CurlHttpClient, ErrorStatusIsATransportErrorThatKeepsTheBody) {
    struct Case {
        unsigned status;
        bool ok;
        const char* error;
    };
    // The limit lies between 399 and 400: 399 still counts as success with an empty error, while
    // 400 fails with "HTTP 400".
    const Case cases[] = {{200, true, ""},          {201, true, ""},
                          {399, true, ""},          {400, false, "HTTP 400"},
                          {404, false, "HTTP 404"}, {500, false, "HTTP 500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TestHttpServer server([&](const auto&) { return TestHttpServer::Reply{c.status, "x"}; });
        CurlHttpClient client;
        const auto response = fetch(client, get(server.url("/")));
        EXPECT_EQ(response.ok, c.ok);
        EXPECT_EQ(response.status, static_cast<long>(c.status));
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.body, "x");
    }
}

TEST(CurlHttpClient, ServerThatNeverAnswersTimesOutWithTheRequestTimeout) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply reply;
        reply.never = true;
        return reply;
    });
    CurlHttpClient client(/*defaultTimeoutSeconds=*/600);

    // The 0.2 seconds given here must win over the client's 600. If they did not, the helper would
    // give up after 20 seconds and return a response without the time-out text.
    const auto response = fetch(client, get(server.url("/"), 0.2));

    EXPECT_FALSE(response.ok);
    // The first letter is left out so that "Timed out" and "timed out" both match.
    EXPECT_NE(response.error.find("imed out"), std::string::npos) << response.error;
}

TEST(CurlHttpClient, DefaultTimeoutAppliesWhenTheRequestHasNone) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply reply;
        reply.never = true;
        return reply;
    });
    CurlHttpClient client(/*defaultTimeoutSeconds=*/0.2);

    // No timeout is passed, so the request carries 0 and the client's own 0.2 seconds apply.
    const auto response = fetch(client, get(server.url("/")));

    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("imed out"), std::string::npos) << response.error;
}

TEST(CurlHttpClient, UnreachableOrInvalidTargetsFailWithAnErrorText) {
    // Three different failures: a refused connection, a scheme that is not allowed and text that
    // is no URL. Each must end as a finished transfer with a message, not as a request that never
    // reports.
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(closedPort()) + "/",
        "ftp://127.0.0.1/file",  // only http and https are allowed
        "not a url at all",
    };
    CurlHttpClient client;
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        const auto response = fetch(client, get(url));
        EXPECT_FALSE(response.ok);
        EXPECT_FALSE(response.error.empty());
    }
}

TEST(CurlHttpClient, ReplyOverTheCapFailsWhetherOrNotItsSizeIsAnnounced) {
    constexpr std::size_t kCap = 64 * 1024;
    // With a content length the size is known before the body arrives; a chunked reply reveals it
    // only as data comes in, so the cap has to hold in both cases.
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "content-length");
        TestHttpServer server([&](const auto& request) {
            TestHttpServer::Reply reply;
            reply.chunked = chunked;
            // 65536 bytes are exactly the cap and must pass; 65537 are one too many.
            reply.body = std::string(request.target == "/fits" ? kCap : kCap + 1, 'z');
            return reply;
        });
        CurlHttpClient client(30, kCap);

        const auto tooBig = fetch(client, get(server.url("/big")));
        EXPECT_FALSE(tooBig.ok);
        EXPECT_EQ(tooBig.error, "reply too large");
        // Unlike an HTTP error status, which keeps its body, an oversized reply hands back nothing
        // of what was received.
        EXPECT_TRUE(tooBig.body.empty());

        // The same client is used again, so the aborted transfer must not spoil the next one.
        const auto fits = fetch(client, get(server.url("/fits")));
        EXPECT_TRUE(fits.ok) << fits.error;
        EXPECT_EQ(fits.body.size(), kCap);
    }
}

TEST(CurlHttpClient, CancelledRequestIsNeverReportedAndFreesItsSlot) {
    TestHttpServer server([](const auto& request) {
        TestHttpServer::Reply reply{200, "late"};
        if (request.target == "/slow") reply.delay = 100ms;
        return reply;
    });
    CurlHttpClient client;
    const auto cancelled = client.start(get(server.url("/slow")));
    // These polls get the slow transfer under way, so that the cancel hits a request in progress.
    // They are expected to finish well inside the 100 ms delay.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(client.poll().empty());
    client.cancel(cancelled);
    EXPECT_EQ(client.inFlight(), 0u);

    // The next transfer reuses the handle; only it is reported, even after the slow reply time.
    const auto next = client.start(get(server.url("/fast")));
    // 150 ms is longer than the slow reply's 100 ms, so a cancelled transfer that was still alive
    // would have had time to show up in the polls below.
    std::this_thread::sleep_for(150ms);
    const auto done = pollFor(client, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done.begin()->first, next);
    EXPECT_TRUE(done.begin()->second.ok);
    EXPECT_TRUE(client.poll().empty());
}

TEST(CurlHttpClient, CancelOfAnUnknownOrFinishedIdIsHarmless) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "x"}; });
    CurlHttpClient client;
    const auto id = client.start(get(server.url("/")));
    // The result is collected here, which makes the id a finished one before it is cancelled.
    pollFor(client, 1);
    client.cancel(id);
    client.cancel(12345);
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_TRUE(fetch(client, get(server.url("/"))).ok);
}

TEST(CurlHttpClient, ConcurrentRequestsEachGetTheirOwnReplyInAnyOrder) {
    TestHttpServer server([](const auto& request) {
        // Echoing the target into the body lets the test detect a reply delivered under the wrong
        // id.
        TestHttpServer::Reply reply{200, "reply to " + request.target};
        // The first request answers last.
        if (request.target == "/0") reply.delay = 150ms;
        return reply;
    });
    CurlHttpClient client;
    std::map<HttpRequestId, std::string> expected;
    for (int i = 0; i < 6; ++i) {
        const auto target = "/" + std::to_string(i);
        expected[client.start(get(server.url(target)))] = "reply to " + target;
    }
    // Started requests count as in flight before the first poll.
    EXPECT_EQ(client.inFlight(), 6u);

    // Kept apart from the map, which sorts by id and so cannot tell which reply came last.
    std::vector<HttpRequestId> order;
    std::map<HttpRequestId, HttpResponse> done;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (done.size() < expected.size() && std::chrono::steady_clock::now() < giveUp) {
        for (auto& [id, response] : client.poll()) {
            order.push_back(id);
            done.emplace(id, std::move(response));
        }
        std::this_thread::sleep_for(1ms);
    }

    ASSERT_EQ(done.size(), expected.size());
    for (const auto& [id, body] : expected) {
        EXPECT_TRUE(done[id].ok) << done[id].error;
        EXPECT_EQ(done[id].body, body);
    }
    // The map's first key is the smallest id, so this relies on ids growing with each start: the
    // first one belongs to "/0", whose reply is held back for 150 ms.
    EXPECT_EQ(order.back(), expected.begin()->first);
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST(CurlHttpClient, SequentialRequestsReuseOneKeptAliveConnection) {
    TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "x"}; });
    CurlHttpClient client;
    // Each fetch finishes before the next begins, so the connection is idle and free to be used
    // again.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(fetch(client, get(server.url("/"))).ok);
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

TEST(CurlHttpClient, PollNeverWaitsForTheNetwork) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply reply;
        reply.never = true;
        return reply;
    });
    CurlHttpClient client;
    client.start(get(server.url("/")));
    // Each poll returns at once with nothing while the server stays silent.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(client.poll().empty());
    // The silent transfer must still be pending, not dropped or reported as failed by the repeated
    // polls.
    EXPECT_EQ(client.inFlight(), 1u);
}

// Driven by an event loop's wake-ups alone, the client gets its replies, errors and time-outs
// as when polled; poll() only hands back what the loop finished.
TEST(CurlHttpClient, WatchedSocketsDriveTheTransfersInsteadOfPolling) {
    TestHttpServer server([](const TestHttpServer::Request& request) {
        TestHttpServer::Reply reply{200, "got " + request.target};
        if (request.target == "/slow") reply.delay = 50ms;
        if (request.target == "/silent") reply.never = true;
        if (request.target == "/missing") reply.status = 404;
        return reply;
    });
    const struct {
        const char* target;
        bool ok;
        const char* body;
    } cases[] = {
        {"/fast", true, "got /fast"},
        {"/slow", true, "got /slow"},
        {"/missing", false, "got /missing"},
        {"/silent", false, ""},
    };
    CurlHttpClient client;
    SocketPollLoop loop;
    // Attached before any request starts, since the switch is refused while a transfer is in
    // flight.
    ASSERT_TRUE(client.setSocketWatcher(&loop));
    std::map<HttpRequestId, std::size_t> caseOf;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Half a second leaves ample room for the 50 ms reply and still makes "/silent" run into
        // its time-out, which the loop has to deliver without any socket activity.
        caseOf[client.start(get(server.url(cases[i].target), 0.5))] = i;
    }
    EXPECT_TRUE(client.poll().empty()) << "poll() no longer advances a watched client";

    std::map<HttpRequestId, HttpResponse> done;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (done.size() < caseOf.size() && std::chrono::steady_clock::now() < giveUp) {
        loop.runOnce(client, 100);
        for (auto& [id, response] : client.poll()) done.emplace(id, std::move(response));
    }
    ASSERT_EQ(done.size(), caseOf.size());
    for (const auto& [id, response] : done) {
        const auto& c = cases[caseOf.at(id)];
        SCOPED_TRACE(c.target);
        EXPECT_EQ(response.ok, c.ok) << response.error;
        EXPECT_EQ(response.body, c.body);
    }
    // Shows that sockets really went through the watcher and that the replies did not come from
    // polling.
    EXPECT_GT(loop.announced(), 0);
    EXPECT_EQ(client.inFlight(), 0u);
    // Passing null returns the client to polling. It is accepted because the line above has shown
    // that nothing is in flight.
    ASSERT_TRUE(client.setSocketWatcher(nullptr));
    EXPECT_TRUE(fetch(client, get(server.url("/fast"))).ok) << "polled again once unwatched";
}

// A request on a kept-alive connection leaves when it is started, whether the client is polled
// or watched, so that work done while it is out overlaps the server's.
TEST(CurlHttpClient, ARequestOnAKeptAliveConnectionLeavesWhenStarted) {
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "polled");
        TestHttpServer server([](const auto&) { return TestHttpServer::Reply{200, "x"}; });
        CurlHttpClient client;
        SocketPollLoop loop;
        if (watched) {
            ASSERT_TRUE(client.setSocketWatcher(&loop));
        }
        // The first request only opens the connection. Its reply must be collected before the
        // second starts, so that the connection is idle and can be reused.
        const auto opened = client.start(get(server.url("/open")));
        bool done = false;
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!done && std::chrono::steady_clock::now() < giveUp) {
            if (watched) loop.runOnce(client, 100);
            for (const auto& [id, response] : client.poll()) done = id == opened && response.ok;
            if (!watched) std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(done);

        client.start(get(server.url("/next")));
        // Neither polled nor woken from here on.
        while (server.requests().size() < 2 && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(server.requests().size(), 2u) << "the request waited for the next poll";
        EXPECT_EQ(server.requests()[1].target, "/next");
        // A second connection would mean that the request did not travel on the one kept alive.
        EXPECT_EQ(server.connectionsAccepted(), 1);
    }
}

// A watched client's loop wakes on sockets and time-outs only: a request that fails before it
// reaches the network asks for its failure to be handed back at once.
TEST(CurlHttpClient, AWatchedRequestThatFailsAtOnceAsksToBeHandedBack) {
    CurlHttpClient client;
    SocketPollLoop loop;
    ASSERT_TRUE(client.setSocketWatcher(&loop));
    // The scheme is refused before a socket exists, so no socket event could ever wake the loop
    // for it. start() still returns an id, and the failure arrives through poll() like any other
    // result.
    const auto id = client.start(get("ftp://127.0.0.1/file"));
    EXPECT_TRUE(loop.handBackAsked());
    const auto done = client.poll();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].first, id);
    EXPECT_FALSE(done[0].second.ok);
}

// A socket already in use by a polled transfer would never be announced to a watcher, so the
// switch waits for a moment with no transfer in flight.
TEST(CurlHttpClient, SwitchesToAWatcherOnlyWithNoTransferInFlight) {
    TestHttpServer server([](const auto&) {
        TestHttpServer::Reply reply;
        reply.never = true;
        return reply;
    });
    CurlHttpClient client;
    SocketPollLoop loop;
    const auto id = client.start(get(server.url("/")));
    // One poll lets the transfer begin in polled mode before the switch is tried.
    client.poll();
    EXPECT_FALSE(client.setSocketWatcher(&loop));
    // Cancelling brings the number in flight back to zero, so the same call that was just refused
    // now succeeds.
    client.cancel(id);
    EXPECT_TRUE(client.setSocketWatcher(&loop));
}

}  // namespace
}  // namespace dd
