#pragma once

#include <string>
#include <string_view>

#include "platform/HttpClient.h"

namespace dd {

// Builds a GET request the protocol's way: base URL, then the endpoint's fixed pieces sent
// unchanged, with every inserted value percent-encoded so that no value can add, end or alter
// a query parameter. Which pieces and values an endpoint has is the caller's.
class GetRequest {
  public:
    GetRequest(std::string_view base, std::string_view firstPiece);

    GetRequest& value(std::string_view value);
    GetRequest& piece(std::string_view fixedPiece);
    GetRequest& timeout(double seconds);

    const std::string& url() const { return url_; }
    HttpRequest build() const;

  private:
    std::string url_;
    double timeout_ = 0;
};

}  // namespace dd
