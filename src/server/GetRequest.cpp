/*
 * Grows a URL in call order, encoding values and copying fixed pieces unchanged, then copies it
 * into a GET request.
 */
#include "server/GetRequest.h"

#include "platform/PercentEncoding.h"

namespace dd {

GetRequest::GetRequest(std::string_view base, std::string_view firstPiece) {
    // The extra 64 characters leave room for values and further pieces; a longer URL simply
    // reallocates.
    url_.reserve(base.size() + firstPiece.size() + 64);
    url_.append(base);
    url_.append(firstPiece);
}

GetRequest& GetRequest::value(std::string_view value) {
    url_ += percentEncode(value);
    return *this;
}

GetRequest& GetRequest::piece(std::string_view fixedPiece) {
    url_.append(fixedPiece);
    return *this;
}

GetRequest& GetRequest::timeout(double seconds) {
    timeout_ = seconds;
    return *this;
}

HttpRequest GetRequest::build() const {
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = url_;
    request.timeoutSeconds = timeout_;
    return request;
}

}  // namespace dd
