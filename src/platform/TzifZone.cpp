/*
 * Parses TZif bytes into transition times, the type each one switches to and the offset of each
 * type, then finds offsets by binary search. parse moves one cursor strictly forward through
 * header, times, type indexes, types and footer, so the order of its steps is the layout of the
 * data. Block sizes are checked before a block is read, and indexes while it is read, which is why
 * offsetAt can index its vectors without checks.
 */
#include "platform/TzifZone.h"

#include <algorithm>

namespace dd {
namespace {

// Four bytes of magic, one of version, 15 skipped and six counts of four bytes.
constexpr std::size_t kHeaderSize = 44;
// Offsets beyond a day and a bit are not real zones.
constexpr std::int32_t kMaxOffset = 26 * 3600;

// A big-endian cursor whose reads do not check the end themselves: has() must cover them
// beforehand. has() itself relies on pos_ not being past the end, or its subtraction would wrap.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    bool has(std::size_t count) const { return data_.size() - pos_ >= count; }
    std::size_t position() const { return pos_; }
    void skip(std::size_t count) { pos_ += count; }
    std::string_view take(std::size_t count) {
        const auto out = data_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(data_[pos_++]); }
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | u8();
        return value;
    }
    std::int64_t s64() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value = value << 8 | u8();
        return static_cast<std::int64_t>(value);
    }

  private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

struct Counts {
    std::uint32_t isut, isstd, leap, time, type, chars;
};

bool fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

bool readHeader(Bytes& in, char& version, Counts& counts, std::string* error) {
    if (!in.has(kHeaderSize)) return fail(error, "TZif data truncated");
    if (in.take(4) != "TZif") return fail(error, "not TZif data");
    version = static_cast<char>(in.u8());
    if (version != '\0' && (version < '2' || version > '4')) {
        return fail(error, "unknown TZif version");
    }
    in.skip(15);
    // Braces evaluate left to right, so the six reads follow the order of the data; the fields of
    // Counts must keep that order.
    counts = {in.u32(), in.u32(), in.u32(), in.u32(), in.u32(), in.u32()};
    // A type index is one byte, hence at most 256 types. The other caps bound the memory reserved
    // and keep the sums in blockSize far from overflow.
    if (counts.type == 0 || counts.chars == 0 || counts.type > 256 ||
        (counts.isstd != 0 && counts.isstd != counts.type) ||
        (counts.isut != 0 && counts.isut != counts.type) || counts.time > 100000 ||
        counts.leap > 10000 || counts.chars > 65536) {
        return fail(error, "TZif counts out of range");
    }
    return true;
}

// Each transition takes a time and a one-byte index, each type 6 bytes (offset 4, daylight flag 1,
// name index 1). With 2 transitions, 2 types, 8 name characters and 8-byte times that is 16 + 2 +
// 12 + 8 = 38.
std::size_t blockSize(const Counts& c, std::size_t timeSize) {
    return c.time * timeSize + c.time + c.type * 6 + c.chars + c.leap * (timeSize + 4) + c.isstd +
           c.isut;
}

std::optional<TzifZone> refuse(std::string* error, const char* reason) {
    fail(error, reason);
    return std::nullopt;
}

}  // namespace

std::optional<TzifZone> TzifZone::parse(std::string_view bytes, std::string* error) {
    Bytes in(bytes);
    char version = 0;
    Counts counts{};
    if (!readHeader(in, version, counts, error)) return std::nullopt;
    std::size_t timeSize = 4;
    if (version != '\0') {
        // Version 2 and later repeat everything with 64-bit times; the first block is skipped.
        const auto skip = blockSize(counts, 4);
        if (!in.has(skip)) return refuse(error, "TZif data truncated");
        in.skip(skip);
        char again = 0;
        // The second header overwrites counts, so everything below is sized by the 64-bit block.
        if (!readHeader(in, again, counts, error)) return std::nullopt;
        timeSize = 8;
    }
    if (!in.has(blockSize(counts, timeSize))) return refuse(error, "TZif data truncated");

    TzifZone zone;
    zone.transitions_.reserve(counts.time);
    for (std::uint32_t i = 0; i < counts.time; ++i) {
        // The cast to a signed 32-bit value comes before widening, so FF FF FF FF reads as -1, not
        // 4294967295.
        const auto at = timeSize == 8 ? in.s64() : static_cast<std::int32_t>(in.u32());
        // Equal times are refused as well; the binary search in offsetAt needs ascending order.
        if (!zone.transitions_.empty() && at <= zone.transitions_.back()) {
            return refuse(error, "TZif transitions out of order");
        }
        zone.transitions_.push_back(at);
    }
    for (std::uint32_t i = 0; i < counts.time; ++i) {
        const auto type = in.u8();
        if (type >= counts.type) return refuse(error, "TZif type index out of range");
        zone.transitionTypes_.push_back(type);
    }
    for (std::uint32_t i = 0; i < counts.type; ++i) {
        const auto offset = static_cast<std::int32_t>(in.u32());
        const auto isDst = in.u8();
        const auto nameIndex = in.u8();
        if (offset < -kMaxOffset || offset > kMaxOffset || isDst > 1 || nameIndex >= counts.chars) {
            return refuse(error, "TZif local time type out of range");
        }
        zone.typeOffsets_.push_back(offset);
    }
    in.skip(counts.chars + counts.leap * (timeSize + 4) + counts.isstd + counts.isut);

    // The shortest footer is two newlines with nothing between them, which leaves footer_ unset.
    if (version != '\0' && in.has(2)) {
        if (in.u8() != '\n') return refuse(error, "TZif footer malformed");
        std::string_view rest = bytes.substr(in.position());
        const auto end = rest.find('\n');
        if (end == std::string_view::npos) return refuse(error, "TZif footer malformed");
        const auto text = rest.substr(0, end);
        if (!text.empty()) {
            zone.footer_ = PosixTimeZoneRule::parse(text);
            if (!zone.footer_) return refuse(error, "TZif footer rule malformed");
        }
    }
    return zone;
}

std::int32_t TzifZone::offsetAt(std::int64_t unixSeconds) const {
    // From the last transition on, the footer rule takes precedence; without one the last type
    // stays in force. With no transitions at all, the rule answers for every instant.
    if (transitions_.empty() || unixSeconds >= transitions_.back()) {
        if (footer_) return footer_->offsetAt(unixSeconds);
        if (transitions_.empty()) return typeOffsets_.front();
        return typeOffsets_[transitionTypes_.back()];
    }
    // Finds the first transition after the instant; the one before it is in force. With
    // transitions at 100 and 200, instant 100 gives index 0, so a transition counts from its own
    // second, and 99 falls to the first type.
    const auto after = std::upper_bound(transitions_.begin(), transitions_.end(), unixSeconds);
    if (after == transitions_.begin()) return typeOffsets_.front();
    const auto index = static_cast<std::size_t>(after - transitions_.begin()) - 1;
    return typeOffsets_[transitionTypes_[index]];
}

}  // namespace dd
