/*
 * Turns a retailer's kept tickets to and from JSON text and moves them on with each sale and
 * take-back. parse() drives a forward-only reader that holds one position in the text and answers
 * false at the first thing out of form, which ends the parse with nullopt. text() writes the same
 * form back without spaces, in the map's key order. sold() shifts the live number down into
 * previousLive and newestDeleted() shifts it back up, one step deep, while newest keeps the number
 * of a ticket taken back.
 */
#include "backoffice/storage/LastTickets.h"

#include <cstdint>

#include "backoffice/storage/JsonText.h"
#include "backoffice/storage/StorageError.h"

namespace dd::backoffice {
namespace {

// Reads the one form the text takes, in any JSON spacing and escaping: an object of strings to
// arrays of three strings or nulls. Every sale reads its retailer's text on the batch writer's
// thread, so it is read straight into the kept tickets rather than through a JSON document.
class KeptTextReader {
  public:
    explicit KeptTextReader(std::string_view text) : text_(text) {}

    bool atEnd() {
        skipSpace();
        return at_ == text_.size();
    }

    // Skips space, then steps over the wanted character. On a mismatch that character stays
    // unread, so a caller may try another: parse() tests for '}' first and reads a game if it is
    // not there.
    bool take(char wanted) {
        skipSpace();
        if (at_ == text_.size() || text_[at_] != wanted) return false;
        ++at_;
        return true;
    }

    bool string(std::string& out) {
        if (!take('"')) return false;
        out.clear();
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            // Raw bytes are copied unchecked, so the whole string is checked once, at its closing
            // quote. Escapes cannot break it, as codePoint() writes well-formed UTF-8 only.
            if (c == '"') return isUtf8(out);
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
            } else if (!escape(out)) {
                return false;
            }
        }
        return false;
    }

    bool numberOrNull(std::optional<std::string>& number) {
        skipSpace();
        // Only four letters are compared; in "nullx" the x is refused by the take() that follows
        // in readOfGame().
        if (text_.substr(at_, 4) == "null") {
            at_ += 4;
            number.reset();
            return true;
        }
        std::string read;
        if (!string(read)) return false;
        number = std::move(read);
        return true;
    }

  private:
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    bool escape(std::string& out) {
        if (at_ == text_.size()) return false;
        switch (const char c = text_[at_++]) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                return codePoint(out);
            default:
                return false;
        }
    }

    bool hex4(std::uint32_t& value) {
        // Checked before any digit is read, so that at_ cannot run past the end.
        if (text_.size() - at_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // After "\u": one code point, a surrogate pair making one.
    bool codePoint(std::string& out) {
        std::uint32_t point = 0;
        // A low surrogate may not come first, and below a high one must be followed at once by an
        // escaped low one; either alone is no code point.
        if (!hex4(point) || (point >= 0xdc00 && point <= 0xdfff)) return false;
        if (point >= 0xd800 && point <= 0xdbff) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            if (!hex4(low) || low < 0xdc00 || low > 0xdfff) return false;
            point = 0x10000 + ((point - 0xd800) << 10) + (low - 0xdc00);
        }
        const auto byte = [&](std::uint32_t bits) { out += static_cast<char>(bits); };
        if (point < 0x80) {
            byte(point);
        } else if (point < 0x800) {
            byte(0xc0 | (point >> 6));
            byte(0x80 | (point & 0x3f));
        } else if (point < 0x10000) {
            byte(0xe0 | (point >> 12));
            byte(0x80 | ((point >> 6) & 0x3f));
            byte(0x80 | (point & 0x3f));
        } else {
            byte(0xf0 | (point >> 18));
            byte(0x80 | ((point >> 12) & 0x3f));
            byte(0x80 | ((point >> 6) & 0x3f));
            byte(0x80 | (point & 0x3f));
        }
        return true;
    }

    // A view only: the text being parsed must outlive the reader.
    std::string_view text_;
    // Never more than text_.size(): substr() throws for a start past the end, and the subtraction
    // in hex4() would wrap.
    std::size_t at_ = 0;
};

// The order is that of the text: newest, live, previousLive. It must match what text() writes,
// since the array has no names to tell them apart.
bool readOfGame(KeptTextReader& reader, LastTickets::OfGame& kept) {
    return reader.take('[') && reader.numberOrNull(kept.newest) && reader.take(',') &&
           reader.numberOrNull(kept.live) && reader.take(',') &&
           reader.numberOrNull(kept.previousLive) && reader.take(']');
}

void appendKeptNumber(std::string& out, const std::optional<std::string>& number) {
    if (!number) {
        out += "null";
        return;
    }
    // appendJsonString() copies such bytes as they are, and parse() would then refuse the whole
    // text, losing every game's tickets with it.
    if (!isUtf8(*number)) {
        // A number kept by an older build that is not UTF-8 text.
        throw StorageError("the last tickets cannot be kept as text: a number is not UTF-8");
    }
    appendJsonString(out, *number);
}

}  // namespace

// An empty object gives no games, but empty text is refused, as it has no opening brace.
std::optional<LastTickets> LastTickets::parse(std::string_view text) {
    KeptTextReader reader(text);
    if (!reader.take('{')) return std::nullopt;
    LastTickets tickets;
    if (!reader.take('}')) {
        // After a comma another game must follow, so a trailing comma is refused.
        do {
            std::string game;
            OfGame kept;
            if (!reader.string(game) || !reader.take(':') || !readOfGame(reader, kept)) {
                return std::nullopt;
            }
            // As JSON readers do, the last of a repeated key holds.
            tickets.games_.insert_or_assign(std::move(game), std::move(kept));
        } while (reader.take(','));
        if (!reader.take('}')) return std::nullopt;
    }
    // Anything but space after the closing brace makes the whole text refused.
    if (!reader.atEnd()) return std::nullopt;
    return tickets;
}

// A game "7" sold as A and then B gives {"7":["B","B","A"]}.
std::string LastTickets::text() const {
    std::string out = "{";
    for (const auto& [game, kept] : games_) {
        // The opening brace alone is one character, so anything longer means that a game is
        // already written.
        if (out.size() > 1) out += ',';
        if (!isUtf8(game)) {
            throw StorageError("the last tickets cannot be kept as text: a game is not UTF-8");
        }
        appendJsonString(out, game);
        out += ":[";
        appendKeptNumber(out, kept.newest);
        out += ',';
        appendKeptNumber(out, kept.live);
        out += ',';
        appendKeptNumber(out, kept.previousLive);
        out += ']';
    }
    out += '}';
    return out;
}

// A game never sold gives three nulls, not an error.
LastTickets::OfGame LastTickets::of(std::string_view game) const {
    const auto found = games_.find(game);
    return found == games_.end() ? OfGame{} : found->second;
}

std::vector<std::string> LastTickets::games() const {
    std::vector<std::string> names;
    for (const auto& [game, kept] : games_) names.push_back(game);
    return names;
}

void LastTickets::sold(std::string_view game, std::string_view number) {
    auto& kept = games_[std::string(game)];
    // Before live is overwritten: the ticket sold last is the one to fall back on. On a game's
    // first sale the entry is new and previousLive stays null.
    kept.previousLive = std::move(kept.live);
    kept.live = std::string(number);
    kept.newest = std::string(number);
}

void LastTickets::newestDeleted(std::string_view game) {
    const auto found = games_.find(game);
    if (found == games_.end()) return;
    // With A and B sold, taking B back leaves A live and B still the newest. A second call with no
    // sale between would leave no live ticket.
    found->second.live = std::move(found->second.previousLive);
    // A moved-from optional still holds a value, so it has to be emptied here.
    found->second.previousLive.reset();
}

}  // namespace dd::backoffice
