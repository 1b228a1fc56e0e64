#pragma once

#include <string>

#include "backoffice/http/Reply.h"

namespace dd::backoffice {

// A reply as the bytes of an HTTP/1.x response, status line to body: the status and its
// reason, the JSON content type, the reply's own headers, the connection's fate (close on
// HTTP/1.1, keep-alive on HTTP/1.0 as the client asked) and the body's length. Written into a
// buffer the connection keeps, so that answering allocates nothing once it has grown.
struct ResponseText {
    static void write(std::string& out, const Reply& reply, bool keepAlive, unsigned version);
};

}  // namespace dd::backoffice
