/*
 * Builds a whole response in the caller's string, replacing what it held: status line, headers,
 * then body.
 */
#include "backoffice/http/ResponseText.h"

#include <boost/beast/http/status.hpp>
#include <charconv>

namespace dd::backoffice {

void ResponseText::write(std::string& out, const Reply& reply, bool keepAlive, unsigned version) {
    const unsigned code = reply.status;
    // The digits are computed in place: version 11 gives "1.1" and code 404 gives '4', '0', '4'.
    // The code must have exactly three digits. The array has no terminating zero, so its size is
    // the text's length.
    const char statusLine[] = {'H',
                               'T',
                               'T',
                               'P',
                               '/',
                               static_cast<char>('0' + version / 10),
                               '.',
                               static_cast<char>('0' + version % 10),
                               ' ',
                               static_cast<char>('0' + code / 100),
                               static_cast<char>('0' + (code / 10) % 10),
                               static_cast<char>('0' + code % 10),
                               ' '};
    out.assign(statusLine, sizeof statusLine);
    const auto reason =
        boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(code));
    out.append(reason.data(), reason.size());
    out += "\r\nContent-Type: application/json; charset=utf-8\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    // Only the departure from each version's default is written: HTTP/1.0 closes unless told
    // otherwise, HTTP/1.1 stays open.
    if (version < 11 && keepAlive) out += "Connection: keep-alive\r\n";
    if (version >= 11 && !keepAlive) out += "Connection: close\r\n";
    out += "Content-Length: ";
    // A 64-bit size has at most 20 digits, so the conversion always fits.
    char length[24];
    const auto written = std::to_chars(length, length + sizeof length, reply.body.size());
    out.append(length, written.ptr);
    out += "\r\n\r\n";
    out += reply.body;
}

}  // namespace dd::backoffice
