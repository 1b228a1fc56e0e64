#pragma once

#include <boost/beast/http/fields.hpp>

namespace dd::backoffice {

// Decides whether a request's body framing is one this server reads the way every proxy in
// front of it would. A `Transfer-Encoding` other than exactly one `chunked` leaves the body
// unread, and the body would then be read as the next request on the connection.
class StrictFraming {
  public:
    static bool accepted(const boost::beast::http::fields& headers);
};

}  // namespace dd::backoffice
