/*
 * Escapes text byte by byte for use in a URL query or form body.
 */
#include "platform/PercentEncoding.h"

namespace dd {
namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three characters per byte is the worst case, so out never has to grow.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // A negative char would index outside kHex. "é" (C3 A9) becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

}  // namespace dd
