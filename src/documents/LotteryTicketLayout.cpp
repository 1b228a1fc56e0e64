/*
 * Turns a ticket and an edition's settings into strings and PDF blocks, without touching files or
 * the clock. The editions share this code and differ only in the values set by makeHockey and
 * makeVorla. The caller passes the current time in, so one call's dates all come from the same
 * moment. A saved ticket uses fileName and document; an advance run uses textTicket for the log,
 * and summary with historyKey for the stored history.
 */
#include "documents/LotteryTicketLayout.h"

#include <algorithm>
#include <utility>

#include "platform/DateTimeFormat.h"

namespace dd {
namespace {

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string lotterySpaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}
std::string lotteryHyphens(int count) {
    return std::string(static_cast<std::size_t>(count), '-');
}

// Built in a named paragraph: GCC 12 sees the vector inside a temporary variant as
// maybe-uninitialized.
void addLotteryParagraph(std::vector<PdfBlock>& blocks, std::string value, const PdfFont& font) {
    PdfParagraph paragraph;
    paragraph.phrases.push_back({std::move(value), font});
    blocks.emplace_back(std::move(paragraph));
}

LotteryTicketLayout makeHockey() {
    LotteryTicketLayout layout;
    layout.edition = "Hockey";
    layout.sceneNum = 3;
    layout.folder = "hockey";
    layout.title = "   Hockey";
    layout.pointsShowQuantity = true;
    layout.pointsPerQuantity = 10;
    return layout;
}

LotteryTicketLayout makeVorla() {
    LotteryTicketLayout layout;
    layout.edition = "Vorla";
    layout.sceneNum = 2;
    layout.folder = "vorla";
    layout.title = "  Vorla";
    layout.pointsShowQuantity = false;
    layout.pointsPerQuantity = 2;
    return layout;
}

// Copies only the day, so the time fields take DateTime's defaults; the format is the same one the
// DOP line uses with the full time.
std::string today(const DateTime& now) {
    return format(DateTime{now.year, now.month, now.day}, TicketLayout::kGeneralDateTime);
}

}  // namespace

// Built on the first call and then alive until the program ends, so callers may keep the
// reference, as LotteryTicketDocument does, or the pointer from forSceneNum.
const LotteryTicketLayout& LotteryTicketLayout::hockey() {
    static const LotteryTicketLayout layout = makeHockey();
    return layout;
}

const LotteryTicketLayout& LotteryTicketLayout::vorla() {
    static const LotteryTicketLayout layout = makeVorla();
    return layout;
}

const LotteryTicketLayout* LotteryTicketLayout::forSceneNum(int sceneNum) {
    if (sceneNum == hockey().sceneNum) return &hockey();
    if (sceneNum == vorla().sceneNum) return &vorla();
    return nullptr;
}

std::optional<std::string> LotteryTicketLayout::fileName(const LotteryTicket& ticket) const {
    // The draw time and the label text come from outside as much as the ticket number does.
    for (const std::string* piece : {&ticket.tickNum, &ticket.time, &ticket.betDoubleText}) {
        if (!TicketLayout::safeTicketNumber(*piece)) return std::nullopt;
    }
    // Works on a copy, so the draw time printed on the ticket keeps its colon while the file name
    // gets an underscore.
    std::string drawTime = ticket.time;
    std::replace(drawTime.begin(), drawTime.end(), ':', '_');
    return ticket.tickNum + "(" + drawTime + "(" + ticket.betDoubleText + "(.pdf";
}

// For a quantity of 12, Hockey multiplies by 10 and prints both 12 and 120; Vorla multiplies by 2
// and prints only 24.
std::string LotteryTicketLayout::pointsLine(int betMoney) const {
    const std::string points = "Points  : " + std::to_string(betMoney * pointsPerQuantity);
    if (!pointsShowQuantity) return points;
    return "Qty  : " + std::to_string(betMoney) + lotterySpaces(10) + points;
}

TicketText LotteryTicketLayout::document(const LotteryTicket& ticket, const DateTime& now) const {
    TicketText out;
    const auto add = [&](std::string value) {
        addLotteryParagraph(out.blocks, std::move(value), headerFont);
    };
    add("Draw Time :" + ticket.time + " Date: " + today(now));
    add("Ticket Number  : " + ticket.tickNum);
    add("DOP    :   " + format(now, TicketLayout::kGeneralDateTime));
    add("Retailer ID  : " + ticket.logedId + title);
    add(lotteryHyphens(48));
    add("Num   Qty    Num   Qty    Num   Qty");

    PdfTable table{3, 65, true, {}};
    // Each pass overwrites columns, so it ends as the last bet in number-text order ("10" comes
    // before "9") and stays empty when there are no bets.
    for (const auto& [number, quantity] : ticket.betvalue) {
        out.columns = number + lotterySpaces(6) + std::to_string(quantity);
        table.cells.push_back({out.columns, betFont});
    }
    // The heading has three number and quantity pairs to a row, so two blank cells are enough to
    // complete a row that holds a single bet: 4 bets and 2 blanks make 6 cells, two full rows.
    for (int i = 0; i < 2; ++i) table.cells.push_back({lotterySpaces(3), betFont});
    out.blocks.emplace_back(std::move(table));

    add(pointsLine(ticket.betMoney));
    add(lotterySpaces(36));
    add("FOR AMUSEMENT PURPOSE ONLY.");
    return out;
}

std::string LotteryTicketLayout::textTicket(const LotteryTicket& ticket,
                                            const DateTime& now) const {
    std::string out;
    const auto line = [&out](const std::string& value) { out += value + "\n"; };
    line("Draw Time :" + ticket.nextDrawText + " Date: " + today(now));
    line("Ticket Number  : ");
    // Every piece, empty ones included, as a split at "," gives them.
    for (std::size_t from = 0;;) {
        const auto comma = ticket.tickNum.find(',', from);
        // For "5,6" the first pass takes "5" and moves past the comma; the second finds no comma,
        // and the oversized length makes substr take the rest, "6". Each piece gets its comma
        // back, and an empty ticket number still gives one line holding just ",".
        line(ticket.tickNum.substr(from, comma - from) + ",");
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    line("DOP    :   " + format(now, TicketLayout::kGeneralDateTime));
    line("Retailer ID  : " + ticket.logedId);
    line(lotteryHyphens(14));
    line(lotterySpaces(6) + "Num   Qty");
    line(lotteryHyphens(12));
    for (const auto& [number, quantity] : ticket.betvalue) {
        line(lotterySpaces(6) + number + lotterySpaces(3) + std::to_string(quantity));
    }
    line(lotteryHyphens(59));
    // Unlike pointsLine, this leaves the quantity out for both editions.
    line("Points  : " + std::to_string(ticket.betMoney * pointsPerQuantity));
    line("FOR AMUSEMENT PURPOSE ONLY.");
    return out;
}

std::string LotteryTicketLayout::summary(const LotteryTicket& ticket) {
    // The last figure is the plain quantity, not multiplied into points.
    return ticket.tickNum + lotterySpaces(6) + format(ticket.datevalue1, "HH:mm") +
           lotterySpaces(6) + std::to_string(ticket.betMoney);
}

std::string LotteryTicketLayout::historyKey(int slot) {
    return "tic" + std::to_string(slot);
}

}  // namespace dd
