#pragma once

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dd::test {

// A loopback HTTP/1.1 server on a port chosen by the system, answering from a handler on its
// own thread and recording every request; keep-alive, delays and silence are the handler's
// choice. Correctness of what it is sent is left to the tests.
class TestHttpServer {
  public:
    struct Request {
        std::string method;
        std::string target;
        std::string body;
        std::vector<std::string> headerNames;  // lower case, in arrival order
        // Names and values share an index, so the position of the first matching name picks the
        // value. The caller must pass lower case, since stored names are lowered and the
        // comparison is exact. A missing header and an empty one both give an empty string.
        std::string header(std::string_view lowerName) const {
            for (std::size_t i = 0; i < headerNames.size(); ++i) {
                if (headerNames[i] == lowerName) return headerValues[i];
            }
            return {};
        }
        std::vector<std::string> headerValues;
    };
    struct Reply {
        unsigned status = 200;
        std::string body;
        bool chunked = false;  // no Content-Length: the client learns the size only by reading
        bool never = false;    // keeps the connection open and never answers
        std::chrono::milliseconds delay{0};
        std::string setCookie = {};  // a Set-Cookie header when not empty
    };
    using Handler = std::function<Reply(const Request&)>;

    // Binding to port 0 makes the system pick a free port, so the real number can be read only
    // after bind. The first accept is queued before the thread starts, because run() returns at
    // once when there is no work.
    explicit TestHttpServer(Handler handler) : handler_(std::move(handler)) {
        namespace asio = boost::asio;
        acceptor_.open(asio::ip::tcp::v4());
        acceptor_.set_option(asio::socket_base::reuse_address(true));
        acceptor_.bind({asio::ip::make_address("127.0.0.1"), 0});
        acceptor_.listen();
        port_ = acceptor_.local_endpoint().port();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;
    // Closing happens on the server's thread, since asio sockets and timers must not be used from
    // two threads at once. Pending operations then complete with an error and their handlers
    // return without starting new ones, which lets run() end and the join succeed. The second
    // clear covers a request that was already read when the close ran and still reached answer().
    ~TestHttpServer() {
        boost::asio::post(io_, [this] {
            boost::system::error_code ignored;
            acceptor_.close(ignored);
            for (auto& weak : sessions_) {
                if (auto session = weak.lock()) {
                    session->timer.cancel();
                    session->socket.close(ignored);
                }
            }
            hung_.clear();
        });
        thread_.join();
        hung_.clear();
    }

    unsigned short port() const { return port_; }
    std::string url(std::string_view target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
    }
    // Returns a copy made under the lock, because the server's thread may append while the test is
    // looking.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Counts connections, not requests: two requests over one kept-alive connection raise it by
    // one.
    int connectionsAccepted() const { return accepted_.load(); }

  private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(boost::asio::ip::tcp::socket s, boost::asio::io_context& io)
            : socket(std::move(s)), timer(io) {}
        boost::asio::ip::tcp::socket socket;
        boost::asio::steady_timer timer;
        boost::beast::flat_buffer buffer;
        boost::beast::http::request<boost::beast::http::string_body> request;
        boost::beast::http::response<boost::beast::http::string_body> response;
    };

    void accept() {
        acceptor_.async_accept(
            [this](boost::system::error_code ec, boost::asio::ip::tcp::socket socket) {
                if (ec) return;
                ++accepted_;
                socket.set_option(boost::asio::ip::tcp::no_delay(true));
                auto session = std::make_shared<Session>(std::move(socket), io_);
                // Only a weak pointer is kept here. A session lives through the shared pointers
                // captured by its pending handlers, so a finished one frees itself and closes its
                // socket.
                sessions_.push_back(session);
                read(session);
                accept();
            });
    }

    void read(const std::shared_ptr<Session>& session) {
        // The message is emptied for the next request on the same connection, but the buffer is
        // kept, as it may already hold bytes that belong to that request.
        session->request = {};
        boost::beast::http::async_read(session->socket, session->buffer, session->request,
                                       [this, session](boost::system::error_code ec, std::size_t) {
                                           if (ec) return;
                                           answer(session);
                                       });
    }

    void answer(const std::shared_ptr<Session>& session) {
        namespace http = boost::beast::http;
        Request recorded;
        recorded.method = std::string(session->request.method_string());
        recorded.target = std::string(session->request.target());
        recorded.body = session->request.body();
        for (const auto& field : session->request) {
            std::string name(field.name_string());
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            recorded.headerNames.push_back(std::move(name));
            recorded.headerValues.emplace_back(field.value());
        }
        {
            // Recorded before the handler runs, so a request that is never answered still shows up
            // in requests(). The lock is released first, which lets a handler call requests()
            // itself without a deadlock.
            std::lock_guard lock(mutex_);
            requests_.push_back(recorded);
        }
        // The handler runs on the server's only thread, so sleeping in it would hold up every
        // connection. Reply::delay waits on a timer instead.
        const Reply reply = handler_(recorded);
        if (reply.never) {
            // This holds the last reference to the session. Without it the socket would close on
            // return, and the client would see a dropped connection instead of silence.
            hung_.push_back(session);
            return;
        }
        // The response lives in the session because async_write needs it to stay valid until the
        // write completes, long after this method has returned.
        auto& response = session->response;
        response = {};
        response.version(11);
        response.result(reply.status);
        response.keep_alive(session->request.keep_alive());
        response.body() = reply.body;
        if (!reply.setCookie.empty()) response.set(http::field::set_cookie, reply.setCookie);
        if (reply.chunked) {
            response.chunked(true);
        } else {
            // Sets Content-Length from the body, so it has to come after the body is assigned.
            response.prepare_payload();
        }
        session->timer.expires_after(reply.delay);
        session->timer.async_wait([this, session](boost::system::error_code ec) {
            if (ec) return;
            http::async_write(session->socket, session->response,
                              [this, session](boost::system::error_code writeEc, std::size_t) {
                                  if (writeEc) return;
                                  // Without keep-alive no new handler captures the session, so it
                                  // is destroyed and the connection closes.
                                  if (session->response.keep_alive()) read(session);
                              });
        });
    }

    Handler handler_;
    boost::asio::io_context io_;
    // Must stay below io_, which it is built from: members are initialised in the order they are
    // declared.
    boost::asio::ip::tcp::acceptor acceptor_{io_};
    unsigned short port_ = 0;
    std::thread thread_;
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<std::weak_ptr<Session>> sessions_;
    std::vector<std::shared_ptr<Session>> hung_;
};

}  // namespace dd::test
