/*
 * Turns the terminal's save form into a ticket, or into nothing as soon as one field fails.
 * Parsing checks the identifying fields, resolves the closing time, then reads three parallel
 * lists into bets, sorts them and adds up the stake. Nothing is stored and no draw is looked up
 * here. The closing-time reader can also be called alone, by callers that need the time before the
 * bets.
 */
#include "backoffice/roles/LotteryTicketForm.h"

#include <algorithm>
#include <charconv>

#include "backoffice/roles/TicketForm.h"

namespace dd::backoffice {
namespace {

constexpr std::size_t kMaxLotteryDeviceLength = 256;
constexpr std::int64_t kDaySeconds = 24 * 3600;
constexpr std::int64_t kHalfDay = 12 * 3600;

std::optional<int> twoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// The whole text must be a number: "12a" stops early, a value beyond 64 bits reports an error, and
// "-3" parses but fails the sign test.
bool positiveWhole(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && stop == end && value > 0;
}

}  // namespace

std::optional<std::int64_t> LotteryTicketForm::closingTime(std::string_view text,
                                                           const TimeZone& zone, std::int64_t now) {
    // The length check comes first, so the fixed positions below exist: "09:05" splits into "09"
    // and "05", while "9:05" is refused.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    const auto hour = twoDigits(text.substr(0, 2));
    const auto minute = twoDigits(text.substr(3));
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    const std::int64_t localNow = zone.toLocal(now);
    // `%` takes the sign of its left operand, so a day is added and the remainder taken again to
    // keep it within 0 to 86399. A local time of 100000 has remainder 13600, which puts the day's
    // start at 86400.
    const std::int64_t dayStart = localNow - ((localNow % kDaySeconds) + kDaySeconds) % kDaySeconds;
    // In seconds of the day, 23:58 is 86280 and "00:05" is 300, which lies below 86280 - 43200 =
    // 43080 and so moves to the next day. At 14:00, "13:55" is 50100, well above 7200, and stays
    // today.
    std::int64_t local = dayStart + *hour * 3600 + *minute * 60;
    // Round the clock, 00:05 sent at 23:58 is tomorrow's; a time just past stays today's (and
    // is refused as closed) rather than moving a late ticket a day ahead.
    if (local < localNow - kHalfDay) local += kDaySeconds;
    return zone.fromLocal(local);
}

std::optional<DrawStorage::NewTicket> LotteryTicketForm::parse(const QueryParams& form,
                                                               const GameDefinition& game,
                                                               const TimeZone& zone,
                                                               std::int64_t now) {
    const LotteryEdition* edition = game.lottery;
    if (edition == nullptr) return std::nullopt;
    DrawStorage::NewTicket ticket;
    ticket.game = std::string(game.id);
    ticket.retailer = form.value("retailerid");
    ticket.number = form.value("ticketnumber");
    ticket.device = form.value("IMEIno");
    // Retailer and ticket number are required; the device may be empty and is limited only in
    // length.
    if (ticket.retailer.empty() || ticket.number.empty() ||
        ticket.device.size() > kMaxLotteryDeviceLength) {
        return std::nullopt;
    }
    // The open draw's id when the run began; the draw itself is found by its time.
    if (!positiveWhole(form.value("drawid"))) return std::nullopt;
    const auto closes = closingTime(form.value("drawtime"), zone, now);
    if (!closes) return std::nullopt;
    ticket.drawCloses = *closes;

    const std::string numberText = form.value("number");
    const std::string kindText = form.value("point");
    const std::string quantityText = form.value("qty");
    if (form.value("numbers1") != numberText || form.value("setnames") != kindText) {
        return std::nullopt;
    }
    const auto numbers = TicketForm::splitList(numberText);
    const auto kinds = TicketForm::splitList(kindText);
    const auto quantities = TicketForm::splitList(quantityText);
    // Entry i is spread over the three lists, so their sizes must agree before the loop indexes
    // them together.
    if (!numbers || !kinds || !quantities || kinds->size() != numbers->size() ||
        quantities->size() != numbers->size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < numbers->size(); ++i) {
        const auto bet = edition->bet((*numbers)[i], (*kinds)[i], (*quantities)[i]);
        if (!bet) return std::nullopt;
        ticket.bets.emplace_back(bet->code, bet->points);
        ticket.stake += bet->points;
    }
    // Sorting brings equal codes next to each other, which is what the neighbour comparison relies
    // on. Only codes are compared, so code 7 with 10 points and code 7 with 20 points still count
    // as the same bet twice.
    std::sort(ticket.bets.begin(), ticket.bets.end());
    const auto twice =
        std::adjacent_find(ticket.bets.begin(), ticket.bets.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != ticket.bets.end()) return std::nullopt;
    const auto totalQty = TicketForm::plainNumber(form.value("totalqty"));
    const auto totalPoints = TicketForm::plainNumber(form.value("totalpoints"));
    if (!totalQty || !totalPoints || *totalQty < 0 || *totalPoints < 0) return std::nullopt;
    // Also refuses a form whose lists hold no entries, since the stake then stays 0.
    if (ticket.stake <= 0) return std::nullopt;
    return ticket;
}

}  // namespace dd::backoffice
