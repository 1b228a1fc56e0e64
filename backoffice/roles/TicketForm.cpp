/*
 * Turns the posted ticket form into a ticket ready for storing, or nothing if any part of it is
 * malformed. Parallel comma lists are split and matched by position, each cell and amount is
 * checked, and the bets are then compared with the totals the form states. One parse overload
 * reads the closing time from the form and passes it to the other, which does the rest. No partly
 * filled ticket is ever returned.
 */
#include "backoffice/roles/TicketForm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace dd::backoffice {
namespace {

constexpr double kTotalTolerance = 0.001;
constexpr std::size_t kMaxDeviceLength = 256;

// The whole text must be a positive number: "12x", "0", "+5" and values too large for 64 bits are
// all refused.
std::optional<std::int64_t> wholeId(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<std::string_view>> TicketForm::splitList(std::string_view text) {
    std::vector<std::string_view> items;
    // Without this check an empty text would pass as an empty list. The items are views into
    // `text`, so the caller must keep that string alive.
    if (text.empty()) return std::nullopt;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // An empty item refuses the list, as in "1,,2". A single trailing comma is accepted:
        // "1,2," gives two items, because the loop ends once nothing follows.
        if (item.empty()) return std::nullopt;
        items.push_back(item);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

std::optional<double> TicketForm::plainNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // The fixed format does not read exponents, so "1e3" stops at the "e" and is refused. Infinity
    // and NaN can still be parsed, which is why the value is tested for being finite. Negative
    // numbers pass here and are left to the caller.
    const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<DrawStorage::NewTicket> TicketForm::parse(const QueryParams& form,
                                                        const GameDefinition& game,
                                                        const TimeZone& zone) {
    const auto closes = zone.parseDateTime(form.value("drawtime"));
    if (!closes) return std::nullopt;
    return parse(form, game, *closes);
}

std::optional<DrawStorage::NewTicket> TicketForm::parse(const QueryParams& form,
                                                        const GameDefinition& game,
                                                        std::int64_t drawCloses) {
    DrawStorage::NewTicket ticket;
    ticket.game = std::string(game.id);
    ticket.retailer = form.value("retailerid");
    ticket.number = form.value("ticketnumber");
    ticket.device = form.value("IMEIno");
    if (ticket.retailer.empty() || ticket.number.empty() ||
        ticket.device.size() > kMaxDeviceLength) {
        return std::nullopt;
    }
    const auto draw = wholeId(form.value("drawid"));
    if (!draw) return std::nullopt;
    ticket.draw = *draw;
    ticket.drawCloses = drawCloses;

    // These texts are kept in named strings because the split lists point into them until the loop
    // below has finished.
    const std::string cellText = form.value("number");
    const std::string amountText = form.value("qty");
    const auto cells = splitList(cellText);
    const auto amounts = splitList(amountText);
    const std::string pointText = form.value("point");
    const std::string cellCopyText = form.value("numbers1");
    const std::string pointCopyText = form.value("setnames");
    const auto points = splitList(pointText);
    const auto cellCopies = splitList(cellCopyText);
    const auto pointCopies = splitList(pointCopyText);
    if (!cells || !amounts || !points || !cellCopies || !pointCopies) return std::nullopt;
    const std::size_t count = cells->size();
    if (amounts->size() != count || points->size() != count || cellCopies->size() != count ||
        pointCopies->size() != count) {
        return std::nullopt;
    }

    std::vector<bool> seen(game.cells.size(), false);
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto cell = game.cellIndex((*cells)[i]);
        // A cell may appear only once, even if its amount is zero.
        if (!cell || seen[static_cast<std::size_t>(*cell)]) return std::nullopt;
        seen[static_cast<std::size_t>(*cell)] = true;
        const auto amount = plainNumber((*amounts)[i]);
        // Chips are whole points: a fraction is a forged or broken form, not a rounding matter.
        if (!amount || *amount < 0 || *amount >= static_cast<double>(game.maxCellAmount) ||
            *amount != std::floor(*amount)) {
            return std::nullopt;
        }
        sum += *amount;
        // A zero amount is valid but makes no bet: amounts "5,0,10" give two bets and a sum of 15.
        // The upper limit is exclusive, so an amount equal to maxCellAmount has already been
        // refused.
        if (*amount > 0) ticket.bets.emplace_back(*cell, static_cast<std::int64_t>(*amount));
    }
    const auto totalQty = plainNumber(form.value("totalqty"));
    const auto totalPoints = plainNumber(form.value("totalpoints"));
    // Both stated totals must agree with the sum of the cells. For a sum of 15, "15.0005" passes
    // and "15.01" does not.
    if (!totalQty || !totalPoints || std::fabs(*totalQty - sum) > kTotalTolerance ||
        std::fabs(*totalPoints - sum) > kTotalTolerance) {
        return std::nullopt;
    }
    // Sorting puts the bets in cell order, whatever order the form listed them in.
    std::sort(ticket.bets.begin(), ticket.bets.end());
    for (const auto& [cell, amount] : ticket.bets) ticket.stake += amount;
    // A form whose amounts are all zero gets this far with no bets and is refused here.
    if (ticket.stake <= 0) return std::nullopt;
    return ticket;
}

}  // namespace dd::backoffice
