/*
 * Surrounds a body with a one-key JSON object, escaping neither part.
 */
#include "server/ReplyMapping.h"

namespace dd {

std::string wrapBareList(std::string_view key, std::string_view body) {
    std::string wrapped;
    // The 5 counts the added braces, quotes and colon.
    wrapped.reserve(key.size() + body.size() + 5);
    wrapped += "{\"";
    wrapped += key;
    wrapped += "\":";
    wrapped += body;
    wrapped += '}';
    return wrapped;
}

}  // namespace dd
