#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/HttpClient.h"

namespace dd::test {

// An HTTP client for tests: records every request and completes it when the test says so, or
// at once through a responder. Completed transfers come out of the next poll(), as a real
// client's would.
class FakeHttpClient : public HttpClient {
  public:
    using Responder = std::function<HttpResponse(const HttpRequest&)>;

    HttpRequestId start(HttpRequest request) override {
        const HttpRequestId id = nextId_++;
        requests.push_back(request);
        if (responder) {
            finished_.emplace_back(id, responder(request));
        } else {
            pending_.emplace(id, std::move(request));
        }
        return id;
    }
    void cancel(HttpRequestId id) override {
        pending_.erase(id);
        std::erase_if(finished_, [id](const auto& entry) { return entry.first == id; });
        cancelled.push_back(id);
    }
    std::vector<std::pair<HttpRequestId, HttpResponse>> poll() override {
        auto done = std::move(finished_);
        finished_.clear();
        return done;
    }
    std::size_t inFlight() const override { return pending_.size() + finished_.size(); }
    void forgetCookies() override { ++cookiesForgotten; }

    // Completes the oldest pending request.
    void reply(HttpResponse response) {
        if (pending_.empty()) return;
        const auto id = pending_.begin()->first;
        pending_.erase(pending_.begin());
        finished_.emplace_back(id, std::move(response));
    }
    void replyBody(std::string body) { reply(HttpResponse{true, 200, std::move(body), {}}); }
    void fail(std::string error) { reply(HttpResponse{false, 0, {}, std::move(error)}); }
    std::size_t pendingCount() const { return pending_.size(); }

    Responder responder;
    std::vector<HttpRequest> requests;
    std::vector<HttpRequestId> cancelled;
    int cookiesForgotten = 0;

  private:
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, HttpRequest> pending_;
    std::vector<std::pair<HttpRequestId, HttpResponse>> finished_;
};

}  // namespace dd::test
